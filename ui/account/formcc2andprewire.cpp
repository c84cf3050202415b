/*
 * Builds and drives the credit purchase dialog as three pages on one stack: the amount with its
 * credit breakdown, then either the transfer data or the card entry, chosen by Mode. Every edit of
 * the amount runs EAmountChange, which parses it, frames it red and disables Next when it is
 * invalid, and otherwise fills the five panels from CreditsForAmount and keeps Amount and
 * TotalCredits for the later pages. Next checks the amount again and fills the chosen page from
 * those two fields. Both Back buttons return to the amount. Only the card page's OK writes
 * anything outside the form, into DataModuleSMS, before closing with mrOk.
 */
#include "ui/account/formcc2andprewire.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "data/datamodulecust.h"
#include "data/datamodulesms.h"
#include "foundation/appparam.h"
#include "foundation/datacollectionreseller.h"
#include "foundation/messagetable.h"
#include "foundation/msgbox.h"
#include "foundation/stringutil.h"
#include "platform/label.h"
#include "platform/numberformat.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "ui/account/accountformutil.h"
#include "ui/account/cardtypecombo.h"
#include "ui/account/purchaserules.h"
#include "ui/main/skinwidgets.h"

namespace {

// Message table ids handed to MsgBox and LoadStr; the minimum-amount text carries a %d that
// BtnSelectPaymentNextClick replaces.
constexpr int MsgNoAmount = 11166;
constexpr int MsgMinimumAmount = 11167;
constexpr int MsgFillAllFields = 11151;
constexpr int MsgBadExpiry = 11152;
constexpr int MsgExpiryNoNumber = 11154;
constexpr int MsgTransferNote = 51111;

// These resellers' transfers go through a technical partner, whose note replaces the layout's.
constexpr int PartnerResellerIds[] = {341, 393};
// Credits per euro by the 5 euro premium-rate number, in tenths: what the discount is measured
// against.
constexpr int PremiumTenthsPerEuro = 180;

// Input limits applied with setMaxLength; they limit length only, so BtnCC2OKClick still parses
// and range-checks the month and year.
constexpr int AmountLength = 5;
constexpr int CardNumberLength = 20;
constexpr int MonthLength = 2;
constexpr int YearLength = 4;
constexpr std::uint32_t ErrorRed = 0x0000FF;

// A sunken, right-aligned figure of at least 90 pixels, used for each of the five result rows of
// the amount page.
QLabel* Panel(QWidget* parent) {
  auto* panel = new TLabel(parent);
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Sunken);
  panel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  panel->setMinimumWidth(90);
  return panel;
}

// Read-only, so the transfer data can be selected and copied but not changed.
QLineEdit* ReadOnly(QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setReadOnly(true);
  return edit;
}

// Credits are kept in tenths; dividing by ten first means 18005 tenths becomes 1800.5 before
// formatting with one decimal place.
std::string Tenths(int tenths) { return FormatFixed(tenths / 10.0, 1); }

}  // namespace

TFormCC2AndPreWire::TFormCC2AndPreWire(QWidget* owner) : TForm("TFormCC2AndPreWire", owner) {
  setWindowTitle(ToQString("Credits kaufen"));
  setMinimumWidth(440);
  auto* layout = new QVBoxLayout(this);
  NBStep = new QStackedWidget(this);
  NBStep->addWidget(BuildAmountStep());
  NBStep->addWidget(BuildPreWireStep());
  NBStep->addWidget(BuildCardStep());
  layout->addWidget(NBStep);

  OnSignal(EAmount, &QLineEdit::textChanged, this, [this] { EAmountChange(); });
  ConnectClick(BtnSelectPaymentNext, [this] { BtnSelectPaymentNextClick(); });
  ConnectClick(BtnPreWireBack, [this] { BtnPreWireBackClick(); });
  // The card page's Back reuses the transfer page's handler, since both only return to the amount
  // page.
  ConnectClick(BtnCC2Back, [this] { BtnPreWireBackClick(); });
  ConnectClick(BtnCC2OK, [this] { BtnCC2OKClick(); });
  // Both cancel buttons close with mrCancel, so a dialog closed from the transfer page also
  // reports mrCancel and leaves DataModuleSMS untouched.
  for (QPushButton* cancel : {BitBtn1, BtnPreWireClose}) ConnectClick(cancel, [this] { SetModalResult(mrCancel); });
  OnShow = [this] { FormShow(); };
  // Fills the card type list once, at construction; FormShow does not refill it.
  FormCreate();
}

