/*
 * Builds the credits page, which shows the account balance, a radio list of payment methods with
 * info links and discount notes, a next button that runs a purchase, and buttons for the
 * statement, price list, bulk discount and recommendation. methods_ ties each method index to its
 * radio, info link and optional discount label. It is filled once in the constructor.
 * UpdatePaymentOptions decides which methods show and which is checked, using LayoutPaymentMethods
 * over AppParam->sValidPaymentOptions, and it runs again after each server answer that can change
 * the accepted methods. A purchase goes from BtnSelectPaymentNextClick through a dialog for the
 * chosen method to RunAccountStep, and ShowPurchaseResult turns the result into a message.
 */
#include "ui/account/frcredits.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QResizeEvent>

#include "data/datamodulesms.h"
#include "foundation/appparam.h"
#include "foundation/datacollection.h"
#include "foundation/datacollectionreseller.h"
#include "foundation/messagetable.h"
#include "foundation/msgbox.h"
#include "foundation/stringutil.h"
#include "platform/application.h"
#include "platform/datetime.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "platform/startutil.h"
#include "transactions/comtask.h"
#include "ui/account/accountformutil.h"
#include "ui/account/formcc2andprewire.h"
#include "ui/account/formcreditchangesoverview.h"
#include "ui/account/formearnsms.h"
#include "ui/account/formentercreditcode.h"
#include "ui/account/formmassdiscount.h"
#include "ui/account/formnewversion.h"
#include "ui/account/formpaybox.h"
#include "ui/main/formimages2.h"
#include "ui/main/formquorvel.h"
#include "ui/main/glimbutton2.h"
#include "ui/main/resellerci.h"
#include "ui/main/skinwidgets.h"

// Global pointer to the page; it starts null and nothing in this file assigns it.
TFrameCredits* FrameCredits = nullptr;

namespace {

// Status ids given to RunServerStep or RunAccountStep to choose the server step to run.
constexpr int StatusLoadPriceList = 50451;
constexpr int StatusLoadBalance = 50452;
constexpr int StatusLoadPaymentOptions = 50453;
constexpr int StatusBuyCredits = 50455;
constexpr int StatusBuyByPaybox = 50456;
constexpr int StatusPremiumNumbers = 50458;

// Result codes of a premium-number or purchase step; ShowPurchaseResult maps each one to the
// message id of the same kind below.
constexpr int ResultOptionRefused = 91;
constexpr int ResultNoMoreFree = 92;
constexpr int ResultWrongCode = 93;
constexpr int ResultCardRefused = 94;
constexpr int ResultCardsNotYet = 95;
constexpr int ResultCardNotSupported = 96;
constexpr int ResultPayboxRefused = 99;
constexpr int ResultBadAmount = 100;

// Message-table ids that LoadStr and MsgBox->Error resolve to texts.
constexpr int MsgWrongCode = 11141;
constexpr int MsgOptionRefused = 11142;
constexpr int MsgCardRefused = 11143;
constexpr int MsgNoMoreFree = 11144;
constexpr int MsgCardsNotYet = 11145;
constexpr int MsgCardNotSupported = 11146;
constexpr int MsgBadAmount = 11147;
constexpr int MsgInfoPremium5 = 30814;
constexpr int MsgInfoPremium5Hint = 30815;
constexpr int MsgInfoPremium20 = 30816;
constexpr int MsgInfoPremium20Hint = 30817;
constexpr int MsgInfoCreditCard = 30818;
constexpr int MsgInfoPreWire = 30819;
constexpr int MsgInfoPaybox = 30820;
constexpr int MsgPriceList = 30821;
constexpr int MsgCreditsBooked = 30822;
constexpr int MsgPayboxTransaction = 30823;
constexpr int MsgPayboxAuthorization = 30824;

// This reseller sells no paybox or transfer credits beside the premium-rate number.
constexpr int ResellerWithoutHints = 393;
// Argument passed to TFormNewVersion::ShowNewVersionDialog after each server round trip started
// from this page.
constexpr int NewVersionAfterServerAction = 1;

// The methods' captions, then their info link, the discount note and the paybox mark, within the
// page's smallest width.
constexpr int ContentLeft = 156;
// Radio captions end at ContentLeft + MethodWidth = 486, 4 pixels before the info link. The info
// link is DiscountLeft - InfoLeft - 2 = 30 wide and the discount note is PayboxMarkLeft -
// DiscountLeft - 2 = 54 wide.
constexpr int MethodWidth = 330;
constexpr int InfoLeft = 490;
constexpr int DiscountLeft = 522;
constexpr int PayboxMarkLeft = 578;
// Width of the bottom-right button panel; its three buttons at x 8, 140 and 272, each 126 wide,
// end at 398 inside it.
constexpr int PanelWidth = 406;

// Does nothing while FormQuorvel is null.
void UpdateCreditsDisplay() {
  if (FormQuorvel) FormQuorvel->UpdateCreditsDisplay();
}

// The caption is converted from cp1252 by ToQString.
QLabel* Label(QWidget* parent, const char* cp1252) {
  auto* label = new TLabel(ToQString(cp1252), parent);
  return label;
}

// The click is moved into the handler, and the label the handler receives is ignored.
TClickLabel* Link(QWidget* parent, const char* cp1252, std::function<void()> click) {
  auto* link = new TClickLabel(ToQString(cp1252), parent);
  link->OnClick = [click = std::move(click)](TClickLabel*) { click(); };
  return link;
}

}  // namespace

