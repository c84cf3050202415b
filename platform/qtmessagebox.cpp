#include "platform/qtmessagebox.h"

#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "platform/owneddialog.h"
#include "platform/qtext.h"
#include "platform/titlewidth.h"

int TQtMessageBoxBackend::MessageBox(const std::string& text, const std::string& caption, int flags) {
  // Above the window the user works in, centred on it, active: a box that opens behind a window
  // would hold every window of the program without being seen.
  TOwnedDialog<QMessageBox> box;
  box.setWindowTitle(ToQString(caption));
  // Names of folders, contacts and files stand inside the texts: never laid out as markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(ToQString(text));
  switch (flags & 0xF0) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  struct Button {
    QMessageBox::ButtonRole role;
    const char* label;
    int id;
  };
  std::vector<Button> buttons;
  switch (flags & 0x0F) {
    case MB_OKCANCEL: buttons = {{QMessageBox::AcceptRole, "OK", IDOK}, {QMessageBox::RejectRole, "Abbrechen", IDCANCEL}}; break;
    case MB_YESNOCANCEL:
      buttons = {{QMessageBox::YesRole, "&Ja", IDYES}, {QMessageBox::NoRole, "&Nein", IDNO},
                 {QMessageBox::RejectRole, "Abbrechen", IDCANCEL}};
      break;
    case MB_YESNO: buttons = {{QMessageBox::YesRole, "&Ja", IDYES}, {QMessageBox::NoRole, "&Nein", IDNO}}; break;
    default: buttons = {{QMessageBox::AcceptRole, "OK", IDOK}}; break;
  }
  std::vector<std::pair<QAbstractButton*, int>> ids;
  for (const Button& b : buttons) ids.emplace_back(box.addButton(QString::fromUtf8(b.label), b.role), b.id);
  box.setDefaultButton(static_cast<QPushButton*>(ids.front().first));
  KeepTitleWhole(box);
  box.exec();
  for (const auto& [button, id] : ids)
    if (box.clickedButton() == button) return id;
  // Closed without a button: Cancel where there is one, else the only button.
  return (flags & 0x0F) == MB_OK ? IDOK : (flags & 0x0F) == MB_YESNO ? IDNO : IDCANCEL;
}

bool TQtMessageBoxBackend::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  TOwnedDialog<QInputDialog> dialog;
  dialog.setWindowTitle(ToQString(caption));
  dialog.setLabelText(ToQString(prompt));
  for (QLabel* label : dialog.findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
  dialog.setTextValue(ToQString(value));
  dialog.setOkButtonText(QStringLiteral("OK"));
  dialog.setCancelButtonText(QStringLiteral("Abbrechen"));
  KeepTitleWhole(dialog);
  if (dialog.exec() != QDialog::Accepted) return false;
  value = FromQString(dialog.textValue());
  return true;
}
