/*
 * Runs an open or save dialog through one chooser shared by the whole process. When a chooser is
 * installed, it answers. Otherwise AskUser builds a Qt file dialog from the TFileDialog fields and
 * writes the chosen path and the 1-based filter index back. QtFilters turns the "|"-separated
 * pairs into Qt name filters. Whichever of the two answered, ExecuteFileDialog then adds
 * DefaultExt to a chosen name that has no suffix.
 */
#include "platform/filedialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include "platform/owneddialog.h"
#include "platform/qtext.h"

namespace {

// A function-local static, so the chooser exists on first use; SetFileChooser and
// ExecuteFileDialog both read and replace this one instance.
TFileChooser& Chooser() {
  static TFileChooser chooser;
  return chooser;
}

// "Text|*.txt|Bitmap (*.bmp)|*.bmp" becomes Qt's "Text (*.txt)" and "Bitmap (*.bmp)": Qt takes
// the patterns from the last parentheses, so a description that already shows them stays as it is.
QStringList QtFilters(const std::string& filter) {
  QStringList parts = ToQString(filter).split('|');
  QStringList filters;
  // Pairs are taken only while a pattern part follows, so a trailing description without patterns
  // is dropped: "Text|*.txt|Extra" gives one filter.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    // Qt separates patterns by blanks, so "*.txt;*.log" becomes "(*.txt *.log)".
    const QString patterns = "(" + parts[i + 1].split(';').join(' ') + ")";
    filters << (parts[i].endsWith(patterns) ? parts[i] : parts[i] + " " + patterns);
  }
  return filters;
}

bool AskUser(TFileDialog& dialog, QWidget* parent) {
  TOwnedDialog<QFileDialog> qt(parent, ToQString(dialog.Title));
  qt.setAcceptMode(dialog.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  qt.setFileMode(dialog.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  const QStringList filters = QtFilters(dialog.Filter);
  qt.setNameFilters(filters);
  // An index outside 1..count leaves Qt's own initial choice.
  if (dialog.FilterIndex >= 1 && dialog.FilterIndex <= filters.size()) qt.selectNameFilter(filters[dialog.FilterIndex - 1]);
  if (!dialog.DefaultExt.empty()) qt.setDefaultSuffix(ToQString(dialog.DefaultExt));
  if (!dialog.FileName.empty()) qt.selectFile(ToQString(dialog.FileName));
  if (qt.exec() != QDialog::Accepted || qt.selectedFiles().isEmpty()) return false;
  dialog.FileName = FromQString(qt.selectedFiles().first());
  // indexOf gives -1 for a filter not in the list, which stores 0.
  dialog.FilterIndex = static_cast<int>(filters.indexOf(qt.selectedNameFilter())) + 1;
  return true;
}

}  // namespace

TFileChooser SetFileChooser(TFileChooser chooser) {
  TFileChooser previous = std::move(Chooser());
  Chooser() = std::move(chooser);
  return previous;
}

TFileChooser ChooseFile(const std::string& path) {
  return [path](TFileDialog& dialog) {
    dialog.FileName = path;
    return true;
  };
}

bool ExecuteFileDialog(TFileDialog& dialog, QWidget* parent) {
  if (!(Chooser() ? Chooser()(dialog) : AskUser(dialog, parent))) return false;
  if (!dialog.DefaultExt.empty() && QFileInfo(ToQString(dialog.FileName)).suffix().isEmpty())
    dialog.FileName += "." + dialog.DefaultExt;
  return true;
}
