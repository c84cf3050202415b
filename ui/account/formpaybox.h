#pragma once
// A purchase by the mobile-payment service paybox: the payer's paybox number (country code and
// number) and an amount, fixed (5, 10 or 20 euros) or of one's choice with the credits it buys.
// On OK the number and the amount are the purchase's (DataModuleSMS).
#include "platform/form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TClickLabel;

class TFormPaybox : public TForm {
  Q_OBJECT
public:
  explicit TFormPaybox(QWidget* owner = nullptr);

  int OtherAmount = -1;  // whole euros; -1 invalid

  QComboBox* CBCountryCode;  // "+49", "+43", "+44", "+46", "+34", "+1"
  QLineEdit* EPayboxNumber;  // at most 11 characters
  QRadioButton *RB5Euro, *RB10Euro, *RB20Euro, *RBOtherAmount;
  QLineEdit* EOtherAmount;
  QLabel* LOtherAmount;
  QLabel* LOtherAmountCredits;
  TClickLabel* ImageLogo;
  TClickLabel* LSignUp;
  QPushButton* BtnPay;
  QPushButton* BtnCancel;

  void FormShow();
  void RBAmountClick();
  void EOtherAmountChange();
  void LSignUpClick();
  void BtnPayClick();
};
