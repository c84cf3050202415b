#pragma once
// "Adressbuch sichern?": the reminder of an address book not backed up on the server for days.
// "Sichern" is modal result 1, "Abbrechen" 2; CBRemind switches the reminder off for good.
#include "platform/form.h"

class QCheckBox;
class QLabel;
class QPushButton;

class TFormAskForAddrBookSaving : public TForm {
  Q_OBJECT
public:
  explicit TFormAskForAddrBookSaving(QWidget* owner = nullptr);

  QLabel* LText;
  QCheckBox* CBRemind;
  QPushButton* BtnSave;
  QPushButton* BtnCancel;
};
