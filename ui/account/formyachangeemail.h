#pragma once
// "E-Mail-Adresse / Passwort ändern": the log-in data of the logged-on profile. The old password
// proves the change; the service takes the new pair first, then the customer record, the
// logged-on profile's members and, when it named the old address, the default user follow.
#include "platform/form.h"

class QLineEdit;
class QPushButton;

class TFormYAChangeEmail : public TForm {
  Q_OBJECT
public:
  explicit TFormYAChangeEmail(QWidget* owner = nullptr);

  QLineEdit* EEmailAddress;
  QLineEdit* EOldPassword;           // the three password edits echo "*"
  QLineEdit* ENewPassword;
  QLineEdit* EPasswordConfirmation;
  QPushButton* BtnOK;
  QPushButton* BtnCancel;

  void FormShow();
  void BtnOKClick();
  void FormClose();
};
