/*
 * Edits one address record of the customer data module, new or existing, as the caller set up the
 * cursor and EditedAddressNickName. The country picks one of two city pages, a German layout and a
 * US layout, whose postal-code and city edits mirror each other. The street and city fields keep a
 * proposed address name up to date. OK checks the required fields, has the service confirm the
 * city (offering a choice when it does not), rejects a name another address has, then writes and
 * posts the record. When the bill box is checked, OK also marks the address as the customer's bill
 * address.
 */
#include "ui/account/formyacustomeraddress.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "data/datamodulecust.h"
#include "foundation/messagetable.h"
#include "foundation/msgbox.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "ui/account/accountformutil.h"
#include "ui/account/formselectcity.h"

namespace {

constexpr int NameLength = 50;
constexpr int StreetLength = 200;
constexpr int PostalCodeLength = 5;
constexpr int StateLength = 2;

constexpr int MsgCityUnknown = 10823;
constexpr int MsgRequiredFields = 10841;
constexpr int MsgAddressNameExists = 10842;
constexpr int MsgBillAddressNeeded = 10843;
constexpr int MsgFirstCountry = 53000;
// Country names and codes are message strings at parallel ids. Combo index i shows MsgFirstCountry
// + i and stands for code MsgFirstCountryCode + i.
constexpr int MsgFirstCountryCode = 53500;
constexpr int CountryCount = 4;

constexpr int StatusValidateCity = 50415;

std::string Text(const QLineEdit* edit) { return FromQString(edit->text()); }

QLineEdit* Edit(QWidget* parent, int maxLength) {
  auto* edit = new QLineEdit(parent);
  edit->setMaxLength(maxLength);
  return edit;
}

// Keeps two edits equal whichever of them is typed into.
void Mirror(QLineEdit* a, QLineEdit* b) {
  const auto copy = [](QLineEdit* from, QLineEdit* to) {
    OnSignal(from, &QLineEdit::textChanged, to, [to](const QString& text) {
      // The equality check stops the echo. Setting b fires b's textChanged, which finds a already
      // equal and does nothing.
      if (to->text() != text) to->setText(text);
    });
  };
  copy(a, b);
  copy(b, a);
}

}  // namespace