QWidget* TFormCC2AndPreWire::BuildAmountStep() {
  auto* page = new QWidget(NBStep);
  page->setObjectName("SelectAmount");
  auto* p = new QVBoxLayout(page);
  NBPaymentMethod = new QStackedWidget(page);
  auto* card = NewTextLabel(NBPaymentMethod, "Kauf von Credits per Kreditkarte");
  card->setObjectName("cc2");
  auto* transfer = NewTextLabel(NBPaymentMethod, "Kauf von Credits per \xDC" "berweisung");
  transfer->setObjectName("pre-wire");
  for (QLabel* heading : {card, transfer}) {
    SetFontBold(heading, true);
    NBPaymentMethod->addWidget(heading);
  }
  // Both headings share one fixed height taken from the card heading, so switching the heading
  // does not shift the page.
  NBPaymentMethod->setFixedHeight(card->sizeHint().height());
  p->addWidget(NBPaymentMethod);
  p->addWidget(NewTextLabel(page, "Geben Sie den Betrag ein, f\xFCr den Sie Credits kaufen m\xF6" "chten (mindestens 5 Euro):"));

  auto* amount = new QHBoxLayout;
  // The red frame around the amount marks an amount that cannot be bought.
  ShapeAmountError = new TShape(page);
  ShapeAmountError->SetBrush(0, false);
  ShapeAmountError->SetPen(ErrorRed, true);
  auto* frame = new QHBoxLayout(ShapeAmountError);
  frame->setContentsMargins(2, 2, 2, 2);
  EAmount = new QLineEdit(ShapeAmountError);
  EAmount->setMaxLength(AmountLength);
  EAmount->setFixedWidth(70);
  frame->addWidget(EAmount);
  // The frame is 4 pixels larger than the edit each way, matching its 2 pixel margins: the 70
  // pixel edit gets a 74 pixel wide frame.
  ShapeAmountError->setFixedSize(EAmount->width() + 4, EAmount->sizeHint().height() + 4);
  amount->addWidget(ShapeAmountError);
  amount->addWidget(NewTextLabel(page, "Euro"));
  amount->addStretch();
  p->addLayout(amount);

  auto* grid = new QGridLayout;
  const auto row = [&](int r, const char* caption, QLabel*& panel) {
    QLabel* label = NewTextLabel(page, caption);
    label->setWordWrap(false);
    grid->addWidget(label, r, 0);
    panel = Panel(page);
    grid->addWidget(panel, r, 1);
  };
  row(0, "Credits f\xFCr diesen Betrag:", PCreditsNormal);
  row(1, "Mengenrabatt:", PMassDiscountPercentage2002);
  row(2, "Credits Mengenrabatt:", PMassDiscount2002);
  row(3, "Credits mehr als per 0190-Nummer:", PTotalDiscount2002);
  row(4, "Credits insgesamt:", PTotalCredits2002);
  SetFontBold(PTotalCredits2002, true);
  // The empty third column takes the extra width, keeping captions and panels at their natural
  // size.
  grid->setColumnStretch(2, 1);
  p->addLayout(grid);
  p->addStretch();
  BtnSelectPaymentNext = NewButton(page, "Weiter...");
  BitBtn1 = NewButton(page, "Abbrechen");
  AddButtonRow(p, {BtnSelectPaymentNext, BitBtn1});
  return page;
}

QWidget* TFormCC2AndPreWire::BuildPreWireStep() {
  auto* page = new QWidget(NBStep);
  page->setObjectName("PreWire");
  auto* p = new QVBoxLayout(page);
  p->addWidget(NewTextLabel(page, "\xDC" "berweisen Sie den Betrag bitte mit diesen Angaben:"));
  auto* form = new QFormLayout;
  EAccountOwner = ReadOnly(page);
  EAccountNumber = ReadOnly(page);
  ERoutingNumber = ReadOnly(page);
  EBankName = ReadOnly(page);
  EBFAmount = ReadOnly(page);
  EDescription1 = ReadOnly(page);
  EDescription1->setText(ToQString("Credit-Kauf"));
  EDescription2 = ReadOnly(page);
  // The amount lines up to the right, as on a transfer form.
  QFont fixed = EBFAmount->font();
  fixed.setFamily(QStringLiteral("Monospace"));
  fixed.setStyleHint(QFont::TypeWriter);
  EBFAmount->setFont(fixed);
  form->addRow(ToQString("Empf\xE4nger:"), EAccountOwner);
  form->addRow(ToQString("Kontonummer:"), EAccountNumber);
  form->addRow(ToQString("Bankleitzahl:"), ERoutingNumber);
  form->addRow(ToQString("Bank:"), EBankName);
  form->addRow(ToQString("Betrag (EUR):"), EBFAmount);
  form->addRow(ToQString("Verwendungszweck:"), EDescription1);
  form->addRow(QString(), EDescription2);
  p->addLayout(form);
  LFinalText = NewTextLabel(page,
                    "Sobald Ihre \xDC" "berweisung bei uns eingegangen ist, schreiben wir Ihnen die Credits gut und "
                    "best\xE4tigen es per E-Mail.");
  p->addWidget(LFinalText);
  p->addStretch();
  BtnPreWireBack = NewButton(page, "< Zur\xFC" "ck");
  BtnPreWireClose = NewButton(page, "Schlie\xDF" "en");
  AddButtonRow(p, {BtnPreWireClose, BtnPreWireBack});
  return page;
}

