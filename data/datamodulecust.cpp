/*
 * Keeps the customer accounts with their nested address and payment-name tables, plus the country,
 * city, payment and update tables, and the logged-on customer's state. LoadCustomer reads the
 * customer file, binds the nested tables to the customer table, and writes the country file from
 * the shipped list when it is missing. Selecting a customer locates the record by e-mail and
 * passes its id to every registered listener, which lets other modules refilter.
 * SetCurrentCustomer then copies the record's name, password, id and phone prefixes and reloads
 * the address book. Server actions and the confirmation dialog come from the shared
 * CustomerActionHooks object, and the module also offers itself as the phone prefix source.
 */
#include "data/datamodulecust.h"

#include "data/countrylist.h"
#include "data/datamoduleaddresses.h"
#include "data/datamoduleutil.h"
#include "foundation/datacollection.h"
#include "foundation/fileutil.h"
#include "foundation/kvexceptions.h"
#include "foundation/msgbox.h"
#include "platform/messageboxbackend.h"
#include "foundation/timeperiod.h"

TDataModuleCust* DataModuleCust = nullptr;

// A function-local static: it is made on the first call and shared by every caller. While its
// hooks are unset, server actions do not complete.
TCustomerActionHooks& CustomerActionHooks() {
  static TCustomerActionHooks hooks;
  return hooks;
}

namespace {

// The field is defined as required (fourth argument true) and given a default value.
void AddRequired(TFieldDefs& defs, const std::string& name, TFieldType type, Variant value) {
  defs.Add(name, type, 0, true).SetDefault(std::move(value));
}

// Walks a table from its first record and puts the cursor back where it was.
template <typename Visit>
void ForEachRecord(TClientDataSet& table, Visit visit) {
  // The bookmark is taken first so the caller's current record is restored afterwards. When the
  // table is empty, or the record is gone after the walk, the cursor stays at the end.
  TBookmark mark = table.GetBookmark();
  table.First();
  while (!table.Eof()) {
    // visit reads the current record; the loop moves the cursor itself.
    visit();
    table.Next();
  }
  if (!mark.IsEmpty() && table.BookmarkValid(mark)) table.GotoBookmark(mark);
}

}  // namespace

// DataCollection must be set before this constructor runs.
TDataModuleCust::TDataModuleCust() : TDataModuleCust(DataCollection->DataDir) {}

TDataModuleCust::TDataModuleCust(const std::string& dataDir)
    : CustomerFileName(dataDir + ::CustomerFileName),
      CountryFileName(dataDir + ::CountryFileName),
      UpdateFileName(dataDir + UpdateTableFileName) {
  DefineTables();
  // Only the first module constructed becomes the prefix source; later ones leave it in place.
  if (!PhonePrefixSource()) SetPhonePrefixSource(this);
}

TDataModuleCust::~TDataModuleCust() {
  // The source is cleared only while it still points here, so a source registered by another
  // object stays.
  if (PhonePrefixSource() == this) SetPhonePrefixSource(nullptr);
  // The nested tables read their parent's records: unbind them before the parent goes.
  CDSCustAddr.SetDataSetField(nullptr);
  CDSPaymentInfoNickNames.SetDataSetField(nullptr);
}

