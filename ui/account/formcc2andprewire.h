#pragma once
// A purchase of credits for an amount of one's choice, by credit card or by bank transfer: the
// amount first ("SelectAmount", with the credits it buys and the volume discount), then the card
// ("CC2"), or the transfer data to copy into one's banking ("PreWire"). Only the card dialog leaves
// a purchase behind (the card and the credits in DataModuleSMS); a transfer is booked by the
// service when the money arrives.
#include <string>

#include "platform/form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TShape;

class TFormCC2AndPreWire : public TForm {
  Q_OBJECT
public:
  static constexpr int ModeCreditCard = 0;
  static constexpr int ModePreWire = 1;

  explicit TFormCC2AndPreWire(QWidget* owner = nullptr);

  int Mode = ModeCreditCard;  // set by the caller before showing
  int Amount = -1;            // whole euros; -1 invalid
  int TotalCredits = 0;       // tenths

  QStackedWidget* NBStep;           // "SelectAmount", "PreWire", "CC2"
  QStackedWidget* NBPaymentMethod;  // "cc2", "pre-wire": the heading of the amount step
  // "SelectAmount"
  QLineEdit* EAmount;  // at most 5 characters
  TShape* ShapeAmountError;
  QLabel *PCreditsNormal, *PMassDiscountPercentage2002, *PMassDiscount2002, *PTotalDiscount2002, *PTotalCredits2002;
  QPushButton* BtnSelectPaymentNext;
  QPushButton* BitBtn1;  // "Abbrechen"
  // "PreWire"
  QLineEdit *EAccountOwner, *EAccountNumber, *ERoutingNumber, *EBankName, *EBFAmount, *EDescription1, *EDescription2;
  QLabel* LFinalText;
  QPushButton* BtnPreWireBack;
  QPushButton* BtnPreWireClose;
  // "CC2"
  QComboBox* CBCCType;
  QLineEdit *ECCNumber, *ECCOwner, *ECCExpMonth, *ECCExpYear;
  QLabel *LCC2Amount, *LCC2Credits;
  QPushButton* BtnCC2Back;
  QPushButton* BtnCC2OK;

  std::string ActiveStep() const;

  void FormCreate();
  void FormShow();
  void EAmountChange();
  void BtnSelectPaymentNextClick();
  void BtnPreWireBackClick();
  void BtnCC2OKClick();

private:
  QWidget* BuildAmountStep();
  QWidget* BuildPreWireStep();
  QWidget* BuildCardStep();
};