// All of methods_, the pmPaybox mark, hint and link, and BtnSelectPaymentNext must exist before
// UpdatePaymentOptions runs at the end, because it positions and shows them.
TFrameCredits::TFrameCredits(QWidget* parent) : QWidget(parent) {
  setObjectName("FrameCredits");
  setAutoFillBackground(true);
  resize(636, 335);

  ShapeBackLayer1 = new TShape(this);
  ShapeBackLayer2 = new TShape(this);
  // Left boxes are 140 wide at x 8, with their title inset 6 pixels and 4 pixels down.
  const auto box = [this](int top, int height, const char* title, QLabel*& label) {
    auto* shape = new TShape(this);
    shape->setGeometry(8, top, 140, height);
    label = Label(this, title);
    label->setGeometry(14, top + 4, 128, 16);
    return shape;
  };
  ShapeLeftBox1 = box(8, 62, "Credit-Konto:", LLeftBox1);
  ShapeLeftBox2 = box(78, 142, "Konto aufladen:", LLeftBox2);
  ShapeLeftBox3 = box(228, 40, "Quorvel", LLeftBox3);
  // The third box's title goes on two lines, and this second label sits 20 pixels below the first
  // one at y 248.
  LLeftBox3b = Label(this, "weiterempfehlen:");
  LLeftBox3b->setGeometry(14, 228 + 20, 128, 16);

  // Gives the button its caption and, when FormImages2 exists, its images, then routes its click
  // to the given member function of this page.
  const auto button = [this](QWidget* parent, const char* name, const char* caption, void (TFrameCredits::*click)()) {
    auto* b = new TGlimButton2(parent);
    b->setObjectName(name);
    b->SetCaption(caption);
    if (FormImages2) FormImages2->SetButtonImages(b, 21);
    b->OnGlimClick = [this, click](TGlimButton2*) { (this->*click)(); };
    return b;
  };

  LCredits = Label(this, "unbekannt");
  LCredits->setObjectName("LCredits");
  QFont big = LCredits->font();
  // The balance is 3 points larger than the default font and bold.
  big.setPointSize(big.pointSize() + 3);
  big.setBold(true);
  LCredits->setFont(big);
  LCredits->setGeometry(ContentLeft, 12, 300, 22);
  BtnRefreshAccount =
      button(this, "BtnRefreshAccount", "Aktualisieren", &TFrameCredits::BtnRefreshAccountClick);
  BtnRefreshAccount->setGeometry(ContentLeft, 42, 120, 21);

  // A single exclusive group holds every method's radio, so checking one unchecks the others.
  auto* group = new QButtonGroup(this);
  // Places radio m at 90 + 18 * m (for example 126 for m = 2) until UpdatePaymentOptions moves it.
  // It also creates the info link through the pointer-to-member and records both in methods_[m].
  const auto method = [&](int m, const char* caption, TClickLabel* TFrameCredits::*info, void (TFrameCredits::*click)(),
                          QRadioButton*& radio) {
    radio = new QRadioButton(ToQString(caption), this);
    radio->setObjectName(QString("RBPayBy%1").arg(m));
    radio->setGeometry(ContentLeft, 90 + 18 * m, MethodWidth, 18);
    group->addButton(radio);
    this->*info = Link(this, "Info", [this, click] { (this->*click)(); });
    methods_[m].Button = radio;
    methods_[m].Info = this->*info;
  };
  method(pmPremium5, "0190-Servicenummer (5,00 \x80 = 90 Credits)", &TFrameCredits::LInfoPayBy0190EUR5,
         &TFrameCredits::LInfoPayBy0190EUR5Click, RBPayBy0190EUR5);
  method(pmPremium20, "0190-Servicenummer (20,00 \x80 = 370 Credits)", &TFrameCredits::LInfoPayBy0190EUR20,
         &TFrameCredits::LInfoPayBy0190EUR20Click, RBPayBy0190EUR20);
  method(pmPreWire, "\xDC" "berweisung (Betrag Ihrer Wahl)", &TFrameCredits::LInfoPayByPreWire,
         &TFrameCredits::LInfoPayByPreWireClick, RBPayByPreWire);
  method(pmCreditCard, "Kreditkarte (Betrag Ihrer Wahl)", &TFrameCredits::LInfoPayByCreditCard,
         &TFrameCredits::LInfoPayByCreditCardClick, RBPayByCreditCard);
  method(pmPaybox, "Paybox - Sicher bezahlen per Handy!", &TFrameCredits::LInfoPayByPaybox,
         &TFrameCredits::LInfoPayByPayboxClick, RBPayByPaybox);
  // Only three methods receive a discount label here; UpdatePaymentOptions tests Discount before
  // using it.
  LPayByPreWireDiscount = Label(this, "+ Rabatt");
  LPayByCreditCardDiscount = Label(this, "+ Rabatt");
  LPayByPayboxDiscount = Label(this, "+ Rabatt");
  methods_[pmPreWire].Discount = LPayByPreWireDiscount;
  methods_[pmCreditCard].Discount = LPayByCreditCardDiscount;
  methods_[pmPaybox].Discount = LPayByPayboxDiscount;
  // The mark starts at 0,0; UpdatePaymentOptions moves it next to the pmPaybox radio.
  IPaybox = CreateImage(this, 0, 0, 52, 16);
  IPaybox->SetPicture(PayboxMark());
  LPayboxHint = Label(this, "Sie haben noch keine paybox?");
  LPayboxLink = Link(this, "Hier freischalten.", [this] { LPayboxLinkClick(); });
  BtnSelectPaymentNext =
      button(this, "BtnSelectPaymentNext", "Weiter...", &TFrameCredits::BtnSelectPaymentNextClick);

  LRecommendation = Label(this, "Verdienen Sie Credits, in dem Sie den <PN> weiterempfehlen.");
  LRecommendation->setWordWrap(true);
  LRecommendation->setGeometry(ContentLeft, 232, 300, 32);
  BtnEarnSMS = button(this, "BtnEarnSMS", "Weiter...", &TFrameCredits::BtnEarnSMSClick);
  BtnEarnSMS->setGeometry(ContentLeft + 310, 236, 90, 21);

  PButtons2 = new QWidget(this);
  PButtons2->setAutoFillBackground(true);
  PButtons = new QWidget(this);
  PButtons->setObjectName("PButtons");
  PButtons->setAutoFillBackground(true);
  BtnAccountStatement =
      button(PButtons, "BtnAccountStatement", "Kontoauszug", &TFrameCredits::BtnAccountStatementClick);
  BtnPriceList = button(PButtons, "BtnPriceList", "Preisliste", &TFrameCredits::BtnPriceListClick);
  BtnMassDiscount = button(PButtons, "BtnMassDiscount", "Mengenrabatt", &TFrameCredits::BtnMassDiscountClick);
  BtnAccountStatement->setGeometry(8, 12, 126, 21);
  BtnPriceList->setGeometry(140, 12, 126, 21);
  BtnMassDiscount->setGeometry(272, 12, 126, 21);

  UpdatePaymentOptions();
  FrameResize();
}