void TDataModuleCust::DefineTables() {
  TFieldDefs& c = CDSCustomer.FieldDefs();
  c.Add("CUSTOMER_ID", ftInteger);
  c.Add("RESELLER_CUSTOMER_ID", ftString, 100);
  c.Add("EMAIL_ADDRESS", ftString, 200);
  c.Add("PASSWORD", ftString, 50);
  c.Add("GENDER", ftString, 1);
  c.Add("FIRST_NAME", ftString, 200);
  c.Add("LAST_NAME", ftString, 200);
  c.Add("HOME_PHONE", ftString, 50);
  c.Add("WORK_PHONE", ftString, 50);
  c.Add("CELL_PHONE", ftString, 50);
  AddRequired(c, "CELL_PHONE_CONFIRMED", ftBoolean, true);
  c.Add("FAX", ftString, 50);
  c.Add("BIRTHDATE", ftDateTime);
  c.Add("HOME_COUNTRY_CODE", ftString, 2);
  // The home calling code defaults to "49". SetCurrentCustomer and FillPhoneCodeCombo read it.
  c.Add("HOME_PHONE_CODE", ftString, 10, true).SetDefault("49");
  c.Add("LANGUAGE_CODE", ftString, 3);
  AddRequired(c, "REMEMBER_PASSWORD", ftBoolean, true);
  c.Add("SMS_RATE_NAME", ftString, 200);
  c.Add("SMS_PAYMENT_NICK_NAME", ftString, 200);
  c.Add("SMS_INV_ADDR_NICK_NAME", ftString, 200);
  c.Add("CUSTOMER_ADDRESS_NICK_NAMES", ftString, 1000);
  {
    // The nested address rows belong to each customer record. They are reached through CDSCustAddr
    // once LoadCustomer binds it.
    TFieldDefs& a = c.Add("CUSTOMER_ADDRESSES", ftDataSet).ChildDefs();
    a.Add("ADDRESS_ID", ftInteger);
    a.Add("NICK_NAME", ftString, 50);
    a.Add("ADDRESS1", ftString, 200);
    a.Add("ADDRESS2", ftString, 200);
    a.Add("CITY", ftString, 200);
    a.Add("STATE", ftString, 50);
    a.Add("POSTAL_CODE", ftString, 50);
    a.Add("COUNTRY_CODE", ftString, 2);
    a.Add("NORM_CITY_NAME", ftString, 200);
    a.Add("NORM_QUARTER_NAME", ftString, 200);
  }
  c.Add("PAYMENT_INFO_NICK_NAMES", ftString, 1000);
  {
    // The nested payment names are reached through CDSPaymentInfoNickNames once LoadCustomer binds
    // it.
    TFieldDefs& p = c.Add("PAYMENT_INFOS", ftDataSet).ChildDefs();
    p.Add("NICK_NAME", ftString, 50);
    p.Add("PAYMENT_TYPE", ftString, 10);
    p.Add("CC_TYPE", ftString, 20);
  }
  AddRequired(c, "CREDITS", ftInteger, 0);
  AddRequired(c, "WELCOME_CREDIT_CODE_SENT", ftBoolean, false);
  c.Add("WELCOME_CREDIT_CODE_SENT_TO", ftString, 200);
  AddRequired(c, "WELCOME_CREDIT_CODE_REDEEMED", ftBoolean, false);
  AddRequired(c, "REMIND_BIRTHDAYS", ftBoolean, true);
  AddRequired(c, "REMIND_BIRTHDAY_WITH_SMS", ftBoolean, false);
  AddRequired(c, "REMIND_BIRTHDAY_WITH_EMAIL", ftBoolean, true);
  AddRequired(c, "REMIND_WITH_SMS", ftBoolean, false);
  AddRequired(c, "REMIND_WITH_EMAIL", ftBoolean, true);
  c.Add("BILL_ADDRESS_NICK_NAME", ftString, 1000);
  AddRequired(c, "UI_SHOW_SEND_CONFIRMATION", ftBoolean, true);
  AddRequired(c, "UI_FORMAT_SMS", ftBoolean, true);
  AddRequired(c, "UI_OFFLINE", ftBoolean, false);
  AddRequired(c, "UI_SENDER_ID_CELL", ftBoolean, true);
  c.Add("UI_SENDER_ID_TEXT", ftString, 20);
  // The free-SMS defaults are 2 messages per period, period 4 and 2 left. FREE_SMS_MAX_LENGTH is
  // not required but defaults to 130.
  AddRequired(c, "FREE_SMS_PER_PERIOD", ftInteger, 2);
  AddRequired(c, "FREE_SMS_PERIOD", ftInteger, 4);
  c.Add("FREE_SMS_LAST_SENT_DATE", ftDateTime);
  AddRequired(c, "FREE_SMS_LEFT", ftInteger, 2);
  c.Add("FREE_SMS_MAX_LENGTH", ftInteger).SetDefault(130);
  AddRequired(c, "RESELLER_ID", ftInteger, 0);
  c.Add("REGISTER_DATE", ftDateTime);

  TFieldDefs& t = CDSPaymentInfoTemp.FieldDefs();
  t.Add("PAYMENT_ID", ftInteger);
  t.Add("NICK_NAME", ftString, 50);
  t.Add("PAYMENT_TYPE", ftString, 50);
  t.Add("CC_TYPE", ftString, 20);
  t.Add("CC_NAME_ON_CARD", ftString, 200);
  t.Add("CC_NUMBER", ftString, 20);
  t.Add("CC_EXP_MONTH", ftInteger);
  t.Add("CC_EXP_YEAR", ftInteger);
  t.Add("BEZ_ACCOUNT_OWNER", ftString, 200);
  t.Add("BEZ_ACCOUNT_NUMBER", ftString, 20);
  t.Add("BEZ_ROUTING_NUMBER", ftString, 20);
  t.Add("BEZ_BANK_NAME", ftString, 100);
  // The payment and city tables are created in memory here. The customer, update and country
  // tables are not, since they come from files.
  CDSPaymentInfoTemp.CreateDataSet();

  TFieldDefs& ci = CDSCities.FieldDefs();
  ci.Add("POSTAL_CODE", ftString, 50);
  ci.Add("CITY_NAME", ftString, 200);
  ci.Add("STATE", ftString, 50);
  CDSCities.CreateDataSet();

  TFieldDefs& u = CDSUpdate.FieldDefs();
  u.Add("COMMAND", ftString, 100);
  u.Add("PARAMS", ftString, 2000);
  AddRequired(u, "DONE", ftBoolean, false);

  TFieldDefs& co = CDSCountry.FieldDefs();
  co.Add("COUNTRY_ID", ftString, 2);
  co.Add("NAME", ftString, 200);
  co.Add("COUNTRY_CODE", ftString, 5);
  co.Add("IDD_PREFIX", ftString, 50);
  co.Add("NDD_PREFIX", ftString, 50);
}

