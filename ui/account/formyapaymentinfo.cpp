/*
 * Builds and runs the payment-method dialog. One radio pair picks the name (the proposal or one of
 * the user's own), and the other picks the method, which shows the stacked page "CC" or "BEZ". Any
 * change to a method field or the card type recomputes the proposed name. FormShow fills the
 * fields from DataModuleCust: a blank EditedPaymentNickName means a new method, otherwise the
 * fields come from the record in CDSPaymentInfoTemp. BtnOKClick checks the chosen method's fields
 * and the name's uniqueness, then writes every field of that record, blanking those of the other
 * method.
 */
#include "ui/account/formyapaymentinfo.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cstdio>

#include "data/datamodulecust.h"
#include "foundation/bankeinzugutil.h"
#include "foundation/creditcards.h"
#include "foundation/msgbox.h"
#include "foundation/stringutil.h"
#include "foundation/util.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "ui/account/accountformutil.h"
#include "ui/account/cardtypecombo.h"

namespace {

// Maximum length of both name edits.
constexpr int NameLength = 50;

constexpr int MsgNoName = 10851;
constexpr int MsgNoCardNumber = 10862;
constexpr int MsgInvalidCardNumber = 10863;
constexpr int MsgNoNameOnCard = 10864;
constexpr int MsgInvalidExpiry = 10865;
constexpr int MsgNoAccountOwner = 10871;
constexpr int MsgNoAccountNumber = 10872;
constexpr int MsgInvalidAccountNumber = 10873;
constexpr int MsgNoRoutingNumber = 10874;
constexpr int MsgInvalidRoutingNumber = 10875;
constexpr int MsgNoBankName = 10876;
constexpr int MsgUnsupportedPaymentType = 10881;
constexpr int MsgPaymentNameExists = 10882;

constexpr std::size_t MaxAccountDigits = 10;
// Account numbers may have up to MaxAccountDigits digits and routing numbers exactly
// RoutingDigits. The maxLength values of the two bank edits below are the same numbers.
constexpr std::size_t RoutingDigits = 8;

std::string Text(const QLineEdit* edit) { return FromQString(edit->text()); }

QLineEdit* Edit(QWidget* parent, int maxLength) {
  auto* edit = new QLineEdit(parent);
  edit->setMaxLength(maxLength);
  return edit;
}

// The decimal number the text starts with; no leading digit reads as 0.
int LeadingNumber(const std::string& text) {
  int value = 0;
  for (char c : text) {
    // Stops at the first non-digit or once the value passes 99999, so at most six digits are read
    // and the int cannot overflow. For example, "03" gives 3, "2027x" gives 2027 and "1234567"
    // gives 123456.
    if (c < '0' || c > '9' || value > 99999) break;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string WithoutBlanks(const std::string& text) { return ReplaceAll(text, " ", ""); }

}  // namespace

bool ExpiryDateValid(const std::string& month, const std::string& year, TDateTime now) {
  const int m = LeadingNumber(month);
  // Combines year and month into one number that orders by date, e.g. year "2027" and month "03"
  // give 202703.
  const int value = LeadingNumber(year) * 100 + m;
  const int current = YearMonth(now);
  // The month is checked on its own because the combined value alone would accept month 13, e.g.
  // 202713. Adding 1000 to a year*100+month value moves it ten years on.
  return m >= 1 && m <= 12 && current <= value && value <= current + 1000;
}

TFormYAPaymentInfo::TFormYAPaymentInfo(QWidget* owner) : TForm("TFormYAPaymentInfo", owner) {
  setWindowTitle(ToQString("Zahlungsdaten \xE4ndern"));
  auto* layout = new QVBoxLayout(this);
  auto* names = new QGridLayout;
  layout->addLayout(names);
  RBPaymentNameProposal = new QRadioButton(ToQString("Vorschlag:"), this);
  EPaymentNameProposal = Edit(this, NameLength);
  RBPaymentNameOwn = new QRadioButton(ToQString("Anderer:"), this);
  EPaymentNameOwn = Edit(this, NameLength);
  auto* nameGroup = new QButtonGroup(this);
  nameGroup->addButton(RBPaymentNameProposal);
  nameGroup->addButton(RBPaymentNameOwn);
  names->addWidget(RBPaymentNameProposal, 0, 0);
  names->addWidget(EPaymentNameProposal, 0, 1);
  names->addWidget(RBPaymentNameOwn, 1, 0);
  names->addWidget(EPaymentNameOwn, 1, 1);

  RBCreditCard = new QRadioButton(ToQString("Kreditkarte"), this);
  RBBankeinzug = new QRadioButton(ToQString("Bankeinzug"), this);
  auto* methodGroup = new QButtonGroup(this);
  methodGroup->addButton(RBCreditCard);
  methodGroup->addButton(RBBankeinzug);
  // Default method; when editing, FormShow checks the stored one instead.
  RBCreditCard->setChecked(true);
  auto* methods = new QHBoxLayout;
  methods->addWidget(RBCreditCard);
  methods->addWidget(RBBankeinzug);
  methods->addStretch();
  layout->addLayout(methods);

  Notebook1 = new QStackedWidget(this);
  auto* cc = new QWidget(Notebook1);
  // ShowPageByName and ActivePage find the pages by these object names, so renaming one means
  // changing RBPaymentMethodClick too.
  cc->setObjectName("CC");
  auto* ccForm = new QFormLayout(cc);
  CBCCCardType = new QComboBox(cc);
  ECCCardNumber = Edit(cc, 20);
  ECCNameOnCard = Edit(cc, 200);
  ECCExpMonth = Edit(cc, 2);
  ECCExpYear = Edit(cc, 4);
  // The widths are four and six zeros plus a margin, enough for the two and four characters the
  // edits accept.
  ECCExpMonth->setFixedWidth(ECCExpMonth->fontMetrics().horizontalAdvance("0000") + 8);
  ECCExpYear->setFixedWidth(ECCExpYear->fontMetrics().horizontalAdvance("000000") + 8);
  auto* expiry = new QHBoxLayout;
  expiry->addWidget(ECCExpMonth);
  expiry->addWidget(new TLabel("/", cc));
  expiry->addWidget(ECCExpYear);
  expiry->addStretch();
  ccForm->addRow(ToQString("Kartentyp:"), CBCCCardType);
  ccForm->addRow(ToQString("Kartennummer:"), ECCCardNumber);
  ccForm->addRow(ToQString("Name auf der Karte:"), ECCNameOnCard);
  ccForm->addRow(ToQString("G\xFCltig bis (MM/JJJJ):"), expiry);
  Notebook1->addWidget(cc);
  auto* bez = new QWidget(Notebook1);
  bez->setObjectName("BEZ");
  auto* bezForm = new QFormLayout(bez);
  EBEZAccountOwner = Edit(bez, 100);
  EBEZAccountNumber = Edit(bez, 10);
  EBEZRoutingNumber = Edit(bez, 8);
  EBEZBankName = Edit(bez, 100);
  bezForm->addRow(ToQString("Kontoinhaber:"), EBEZAccountOwner);
  bezForm->addRow(ToQString("Kontonummer:"), EBEZAccountNumber);
  bezForm->addRow(ToQString("Bankleitzahl:"), EBEZRoutingNumber);
  bezForm->addRow(ToQString("Name der Bank:"), EBEZBankName);
  Notebook1->addWidget(bez);
  layout->addWidget(Notebook1);
  EPaymentNameProposal->setMinimumWidth(260);

  BtnOK = NewButton(this, "OK");
  BtnCancel = NewButton(this, "Abbrechen");
  AddButtonRow(layout, {BtnOK, BtnCancel});

  for (QRadioButton* radio : {RBCreditCard, RBBankeinzug})
    OnSignal(radio, &QRadioButton::toggled, this, [this](bool on) {
      if (on) RBPaymentMethodClick();
    });
  for (QRadioButton* radio : {RBPaymentNameProposal, RBPaymentNameOwn})
    OnSignal(radio, &QRadioButton::toggled, this, [this] { RBPaymentNameClick(); });
  // Fields of the hidden page are connected too; UpdatePaymentNameProposal reads only those of the
  // checked method.
  for (QLineEdit* field : {ECCCardNumber, ECCNameOnCard, ECCExpMonth, ECCExpYear, EBEZAccountOwner, EBEZAccountNumber,
                           EBEZRoutingNumber, EBEZBankName})
    OnSignal(field, &QLineEdit::textChanged, this, [this] { UpdatePaymentNameProposal(); });
  OnSignal(CBCCCardType, &QComboBox::currentIndexChanged, this, [this] { UpdatePaymentNameProposal(); });
  OnSignal(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  OnSignal(BtnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
  OnShow = [this] { FormShow(); };
}

std::string TFormYAPaymentInfo::ActivePage() const { return ActivePageName(Notebook1); }

void TFormYAPaymentInfo::FormShow() {
  // The combo is refilled on each show and starts at its first entry. An edited method then
  // selects its stored type.
  FillCardTypeCombo(CBCCCardType);
  CBCCCardType->setCurrentIndex(0);
  RBPaymentMethodClick();
  PaymentTypeUnsupported = false;
  TClientDataSet& temp = DataModuleCust->CDSPaymentInfoTemp;
  if (DataModuleCust->EditedPaymentNickName.empty()) {
    // A new method starts blank except for the account owner, which is filled with the customer's
    // first and last name.
    for (QLineEdit* edit : {EPaymentNameProposal, EPaymentNameOwn, ECCCardNumber, ECCNameOnCard, ECCExpMonth, ECCExpYear,
                            EBEZAccountNumber, EBEZRoutingNumber, EBEZBankName})
      edit->clear();
    RBPaymentNameProposal->setChecked(true);
    TClientDataSet& customer = DataModuleCust->CDSCustomer;
    EBEZAccountOwner->setText(ToQString(customer.FieldByName("FIRST_NAME")->AsString() + " " +
                                        customer.FieldByName("LAST_NAME")->AsString()));
  } else {
    const auto field = [&](const char* name) { return temp.FieldByName(name)->AsString(); };
    SelectCardTypeByCode(CBCCCardType, field("CC_TYPE"));
    ECCCardNumber->setText(ToQString(field("CC_NUMBER")));
    ECCNameOnCard->setText(ToQString(field("CC_NAME_ON_CARD")));
    char month[16];
    // Formats the month as two digits with a leading zero, e.g. 3 becomes "03", which fits the
    // edit's length of 2.
    std::snprintf(month, sizeof month, "%02d", temp.FieldByName("CC_EXP_MONTH")->AsInteger());
    ECCExpMonth->setText(month);
    ECCExpYear->setText(QString::number(temp.FieldByName("CC_EXP_YEAR")->AsInteger()));
    EBEZAccountOwner->setText(ToQString(field("BEZ_ACCOUNT_OWNER")));
    EBEZAccountNumber->setText(ToQString(field("BEZ_ACCOUNT_NUMBER")));
    EBEZRoutingNumber->setText(ToQString(field("BEZ_ROUTING_NUMBER")));
    EBEZBankName->setText(ToQString(field("BEZ_BANK_NAME")));
    const std::string type = field("PAYMENT_TYPE");
    QRadioButton* method = type == "CC" ? RBCreditCard : type == "BEZ" ? RBBankeinzug : nullptr;
    if (method) method->setChecked(true);
    // A PAYMENT_TYPE other than "CC" or "BEZ", or a method button that is disabled, leaves the
    // record uneditable. The flag then makes OK close the dialog as cancelled.
    if (!method || !method->isEnabled()) {
      MsgBox->Error(MsgUnsupportedPaymentType);
      PaymentTypeUnsupported = true;
    }
    // Called directly because setChecked emits nothing when the button was already checked. The
    // page and the proposal must match the loaded record before the name comparison below.
    RBPaymentMethodClick();
    const std::string name = field("NICK_NAME");
    // A stored name equal to the proposal rebuilt from the loaded fields keeps the proposal
    // choice; any other name goes into the own-name edit.
    if (name == Text(EPaymentNameProposal)) {
      RBPaymentNameProposal->setChecked(true);
    } else {
      EPaymentNameOwn->setText(ToQString(name));
      RBPaymentNameOwn->setChecked(true);
    }
  }
  // Enables the name edit of the checked button, since the toggles above may not have fired.
  RBPaymentNameClick();
}

void TFormYAPaymentInfo::RBPaymentMethodClick() {
  if (RBCreditCard->isChecked()) ShowPageByName(Notebook1, "CC");
  if (RBBankeinzug->isChecked()) ShowPageByName(Notebook1, "BEZ");
  // The proposal depends on the method, so it is rebuilt after each switch.
  UpdatePaymentNameProposal();
}

void TFormYAPaymentInfo::RBPaymentNameClick() {
  EnableNameEdit(EPaymentNameProposal, RBPaymentNameProposal->isChecked());
  EnableNameEdit(EPaymentNameOwn, RBPaymentNameOwn->isChecked());
}

void TFormYAPaymentInfo::UpdatePaymentNameProposal() {
  std::string proposal;
  if (RBCreditCard->isChecked()) {
    const std::string digits = WithoutBlanks(Text(ECCCardNumber));
    // Blanks are removed before taking the last four characters, and a shorter number is used
    // whole. For example, "4111 1111 1111 1234" with the combo showing T gives "Kreditkarte T
    // (...1234)".
    const std::string last = digits.size() > 4 ? digits.substr(digits.size() - 4) : digits;
    proposal = FromQString(RBCreditCard->text()) + " " + FromQString(CBCCCardType->currentText()) + " (..." + last + ")";
  } else if (!Text(EBEZBankName).empty()) {
    proposal = FromQString(RBBankeinzug->text()) + " (" + Text(EBEZBankName) + ")";
  }
  EPaymentNameProposal->setText(ToQString(proposal));
}

std::string TFormYAPaymentInfo::PaymentName() const {
  return Text(RBPaymentNameProposal->isChecked() ? EPaymentNameProposal : EPaymentNameOwn);
}

int TFormYAPaymentInfo::CheckCard() const {
  // A number made only of blanks counts as missing rather than invalid.
  if (WithoutBlanks(Text(ECCCardNumber)).empty()) return MsgNoCardNumber;
  const std::string number = NormalizeCardNumber(Text(ECCCardNumber));
  // An empty result from NormalizeCardNumber is reported as invalid. The length test below counts
  // the characters of the normalized number.
  if (number.empty()) return MsgInvalidCardNumber;
  const std::string type = GetSelectedCardTypeCode(CBCCCardType);
  // AMEX numbers must have 15 characters and every other type 16.
  if ((type == "AMEX" && number.size() != 15) || (type != "AMEX" && number.size() != 16)) return MsgInvalidCardNumber;
  if (Text(ECCNameOnCard).empty()) return MsgNoNameOnCard;
  // The checks run in order, and only the first failure is reported.
  if (!ExpiryDateValid(Text(ECCExpMonth), Text(ECCExpYear), Now())) return MsgInvalidExpiry;
  return 0;
}

int TFormYAPaymentInfo::CheckDebit() const {
  if (Text(EBEZAccountOwner).empty()) return MsgNoAccountOwner;
  const std::string account = DigitsOnly(Text(EBEZAccountNumber));
  if (account.empty()) return MsgNoAccountNumber;
  // A result equal to DigitsOnlyError and a number longer than MaxAccountDigits are both reported
  // as invalid.
  if (account == DigitsOnlyError || account.size() > MaxAccountDigits) return MsgInvalidAccountNumber;
  const std::string routing = DigitsOnly(Text(EBEZRoutingNumber));
  if (routing.empty()) return MsgNoRoutingNumber;
  // After DigitsOnly, a routing number must have exactly eight digits.
  if (routing == DigitsOnlyError || routing.size() != RoutingDigits) return MsgInvalidRoutingNumber;
  if (Text(EBEZBankName).empty()) return MsgNoBankName;
  return 0;
}

void TFormYAPaymentInfo::BtnOKClick() {
  // An uneditable method is left as it was, and the dialog closes as if cancelled.
  if (PaymentTypeUnsupported) return SetModalResult(mrCancel);
  const std::string name = PaymentName();
  if (name.empty()) return MsgBox->Error(MsgNoName);
  const bool card = RBCreditCard->isChecked();
  if (const int failed = card ? CheckCard() : CheckDebit()) return MsgBox->Error(failed);
  TDataModuleCust& cust = *DataModuleCust;
  // When editing, the name may stay as it was. Any other name must not match an existing one,
  // ignoring case, so "visa" clashes with "Visa".
  if (name != cust.EditedPaymentNickName &&
      cust.CDSPaymentInfoNickNames.Locate("NICK_NAME", Variant(name), loCaseInsensitive))
    return MsgBox->Error(MsgPaymentNameExists);

  TClientDataSet& temp = cust.CDSPaymentInfoTemp;
  // An empty table means a new method, so a record is appended. Otherwise the current record,
  // which holds the loaded method, is edited.
  if (temp.IsEmpty())
    temp.Append();
  else
    temp.Edit();
  // Every field is written on each OK. A method switched from card to debit, or back, therefore
  // loses the other kind's values, which are set empty or to 0.
  const auto set = [&](const char* field, const std::string& value) { temp.FieldByName(field)->SetAsString(value); };
  set("NICK_NAME", name);
  set("PAYMENT_TYPE", card ? "CC" : "BEZ");
  set("CC_TYPE", card ? GetSelectedCardTypeCode(CBCCCardType) : "");
  set("CC_NUMBER", card ? NormalizeCardNumber(Text(ECCCardNumber)) : "");
  set("CC_NAME_ON_CARD", card ? Text(ECCNameOnCard) : "");
  // Expiry is stored as the numbers LeadingNumber reads, e.g. "03" as 3.
  temp.FieldByName("CC_EXP_MONTH")->SetAsInteger(card ? LeadingNumber(Text(ECCExpMonth)) : 0);
  temp.FieldByName("CC_EXP_YEAR")->SetAsInteger(card ? LeadingNumber(Text(ECCExpYear)) : 0);
  set("BEZ_ACCOUNT_OWNER", card ? "" : Text(EBEZAccountOwner));
  set("BEZ_ACCOUNT_NUMBER", card ? "" : DigitsOnly(Text(EBEZAccountNumber)));
  set("BEZ_ROUTING_NUMBER", card ? "" : DigitsOnly(Text(EBEZRoutingNumber)));
  set("BEZ_BANK_NAME", card ? "" : Text(EBEZBankName));
  // Posted before the result is set, so the record is committed by the time the caller reads it.
  temp.Post();
  SetModalResult(mrOk);
}
