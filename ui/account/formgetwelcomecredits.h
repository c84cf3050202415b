#pragma once
// "Willkommen beim Quorvel!": the welcome credits. The service sends a credit code by SMS to the
// number the user gives ("page2"); typed back ("page3") it is redeemed like a purchase with the
// payment tag "<welcome>", and the number becomes the profile's confirmed cell phone. Once a
// code went out the number is locked: the wizard shows it and may only send the SMS again.
#include <string>

#include "platform/form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TClickLabel;

class TFormGetWelcomeCredits : public TForm {
  Q_OBJECT
public:
  explicit TFormGetWelcomeCredits(QWidget* owner = nullptr);

  QStackedWidget* Notebook1;  // "page1" explanation, "page2" the number, "page3" the code
  QLabel* LCountryCode;
  QLineEdit* EPhoneNumber;  // at most 20 characters
  QCheckBox* CBSendAgain;   // "SMS nochmal versenden"
  TClickLabel* LHelp;       // "Hilfe"
  QLineEdit* ECode;         // at most 8 characters
  QPushButton* BtnBack;
  QPushButton* BtnNext;
  QPushButton* BtnCancel;

  std::string ActivePage() const;

  void FormShow();
  void FormCloseQuery(bool& canClose);
  void BtnNextClick();
  void BtnBackClick();
  void LHelpClick();
  void UpdatePhoneDisplay();
  void RequestCode();
  void RedeemCode();

  // Shows the wizard modally; the main window's and the settings' way in.
  static int Run();
};