// An empty file counts as missing.
bool TDataModuleCust::CustomerFileExists() const { return GetFileSize(CustomerFileName) > 0; }

void TDataModuleCust::LoadCustomer() {
  if (LoadTableFile(CDSCustomer, CustomerFileName)) SaveCustomer();
  // The nested tables are bound after the load, so they read the loaded records. Addresses are
  // ordered by ADDRESS_ID.
  CDSCustAddr.SetDataSetField(CDSCustomer.FieldByName("CUSTOMER_ADDRESSES"));
  CDSCustAddr.SetIndexFieldNames("ADDRESS_ID");
  CDSPaymentInfoNickNames.SetDataSetField(CDSCustomer.FieldByName("PAYMENT_INFOS"));

  if (GetFileSize(CountryFileName) <= 0) {
    // First start of this installation: write the list shipped with the program.
    CDSCountry.CreateDataSet();
    FillShippedCountries(CDSCountry);
    // The inserted rows are merged into the data before the file is written.
    CDSCountry.MergeChangeLog();
    CDSCountry.SaveToFile(CountryFileName);
  }
  // The file is read even right after writing it, so both paths end with the file's content.
  CDSCountry.LoadFromFile(CountryFileName);
  // Ordering by NAME makes FillPhoneCodeCombo list countries by name.
  CDSCountry.SetIndexFieldNames("NAME");
}

void TDataModuleCust::LocateCustomer(const std::string& email) {
  // The address is compared as it is: an apostrophe in it is an ordinary character here.
  if (CDSCustomer.IsEmpty() || !CDSCustomer.Locate("EMAIL_ADDRESS", Variant(email), loCaseInsensitive))
    throw EKvError(ErrCustomerNotFound, email);
}

