#pragma once
// "Ungültige Anmeldedaten": the service no longer accepts the stored log-on data (changed on
// another installation). The user enters them again; OK stores them in the profile.
#include "platform/form.h"

class QLineEdit;
class QPushButton;

class TFormInvalidLogin : public TForm {
  Q_OBJECT
public:
  explicit TFormInvalidLogin(QWidget* owner = nullptr);

  QLineEdit* EEmailAddress;
  QLineEdit* EPassword;
  QPushButton* BtnOK;
  QPushButton* BtnCancel;

  void FormShow();
  void BtnOKClick();

  // Shows the dialog; 1 when the corrected log-on data were stored.
  static int Run();
};
