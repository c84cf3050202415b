/*
 * Edits the logged-on profile's personal data. FormCreate fills the language list once. FormShow
 * copies the customer record into the edits, rebuilds the calling-code list and splits the stored
 * birthday into day, month and year. ECellPhoneExit splits the cell number with the home country's
 * prefixes and shows it in international form; it runs when the cell edit finishes and again from
 * OK. BtnOKClick checks the input, writes the record and runs the account step; only on success
 * does it update the module's current-profile members, post and save.
 */
#include "ui/account/formyachangename.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/datamodulecust.h"
#include "foundation/messagetable.h"
#include "foundation/msgbox.h"
#include "foundation/phonenumber.h"
#include "foundation/savefailure.h"
#include "platform/datetime.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "platform/tablefilewrite.h"
#include "transactions/comtask.h"
#include "ui/account/accountformutil.h"

namespace {

// Used as max lengths on the edits, so typed or pasted text is cut to these lengths.
constexpr int NameLength = 200;
constexpr int PhoneLength = 50;

constexpr int MsgInvalidBirthday = 10610;
constexpr int MsgNoName = 10831;
constexpr int MsgInvalidCellPhone = 11113;
constexpr int MsgFirstLanguage = 50600;
constexpr int LanguageCount = 2;
// Language names and codes are message strings at parallel ids. Combo index i shows
// MsgFirstLanguage + i and stands for code MsgFirstLanguageCode + i, so index 1 uses 50601 and
// 50701.
constexpr int MsgFirstLanguageCode = 50700;

constexpr int StatusChangePersonalData = 50421;

std::string Text(const QLineEdit* edit) { return FromQString(edit->text()); }

QLineEdit* Edit(QWidget* parent, int maxLength) {
  auto* edit = new QLineEdit(parent);
  edit->setMaxLength(maxLength);
  return edit;
}

}  // namespace