void TDataModuleCust::SelectCustomerByEmail(const std::string& email) {
  LocateCustomer(email);
  // Listeners are called in the order they were registered, each with the located record's id.
  const int customerId = CDSCustomer.FieldByName("CUSTOMER_ID")->AsInteger();
  for (const auto& listener : customerSelected_) listener(customerId);
}

void TDataModuleCust::SelectCurrentCustomer() { SelectCustomerByEmail(CurrentEmail); }

void TDataModuleCust::SetCurrentCustomer(const std::string& email) {
  CurrentEmail = email;
  // An empty address logs off. The home phone code and prefixes keep their values, no listener
  // runs, and the address book is not reloaded.
  if (email.empty()) {
    CurrentPassword.clear();
    CurrentFirstName.clear();
    CurrentLastName.clear();
    CurrentCustomerId = -1;
    return;
  }
  // An unknown address throws here. CurrentEmail already holds the new address then, and the other
  // fields keep their old values.
  SelectCurrentCustomer();
  CurrentFirstName = CDSCustomer.FieldByName("FIRST_NAME")->AsString();
  CurrentLastName = CDSCustomer.FieldByName("LAST_NAME")->AsString();
  CurrentPassword = CDSCustomer.FieldByName("PASSWORD")->AsString();
  CurrentCustomerId = CDSCustomer.FieldByName("CUSTOMER_ID")->AsInteger();
  CurrentHomePhoneCode = CDSCustomer.FieldByName("HOME_PHONE_CODE")->AsString();
  // The prefixes are set before the address book loads, because the load normalizes cell phone
  // numbers using the home country.
  GetCountryPrefixes(CurrentHomePhoneCode, CurrentIddPrefix, CurrentNddPrefix);
  if (DataModuleAddresses) DataModuleAddresses->LoadAddressBook();
}

namespace {

constexpr int StatusConfirmRegistration = 50432;
constexpr int StatusDownloadCustomer = 50412;
constexpr int StatusLoadAddressBook = 50443;
constexpr int StatusLoadReminders = 50462;
constexpr int QuestionWrongConfirmationCode = 20401;
constexpr int ErrorInvalidLogOn = 10609;
constexpr int ErrorUnknownServerError = 10901;
constexpr int ResultBadLogOn = 11;

// With the hook unset, the result is false, as for a run that did not complete.
bool RunServerAction(int statusId, int& resultCode) {
  const auto& run = CustomerActionHooks().RunServerAction;
  return run && run(statusId, resultCode);
}

}  // namespace

bool TDataModuleCust::ConfirmAccount() {
  // The service refused a request that logged on with the current record's account, which is
  // not the logged-on profile's while a profile added in the settings is offered its welcome
  // credits: the code confirms that account, so its number goes with it.
  struct Restore {
    int& id;
    const int loggedOn;
    ~Restore() { id = loggedOn; }
  } restore{CurrentCustomerId, CurrentCustomerId};
  // With no records, confirmation runs under the logged-on id.
  if (CDSCustomer.RecordCount() > 0) CurrentCustomerId = CDSCustomer.FieldByName("CUSTOMER_ID")->AsInteger();
  return ConfirmCurrentRecord();
}

bool TDataModuleCust::ConfirmCurrentRecord() {
  // The loop ends on success, a cancelled dialog, a run that does not complete, or a refused
  // retry.
  for (;;) {
    const auto& dialog = CustomerActionHooks().ConfirmRegistration;
    std::string code;
    if (!dialog || !dialog(code)) return false;
    // The code is kept in a member for the server action to read.
    ConfirmationCode = code;
    int result = 0;
    if (!RunServerAction(StatusConfirmRegistration, result)) return false;
    if (result == 0) return true;
    // Only IDYES shows the dialog again. Without MsgBox the answer counts as no.
    if (!MsgBox || MsgBox->Question(QuestionWrongConfirmationCode) != IDYES) return false;
  }
}