// ---- Payment methods ------------------------------------------------------------------------------

int TFrameCredits::SelectedMethod() const {
  // Returns the first method whose radio is both checked and enabled, or -1 when there is none,
  // for example when the layout enabled no method.
  for (int m = 0; m < PaymentMethodCount; ++m)
    if (methods_[m].Button->isChecked() && methods_[m].Button->isEnabled()) return m;
  return -1;
}

void TFrameCredits::LoadPaymentOptions() {
  // Asks the server only while no options are stored. A positive result shows an error, and zero
  // or a negative result shows nothing.
  if (!AppParam->sValidPaymentOptions.empty()) return;
  const int result = RunServerStep(StatusLoadPaymentOptions);
  if (result > 0) MsgBox->Error(UnexpectedResultMessage(result));
}

void TFrameCredits::UpdatePaymentOptions() {
  // With no AppParam, an empty option string is laid out.
  const TPaymentLayout layout = LayoutPaymentMethods(AppParam ? AppParam->sValidPaymentOptions : std::string());
  for (int m = 0; m < PaymentMethodCount; ++m) {
    const Method& method = methods_[m];
    const TPaymentLayout::Place& place = layout.Methods[m];
    // A disabled method keeps its previous position but is hidden; its info link and discount note
    // follow the radio's y plus 1.
    if (place.Enabled) method.Button->move(ContentLeft, place.Top);
    method.Button->setEnabled(place.Enabled);
    method.Button->setVisible(place.Enabled);
    const int top = method.Button->y() + 1;
    method.Info->setGeometry(InfoLeft, top, DiscountLeft - InfoLeft - 2, 16);
    method.Info->setVisible(place.Enabled);
    if (method.Discount) {
      method.Discount->setGeometry(DiscountLeft, top, PayboxMarkLeft - DiscountLeft - 2, 16);
      method.Discount->setVisible(place.Enabled);
    }
  }
  // The pmPaybox mark goes beside that radio, and the hint goes 16 pixels below it with the link 5
  // pixels to the hint's right. They are placed even when hidden.
  const int paybox = RBPayByPaybox->y();
  IPaybox->move(PayboxMarkLeft, paybox + 1);
  LPayboxHint->setGeometry(ContentLeft + 20, paybox + 16, LPayboxHint->sizeHint().width(), 16);
  LPayboxLink->setGeometry(LPayboxHint->geometry().right() + 5, paybox + 16, LPayboxLink->sizeHint().width(), 16);
  for (QWidget* w : std::initializer_list<QWidget*>{IPaybox, LPayboxHint, LPayboxLink})
    w->setVisible(layout.Methods[pmPaybox].Enabled);
  BtnSelectPaymentNext->setGeometry(ContentLeft, layout.NextButtonTop, 90, 21);
  // An exclusive group never lets its last checked button go by itself.
  for (int m = 0; m < PaymentMethodCount; ++m) {
    QRadioButton* radio = methods_[m].Button;
    radio->setAutoExclusive(false);
    radio->group()->setExclusive(false);
    radio->setChecked(m == layout.Selected);
    radio->group()->setExclusive(true);
    radio->setAutoExclusive(true);
  }
}

