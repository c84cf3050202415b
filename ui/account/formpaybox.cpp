/*
 * A paybox purchase dialog: it pre-fills the country code and number from the customer's cell
 * phone and lets the user pick a fixed or free amount. RBAmountClick and EOtherAmountChange keep
 * the free-amount fields and the Pay button in step with the choice. BtnPayClick checks the input
 * again and stores the number and amount in DataModuleSMS before closing with OK.
 */
#include "ui/account/formpaybox.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/datamodulecust.h"
#include "data/datamodulesms.h"
#include "foundation/datacollectionreseller.h"
#include "foundation/msgbox.h"
#include "foundation/phonenumber.h"
#include "platform/label.h"
#include "platform/numberformat.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "platform/startutil.h"
#include "ui/account/accountformutil.h"
#include "ui/account/purchaserules.h"
#include "ui/main/skinwidgets.h"

namespace {

constexpr int MsgNoPayboxNumber = 11171;
constexpr int MsgBadAmount = 11172;

// The order of this list is the order of the combo box entries, and index 0 is the preset.
constexpr const char* kCountryCodes[] = {"+49", "+43", "+44", "+46", "+34", "+1"};
constexpr int PayboxNumberLength = 11;
constexpr int AmountLength = 5;
constexpr std::uint32_t ErrorRed = 0x0000FF;

}  // namespace

TFormPaybox::TFormPaybox(QWidget* owner) : TForm("TFormPaybox", owner) {
  setWindowTitle(ToQString("Credits kaufen mit paybox"));
  setMinimumWidth(400);
  auto* layout = new QVBoxLayout(this);
  auto* head = new QHBoxLayout;
  head->addWidget(NewTextLabel(this, "Bezahlen Sie sicher per Handy: paybox ruft Sie an, und Sie best\xE4tigen die Zahlung "
                             "mit Ihrer paybox-PIN."),
                  1);
  ImageLogo = new TClickLabel(QString(), this);
  ImageLogo->setPixmap(QPixmap::fromImage(PayboxMark()));
  head->addWidget(ImageLogo, 0, Qt::AlignTop);
  layout->addLayout(head);

  auto* number = new QHBoxLayout;
  QLabel* numberLabel = NewTextLabel(this, "Ihre paybox-Nummer:");
  numberLabel->setWordWrap(false);
  number->addWidget(numberLabel);
  CBCountryCode = new QComboBox(this);
  for (const char* code : kCountryCodes) CBCountryCode->addItem(ToQString(code));
  EPayboxNumber = new QLineEdit(this);
  EPayboxNumber->setMaxLength(PayboxNumberLength);
  number->addWidget(CBCountryCode);
  number->addWidget(EPayboxNumber, 1);
  layout->addLayout(number);

  layout->addWidget(NewTextLabel(this, "Betrag:"));
  auto* grid = new QGridLayout;
  auto* amounts = new QButtonGroup(this);
  RB5Euro = new QRadioButton(ToQString("5 Euro = 100 Credits"), this);
  RB10Euro = new QRadioButton(ToQString("10 Euro = 200 Credits"), this);
  RB20Euro = new QRadioButton(ToQString("20 Euro = 400 Credits"), this);
  RBOtherAmount = new QRadioButton(ToQString("anderer Betrag:"), this);
  int row = 0;
  // All four buttons share one group, so exactly one stays checked, and each click re-evaluates
  // the free-amount fields.
  for (QRadioButton* rb : {RB5Euro, RB10Euro, RB20Euro, RBOtherAmount}) {
    amounts->addButton(rb);
    grid->addWidget(rb, row++, 0);
    ConnectClick(rb, [this] { RBAmountClick(); });
  }
  RB5Euro->setChecked(true);
  EOtherAmount = new QLineEdit(this);
  EOtherAmount->setMaxLength(AmountLength);
  EOtherAmount->setFixedWidth(60);
  LOtherAmount = NewTextLabel(this, "Euro");
  LOtherAmountCredits = new TLabel(this);
  LOtherAmountCredits->setMinimumWidth(150);
  auto* other = new QHBoxLayout;
  other->addWidget(EOtherAmount);
  other->addWidget(LOtherAmount);
  other->addWidget(LOtherAmountCredits, 1);
  // The free-amount editor sits in column 1 of row 3, beside the last radio button.
  grid->addLayout(other, 3, 1);
  layout->addLayout(grid);

  auto* signUp = new QHBoxLayout;
  QLabel* signUpHint = NewTextLabel(this, "Sie haben noch keine paybox?");
  signUpHint->setWordWrap(false);
  signUp->addWidget(signUpHint);
  LSignUp = new TClickLabel(ToQString("Hier freischalten."), this);
  SetFontColor(LSignUp, 0xFF0000);
  signUp->addWidget(LSignUp);
  signUp->addStretch();
  layout->addLayout(signUp);

  BtnPay = NewButton(this, "Bezahlen");
  BtnCancel = NewButton(this, "Abbrechen");
  AddButtonRow(layout, {BtnPay, BtnCancel});
  ConnectClick(BtnPay, [this] { BtnPayClick(); });
  ConnectClick(BtnCancel, [this] { SetModalResult(mrCancel); });
  OnSignal(EOtherAmount, &QLineEdit::textChanged, this, [this] { EOtherAmountChange(); });
  // The logo and the sign-up text open the same page.
  for (TClickLabel* link : {LSignUp, ImageLogo}) link->OnClick = [this](TClickLabel*) { LSignUpClick(); };
  OnShow = [this] { FormShow(); };
}