QWidget* TFormCC2AndPreWire::BuildCardStep() {
  auto* page = new QWidget(NBStep);
  page->setObjectName("CC2");
  auto* p = new QVBoxLayout(page);
  auto* sum = new QFormLayout;
  LCC2Amount = new TLabel(page);
  LCC2Credits = new TLabel(page);
  SetFontBold(LCC2Credits, true);
  sum->addRow(ToQString("Betrag:"), LCC2Amount);
  sum->addRow(ToQString("Credits:"), LCC2Credits);
  p->addLayout(sum);
  p->addWidget(NewTextLabel(page, "Geben Sie bitte die Daten Ihrer Kreditkarte ein:"));
  auto* form = new QFormLayout;
  CBCCType = new QComboBox(page);
  ECCNumber = new QLineEdit(page);
  ECCNumber->setMaxLength(CardNumberLength);
  ECCOwner = new QLineEdit(page);
  ECCExpMonth = new QLineEdit(page);
  ECCExpMonth->setMaxLength(MonthLength);
  ECCExpMonth->setFixedWidth(36);
  ECCExpYear = new QLineEdit(page);
  ECCExpYear->setMaxLength(YearLength);
  ECCExpYear->setFixedWidth(52);
  auto* expiry = new QHBoxLayout;
  expiry->addWidget(ECCExpMonth);
  expiry->addWidget(new TLabel(QStringLiteral("/"), page));
  expiry->addWidget(ECCExpYear);
  expiry->addStretch();
  form->addRow(ToQString("Kartentyp:"), CBCCType);
  form->addRow(ToQString("Kartennummer:"), ECCNumber);
  form->addRow(ToQString("Name auf der Karte:"), ECCOwner);
  form->addRow(ToQString("G\xFCltig bis (MM/JJJJ):"), expiry);
  p->addLayout(form);
  p->addStretch();
  BtnCC2Back = NewButton(page, "< Zur\xFC" "ck");
  BtnCC2OK = NewButton(page, "Credits kaufen");
  AddButtonRow(p, {BtnCC2OK, BtnCC2Back});
  return page;
}

std::string TFormCC2AndPreWire::ActiveStep() const { return ActivePageName(NBStep); }

void TFormCC2AndPreWire::FormCreate() {
  // Index 0 is preselected; BtnCC2OKClick still rejects an index below 0, which an empty list
  // would give.
  FillCardTypeCombo(CBCCType);
  CBCCType->setCurrentIndex(0);
}

void TFormCC2AndPreWire::FormShow() {
  // Without a reseller record the id is 0, which matches no partner, so the layout's closing note
  // stays.
  const int reseller = DataCollectionReseller ? DataCollectionReseller->ResellerId : 0;
  for (int id : PartnerResellerIds)
    if (reseller == id) LFinalText->setText(ToQString(LoadStr(MsgTransferNote)));
  ShowPageByName(NBStep, "SelectAmount");
  // The heading follows Mode, which the caller sets before showing; any value other than
  // ModePreWire shows the card heading.
  ShowPageByName(NBPaymentMethod, Mode == ModePreWire ? "pre-wire" : "cc2");
  // setText runs the change handler only when the text differs.
  EAmount->setText(QStringLiteral("100"));
  // Called directly so the panels, Amount and TotalCredits are refreshed even when the edit
  // already held 100 from an earlier showing.
  EAmountChange();
}

