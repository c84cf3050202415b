#include "platform/filedialog.h"

#include <QFileDialog>
#include <QStringList>

#include "platform/qtext.h"

namespace {

TFileChooser& Chooser() {
  static TFileChooser chooser;
  return chooser;
}

// "Text (*.txt)|*.txt|All|*.*" becomes Qt's "Text (*.txt) (*.txt)" entries.
QStringList QtFilters(const std::string& filter) {
  QStringList parts = ToQString(filter).split('|');
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2)
    filters << parts[i] + " (" + parts[i + 1].split(';').join(' ') + ")";
  return filters;
}

bool AskUser(TFileDialog& dialog, QWidget* parent) {
  QFileDialog qt(parent, ToQString(dialog.Title));
  qt.setAcceptMode(dialog.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  qt.setFileMode(dialog.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  const QStringList filters = QtFilters(dialog.Filter);
  qt.setNameFilters(filters);
  if (dialog.FilterIndex >= 1 && dialog.FilterIndex <= filters.size()) qt.selectNameFilter(filters[dialog.FilterIndex - 1]);
  if (qt.exec() != QDialog::Accepted || qt.selectedFiles().isEmpty()) return false;
  dialog.FileName = FromQString(qt.selectedFiles().first());
  dialog.FilterIndex = static_cast<int>(filters.indexOf(qt.selectedNameFilter())) + 1;
  return true;
}

}  // namespace

TFileChooser SetFileChooser(TFileChooser chooser) {
  TFileChooser previous = std::move(Chooser());
  Chooser() = std::move(chooser);
  return previous;
}

bool ExecuteFileDialog(TFileDialog& dialog, QWidget* parent) {
  if (Chooser()) return Chooser()(dialog);
  return AskUser(dialog, parent);
}
