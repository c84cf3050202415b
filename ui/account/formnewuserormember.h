#pragma once
// "Quorvel Anmeldung": creates a profile, either by signing a new user up with the service or
// by logging an existing member on (in the partner edition with the partner's address and
// unlock code) and loading the member's data; then it asks the home phone country code and the
// optional personal data and sends them to the service. Its notebook pages go by name:
// "page10" sign-up or log-on, "page20" country code, "page21" optional data, "pexa" partner log-on.
#include <string>

#include "platform/form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

class TFormNewUserOrMember : public TForm {
  Q_OBJECT
public:
  explicit TFormNewUserOrMember(QWidget* owner = nullptr);

  // Set by the caller when no profile exists yet: the new profile becomes the default user and
  // cancelling asks first.
  bool FirstUser = false;

  QStackedWidget* Notebook1;
  // "page10"
  QRadioButton* RBNewUser;
  QRadioButton* RBExistingUser;
  QLineEdit* EEmailAddress;
  QLineEdit* EPassword;
  QLineEdit* EPasswordConfirmation;
  QRadioButton* RBMale;
  QRadioButton* RBFemale;
  QLineEdit* EFirstName;
  QLineEdit* ELastName;
  QLabel* LLClick;
  QLabel* LClick1;
  QLabel* LClick2;  // "hier": mails the password
  QLabel* LClick3;
  // "page20"
  QComboBox* CBHomePhoneCode;
  // "page21"
  QLineEdit* EHomePhone;
  QLineEdit* EWorkPhone;
  QLineEdit* ECellPhone;
  QLineEdit* EFax;
  QLineEdit* EBirthdayDay;
  QLineEdit* EBirthdayMonth;
  QLineEdit* EBirthdayYear;
  QComboBox* CBLanguage;
  // "pexa"
  QLineEdit* EPexaEmail;
  QLineEdit* EPexaCode;

  QPushButton* BtnOK;
  QPushButton* BtnCancel;

  // The notebook page by name.
  std::string ActivePage() const;
  void ShowPage(const std::string& name);
  // What the cancel button (and closing the window) answers: 2, or 1 once an account exists.
  int CancelResult() const { return cancelResult_; }

  void FormShow();
  void FormCloseQuery(bool& canClose);
  void FormClose();
  void BtnOKClick();
  void RBNewUserClick();
  void LClick2Click();
  void ECellPhoneExit();

  void RegisterNewUser();
  void LoginMember();
  void ConfirmHomePhoneCode();
  void SaveOptionalData();
  bool SendCustomerChanges();

  // Shows the dialog; its modal result.
  static int Run(bool firstUser);

protected:
  void reject() override;
  void closeEvent(QCloseEvent* event) override;

private:
  void FormCreate();
  void FillHomePhoneCodes();
  void StoreDefaultUser(const std::string& email);
  bool SplitCellPhone(std::string& countryCode, std::string& subscriber) const;
  int cancelResult_ = mrCancel;
};