void TFormPaybox::FormShow() {
  // The first code is preset before the stored number is tried.
  CBCountryCode->setCurrentIndex(0);
  std::string countryCode, subscriber;
  const std::string cellPhone = DataModuleCust->CDSCustomer.FieldByName("CELL_PHONE")->AsString();
  // The number is filled only when its country code is in the list; otherwise the field keeps
  // whatever it held before.
  if (!cellPhone.empty() && SplitPhoneNumberDefault(cellPhone, countryCode, subscriber)) {
    const int index = CBCountryCode->findText(ToQString("+" + countryCode));
    if (index >= 0) {
      CBCountryCode->setCurrentIndex(index);
      EPayboxNumber->setText(ToQString(subscriber));
    }
  }
  LOtherAmountCredits->clear();
  // This brings the enabled state of the free-amount fields and the Pay button in line with the
  // checked button.
  RBAmountClick();
}

void TFormPaybox::RBAmountClick() {
  const bool other = RBOtherAmount->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{EOtherAmount, LOtherAmount, LOtherAmountCredits}) w->setEnabled(other);
  // A fixed amount always allows paying; a free amount leaves the decision to the amount check.
  if (other)
    EOtherAmountChange();
  else
    BtnPay->setEnabled(true);
}

void TFormPaybox::EOtherAmountChange() {
  const std::string text = FromQString(EOtherAmount->text());
  OtherAmount = ReadPurchaseAmount(text);
  // A negative result from ReadPurchaseAmount means the text is not a valid amount, and paying is
  // blocked until it is.
  if (OtherAmount < 0) {
    // An empty field is treated as not yet entered, with no error text.
    if (text.empty()) {
      LOtherAmountCredits->clear();
    } else {
      LOtherAmountCredits->setText(ToQString("Ung\xFCltiger Betrag."));
      SetFontColor(LOtherAmountCredits, ErrorRed);
      SetFontBold(LOtherAmountCredits, true);
    }
    BtnPay->setEnabled(false);
    return;
  }
  const TCreditsForAmount credits = CreditsForAmount(OtherAmount, StoredDiscounts());
  // Total is shown divided by ten with one decimal, so a Total of 1234 shows as 123.4 Credits.
  LOtherAmountCredits->setText(ToQString("= " + FormatFixed(credits.Total / 10.0, 1) + " Credits"));
  // The error colour and bold are set back to the form's own font.
  SetFontColor(LOtherAmountCredits, FontColor(this));
  SetFontBold(LOtherAmountCredits, false);
  BtnPay->setEnabled(true);
}

void TFormPaybox::LSignUpClick() {
  if (DataCollectionReseller) OpenUrl(DataCollectionReseller->PaymentPageUrl);
}

void TFormPaybox::BtnPayClick() {
  const std::string number = FromQString(EPayboxNumber->text());
  if (number.empty()) return MsgBox->Error(MsgNoPayboxNumber);
  // The chain falls back to 20 when neither 5 nor 10 is checked; the free amount then replaces it
  // if that button is checked.
  int amount = RB5Euro->isChecked() ? 5 : RB10Euro->isChecked() ? 10 : 20;
  if (RBOtherAmount->isChecked()) {
    // The amount is read again from the field rather than trusted from the last change.
    OtherAmount = ReadPurchaseAmount(FromQString(EOtherAmount->text()));
    if (OtherAmount < 0) return MsgBox->Error(MsgBadAmount);
    amount = OtherAmount;
  }
  // The code and the number are joined without a separator, so "+43" and "6641234" become
  // "+436641234".
  DataModuleSMS->PayboxNumber = FromQString(CBCountryCode->currentText()) + number;
  DataModuleSMS->PayboxAmount = amount;
  SetModalResult(mrOk);
}
