#pragma once
// "Anmeldung": asks the local password of a profile that does not remember it (in the partner
// edition the unlock code) and offers to mail a forgotten password.
#include <string>

#include "platform/form.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormUserLogin : public TForm {
  Q_OBJECT
public:
  explicit TFormUserLogin(QWidget* owner = nullptr);

  // Set by the caller: the profile's stored password, compared exactly.
  std::string ExpectedPassword;

  QLabel* LabelEmailAddress;  // the caller sets the profile's address
  QLineEdit* EditPassword;
  QCheckBox* CheckBoxRemember;  // read by the caller after OK
  QLabel* LLClick;
  QLabel* LabelClick1;
  QLabel* LForgotEmailLink;
  QLabel* LabelClick3;
  QFrame* Bevel1;
  QPushButton* BtnLogon;
  QPushButton* BtnCancel;

  void FormShow();
  void ShowForgotPasswordLink(bool show);
  void BtnLogonClick();
  void LForgotEmailLinkClick();

  // Shows the dialog for the profile; on 1 remember holds the "remember" box.
  static int Run(const std::string& email, const std::string& password, bool& remember);
};