void TFrameCredits::Refresh() {
  // Loads the accepted methods if none are stored, then lays the radios out from them.
  LoadPaymentOptions();
  UpdatePaymentOptions();
}

// ---- Loads ------------------------------------------------------------------------------------------

void TFrameCredits::LoadBalance() {
  // A positive result is reported; zero or a negative result passes silently.
  const int result = RunServerStep(StatusLoadBalance);
  if (result > 0) MsgBox->Error(UnexpectedResultMessage(result));
}

void TFrameCredits::LoadPriceList() {
  const int result = RunServerStep(StatusLoadPriceList);
  // Only a successful load re-lays out the methods, since the price list answer can change them.
  if (result == 0)
    UpdatePaymentOptions();
  else if (result > 0)
    MsgBox->Error(UnexpectedResultMessage(result));
}

bool TFrameCredits::PriceListFresh() {
  // Reloads when PriceListDue finds the stored time stale against now. It then reports whether a
  // list has ever been stored, so an older list still counts after a reload fails.
  if (PriceListDue(Now(), AppParam->dtPricesDiscountsLastUpdated2)) LoadPriceList();
  return AppParam->dtPricesDiscountsLastUpdated2 != 0;
}

// Runs after every server action started from this page, whatever its outcome.
void TFrameCredits::AfterServerAction() { TFormNewVersion::ShowNewVersionDialog(NewVersionAfterServerAction); }