void TFormCC2AndPreWire::EAmountChange() {
  // A negative result means the text was not accepted. Zero still counts as valid here, so Next is
  // enabled and BtnSelectPaymentNextClick rejects it.
  Amount = ReadPurchaseAmount(FromQString(EAmount->text()));
  const bool valid = Amount >= 0;
  ShapeAmountError->SetPen(ErrorRed, !valid);
  ShapeAmountError->update();
  BtnSelectPaymentNext->setEnabled(valid);
  if (!valid) {
    for (QLabel* panel :
         {PCreditsNormal, PMassDiscountPercentage2002, PMassDiscount2002, PTotalDiscount2002, PTotalCredits2002})
      panel->setText(QStringLiteral("---"));
    // Returning early leaves Amount negative and TotalCredits at its last value; Next is disabled,
    // so neither is read.
    return;
  }
  // StoredDiscounts supplies the discount data. Base, Bonus and Total come back in tenths of a
  // credit, and Percentage is shown with two decimals.
  const TCreditsForAmount credits = CreditsForAmount(Amount, StoredDiscounts());
  TotalCredits = credits.Total;
  PCreditsNormal->setText(ToQString(Tenths(credits.Base)));
  PMassDiscountPercentage2002->setText(ToQString(FormatFixed(credits.Percentage, 2) + " %"));
  PMassDiscount2002->setText(ToQString(Tenths(credits.Bonus)));
  // Measured against 180 tenths per euro: for 100 euros that is 18000 tenths, so a Total of 20000
  // tenths shows 200.0 extra credits.
  PTotalDiscount2002->setText(ToQString(Tenths(credits.Total - Amount * PremiumTenthsPerEuro)));
  PTotalCredits2002->setText(ToQString(Tenths(credits.Total)));
}

void TFormCC2AndPreWire::BtnSelectPaymentNextClick() {
  // Catches an amount of 0, which EAmountChange lets through as valid.
  if (Amount <= 0) return MsgBox->Error(MsgNoAmount);
  // The lower bound is MinimumPurchaseEuros, written into the message's %d; the amount page's
  // label states 5 euros on its own.
  if (Amount < MinimumPurchaseEuros)
    return MsgBox->ErrorText(ReplaceAll(LoadStr(MsgMinimumAmount), "%d", std::to_string(MinimumPurchaseEuros)));
  if (Mode == ModePreWire) {
    ShowPageByName(NBStep, "PreWire");
    EAccountOwner->setText(ToQString(AppParam->sPreWireAccountOwner));
    EAccountNumber->setText(ToQString(AppParam->sPreWireAccountNumber));
    ERoutingNumber->setText(ToQString(AppParam->sPreWireRoutingNumber));
    EBankName->setText(ToQString(AppParam->sPreWireBankName));
    // Amounts are whole euros, so ",00" is appended: 100 becomes "100,00", padded to twelve
    // characters for the monospace field.
    EBFAmount->setText(ToQString(PadString(std::to_string(Amount) + ",00", -12)));
    // The reference line joins the customer id, the euros and the formatted TotalCredits with
    // slashes, for example the id followed by "/100/" and the credits.
    EDescription2->setText(ToQString(std::to_string(DataModuleCust->CurrentCustomerId) + "/" +
                                     std::to_string(Amount) + "/" + Tenths(TotalCredits)));
    // The transfer path sets no modal result; the dialog stays open until it is closed or Back is
    // pressed.
    return;
  }
  ShowPageByName(NBStep, "CC2");
  LCC2Amount->setText(ToQString(std::to_string(Amount) + ",00 EURO"));
  LCC2Credits->setText(ToQString(Tenths(TotalCredits)));
}

void TFormCC2AndPreWire::BtnPreWireBackClick() { ShowPageByName(NBStep, "SelectAmount"); }

void TFormCC2AndPreWire::BtnCC2OKClick() {
  const std::string number = FromQString(ECCNumber->text()), owner = FromQString(ECCOwner->text());
  const std::string monthText = FromQString(ECCExpMonth->text()), yearText = FromQString(ECCExpYear->text());
  // A selected card type and all four text fields are required before the expiry is examined.
  if (CBCCType->currentIndex() < 0 || number.empty() || owner.empty() || monthText.empty() || yearText.empty())
    return MsgBox->Error(MsgFillAllFields);
  int month = 0, year = 0;
  if (!TryStrToInt(monthText, month) || !TryStrToInt(yearText, year)) return MsgBox->Error(MsgExpiryNoNumber);
  // Only ranges are checked: a two-digit year such as 25 passes, and the date is not compared with
  // today.
  if (month < 1 || month > 12 || year < 0 || year > 9999) return MsgBox->Error(MsgBadExpiry);
  // The writes come only after every check has passed, so a rejected entry leaves DataModuleSMS as
  // it was.
  TDataModuleSMS& sms = *DataModuleSMS;
  sms.CcType = GetSelectedCardTypeCode(CBCCType);
  sms.CcNumber = number;
  sms.CcOwner = owner;
  sms.CcExpMonth = month;
  sms.CcExpYear = year;
  // The purchase is recorded in tenths of a credit, the same unit as TotalCredits.
  sms.BuyCreditsAmount = TotalCredits;
  SetModalResult(mrOk);
}
