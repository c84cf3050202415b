/*
 * Runs the sign-up and log-on wizard on a stacked widget with four named pages: page10 for a new
 * user or an existing member, page20 for the home phone country code, page21 for optional data,
 * and pexa for the partner log-on. BtnOKClick dispatches on the active page. Registering and
 * logging on run CommunicationScreen commands against DataModuleCust's customer table, then move
 * to page20 or end the dialog. cancelResult_ is reset to mrCancel on each show and set to mrOk
 * once an account exists, so Cancel, Escape and the close box then end the dialog with mrOk.
 * FormClose calls RevertCustomerChanges whenever the form hides.
 */
#include "ui/account/formnewuserormember.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <vector>

#include "data/datamodulecust.h"
#include "foundation/appparam.h"
#include "foundation/datacollectionreseller.h"
#include "foundation/messagetable.h"
#include "foundation/msgbox.h"
#include "foundation/savefailure.h"
#include "foundation/phonenumber.h"
#include "foundation/stringutil.h"
#include "foundation/util.h"
#include "platform/datetime.h"
#include "platform/fieldvalue.h"
#include "platform/label.h"
#include "platform/messageboxbackend.h"
#include "platform/numberformat.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "ui/account/accountformutil.h"
#include "transactions/communicationscreen.h"

namespace {

// Passwords shorter than 4 characters are rejected with MsgPasswordTooShort; PhoneLength caps each
// of the four phone edits on page21.
constexpr int MinPasswordLength = 4;
constexpr int PhoneLength = 50;

// MsgTooManyActivations and MsgActivationCount are used as printf formats by FormatNumbers, so
// their texts carry "%d" fields.
constexpr int MsgInvalidEmail = 10601;
constexpr int MsgNoPassword = 10602;
constexpr int MsgPasswordTooShort = 10604;
constexpr int MsgPasswordsDiffer = 10605;
constexpr int MsgNoName = 10606;
constexpr int MsgProfileExists = 10607;
constexpr int MsgRegisteredBefore = 10608;
constexpr int MsgInvalidLogOn = 10609;
constexpr int MsgInvalidBirthday = 10610;
constexpr int MsgTooManyActivations = 10611;
constexpr int MsgAlreadyHereUnderAccountAddress = 10612;
constexpr int MsgUseMainServicePassword = 10613;
constexpr int MsgNoUnlockCode = 10621;
constexpr int MsgAuthorisationServerDown = 10632;
constexpr int MsgInvalidCellPhone = 11113;
constexpr int QuestionReallyCancel = 20701;
constexpr int MsgPasswordSent = 30201;
constexpr int MsgRegistered = 30211;
constexpr int MsgLoggedOn = 30212;
constexpr int MsgLoggedOnUnderAccountAddress = 30213;
constexpr int MsgActivationCount = 30214;
// Entry MsgFirstLanguage + i names the language whose code is MsgFirstLanguageCode + i, so a combo
// index maps straight to a code; MsgDefaultLanguageCode is matched against those codes.
constexpr int MsgFirstLanguage = 50600;
constexpr int LanguageCount = 2;
constexpr int MsgFirstLanguageCode = 50700;
constexpr int MsgDefaultLanguageCode = 50799;

// Command numbers handed to CommunicationScreen->Execute.
constexpr int StatusAddCustomer = 50411;
constexpr int StatusGetCustomer = 50412;
constexpr int StatusChangePersonalData = 50421;
constexpr int StatusSendPassword = 50431;
constexpr int StatusLoadAddressBook = 50443;
constexpr int StatusLoadReminders = 50462;
constexpr int StatusLoadHistory = 50445;

// Results of the sign-up and log-on commands.
constexpr int ResultAccountNotConfirmed = 5;
// Values of CommunicationScreen->ResultCode; 0 is success, and LoginMember also accepts
// ResultAddressChanged as success.
constexpr int ResultBadLogOn = 11;
constexpr int ResultAddressChanged = 2;
constexpr int ResultAlreadyRegistered = 21;
constexpr int ResultTooManyActivations = 22;
constexpr int ResultLogOnRejected = 24;
constexpr int ResultAuthorisationServerDown = 25;

std::string Text(const QLineEdit* edit) { return FromQString(edit->text()); }

// Blanks and control characters off both ends.
std::string Trimmed(const std::string& text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
  return text.substr(first, last - first);
}

// The table's own format text with its "%d" fields filled in order.
std::string FormatNumbers(int messageId, int first, int second = 0) {
  // Output longer than 511 characters is cut off by snprintf; second defaults to 0, and a text
  // with only one "%d" ignores it.
  char text[512];
  std::snprintf(text, sizeof text, LoadStr(messageId).c_str(), first, second);
  return text;
}

// A profile with this address on this computer; the customer table stays where it was and no
// other module is told anything.
bool ProfileExists(const std::string& email) {
  std::vector<std::string> emails;
  DataModuleCust->ListCustomerEmails(emails);
  const std::string wanted = LowerCase1252(email);
  for (const std::string& e : emails)
    if (LowerCase1252(e) == wanted) return true;
  return false;
}

void CancelRecord() {
  TClientDataSet& customer = DataModuleCust->CDSCustomer;
  // Cancels only a record in edit or insert state; after a Post, or with nothing pending, this
  // does nothing.
  if (customer.State() == dsEdit || customer.State() == dsInsert) customer.Cancel();
}

// A maxLength of 0 keeps QLineEdit's own limit.
QLineEdit* Edit(QWidget* parent, int maxLength = 0, bool password = false) {
  auto* edit = new QLineEdit(parent);
  if (maxLength > 0) edit->setMaxLength(maxLength);
  if (password) edit->setEchoMode(QLineEdit::Password);
  return edit;
}

QLabel* Label(QWidget* parent, const char* cp1252, bool wrap = false) {
  auto* label = new TLabel(ToQString(cp1252), parent);
  label->setWordWrap(wrap);
  return label;
}

}  // namespace