TFormYAChangeName::TFormYAChangeName(QWidget* owner) : TForm("TFormYAChangeName", owner) {
  setWindowTitle(ToQString("Pers\xF6nliche Daten \xE4ndern"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);

  RBMale = new QRadioButton(ToQString("Herr"), this);
  RBFemale = new QRadioButton(ToQString("Frau"), this);
  auto* gender = new QButtonGroup(this);
  gender->addButton(RBMale);
  gender->addButton(RBFemale);
  auto* genderRow = new QHBoxLayout;
  genderRow->addWidget(RBMale);
  genderRow->addWidget(RBFemale);
  genderRow->addStretch();
  form->addRow(ToQString("Anrede:"), genderRow);

  EFirstName = Edit(this, NameLength);
  ELastName = Edit(this, NameLength);
  form->addRow(ToQString("Vorname:"), EFirstName);
  form->addRow(ToQString("Nachname:"), ELastName);
  CBHomePhoneCode = new QComboBox(this);
  form->addRow(ToQString("Landesvorwahl:"), CBHomePhoneCode);
  EHomePhone = Edit(this, PhoneLength);
  EWorkPhone = Edit(this, PhoneLength);
  ECellPhone = Edit(this, PhoneLength);
  EFax = Edit(this, PhoneLength);
  form->addRow(ToQString("Telefon privat:"), EHomePhone);
  form->addRow(ToQString("Telefon gesch\xE4" "ftlich:"), EWorkPhone);
  form->addRow(ToQString("Handy:"), ECellPhone);
  form->addRow(ToQString("Fax:"), EFax);

  // Day and month take two digits and the year four. The fixed widths give room for a little more
  // than that many digits.
  EBirthdayDay = Edit(this, 2);
  EBirthdayMonth = Edit(this, 2);
  EBirthdayYear = Edit(this, 4);
  for (QLineEdit* part : {EBirthdayDay, EBirthdayMonth})
    part->setFixedWidth(part->fontMetrics().horizontalAdvance("0000") + 8);
  EBirthdayYear->setFixedWidth(EBirthdayYear->fontMetrics().horizontalAdvance("000000") + 8);
  auto* birthday = new QHBoxLayout;
  birthday->addWidget(EBirthdayDay);
  birthday->addWidget(new TLabel(".", this));
  birthday->addWidget(EBirthdayMonth);
  birthday->addWidget(new TLabel(".", this));
  birthday->addWidget(EBirthdayYear);
  birthday->addStretch();
  form->addRow(ToQString("Geburtstag:"), birthday);
  CBLanguage = new QComboBox(this);
  form->addRow(ToQString("Sprache:"), CBLanguage);

  BtnOK = NewButton(this, "OK");
  BtnCancel = NewButton(this, "Abbrechen");
  AddButtonRow(layout, {BtnOK, BtnCancel});

  OnSignal(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  OnSignal(BtnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
  OnSignal(ECellPhone, &QLineEdit::editingFinished, this, [this] { ECellPhoneExit(); });
  InstallBirthdayKeys(EBirthdayDay, EBirthdayMonth, EBirthdayYear);
  OnShow = [this] { FormShow(); };
  OnHide = [this] { FormClose(); };
  // The language list is filled at construction, before any showing, so FormShow can select an
  // entry by index.
  FormCreate();
}

void TFormYAChangeName::FormCreate() {
  for (int i = 0; i < LanguageCount; ++i) CBLanguage->addItem(ToQString(LoadStr(MsgFirstLanguage + i)));
}

void TFormYAChangeName::FormShow() {
  TClientDataSet& customer = DataModuleCust->CDSCustomer;
  const auto field = [&](const char* name) { return ToQString(customer.FieldByName(name)->AsString()); };
  (customer.FieldByName("GENDER")->AsString() == "M" ? RBMale : RBFemale)->setChecked(true);
  EFirstName->setText(field("FIRST_NAME"));
  ELastName->setText(field("LAST_NAME"));
  EHomePhone->setText(field("HOME_PHONE"));
  EWorkPhone->setText(field("WORK_PHONE"));
  ECellPhone->setText(field("CELL_PHONE"));
  EFax->setText(field("FAX"));
  // The stored cell number is kept as it was, so OK can tell whether the number changed.
  ShownCellPhone = customer.FieldByName("CELL_PHONE")->AsString();

  std::vector<std::string> codes;
  int selected = -1;
  // The data module supplies the entries and the index to select. If it leaves selected at -1, no
  // entry is current.
  DataModuleCust->FillPhoneCodeCombo(codes, selected);
  CBHomePhoneCode->clear();
  for (const std::string& item : codes) CBHomePhoneCode->addItem(ToQString(item));
  CBHomePhoneCode->setCurrentIndex(selected);

  TField* birthdate = customer.FieldByName("BIRTHDATE");
  // A null birthdate and a date value of 0 both count as no birthday and leave the three edits
  // empty.
  const TDateTime birthday = birthdate->IsNull() ? 0 : birthdate->AsDateTime();
  if (birthday == 0) {
    for (QLineEdit* part : {EBirthdayDay, EBirthdayMonth, EBirthdayYear}) part->clear();
  } else {
    int year = 0, month = 0, day = 0;
    DecodeDate(birthday, year, month, day);
    EBirthdayDay->setText(QString::number(day));
    EBirthdayMonth->setText(QString::number(month));
    EBirthdayYear->setText(QString::number(year));
  }
  const std::string language = customer.FieldByName("LANGUAGE_CODE")->AsString();
  // A stored code that matches no entry leaves the combo at its previous index.
  for (int i = 0; i < LanguageCount; ++i)
    if (LoadStr(MsgFirstLanguageCode + i) == language) CBLanguage->setCurrentIndex(i);
  // Reset on each showing, so the flag reports only a save made during this showing.
  CellPhoneChanged = false;
}

void TFormYAChangeName::ECellPhoneExit() {
  // The home country is read from the combo on every run, so a country chosen after the number was
  // typed is used on OK.
  HomePhoneCode = TDataModuleCust::PhoneCodeFromComboText(FromQString(CBHomePhoneCode->currentText()));
  DataModuleCust->GetCountryPrefixes(HomePhoneCode, IddPrefix, NddPrefix);
  // The split parts are cleared first, so a failed split leaves no parts of an earlier number.
  SplitCountryCode.clear();
  SplitNationalNumber.clear();
  const std::string entry = Text(ECellPhone);
  // No cell number is a valid choice (no SMS reminders); there is nothing to split.
  if (entry.empty()) {
    CellPhoneValid = true;
    return;
  }
  CellPhoneValid = SplitPhoneNumber(entry, HomePhoneCode, IddPrefix, SplitCountryCode, SplitNationalNumber, NddPrefix);
  // On success the edit shows "+" followed by the country code and the national number. A later
  // run then splits that international form.
  if (CellPhoneValid) ECellPhone->setText(ToQString("+" + SplitCountryCode + SplitNationalNumber));
}

void TFormYAChangeName::BtnOKClick() {
  if (Text(EFirstName).empty() || Text(ELastName).empty()) return MsgBox->Error(MsgNoName);
  // Splitting again here makes the stored number follow the country and the text as they stand
  // when OK is pressed.
  ECellPhoneExit();
  if (!CellPhoneValid) return MsgBox->Error(MsgInvalidCellPhone);
  const std::string cellPhone = Text(ECellPhone).empty() ? std::string() : "+" + SplitCountryCode + SplitNationalNumber;
  TDateTime birthday = 0;
  // All checks happen before the record is edited, so a failed check leaves the record untouched.
  if (!ReadBirthday(EBirthdayDay, EBirthdayMonth, EBirthdayYear, birthday)) return MsgBox->Error(MsgInvalidBirthday);

  TClientDataSet& customer = DataModuleCust->CDSCustomer;
  DataModuleCust->ChangeLoginEmail = customer.FieldByName("EMAIL_ADDRESS")->AsString();
  DataModuleCust->ChangeLoginPassword = customer.FieldByName("PASSWORD")->AsString();
  customer.Edit();
  customer.FieldByName("GENDER")->SetAsString(RBMale->isChecked() ? "M" : "F");
  customer.FieldByName("FIRST_NAME")->SetAsString(Text(EFirstName));
  customer.FieldByName("LAST_NAME")->SetAsString(Text(ELastName));
  customer.FieldByName("HOME_PHONE")->SetAsString(Text(EHomePhone));
  customer.FieldByName("WORK_PHONE")->SetAsString(Text(EWorkPhone));
  customer.FieldByName("CELL_PHONE")->SetAsString(cellPhone);
  customer.FieldByName("FAX")->SetAsString(Text(EFax));
  customer.FieldByName("HOME_PHONE_CODE")->SetAsString(HomePhoneCode);
  customer.FieldByName("BIRTHDATE")->SetAsDateTime(birthday);
  // The chosen index maps back to its language code by the same id offset that FormShow used.
  customer.FieldByName("LANGUAGE_CODE")->SetAsString(LoadStr(MsgFirstLanguageCode + CBLanguage->currentIndex()));

  const int result = RunAccountStep(StatusChangePersonalData);
  if (result != 0) {
    if (result != -1) MsgBox->Error(UnexpectedResultMessage(result));
    // A failed step cancels the record edit and leaves the current-profile members as they were.
    CancelCustomerEdit();
    return;
  }
  // Only a home country the service has taken splits later phone numbers.
  DataModuleCust->CurrentHomePhoneCode = HomePhoneCode;
  DataModuleCust->CurrentIddPrefix = IddPrefix;
  DataModuleCust->CurrentNddPrefix = NddPrefix;
  DataModuleCust->CurrentFirstName = Text(EFirstName);
  DataModuleCust->CurrentLastName = Text(ELastName);
  // A number that differs from the one shown, including one cleared to empty, is marked
  // unconfirmed and sets CellPhoneChanged for the caller.
  if (cellPhone != ShownCellPhone) {
    CellPhoneChanged = true;
    customer.FieldByName("CELL_PHONE_CONFIRMED")->SetAsBoolean(false);
  }
  // The unconfirmed mark is set before Post, so it is saved with the rest of the record.
  customer.Post();
  // The service holds the new data now; a customer file that cannot take them is told.
  try {
    DataModuleCust->SaveCustomer();
  } catch (const EDBClientWrite&) {
    MsgBox->ErrorText(SaveFailureText(std::current_exception(), "die ge\xE4nderten pers\xF6nlichen Daten"));
  }
  SetModalResult(mrOk);
}

void TFormYAChangeName::FormClose() { DataModuleCust->RevertCustomerChanges(); }