TFormYACustomerAddress::TFormYACustomerAddress(QWidget* owner) : TForm("TFormYACustomerAddress", owner) {
  setWindowTitle(ToQString("Adressen \xE4ndern"));
  auto* layout = new QVBoxLayout(this);
  auto* names = new QGridLayout;
  layout->addLayout(names);
  RBAddressNameProposal = new QRadioButton(ToQString("Vorschlag:"), this);
  EAddressNameProposal = Edit(this, NameLength);
  RBAddressNameOwn = new QRadioButton(ToQString("Anderer:"), this);
  EAddressNameOwn = Edit(this, NameLength);
  auto* nameGroup = new QButtonGroup(this);
  nameGroup->addButton(RBAddressNameProposal);
  nameGroup->addButton(RBAddressNameOwn);
  names->addWidget(RBAddressNameProposal, 0, 0);
  names->addWidget(EAddressNameProposal, 0, 1);
  names->addWidget(RBAddressNameOwn, 1, 0);
  names->addWidget(EAddressNameOwn, 1, 1);

  auto* form = new QFormLayout;
  layout->addLayout(form);
  CBCountry = new QComboBox(this);
  form->addRow(ToQString("Land:"), CBCountry);
  EStreet1 = Edit(this, StreetLength);
  EStreet2 = Edit(this, StreetLength);
  EStreet1->setMinimumWidth(260);
  form->addRow(ToQString("Stra\xDF" "e/Firmenname:"), EStreet1);
  form->addRow(ToQString("Stra\xDF" "e:"), EStreet2);

  NBCity = new QStackedWidget(this);
  // The pages are named "de" and "us", the names that CBCountryChange shows and ActivePage
  // compares with.
  auto* de = new QWidget(NBCity);
  de->setObjectName("de");
  auto* deForm = new QFormLayout(de);
  deForm->setContentsMargins(0, 0, 0, 0);
  EPostalCodeDE = Edit(de, PostalCodeLength);
  ECityDE = Edit(de, StreetLength);
  deForm->addRow(ToQString("PLZ:"), EPostalCodeDE);
  deForm->addRow(ToQString("Stadt:"), ECityDE);
  NBCity->addWidget(de);
  auto* us = new QWidget(NBCity);
  us->setObjectName("us");
  auto* usForm = new QFormLayout(us);
  usForm->setContentsMargins(0, 0, 0, 0);
  ECityUS = Edit(us, StreetLength);
  EStateUS = Edit(us, StateLength);
  EPostalCodeUS = Edit(us, PostalCodeLength);
  usForm->addRow(ToQString("Stadt:"), ECityUS);
  usForm->addRow(ToQString("Staat:"), EStateUS);
  usForm->addRow(ToQString("ZIP:"), EPostalCodeUS);
  NBCity->addWidget(us);
  layout->addWidget(NBCity);

  // One label column for the fields above and those of both city pages.
  int labelWidth = 0;
  std::vector<QWidget*> labels;
  // The widest label hint among all three layouts becomes every label's minimum width, so the
  // edits line up on both pages.
  for (QFormLayout* rows : {form, deForm, usForm})
    for (int i = 0; i < rows->rowCount(); ++i)
      if (QLayoutItem* item = rows->itemAt(i, QFormLayout::LabelRole); item && item->widget()) {
        labels.push_back(item->widget());
        labelWidth = std::max(labelWidth, item->widget()->sizeHint().width());
      }
  for (QWidget* label : labels) label->setMinimumWidth(labelWidth);
  // The state edit is sized for about three wide letters and the postal-code edits for about seven
  // digits, each with a small margin.
  EStateUS->setMaximumWidth(EStateUS->fontMetrics().horizontalAdvance("WWW") + 12);
  for (QLineEdit* code : {EPostalCodeDE, EPostalCodeUS})
    code->setMaximumWidth(code->fontMetrics().horizontalAdvance("0000000") + 12);

  CBBillAddress = new QCheckBox(ToQString("Diese Adresse ist meine Rechnungsadresse"), this);
  layout->addWidget(CBBillAddress);
  BtnOK = NewButton(this, "OK");
  BtnCancel = NewButton(this, "Abbrechen");
  AddButtonRow(layout, {BtnOK, BtnCancel});

  // Mirroring keeps the postal code and city that were typed on one page when the country switches
  // to the other page.
  Mirror(EPostalCodeDE, EPostalCodeUS);
  Mirror(ECityDE, ECityUS);
  for (QLineEdit* edit : {EStreet1, ECityDE, ECityUS, EStateUS})
    OnSignal(edit, &QLineEdit::textChanged, this, [this] { UpdateAddressNameProposal(); });
  OnSignal(CBCountry, &QComboBox::currentIndexChanged, this, [this] { CBCountryChange(); });
  for (QRadioButton* radio : {RBAddressNameProposal, RBAddressNameOwn})
    OnSignal(radio, &QRadioButton::toggled, this, [this] { RBAddressNameClick(); });
  OnSignal(CBBillAddress, &QCheckBox::clicked, this, [this] { CBBillAddressClick(); });
  for (QLineEdit* edit : {EAddressNameProposal, EAddressNameOwn})
    OnSignal(edit, &QLineEdit::textChanged, this, [this] { CBBillAddressClick(); });
  OnSignal(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  OnSignal(BtnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
  OnShow = [this] { FormShow(); };
  // Selects country 0 and shows its page, so the dialog has a page and a country code before
  // FormShow.
  FormCreate();
}

void TFormYACustomerAddress::FormCreate() {
  for (int i = 0; i < CountryCount; ++i) CBCountry->addItem(ToQString(LoadStr(MsgFirstCountry + i)));
  CBCountry->setCurrentIndex(0);
  CBCountryChange();
}

std::string TFormYACustomerAddress::ActivePage() const { return ActivePageName(NBCity); }

void TFormYACustomerAddress::CBCountryChange() {
  // A combo with no current entry (index -1) is read as entry 0.
  CountryCode = LoadStr(MsgFirstCountryCode + std::max(0, CBCountry->currentIndex()));
  // Every country code other than "us" uses the German layout.
  ShowPageByName(NBCity, CountryCode == "us" ? "us" : "de");
  UpdateAddressNameProposal();
}

void TFormYACustomerAddress::UpdateAddressNameProposal() {
  std::string proposal;
  // A proposal needs street and city, and on the US page also the state; otherwise it is empty.
  // Street "A Street 1", city "B City" and state "ST" give "A Street 1, B City, ST".
  if (ActivePage() == "us") {
    if (!Text(EStreet1).empty() && !Text(ECityUS).empty() && !Text(EStateUS).empty())
      proposal = Text(EStreet1) + ", " + Text(ECityUS) + ", " + Text(EStateUS);
  } else if (!Text(EStreet1).empty() && !Text(ECityDE).empty()) {
    proposal = Text(EStreet1) + ", " + Text(ECityDE);
  }
  EAddressNameProposal->setText(ToQString(proposal));
}

void TFormYACustomerAddress::RBAddressNameClick() {
  EnableNameEdit(EAddressNameProposal, RBAddressNameProposal->isChecked());
  EnableNameEdit(EAddressNameOwn, RBAddressNameOwn->isChecked());
}

void TFormYACustomerAddress::CBBillAddressClick() {
  // An address that was the bill address when shown cannot lose the mark. Unchecking the box shows
  // MsgBillAddressNeeded and checks it again.
  if (!WasBillAddress || CBBillAddress->isChecked()) return;
  MsgBox->Error(MsgBillAddressNeeded);
  CBBillAddress->setChecked(true);
}

void TFormYACustomerAddress::FormShow() {
  TClientDataSet& address = DataModuleCust->CDSCustAddr;
  const bool isNew = DataModuleCust->EditedAddressNickName.empty();
  // The name edits' changes re-check the bill mark: not before it is known.
  WasBillAddress = false;
  if (isNew) {
    for (QLineEdit* edit : {EAddressNameProposal, EAddressNameOwn, EStreet1, EStreet2, EPostalCodeDE, ECityDE, ECityUS,
                            EStateUS, EPostalCodeUS})
      edit->clear();
    RBAddressNameProposal->setChecked(true);
    // The appended record is not yet among them.
    CBBillAddress->setChecked(address.RecordCount() == 0);
  } else {
    const auto field = [&](const char* name) { return ToQString(address.FieldByName(name)->AsString()); };
    EStreet1->setText(field("ADDRESS1"));
    EStreet2->setText(field("ADDRESS2"));
    // City and postal code go into the German edits, and the mirror copies them to the US page.
    ECityDE->setText(field("CITY"));
    EPostalCodeDE->setText(field("POSTAL_CODE"));
    EStateUS->setText(field("STATE"));
    const std::string code = address.FieldByName("COUNTRY_CODE")->AsString();
    for (int i = 0; i < CountryCount; ++i)
      if (LoadStr(MsgFirstCountryCode + i) == code) CBCountry->setCurrentIndex(i);
    // Called directly, so the proposal is computed from the filled fields even when the index did
    // not change and no signal fired.
    CBCountryChange();
    const std::string name = address.FieldByName("NICK_NAME")->AsString();
    // A stored name equal to the recomputed proposal selects the proposal option. Any other name
    // goes into the own-name edit.
    if (name == Text(EAddressNameProposal)) {
      RBAddressNameProposal->setChecked(true);
    } else {
      EAddressNameOwn->setText(ToQString(name));
      RBAddressNameOwn->setChecked(true);
    }
    CBBillAddress->setChecked(DataModuleCust->CDSCustomer.FieldByName("BILL_ADDRESS_NICK_NAME")->AsString() == name);
  }
  RBAddressNameClick();
  // Recorded after all filling, so CBBillAddressClick applies only to the user's later changes.
  WasBillAddress = CBBillAddress->isChecked();
}

std::string TFormYACustomerAddress::AddressName() const {
  return Text(RBAddressNameProposal->isChecked() ? EAddressNameProposal : EAddressNameOwn);
}

bool TFormYACustomerAddress::RequiredFieldsFilled() const {
  if (AddressName().empty() || Text(EStreet1).empty()) return false;
  // Street 2 is never required. The US page also needs the state.
  if (ActivePage() == "us") return !Text(EPostalCodeUS).empty() && !Text(ECityUS).empty() && !Text(EStateUS).empty();
  return !Text(EPostalCodeDE).empty() && !Text(ECityDE).empty();
}

bool TFormYACustomerAddress::CityConfirmed() {
  const bool us = ActivePage() == "us";
  TDataModuleCust& cust = *DataModuleCust;
  // The check's inputs go to the data module's Validate members. A chosen city comes back in the
  // same members.
  cust.ValidateCountryCode = CountryCode;
  cust.ValidatePostalCode = Text(us ? EPostalCodeUS : EPostalCodeDE);
  cust.ValidateCity = Text(us ? ECityUS : ECityDE);
  // The state of a German-layout address is stored empty: the check gets the same.
  cust.ValidateState = us ? Text(EStateUS) : std::string();
  TClientDataSet& cities = cust.CDSCities;
  // The city table is recreated empty before the step, so an empty table afterwards means no city
  // was offered. It is closed again on every path.
  cities.Close();
  cities.CreateDataSet();
  bool confirmed = true;
  const int result = RunAccountStep(StatusValidateCity);
  // A result of -1 rejects the address without a message, and 0 confirms it as typed. Any other
  // code either reports the city unknown or lets the user choose from the offered cities. The
  // chosen city replaces the typed postal code, city and, on the US page, state.
  if (result == -1) {
    confirmed = false;
  } else if (result != 0) {
    if (cities.IsEmpty()) {
      MsgBox->Error(MsgCityUnknown);
      confirmed = false;
    } else if (TFormSelectCity::Run() != mrOk) {
      confirmed = false;
    } else {
      (us ? EPostalCodeUS : EPostalCodeDE)->setText(ToQString(cust.ValidatePostalCode));
      (us ? ECityUS : ECityDE)->setText(ToQString(cust.ValidateCity));
      if (us) EStateUS->setText(ToQString(cust.ValidateState));
    }
  }
  cities.Close();
  return confirmed;
}

void TFormYACustomerAddress::BtnOKClick() {
  if (!RequiredFieldsFilled()) return MsgBox->Error(MsgRequiredFields);
  if (!CityConfirmed()) return;
  // After the choice of the city the proposal names the place chosen.
  const std::string name = AddressName();
  // Checked again because the name is read after the city edits may have changed the proposal.
  if (name.empty()) return MsgBox->Error(MsgRequiredFields);

  TClientDataSet& address = DataModuleCust->CDSCustAddr;
  // The name is checked for uniqueness only when it differs from the one the address had, so an
  // unchanged name cannot clash with itself.
  if (name != DataModuleCust->EditedAddressNickName) {
    // The record is posted before Locate moves the cursor, then found again by ADDRESS_ID.
    if (address.State() == dsEdit || address.State() == dsInsert) address.Post();
    const int editedId = address.FieldByName("ADDRESS_ID")->AsInteger();
    // Only another address may not have the name: the edited one may take another spelling.
    const bool taken = address.Locate("NICK_NAME", Variant(name), loCaseInsensitive) &&
                       address.FieldByName("ADDRESS_ID")->AsInteger() != editedId;
    // The cursor returns to the edited record whether or not the name was taken.
    address.Locate("ADDRESS_ID", Variant(editedId));
    if (taken) return MsgBox->Error(MsgAddressNameExists);
  }
  const bool us = ActivePage() == "us";
  // The post above took the record out of edit state, so it is put back into edit before the
  // fields are written.
  if (address.State() != dsEdit && address.State() != dsInsert) address.Edit();
  address.FieldByName("NICK_NAME")->SetAsString(name);
  address.FieldByName("ADDRESS1")->SetAsString(Text(EStreet1));
  address.FieldByName("ADDRESS2")->SetAsString(Text(EStreet2));
  address.FieldByName("CITY")->SetAsString(Text(us ? ECityUS : ECityDE));
  address.FieldByName("POSTAL_CODE")->SetAsString(Text(us ? EPostalCodeUS : EPostalCodeDE));
  address.FieldByName("STATE")->SetAsString(us ? Text(EStateUS) : std::string());
  address.FieldByName("COUNTRY_CODE")->SetAsString(CountryCode);
  address.Post();
  if (CBBillAddress->isChecked()) {
    const int addressId = address.FieldByName("ADDRESS_ID")->AsInteger();
    TClientDataSet& customer = DataModuleCust->CDSCustomer;
    customer.Edit();
    customer.FieldByName("BILL_ADDRESS_NICK_NAME")->SetAsString(name);
    customer.Post();
    // The address cursor is put back on this record by its id before the dialog closes.
    address.Locate("ADDRESS_ID", Variant(addressId));
  }
  SetModalResult(mrOk);
}
