/*
 * Routes save requests either to the installed chooser or to Qt's save dialog, and then completes
 * a chosen name that has no extension with DefaultExt.
 */
#include "platform/savedialog.h"

#include <QFileDialog>
#include <QFileInfo>

#include "platform/qtext.h"

namespace {

// A function-local static, so the chooser exists before any call that swaps it.
TSaveChooser& Chooser() {
  static TSaveChooser chooser;
  return chooser;
}

bool AskUser(TSaveDialogOptions& options) {
  const QString name = QFileDialog::getSaveFileName(nullptr, ToQString(options.Title),
                                                    QString::fromStdString(options.FileName),
                                                    QString::fromStdString(options.Filter));
  // An empty answer from Qt's dialog means the user cancelled.
  if (name.isEmpty()) return false;
  options.FileName = name.toStdString();
  return true;
}

}  // namespace

TSaveChooser SetSaveChooser(TSaveChooser chooser) {
  TSaveChooser previous = std::move(Chooser());
  Chooser() = std::move(chooser);
  return previous;
}

TSaveChooser SaveToFile(const std::string& path) {
  return [path](TSaveDialogOptions& options) {
    options.FileName = path;
    return true;
  };
}

bool ExecuteSaveDialog(TSaveDialogOptions& options) {
  if (!(Chooser() ? Chooser()(options) : AskUser(options))) return false;
  // For example, "report" with DefaultExt "txt" becomes "report.txt", while "report.csv" stays as
  // it is.
  if (!options.DefaultExt.empty() && QFileInfo(QString::fromStdString(options.FileName)).suffix().isEmpty())
    options.FileName += "." + options.DefaultExt;
  return true;
}