TFormNewUserOrMember::TFormNewUserOrMember(QWidget* owner) : TForm("TFormNewUserOrMember", owner) {
  setWindowTitle(ToQString("Quorvel Anmeldung"));
  auto* layout = new QVBoxLayout(this);
  Notebook1 = new QStackedWidget(this);
  layout->addWidget(Notebook1);

  // ---- "page10": new user or existing member ----
  auto* page10 = new QWidget(Notebook1);
  page10->setObjectName("page10");
  auto* p10 = new QFormLayout(page10);
  RBNewUser = new QRadioButton(ToQString("neuer Benutzer"), page10);
  RBExistingUser = new QRadioButton(ToQString("existierender Benutzer"), page10);
  auto* kind = new QButtonGroup(page10);
  kind->addButton(RBNewUser);
  kind->addButton(RBExistingUser);
  // A new user is the default; RBNewUserClick then enables the sign-up fields accordingly.
  RBNewUser->setChecked(true);
  auto* kindRow = new QHBoxLayout;
  kindRow->addWidget(RBNewUser);
  kindRow->addWidget(RBExistingUser);
  p10->addRow(kindRow);
  EEmailAddress = Edit(page10);
  EPassword = Edit(page10, 0, true);
  EPasswordConfirmation = Edit(page10, 0, true);
  p10->addRow(Label(page10, "E-Mail-Adresse:"), EEmailAddress);
  p10->addRow(Label(page10, "Passwort:"), EPassword);
  p10->addRow(Label(page10, "Passwort wiederholen:"), EPasswordConfirmation);
  RBMale = new QRadioButton(ToQString("Herr"), page10);
  RBFemale = new QRadioButton(ToQString("Frau"), page10);
  auto* gender = new QButtonGroup(page10);
  gender->addButton(RBMale);
  gender->addButton(RBFemale);
  RBMale->setChecked(true);
  auto* genderRow = new QHBoxLayout;
  genderRow->addWidget(RBMale);
  genderRow->addWidget(RBFemale);
  p10->addRow(Label(page10, "Anrede:"), genderRow);
  EFirstName = Edit(page10);
  ELastName = Edit(page10);
  p10->addRow(Label(page10, "Vorname:"), EFirstName);
  p10->addRow(Label(page10, "Nachname:"), ELastName);
  // The forgotten-password rows are visible only while "existierender Benutzer" is checked (see
  // RBNewUserClick).
  LLClick = Label(page10, "Passwort vergessen?");
  p10->addRow(LLClick);
  // "Klicken Sie " "hier" " und wir mailen es Ihnen zu!" read as one line, "hier" as the link.
  auto* linkRow = new QHBoxLayout;
  linkRow->setSpacing(0);
  LClick1 = Label(page10, "Klicken Sie ");
  LClick2 = NewLinkLabel(QStringLiteral("hier"), page10);
  LClick2->setCursor(Qt::PointingHandCursor);
  LClick3 = Label(page10, " und wir mailen es Ihnen zu!");
  linkRow->addWidget(LClick1);
  linkRow->addWidget(LClick2);
  linkRow->addWidget(LClick3);
  linkRow->addStretch();
  p10->addRow(linkRow);
  // BtnOKClick and ShowPage work with these object names ("page10" and the others), not with page
  // positions.
  Notebook1->addWidget(page10);

  // ---- "page20": home phone country code ----
  auto* page20 = new QWidget(Notebook1);
  page20->setObjectName("page20");
  auto* p20 = new QVBoxLayout(page20);
  p20->addWidget(Label(page20, "Ihre Anmeldung war erfolgreich!"));
  p20->addWidget(Label(page20,
                       "Damit wir Telefonnummern ohne Landesvorwahl richtig zuordnen k\xF6nnen, w\xE4hlen Sie bitte "
                       "den L\xE4ndercode Ihres Heimatlandes aus.",
                       true));
  p20->addWidget(Label(page20, "Ihr Heimat-L\xE4ndercode:"));
  CBHomePhoneCode = new QComboBox(page20);
  p20->addWidget(CBHomePhoneCode);
  p20->addStretch();
  Notebook1->addWidget(page20);

  // ---- "page21": optional data ----
  auto* page21 = new QWidget(Notebook1);
  page21->setObjectName("page21");
  auto* p21 = new QFormLayout(page21);
  p21->addRow(Label(page21, "Die folgenden Angaben sind optional:"));
  EHomePhone = Edit(page21, PhoneLength);
  EWorkPhone = Edit(page21, PhoneLength);
  ECellPhone = Edit(page21, PhoneLength);
  EFax = Edit(page21, PhoneLength);
  p21->addRow(Label(page21, "Telefon privat:"), EHomePhone);
  p21->addRow(Label(page21, "Telefon gesch\xE4" "ftlich:"), EWorkPhone);
  p21->addRow(Label(page21, "Handy:"), ECellPhone);
  p21->addRow(Label(page21, "Fax:"), EFax);
  // Day and month take two characters and the year four; ReadBirthday reads the three together.
  EBirthdayDay = Edit(page21, 2);
  EBirthdayMonth = Edit(page21, 2);
  EBirthdayYear = Edit(page21, 4);
  auto* birthday = new QHBoxLayout;
  birthday->addWidget(EBirthdayDay);
  birthday->addWidget(Label(page21, "."));
  birthday->addWidget(EBirthdayMonth);
  birthday->addWidget(Label(page21, "."));
  birthday->addWidget(EBirthdayYear);
  p21->addRow(Label(page21, "Geburtstag:"), birthday);
  CBLanguage = new QComboBox(page21);
  p21->addRow(Label(page21, "Sprache:"), CBLanguage);
  Notebook1->addWidget(page21);

  // ---- "pexa": the partner's log-on ----
  auto* pexa = new QWidget(Notebook1);
  pexa->setObjectName("pexa");
  auto* px = new QFormLayout(pexa);
  px->addRow(Label(pexa,
                   "Melden Sie sich mit Ihrer Pexa E-Mail-Adresse und dem Freischalt-Code an, den Sie von Pexa "
                   "erhalten haben.",
                   true));
  EPexaEmail = Edit(pexa);
  // The unlock code is a password: it is never shown.
  EPexaCode = Edit(pexa, 0, true);
  px->addRow(Label(pexa, "Pexa E-Mail-Adresse:"), EPexaEmail);
  px->addRow(Label(pexa, "Ihr Freischalt-Code:"), EPexaCode);
  Notebook1->addWidget(pexa);

  BtnOK = NewButton(this, "OK");
  BtnCancel = NewButton(this, "Abbrechen");
  AddButtonRow(layout, {BtnOK, BtnCancel});

  OnSignal(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  // Cancel returns cancelResult_, which becomes mrOk once an account exists, so an account already
  // created is not thrown away.
  OnSignal(BtnCancel, &QPushButton::clicked, this, [this] { SetModalResult(cancelResult_); });
  OnSignal(RBNewUser, &QRadioButton::clicked, this, [this] { RBNewUserClick(); });
  // Both buttons run the same handler, which reads only RBNewUser's state.
  OnSignal(RBExistingUser, &QRadioButton::clicked, this, [this] { RBNewUserClick(); });
  OnSignal(LClick2, &QLabel::linkActivated, this, [this] { LClick2Click(); });
  // When the user leaves the field, a cell number that splits is rewritten in international form.
  OnSignal(ECellPhone, &QLineEdit::editingFinished, this, [this] { ECellPhoneExit(); });
  InstallBirthdayKeys(EBirthdayDay, EBirthdayMonth, EBirthdayYear);
  OnShow = [this] { FormShow(); };
  // Asks for confirmation before closing (FirstUser only); FormClose runs on every hide.
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  OnHide = [this] { FormClose(); };
  // Fills the language combo once the widgets exist.
  FormCreate();
}

void TFormNewUserOrMember::FormCreate() {
  for (int i = 0; i < LanguageCount; ++i) CBLanguage->addItem(ToQString(LoadStr(MsgFirstLanguage + i)));
  CBLanguage->setCurrentIndex(0);
  const std::string defaultCode = LoadStr(MsgDefaultLanguageCode);
  // Selects the language whose code equals the default code; when none matches, the selection
  // stays at index 0.
  for (int i = 0; i < LanguageCount; ++i) {
    if (LoadStr(MsgFirstLanguageCode + i) == defaultCode) {
      CBLanguage->setCurrentIndex(i);
      break;
    }
  }
}

std::string TFormNewUserOrMember::ActivePage() const { return ActivePageName(Notebook1); }

void TFormNewUserOrMember::ShowPage(const std::string& name) { ShowPageByName(Notebook1, name); }

void TFormNewUserOrMember::FormShow() {
  // The partner edition starts on the partner log-on page; the others start on page10.
  if (PartnerEdition()) {
    ShowPage("pexa");
    EPexaEmail->setFocus();
  } else {
    ShowPage("page10");
  }
  // Reset on each show, so a fresh run starts with a plain cancel until an account exists.
  cancelResult_ = mrCancel;
  // Applies the enable and visibility rules to the current radio state.
  RBNewUserClick();
}

void TFormNewUserOrMember::RBNewUserClick() {
  const bool isNew = RBNewUser->isChecked();
  // An existing member needs only address and password, so the sign-up-only fields are disabled.
  for (QWidget* w : std::initializer_list<QWidget*>{EPasswordConfirmation, EFirstName, ELastName, RBMale, RBFemale})
    w->setEnabled(isNew);
  // Disabled edits take the form's colour, so that they do not look like fields to fill.
  for (QLineEdit* edit : {EPasswordConfirmation, EFirstName, ELastName})
    edit->setBackgroundRole(isNew ? QPalette::Base : QPalette::Window);
  for (QLabel* label : {LLClick, LClick1, LClick2, LClick3}) label->setVisible(!isNew);
}

void TFormNewUserOrMember::BtnOKClick() {
  const std::string page = ActivePage();
  // On page10 the radio button decides between signing up and logging on; other page names lead to
  // no action.
  if (page == "page10") {
    if (RBNewUser->isChecked())
      RegisterNewUser();
    else
      LoginMember();
  } else if (page == "pexa") {
    LoginMember();
  } else if (page == "page20") {
    ConfirmHomePhoneCode();
  } else if (page == "page21") {
    SaveOptionalData();
  }
}

void TFormNewUserOrMember::StoreDefaultUser(const std::string& email) {
  // Only the first user's address becomes the start-up default; later sign-ups leave the setting
  // alone.
  if (!FirstUser) return;
  AppParam->sDefaultUser = email;
  // The account exists on the service by now: a settings file that cannot be written must not stop
  // the log-on, which takes the profile from memory.
  SaveSettingsOrReport("der Benutzer, der beim Start angemeldet wird (" + email + ")");
}

void TFormNewUserOrMember::FillHomePhoneCodes() {
  std::vector<std::string> items;
  int itemIndex = -1;
  // If itemIndex comes back as -1, Qt leaves the combo with no current item.
  DataModuleCust->FillPhoneCodeCombo(items, itemIndex);
  CBHomePhoneCode->clear();
  for (const std::string& item : items) CBHomePhoneCode->addItem(ToQString(item));
  CBHomePhoneCode->setCurrentIndex(itemIndex);
}

void TFormNewUserOrMember::RegisterNewUser() {
  const std::string email = Text(EEmailAddress);
  const std::string password = Text(EPassword);
  // Each failed check shows its message and returns with nothing changed; the profile check comes
  // last, before any record is appended.
  if (email.empty() || !IsValidEmailAddress(email)) return MsgBox->Error(MsgInvalidEmail);
  if (password.empty()) return MsgBox->Error(MsgNoPassword);
  if (password.size() < MinPasswordLength) return MsgBox->Error(MsgPasswordTooShort);
  if (password != Text(EPasswordConfirmation)) return MsgBox->Error(MsgPasswordsDiffer);
  if (Text(EFirstName).empty() || Text(ELastName).empty()) return MsgBox->Error(MsgNoName);
  if (ProfileExists(email)) return MsgBox->Error(MsgProfileExists);

  TClientDataSet& customer = DataModuleCust->CDSCustomer;
  // A new record is appended and filled. The sign-up command sends it; if the command fails or is
  // aborted, CancelRecord drops the record.
  customer.Append();
  customer.FieldByName("CUSTOMER_ID")->SetAsInteger(-1);
  customer.FieldByName("EMAIL_ADDRESS")->SetAsString(email);
  customer.FieldByName("PASSWORD")->SetAsString(password);
  customer.FieldByName("GENDER")->SetAsString(RBMale->isChecked() ? "M" : "F");
  customer.FieldByName("FIRST_NAME")->SetAsString(Text(EFirstName));
  customer.FieldByName("LAST_NAME")->SetAsString(Text(ELastName));
  for (const char* field : {"HOME_PHONE", "WORK_PHONE", "CELL_PHONE"}) customer.FieldByName(field)->SetAsString("");
  customer.FieldByName("CELL_PHONE_CONFIRMED")->SetAsBoolean(false);
  customer.FieldByName("BIRTHDATE")->Clear();
  customer.FieldByName("HOME_COUNTRY_CODE")->SetAsString("de");
  customer.FieldByName("LANGUAGE_CODE")->SetAsString(LoadStr(MsgDefaultLanguageCode));
  // Without a reseller collection the reseller id is 0.
  customer.FieldByName("RESELLER_ID")->SetAsInteger(DataCollectionReseller ? DataCollectionReseller->ResellerId : 0);
  customer.FieldByName("REGISTER_DATE")->SetAsDateTime(Now());

  // Anything but mrOk from Execute means the command did not complete, so the appended record is
  // discarded.
  if (CommunicationScreen->Execute(StatusAddCustomer, false) != mrOk) {
    CancelRecord();
    return;
  }
  const int result = CommunicationScreen->ResultCode;
  if (result != 0) {
    // ResultAlreadyRegistered has its own message; any other non-zero code goes through
    // UnexpectedResultMessage.
    MsgBox->Error(result == ResultAlreadyRegistered ? MsgRegisteredBefore : UnexpectedResultMessage(result));
    CancelRecord();
    return;
  }
  DataModuleCust->SaveCustomer();
  // The address is taken from the record after the command, not from the edit.
  StoreDefaultUser(customer.FieldByName("EMAIL_ADDRESS")->AsString());
  MsgBox->Info(MsgRegistered);
  FillHomePhoneCodes();
  ShowPage("page20");
  // From here on Cancel, Escape and the close box end with mrOk, because the account now exists on
  // the service.
  cancelResult_ = mrOk;
}

void TFormNewUserOrMember::LoginMember() {
  const bool partner = PartnerEdition();
  // The member's address is trimmed; a password may begin or end with a blank, the partner's
  // unlock code may not.
  const std::string email = Trimmed(Text(partner ? EPexaEmail : EEmailAddress));
  // Example: an unlock code typed as " AB12 " is sent as "AB12", while a member's password " x1y2"
  // keeps its leading blank.
  const std::string pass = partner ? Trimmed(Text(EPexaCode)) : Text(EPassword);
  if (email.empty() || !IsValidEmailAddress(email)) return MsgBox->Error(MsgInvalidEmail);
  if (pass.empty()) return MsgBox->Error(partner ? MsgNoUnlockCode : MsgNoPassword);
  // Logging on an address that already has a profile on this computer is refused before anything
  // is sent.
  if (ProfileExists(email)) return MsgBox->Error(MsgProfileExists);

  // The get-customer command takes the address and password from these data-module fields; the
  // appended empty record receives the account.
  DataModuleCust->LoginEmail = email;
  DataModuleCust->LoginPassword = pass;
  TClientDataSet& customer = DataModuleCust->CDSCustomer;
  customer.Append();
  if (CommunicationScreen->Execute(StatusGetCustomer, false) != mrOk) {
    CancelRecord();
    return;
  }
  const int result = CommunicationScreen->ResultCode;
  // ResultAddressChanged (2) counts as success: the account is then known under an address other
  // than the one typed.
  if (result != 0 && result != ResultAddressChanged) {
    switch (result) {
      case ResultTooManyActivations:
        // The message shows DataModuleCust->ComputerUseCountMax through its "%d" field.
        MsgBox->ErrorText(FormatNumbers(MsgTooManyActivations, DataModuleCust->ComputerUseCountMax));
        break;
      case ResultBadLogOn:
      case ResultLogOnRejected:
        // Both rejection codes share one message; which one depends on whether the account is
        // registered with the main service.
        MsgBox->Error(DataModuleCust->RegisteredWithMainService ? MsgUseMainServicePassword : MsgInvalidLogOn);
        break;
      case ResultAuthorisationServerDown:
        MsgBox->Error(MsgAuthorisationServerDown);
        break;
      // Here the record's EMAIL_ADDRESS fills the "%s" of the message, and RevertCustomerChanges
      // is used instead of CancelRecord before returning early.
      case ResultAlreadyRegistered:
        MsgBox->InfoText(ReplaceAll(LoadStr(MsgAlreadyHereUnderAccountAddress), "%s",
                                    customer.FieldByName("EMAIL_ADDRESS")->AsString()));
        DataModuleCust->RevertCustomerChanges();
        return;
      default:
        MsgBox->Error(UnexpectedResultMessage(result));
        break;
    }
    CancelRecord();
    return;
  }

  // With result 2 this differs from the address typed; it becomes the default user and selects the
  // profile.
  const std::string accountEmail = customer.FieldByName("EMAIL_ADDRESS")->AsString();
  StoreDefaultUser(accountEmail);
  DataModuleCust->SelectCustomerByEmail(accountEmail);
  // The address book, reminders and history are loaded in turn; their Execute results are not
  // checked.
  for (int status : {StatusLoadAddressBook, StatusLoadReminders, StatusLoadHistory})
    CommunicationScreen->Execute(status, false);

  std::string text = result == ResultAddressChanged
                         ? ReplaceAll(LoadStr(MsgLoggedOnUnderAccountAddress), "%s", accountEmail)
                         : LoadStr(MsgLoggedOn);
  // A count of -1 means none was reported; otherwise the count and its maximum are added below the
  // log-on message.
  if (DataModuleCust->ComputerUseCount != -1)
    text += "\n\n" + FormatNumbers(MsgActivationCount, DataModuleCust->ComputerUseCount,
                                   DataModuleCust->ComputerUseCountMax);
  MsgBox->InfoText(text);

  // A partner goes on to page20 with an account that now exists; a member ends the dialog at once.
  if (partner) {
    FillHomePhoneCodes();
    ShowPage("page20");
    cancelResult_ = mrOk;
  } else {
    SetModalResult(mrOk);
  }
}

void TFormNewUserOrMember::ConfirmHomePhoneCode() {
  const std::string code = TDataModuleCust::PhoneCodeFromComboText(FromQString(CBHomePhoneCode->currentText()));
  TClientDataSet& customer = DataModuleCust->CDSCustomer;
  customer.Edit();
  customer.FieldByName("HOME_PHONE_CODE")->SetAsString(code);
  // On failure SendCustomerChanges has already cancelled the edit, and the wizard stays on page20.
  if (!SendCustomerChanges()) return;
  if (!PartnerEdition()) {
    ShowPage("page21");
    return;
  }
  // In the partner edition, if any of the four phone fields already holds a value, the
  // optional-data page is skipped and the dialog ends with mrOk.
  bool anyPhone = false;
  for (const char* field : {"HOME_PHONE", "WORK_PHONE", "CELL_PHONE", "FAX"})
    anyPhone = anyPhone || !customer.FieldByName(field)->AsString().empty();
  if (anyPhone)
    SetModalResult(mrOk);
  else
    ShowPage("page21");
}

// Splits a cell number typed on the optional-data page. The profile being signed up is not logged
// on yet, so the home country is the one it just chose, not that of whoever else is logged on
// (at the first start nobody is, and a national number such as 0170/5555555 would not split).
bool TFormNewUserOrMember::SplitCellPhone(std::string& countryCode, std::string& subscriber) const {
  const std::string number = Text(ECellPhone);
  const std::string home = DataModuleCust->CDSCustomer.FieldByName("HOME_PHONE_CODE")->AsString();
  // Without a chosen home code, the default split is used.
  if (home.empty()) return SplitPhoneNumberDefault(number, countryCode, subscriber);
  std::string idd, ndd;
  DataModuleCust->GetCountryPrefixes(home, idd, ndd);
  // The chosen country's international (idd) and national (ndd) prefixes let a national number
  // such as 0170/5555555 be split.
  return SplitPhoneNumber(number, home, idd, countryCode, subscriber, ndd);
}

void TFormNewUserOrMember::SaveOptionalData() {
  TDateTime birthday = 0;
  // An invalid birthday stops the save before the record is touched.
  if (!ReadBirthday(EBirthdayDay, EBirthdayMonth, EBirthdayYear, birthday)) return MsgBox->Error(MsgInvalidBirthday);
  std::string countryCode, subscriber;
  // An empty cell phone is allowed; a non-empty one must split.
  if (!Text(ECellPhone).empty() && !SplitCellPhone(countryCode, subscriber))
    return MsgBox->Error(MsgInvalidCellPhone);

  TClientDataSet& customer = DataModuleCust->CDSCustomer;
  customer.Edit();
  customer.FieldByName("HOME_PHONE")->SetAsString(Text(EHomePhone));
  customer.FieldByName("WORK_PHONE")->SetAsString(Text(EWorkPhone));
  customer.FieldByName("CELL_PHONE")->SetAsString(Text(ECellPhone));
  customer.FieldByName("FAX")->SetAsString(Text(EFax));
  customer.FieldByName("BIRTHDATE")->SetAsDateTime(birthday);
  // The combo index maps to a code by position: index 1 reads entry MsgFirstLanguageCode + 1.
  customer.FieldByName("LANGUAGE_CODE")->SetAsString(LoadStr(MsgFirstLanguageCode + CBLanguage->currentIndex()));
  // The dialog ends only when the service accepted the changes; otherwise it stays on page21.
  if (SendCustomerChanges()) SetModalResult(mrOk);
}

bool TFormNewUserOrMember::SendCustomerChanges() {
  TClientDataSet& customer = DataModuleCust->CDSCustomer;
  // The change command takes the log-on data from these fields, copied from the record being
  // edited.
  DataModuleCust->ChangeLoginEmail = customer.FieldByName("EMAIL_ADDRESS")->AsString();
  DataModuleCust->ChangeLoginPassword = customer.FieldByName("PASSWORD")->AsString();
  // The loop repeats the command only after ConfirmAccount succeeds; every other non-zero result
  // ends it with the edit cancelled.
  for (;;) {
    if (CommunicationScreen->Execute(StatusChangePersonalData, false) != mrOk) {
      CancelRecord();
      return false;
    }
    const int result = CommunicationScreen->ResultCode;
    if (result == 0) break;
    if (result == ResultAccountNotConfirmed) {
      // A new account must have its e-mail address confirmed before it may be changed; the
      // confirmation goes by the current record's number, the new account's.
      if (DataModuleCust->ConfirmAccount()) continue;
      CancelRecord();
      return false;
    }
    MsgBox->Error(result == ResultAlreadyRegistered ? MsgRegisteredBefore : UnexpectedResultMessage(result));
    CancelRecord();
    return false;
  }
  // Post and save happen only after the service accepted the changes, so on any failure the edit
  // is still unposted and CancelRecord can drop it.
  customer.Post();
  DataModuleCust->SaveCustomer();
  return true;
}

void TFormNewUserOrMember::LClick2Click() {
  const std::string email = Text(EEmailAddress);
  // The password is requested for the address in page10's edit, so that address must be valid.
  if (email.empty() || !IsValidEmailAddress(email)) return MsgBox->Error(MsgInvalidEmail);
  DataModuleCust->PasswordRequestEmail = email;
  if (CommunicationScreen->Execute(StatusSendPassword, false) == mrOk) MsgBox->Info(MsgPasswordSent);
}

void TFormNewUserOrMember::ECellPhoneExit() {
  std::string countryCode, subscriber;
  // Country "49" and subscriber "1705555555" give "+491705555555"; a number that does not split is
  // left as typed.
  if (SplitCellPhone(countryCode, subscriber))
    ECellPhone->setText(ToQString("+" + countryCode + subscriber));
}

void TFormNewUserOrMember::FormCloseQuery(bool& canClose) {
  // Asks only for the first user and only when the result is not mrOk; any answer but yes keeps
  // the dialog open.
  if (FirstUser && ModalResult() != mrOk) canClose = MsgBox->Question(QuestionReallyCancel) == IDYES;
}

// Calls RevertCustomerChanges on every hide, whether or not the dialog ended with mrOk.
void TFormNewUserOrMember::FormClose() { DataModuleCust->RevertCustomerChanges(); }

// Escape and the window's close button answer as the cancel button does: once the account
// exists they keep it.
void TFormNewUserOrMember::reject() { SetModalResult(cancelResult_); }

void TFormNewUserOrMember::closeEvent(QCloseEvent* event) {
  // The event is ignored so the window does not close by itself; ending through SetModalResult
  // lets cancelResult_ decide the result.
  event->ignore();
  SetModalResult(cancelResult_);
}

int TFormNewUserOrMember::Run(bool firstUser) {
  TFormNewUserOrMember dialog;
  // FirstUser must be set before ShowModal, because StoreDefaultUser and FormCloseQuery read it
  // while the dialog runs.
  dialog.FirstUser = firstUser;
  return dialog.ShowModal();
}
