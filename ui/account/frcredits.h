#pragma once
// The credits page (page 11): the balance, the payment methods the service accepts now and the
// purchase of credits by each of them, the account statement, the price list, the volume
// discounts and the recommendation. The page keeps no data of its own: the accepted methods, the
// price list and the purchase parameters live in AppParam and DataModuleSMS; every server step
// runs through the communication screen.
#include <QWidget>
#include <array>
#include <string>

#include "ui/account/purchaserules.h"

class QLabel;
class QRadioButton;
class TClickLabel;
class TGlimButton2;
class TImage;
class TResellerCI;
class TShape;

class TFrameCredits : public QWidget {
  Q_OBJECT
public:
  explicit TFrameCredits(QWidget* parent = nullptr);

  // ---- Controls ----
  TShape *ShapeBackLayer1, *ShapeBackLayer2;
  TShape *ShapeLeftBox1, *ShapeLeftBox2, *ShapeLeftBox3;
  QLabel *LLeftBox1, *LLeftBox2, *LLeftBox3, *LLeftBox3b;
  QLabel* LCredits;  // written by the main window's credits display
  TGlimButton2* BtnRefreshAccount;
  QRadioButton *RBPayBy0190EUR5, *RBPayBy0190EUR20, *RBPayByPreWire, *RBPayByCreditCard, *RBPayByPaybox;
  TClickLabel *LInfoPayBy0190EUR5, *LInfoPayBy0190EUR20, *LInfoPayByPreWire, *LInfoPayByCreditCard, *LInfoPayByPaybox;
  QLabel *LPayByPreWireDiscount, *LPayByCreditCardDiscount, *LPayByPayboxDiscount;
  TImage* IPaybox;
  QLabel* LPayboxHint;
  TClickLabel* LPayboxLink;
  TGlimButton2* BtnSelectPaymentNext;
  QLabel* LRecommendation;
  TGlimButton2* BtnEarnSMS;
  QWidget* PButtons;
  QWidget* PButtons2;
  TGlimButton2 *BtnAccountStatement, *BtnPriceList, *BtnMassDiscount;

  // ---- Interface ----
  // The main window's refresh of its pages.
  void Refresh();
  void ApplySkin(const TResellerCI& ci);
  // Public: the send pages show the same price list.
  void BtnPriceListClick();

  // ---- Handlers ----
  void BtnSelectPaymentNextClick();
  void BtnEarnSMSClick();
  void BtnRefreshAccountClick();
  void BtnAccountStatementClick();
  void BtnMassDiscountClick();
  void LInfoPayBy0190EUR5Click();
  void LInfoPayBy0190EUR20Click();
  void LInfoPayByPreWireClick();
  void LInfoPayByCreditCardClick();
  void LInfoPayByPayboxClick();
  void LPayboxLinkClick();
  void FrameResize();

  // ---- Steps ----
  void LoadPaymentOptions();
  void UpdatePaymentOptions();
  void LoadBalance();
  void LoadPriceList();

  // The method's radio button (TPaymentMethod order).
  QRadioButton* MethodButton(int method) const { return methods_[method].Button; }
  // The checked method, -1 when none is.
  int SelectedMethod() const;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  struct Method {
    QRadioButton* Button = nullptr;
    TClickLabel* Info = nullptr;
    QLabel* Discount = nullptr;
  };
  // The price list loaded again when it is more than a day old; false when it was never loaded
  // (the action then ends without a message).
  bool PriceListFresh();
  // The purchase request of the stored payment tag; the result, or -1 when it did not complete.
  int BuyCredits(int statusId);
  void ShowPurchaseResult(int result, bool paybox);
  void AfterServerAction();

  std::array<Method, PaymentMethodCount> methods_;
};

extern TFrameCredits* FrameCredits;