void TDataModuleCust::LoadAccountFromServer() {
  // The record is put in edit state so the downloaded values land in it; any failure cancels the
  // edit below.
  CDSCustomer.Edit();
  // The server action logs on with these copies of the record's address and password.
  LoginEmail = CDSCustomer.FieldByName("EMAIL_ADDRESS")->AsString();
  LoginPassword = CDSCustomer.FieldByName("PASSWORD")->AsString();
  int result = 0;
  const bool completed = RunServerAction(StatusDownloadCustomer, result);
  if (!completed || result != 0) {
    // A message appears only for a completed run: result 11 gives 10609, any other error 10901. A
    // run that does not complete stays silent.
    if (completed && MsgBox) MsgBox->Error(result == ResultBadLogOn ? ErrorInvalidLogOn : ErrorUnknownServerError);
    if (CDSCustomer.State() == dsEdit || CDSCustomer.State() == dsInsert) CDSCustomer.Cancel();
    return;
  }
  // The address book is fetched only after the account, and reminders only when the address-book
  // run completed. Their results are not checked.
  if (RunServerAction(StatusLoadAddressBook, result)) RunServerAction(StatusLoadReminders, result);
}

void TDataModuleCust::RemoveCustomer(const std::string& email) {
  LocateCustomer(email);
  const int customerId = CDSCustomer.FieldByName("CUSTOMER_ID")->AsInteger();
  // Listeners run first, while the id is still known, so other modules can delete their records
  // for it.
  for (const auto& listener : customerRemoved_) listener(customerId);
  // The nested rows are emptied before their parent record is deleted, then the file is saved.
  EmptyDataSet(CDSCustAddr);
  EmptyDataSet(CDSPaymentInfoNickNames);
  CDSCustomer.Delete();
  SaveCustomer();
}

void TDataModuleCust::SaveCustomer() { SaveTableFile(CDSCustomer, CustomerFileName); }

void TDataModuleCust::RevertCustomerChanges() {
  // An address or payment name still being edited goes first: it belongs to the record.
  for (TClientDataSet* nested : {&CDSCustAddr, &CDSPaymentInfoNickNames})
    if (nested->State() == dsEdit || nested->State() == dsInsert) nested->Cancel();
  if (CDSCustomer.State() == dsEdit || CDSCustomer.State() == dsInsert) CDSCustomer.Cancel();
  // The nested and parent edits are cancelled first, so setting the save point to 0 deals only
  // with posted changes.
  CDSCustomer.SetSavePoint(0);
}

void TDataModuleCust::NotifyCustomerAdded() {}

void TDataModuleCust::ListCustomerEmails(std::vector<std::string>& list) {
  // Addresses are appended without clearing the list, and the cursor is restored.
  ForEachRecord(CDSCustomer, [&] { list.push_back(CDSCustomer.FieldByName("EMAIL_ADDRESS")->AsString()); });
}

void TDataModuleCust::LocateAddressByNickName(const std::string& nickName) {
  // Only the current customer's nested addresses are searched, ignoring case; a miss throws
  // EKvError with the nick name.
  if (!CDSCustAddr.Locate("NICK_NAME", Variant(nickName), loCaseInsensitive))
    throw EKvError(ErrAddressNotFound, nickName);
}

void TDataModuleCust::LocatePaymentInfoByNickName(const std::string& nickName) {
  if (!CDSPaymentInfoNickNames.Locate("NICK_NAME", Variant(nickName), loCaseInsensitive))
    throw EKvError(ErrPaymentInfoNotFound, nickName);
}

void TDataModuleCust::AddCustomerSelectedListener(TCustomerEvent listener) {
  // Listeners beyond MaxListeners are dropped without notice.
  if (static_cast<int>(customerSelected_.size()) < MaxListeners) customerSelected_.push_back(std::move(listener));
}

void TDataModuleCust::AddCustomerRemovedListener(TCustomerEvent listener) {
  if (static_cast<int>(customerRemoved_.size()) < MaxListeners) customerRemoved_.push_back(std::move(listener));
}