// ---- Purchase ------------------------------------------------------------------------------------------

void TFrameCredits::BtnSelectPaymentNextClick() {
  const int method = SelectedMethod();
  // The service accepts no method: nothing to buy with.
  if (method < 0) return;
  // The data module carries the payment option, code and card data to the account step.
  TDataModuleSMS& sms = *DataModuleSMS;
  // Every method that gets this far books through StatusBuyCredits, except pmPaybox, which
  // switches to StatusBuyByPaybox.
  int status = StatusBuyCredits;
  switch (method) {
    case pmPremium5:
    case pmPremium20: {
      sms.PaymentOption = PaymentTag(method);
      // A negative result stops silently. A refusal stops after an error and a fresh layout,
      // because the accepted methods have changed. Any other nonzero result gets the generic
      // message.
      const int numbers = RunServerStep(StatusPremiumNumbers);
      if (numbers < 0) return;
      if (numbers == ResultOptionRefused) {
        MsgBox->Error(MsgOptionRefused);
        UpdatePaymentOptions();
        return;
      }
      if (numbers != 0) return MsgBox->Error(UnexpectedResultMessage(numbers));
      TFormEnterCreditCode dialog;
      // For example, pmPremium5 shows price 5.0 with PremiumNumber5E, and the code entered there
      // goes to sms.CreditCode.
      dialog.Price = method == pmPremium5 ? 5.0 : 20.0;
      dialog.Number = method == pmPremium5 ? sms.PremiumNumber5E : sms.PremiumNumber20E;
      if (dialog.ShowModal() != mrOk) return;
      sms.CreditCode = dialog.Code();
      break;
    }
    case pmPreWire: {
      // Without any stored price list, the transfer, card and pmPaybox dialogs do not open.
      if (!PriceListFresh()) return;
      TFormCC2AndPreWire dialog;
      dialog.Mode = TFormCC2AndPreWire::ModePreWire;
      // The service books a transfer when the money arrives: nothing is sent.
      dialog.ShowModal();
      return;
    }
    case pmCreditCard: {
      if (!PriceListFresh()) return;
      TFormCC2AndPreWire dialog;
      dialog.Mode = TFormCC2AndPreWire::ModeCreditCard;
      // Only mrCancel aborts; any other dialog result goes on to the purchase.
      if (dialog.ShowModal() == mrCancel) return;
      sms.PaymentOption = PaymentTag(method);
      break;
    }
    case pmPaybox: {
      if (!PriceListFresh()) return;
      TFormPaybox dialog;
      if (dialog.ShowModal() == mrCancel) return;
      sms.PaymentOption = PaymentTag(method);
      status = StatusBuyByPaybox;
      break;
    }
  }
  // A negative result shows no message.
  const int result = RunAccountStep(status);
  // The card stays only as long as the purchase needs it, a repeat after the confirmation
  // included.
  sms.ClearCardData();
  if (result >= 0) ShowPurchaseResult(result, method == pmPaybox);
}

