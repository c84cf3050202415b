#pragma once
// "Bestätigungscode eingeben": the registration code the service mailed to the account's
// address, five groups of five characters joined by "-".
#include <string>

#include "platform/form.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TFormConfirmRegistration : public TForm {
  Q_OBJECT
public:
  explicit TFormConfirmRegistration(QWidget* owner = nullptr);

  QLineEdit* ECode;  // at most 29 characters
  QPushButton* BtnOk;
  QPushButton* BtnCancel;
  QLabel* LClick2;  // "hier": mails the code again

  // Set by the account confirmation: the dialog only takes the code.
  bool OnlyEnterCode = false;
  // The code typed, after modal result 1.
  std::string ConfirmationCode;

  void FormShow();
  void ECodeChange();
  void BtnOkClick();
  void LClick2Click();
};

// The code's form: 29 characters with "-" at positions 6, 12, 18 and 24 (counted from 1).
bool IsConfirmationCodeFormat(const std::string& code);