void TDataModuleCust::SetFreeSmsAllowance(int perPeriod, int period, int left, int maxLength) {
  CDSCustomer.Edit();
  CDSCustomer.FieldByName("FREE_SMS_PER_PERIOD")->SetAsInteger(perPeriod);
  CDSCustomer.FieldByName("FREE_SMS_PERIOD")->SetAsInteger(period);
  // Stamping now as the last-sent date starts a new period for RenewFreeSmsIfNewPeriod.
  CDSCustomer.FieldByName("FREE_SMS_LAST_SENT_DATE")->SetAsDateTime(Now());
  CDSCustomer.FieldByName("FREE_SMS_LEFT")->SetAsInteger(left);
  CDSCustomer.FieldByName("FREE_SMS_MAX_LENGTH")->SetAsInteger(maxLength);
  CDSCustomer.Post();
  // The callback runs only after Post has stored the new values.
  if (OnFreeSmsAllowanceChanged) OnFreeSmsAllowanceChanged();
}

void TDataModuleCust::RenewFreeSmsIfNewPeriod() {
  TDateTime lastSent = CDSCustomer.FieldByName("FREE_SMS_LAST_SENT_DATE")->AsDateTime();
  int period = CDSCustomer.FieldByName("FREE_SMS_PERIOD")->AsInteger();
  // While the last send and now fall in the same period of kind FREE_SMS_PERIOD, nothing changes.
  // Otherwise the count left is reset to the per-period allowance, and the last-sent date stays as
  // it was.
  if (SamePeriod(lastSent, Now(), period)) return;
  CDSCustomer.Edit();
  CDSCustomer.FieldByName("FREE_SMS_LEFT")->SetAsInteger(CDSCustomer.FieldByName("FREE_SMS_PER_PERIOD")->AsInteger());
  CDSCustomer.Post();
}

void TDataModuleCust::FillPhoneCodeCombo(std::vector<std::string>& items, int& itemIndex) {
  items.clear();
  itemIndex = -1;
  const std::string homeCode = CDSCustomer.FieldByName("HOME_PHONE_CODE")->AsString();
  ForEachRecord(CDSCountry, [&] {
    std::string code = CDSCountry.FieldByName("COUNTRY_CODE")->AsString();
    // Codes of five or more characters are skipped; "1684" is listed, "12345" is not.
    if (code.size() >= 5) return;
    // Only the first match is chosen, and the index counts entries of items, not table rows.
    if (itemIndex < 0 && code == homeCode) itemIndex = static_cast<int>(items.size());
    items.push_back("+" + code + " (" + CDSCountry.FieldByName("NAME")->AsString() + ")");
  });
  // With no match the first entry is selected. An empty list keeps -1.
  if (itemIndex < 0 && !items.empty()) itemIndex = 0;
}

// This reverses the entry format: "+49 (name)" has its blank at index 3, so substr(1, 2) gives
// "49". Text without a blank, or with a blank at index 0, gives "".
std::string TDataModuleCust::PhoneCodeFromComboText(const std::string& text) {
  size_t blank = text.find(' ');
  if (blank == std::string::npos || blank < 1) return {};
  return text.substr(1, blank - 1);
}

void TDataModuleCust::GetCountryPrefixes(const std::string& callingCode, std::string& iddPrefix,
                                         std::string& nddPrefix) {
  // The calling code must match exactly, and the lookup moves the country table's cursor.
  if (!CDSCountry.Locate("COUNTRY_CODE", Variant(callingCode))) {
    // Another country's prefixes would strip digits that belong to the number.
    iddPrefix.clear();
    nddPrefix.clear();
    return;
  }
  iddPrefix = CDSCountry.FieldByName("IDD_PREFIX")->AsString();
  nddPrefix = CDSCountry.FieldByName("NDD_PREFIX")->AsString();
}

std::string TDataModuleCust::CountryNddPrefix(const std::string& countryCode) const {
  // Looking a country up moves the country table's cursor, as the account pages expect of
  // GetCountryPrefixes; the module's own state does not change.
  std::string idd, ndd;
  const_cast<TDataModuleCust*>(this)->GetCountryPrefixes(countryCode, idd, ndd);
  return ndd;
}