// Zero means the credits were booked. The error codes each have their own message, and any code
// without a case gets the generic unexpected-result text.
void TFrameCredits::ShowPurchaseResult(int result, bool paybox) {
  switch (result) {
    case ResultOptionRefused:
      // The answer has stored the methods the service accepts now.
      MsgBox->Error(MsgOptionRefused);
      UpdatePaymentOptions();
      return;
    case ResultWrongCode:
      return MsgBox->Error(MsgWrongCode);
    case ResultCardRefused:
      return MsgBox->Error(MsgCardRefused);
    case ResultCardsNotYet:
      return MsgBox->Error(MsgCardsNotYet);
    case ResultCardNotSupported:
      return MsgBox->Error(MsgCardNotSupported);
    case ResultNoMoreFree:
      return MsgBox->Error(MsgNoMoreFree);
    case ResultPayboxRefused:
      // This text comes from DataCollection rather than the message table.
      return MsgBox->ErrorText(DataCollection->PayboxLongErrorText);
    case ResultBadAmount:
      return MsgBox->Error(MsgBadAmount);
    case 0: {
      // The balance and method layout are refreshed before the confirmation. For pmPaybox the text
      // adds a blank line, then the transaction label and number, and on the next line the
      // authorization label and code.
      UpdateCreditsDisplay();
      UpdatePaymentOptions();
      std::string text = LoadStr(MsgCreditsBooked);
      if (paybox)
        text += "\n\n" + LoadStr(MsgPayboxTransaction) + DataCollection->PayboxTransactionNumber + "\n" +
                LoadStr(MsgPayboxAuthorization) + DataCollection->PayboxAuthorizationCode;
      MsgBox->InfoText(text);
      AfterServerAction();
      return;
    }
    default:
      MsgBox->Error(UnexpectedResultMessage(result));
  }
}

// ---- The other buttons --------------------------------------------------------------------------------

void TFrameCredits::BtnRefreshAccountClick() {
  // AfterServerAction follows even when loading the balance failed.
  LoadBalance();
  UpdateCreditsDisplay();
  UpdatePaymentOptions();
  AfterServerAction();
}

void TFrameCredits::BtnAccountStatementClick() {
  {
    TFormCreditChangesOverview overview;
    overview.LoadAndShow();
  }
  AfterServerAction();
}

void TFrameCredits::BtnEarnSMSClick() {
  // TFormEarnSMS::Run does the recommendation, and AfterServerAction follows.
  TFormEarnSMS::Run();
  AfterServerAction();
}

void TFrameCredits::BtnPriceListClick() {
  if (!PriceListFresh()) return;
  // Each "<br>" in the stored list becomes a line break under the heading text.
  MsgBox->InfoText(LoadStr(MsgPriceList) + "\n\n" + ReplaceAll(AppParam->sPriceList, "<br>", "\n"));
}

void TFrameCredits::BtnMassDiscountClick() {
  // Opens the bulk-discount dialog only once a price list is stored.
  if (!PriceListFresh()) return;
  TFormMassDiscount dialog;
  dialog.ShowModal();
}

// ---- Info labels ------------------------------------------------------------------------------------------

namespace {

void ShowInfo(int messageId, int hintId) {
  std::string text = LoadStr(messageId);
  // The hint is added only when hintId is nonzero and the reseller is not ResellerWithoutHints.
  // With no reseller data the hint is shown. Only the two premium-rate methods pass a hint.
  if (hintId && (!DataCollectionReseller || DataCollectionReseller->ResellerId != ResellerWithoutHints))
    text += "\n\n" + LoadStr(hintId);
  MsgBox->InfoText(text);
}

}  // namespace

void TFrameCredits::LInfoPayBy0190EUR5Click() { ShowInfo(MsgInfoPremium5, MsgInfoPremium5Hint); }
void TFrameCredits::LInfoPayBy0190EUR20Click() { ShowInfo(MsgInfoPremium20, MsgInfoPremium20Hint); }
void TFrameCredits::LInfoPayByPreWireClick() { ShowInfo(MsgInfoPreWire, 0); }
void TFrameCredits::LInfoPayByCreditCardClick() { ShowInfo(MsgInfoCreditCard, 0); }
void TFrameCredits::LInfoPayByPayboxClick() { ShowInfo(MsgInfoPaybox, 0); }

void TFrameCredits::LPayboxLinkClick() {
  // Without reseller data the link does nothing.
  if (DataCollectionReseller) OpenUrl(DataCollectionReseller->PaymentPageUrl);
}

// ---- Look ---------------------------------------------------------------------------------------------------

void TFrameCredits::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Keeps the panels and background shapes fitted to the new size.
  FrameResize();
}

void TFrameCredits::FrameResize() {
  // At the initial 636 by 335, this gives PButtons (230, 291, 406, 44), PButtons2 (0, 316, 230,
  // 19), ShapeBackLayer1 (4, 4, 148, 283) and ShapeBackLayer2 (150, 78, 478, 142).
  const int W = width(), H = height();
  PButtons->setGeometry(W - PanelWidth, H - 44, PanelWidth, 44);
  PButtons2->setGeometry(0, H - 19, W - PanelWidth, 19);
  ShapeBackLayer1->setGeometry(4, 4, 148, H - 52);
  ShapeBackLayer2->setGeometry(ContentLeft - 6, 78, W - ContentLeft - 2, 142);
}

void TFrameCredits::ApplySkin(const TResellerCI& ci) {
  for (TGlimButton2* b :
       {BtnSelectPaymentNext, BtnEarnSMS, BtnRefreshAccount, BtnAccountStatement, BtnPriceList, BtnMassDiscount})
    ci.ApplyButton(b);
  SetPanelColor(this, ci.BG_COLOR_MAIN);
  SetPanelColor(PButtons, ci.BG_COLOR_MAIN_BUTTONS);
  SetPanelColor(PButtons2, ci.BG_COLOR_MAIN_BUTTONS);
  // The page's text colour is set first, and the discount notes and links are then coloured again
  // after it.
  SetFontColor(this, ci.CL_MAIN_TEXT);
  for (QLabel* label : {LPayByPreWireDiscount, LPayByCreditCardDiscount, LPayByPayboxDiscount})
    SetFontColor(label, ci.CL_MAIN_TEXT);
  for (QLabel* link : std::initializer_list<QLabel*>{LInfoPayBy0190EUR5, LInfoPayBy0190EUR20, LInfoPayByPreWire,
                                                     LInfoPayByCreditCard, LInfoPayByPaybox, LPayboxLink})
    SetFontColor(link, ci.CL_MAIN_LINK);
  for (TGlimButton2* b : {BtnSelectPaymentNext, BtnEarnSMS, BtnRefreshAccount}) b->SetCaptionColor(ci.CL_MAIN_BTN_TEXT);
  SetFontColor(PButtons, ci.CL_MAIN_BTN_TEXT);
  for (TGlimButton2* b : {BtnAccountStatement, BtnPriceList, BtnMassDiscount}) b->SetCaptionColor(ci.CL_MAIN_BTN_TEXT);
  // Only the third box has a second title label to colour.
  ci.ApplyPanelColors(ShapeLeftBox1, LLeftBox1, nullptr);
  ci.ApplyPanelColors(ShapeLeftBox2, LLeftBox2, nullptr);
  ci.ApplyPanelColors(ShapeLeftBox3, LLeftBox3, LLeftBox3b);
  ci.ApplyBackLayerColors(ShapeBackLayer1, true);
  ci.ApplyBackLayerColors(ShapeBackLayer2, false);
  // The text is reset to the one with the placeholder, so each skin replaces the program name anew
  // rather than working on a name already put in.
  LRecommendation->setText(ToQString("Verdienen Sie Credits, in dem Sie den <PN> weiterempfehlen."));
  ci.ReplaceProgramNameInControl(LRecommendation);
}
