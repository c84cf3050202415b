// The peer's account commands: sign-up, log-on with the account download, changes of personal
// data, addresses and payment methods, the confirmations, the password reminder and the city
// check. Accounts live as long as the peer.
#include <algorithm>
#include <cstdio>

#include "protocol/cstable.h"
#include "tools/peercommands.h"
#include "tools/peerledger.h"
#include "tools/peersmscommands.h"
#include "tools/peerstore.h"

namespace {

// Result codes returned by the handlers besides TPeerStore::ResultOk and ResultFailed.
constexpr int kWrongCode = 73;
constexpr int kAccountExists = 21;
constexpr int kTooManyComputers = 22;
constexpr int kCityCandidates = 51;
constexpr int kAddressNameExists = 31;
constexpr int kPaymentNameExists = 32;

// Column lists passed to PeerTable when building answer tables; the names are those the rows are
// stored under.
const std::vector<std::string> kAddressColumns = {"nick_name", "address1",    "address2",    "city",
                                                  "state",     "postal_code", "country_code"};
const std::vector<std::string> kPaymentColumns = {
    "nick_name", "payment_type",      "cc_type",            "cc_name_on_card",    "cc_number",    "cc_exp_month",
    "cc_exp_year", "bez_account_owner", "bez_account_number", "bez_routing_number", "bez_bank_name"};
const std::vector<std::string> kCustdataColumns = {
    "email_address", "customer_id",    "reseller_id",          "reseller_customer_id", "gender",
    "first_name",    "last_name",      "home_phone",           "work_phone",           "cell_phone",
    "cell_phone_confirmed", "fax",     "birthdate",            "home_country_code",    "home_phone_code",
    "language_code", "bill_address_nick_name", "register_date"};

// The account whose log-on data the request carries (the store has checked them).
TPeerAccount& LoggedOn(TPeerStore& store, const TCSDataString& request) {
  // Dereferences the found account without a check, so it may only be used by handlers registered
  // to run after log-on.
  return *store.FindByEmail(request.GetParam("email_address").AsString());
}

// The customer id's last four digits, zero padded, lead a fixed pattern: id 12345 gives
// "C2345-AAAAA-BBBBB-CCCCC-DDDDD".
std::string MadeConfCode(int customerId) {
  char code[40];
  std::snprintf(code, sizeof code, "C%04d-AAAAA-BBBBB-CCCCC-DDDDD", customerId % 10000);
  return code;
}

// Converts a coded wire value, as stored in request rows, back into plain text through TCSParam's
// decoding.
std::string Text(const std::string& coded) {
  TCSParam param;
  param.Value = coded;
  return param.AsString();
}

// The inverse of Text: encodes plain text into the wire form that table cells hold.
std::string Coded(const std::string& text) { return TCSParam("", std::string_view(text)).Value; }

// Personal data from a "custdata" row: the address and password go to the account itself.
void TakePersonalData(TPeerAccount& account, const TPeerRow& row) {
  // The email and password are decoded and kept as plain text on the account; every other column
  // is kept in its coded form in personal.
  for (const auto& [name, value] : row) {
    if (name == "email_address")
      account.email = Text(value);
    else if (name == "password")
      account.password = Text(value);
    else
      account.personal[name] = value;
  }
}

int AddCustomer(TPeerStore& store, const TCSDataString& request, TCSDataString& answer) {
  const std::vector<TPeerRow> rows = PeerRows(request.GetParam("custdata"));
  // Exactly one custdata row is accepted; none or several fail the request.
  if (rows.size() != 1) return TPeerStore::ResultFailed;
  TPeerAccount account;
  TakePersonalData(account, rows[0]);
  // An empty email counts as already taken, so no account is stored without one.
  if (account.email.empty() || store.FindByEmail(account.email)) return kAccountExists;
  // Ids come from the store's counter, which is advanced for every accepted sign-up.
  account.customerId = store.NextCustomerId++;
  // A conf code preset on the store wins over the one made from the id.
  account.confCode = store.NextConfCode.empty() ? MadeConfCode(account.customerId) : store.NextConfCode;
  account.personal["register_date"] = "2026-12-12 10:00:00";
  store.AddAccount(account);
  // The mail callback is optional; sign-up succeeds without it.
  if (store.OnCodeMailed) store.OnCodeMailed(account.email, account.confCode);
  answer.AddParam(TCSParam("customer_id", account.customerId));
  TPeerSmsService& sms = PeerSmsService(store);
  // A new account starts with the SMS service's sign-up credits, and the answer carries the
  // resulting allowance.
  sms.Account(account.customerId).credits = sms.signUpCredits;
  PeerAddAllowance(answer, sms.Account(account.customerId));
  return TPeerStore::ResultOk;
}

int GetCustomer(TPeerStore& store, const TCSDataString& request, TCSDataString& answer) {
  TPeerAccount& account = LoggedOn(store, request);
  const bool partner = request.HasParam("pexa");
  // The presence of pexa alone switches on the computer count: a GUID already listed always
  // passes, a new one is added only while the list is below computerLimit.
  if (partner) {
    const std::string guid = request.GetParam("computer_guid").AsString();
    auto& computers = account.computers;
    if (std::find(computers.begin(), computers.end(), guid) == computers.end()) {
      if (static_cast<int>(computers.size()) >= account.computerLimit) {
        answer.AddParam(TCSParam("guid_use_count", static_cast<int>(computers.size())));
        answer.AddParam(TCSParam("guid_use_count_max", account.computerLimit));
        // Refused before the GUID is stored, and the answer carries the current and maximum
        // counts.
        return kTooManyComputers;
      }
      computers.push_back(guid);
    }
  }
  // Starts from the stored personal columns and overrides those the account keeps separately,
  // coding text fields back into wire form.
  TPeerRow custdata = account.personal;
  custdata["email_address"] = Coded(account.email);
  custdata["customer_id"] = std::to_string(account.customerId);
  custdata["bill_address_nick_name"] = Coded(account.billAddressNickName);
  custdata["cell_phone_confirmed"] = account.cellPhoneConfirmed ? "1" : "0";
  // Accounts without a reseller id report reseller 0.
  if (!custdata.count("reseller_id")) custdata["reseller_id"] = "0";
  answer.AddParam(PeerTable("custdata", kCustdataColumns, {custdata}));
  answer.AddParam(TCSParam("credits", PeerBalance(store, account.customerId)));
  answer.AddParam(TCSParam("welcome_credit_code_sent", false));
  answer.AddParam(TCSParam("welcome_credit_code_sent_to", ""));
  answer.AddParam(TCSParam("welcome_credit_code_redeemed", false));
  PeerAddAllowance(answer, PeerSmsService(store).Account(account.customerId));
  answer.AddParam(PeerTable("addresses", kAddressColumns, account.addresses));
  std::vector<TPeerRow> names;
  for (const TPeerRow& p : account.payments) names.push_back(p);
  // Full payment rows are copied, but only the nick name, payment type and card type columns are
  // listed for this table; GET_PAYMENT is the command that returns all payment columns.
  answer.AddParam(PeerTable("payment", {"nick_name", "payment_type", "cc_type"}, names));
  if (partner) {
    answer.AddParam(TCSParam("guid_use_count", static_cast<int>(account.computers.size())));
    answer.AddParam(TCSParam("guid_use_count_max", account.computerLimit));
  }
  return TPeerStore::ResultOk;
}

// Drops every row whose nick name equals that of any row in the request's table; nothing happens
// when the parameter is absent.
void RemoveByNickName(std::vector<TPeerRow>& rows, const TCSDataString& request, const char* param) {
  if (!request.HasParam(param)) return;
  for (const TPeerRow& gone : PeerRows(request.GetParam(param)))
    std::erase_if(rows, [&](const TPeerRow& row) { return row.at("nick_name") == gone.at("nick_name"); });
}

void AddRows(std::vector<TPeerRow>& rows, const TCSDataString& request, const char* param) {
  if (!request.HasParam(param)) return;
  for (const TPeerRow& row : PeerRows(request.GetParam(param))) rows.push_back(row);
}

// Whether a row of the request's table carries a nick name that one of the rows has.
bool NickNameTaken(const std::vector<TPeerRow>& rows, const TCSDataString& request, const char* param) {
  if (!request.HasParam(param)) return false;
  for (const TPeerRow& added : PeerRows(request.GetParam(param)))
    for (const TPeerRow& row : rows)
      if (row.at("nick_name") == added.at("nick_name")) return true;
  return false;
}

// Works on a copy: a refused change leaves the account as it was.
int ChangeCustomer(TPeerStore& store, const TCSDataString& request, TCSDataString&) {
  TPeerAccount& account = LoggedOn(store, request);
  // changed is written back only at the end, so every early return leaves the stored account
  // untouched.
  TPeerAccount changed = account;
  if (request.HasParam("custdata")) {
    const std::vector<TPeerRow> rows = PeerRows(request.GetParam("custdata"));
    if (rows.size() != 1) return TPeerStore::ResultFailed;
    if (rows[0].count("email_address")) {
      // The new email may belong to this same account, but not to another one.
      const TPeerAccount* owner = store.FindByEmail(Text(rows[0].at("email_address")));
      if (owner && owner->customerId != account.customerId) return kAccountExists;
    }
    TakePersonalData(changed, rows[0]);
    // A new cell number has to be confirmed again before it may send.
    if (changed.personal["cell_phone"] != account.personal["cell_phone"]) changed.cellPhoneConfirmed = false;
  }
  // Deletions run before the duplicate check, so a request may delete a nick name and add it again
  // in one change.
  RemoveByNickName(changed.addresses, request, "deladdresses");
  if (NickNameTaken(changed.addresses, request, "newaddresses")) return kAddressNameExists;
  AddRows(changed.addresses, request, "newaddresses");
  RemoveByNickName(changed.payments, request, "delpayment");
  if (NickNameTaken(changed.payments, request, "newpayment")) return kPaymentNameExists;
  AddRows(changed.payments, request, "newpayment");
  // The billing nick name is replaced on every change, whatever the request contains.
  changed.billAddressNickName = request.GetParam("bill_address_nick_name").AsString();
  account = changed;
  return TPeerStore::ResultOk;
}

int GetPayment(TPeerStore& store, const TCSDataString& request, TCSDataString& answer) {
  TPeerAccount& account = LoggedOn(store, request);
  std::vector<TPeerRow> found;
  // Results follow the request's order; a nick name asked for twice is returned twice, and unknown
  // names are skipped.
  for (const TPeerRow& wanted : PeerRows(request.GetParam("payment")))
    for (const TPeerRow& row : account.payments)
      if (row.at("nick_name") == wanted.at("nick_name")) found.push_back(row);
  answer.AddParam(PeerTable("payment", kPaymentColumns, found));
  return TPeerStore::ResultOk;
}

int ConfirmRegistration(TPeerStore& store, const TCSDataString& request, TCSDataString&) {
  TPeerAccount* account = store.FindById(request.GetParam("customer_id").AsInteger());
  // An account without a conf code can never be confirmed, even by an empty conf_code.
  if (!account || account->confCode.empty() || account->confCode != request.GetParam("conf_code").AsString())
    return TPeerStore::ResultFailed;
  account->confirmed = true;
  return TPeerStore::ResultOk;
}

int SendConfCode(TPeerStore& store, const TCSDataString& request, TCSDataString&) {
  const TPeerAccount* account = store.FindByEmail(request.GetParam("email_address").AsString());
  // Answers ResultOk whether or not the email is known; the code is mailed only for a known
  // account and when the callback is set.
  if (account && store.OnCodeMailed) store.OnCodeMailed(account->email, account->confCode);
  return TPeerStore::ResultOk;
}

// Only checks that the email belongs to an account; nothing is sent here.
int SendPassword(TPeerStore& store, const TCSDataString& request, TCSDataString&) {
  return store.FindByEmail(request.GetParam("email_address").AsString()) ? TPeerStore::ResultOk
                                                                          : TPeerStore::ResultFailed;
}

int ConfirmCellPhone(TPeerStore& store, const TCSDataString& request, TCSDataString& answer) {
  TPeerAccount& account = LoggedOn(store, request);
  const int step = request.GetParam("step").AsInteger();
  const std::string cellPhone = request.GetParam("cell_phone").AsString();
  // Step 1 stores the store's next code and reports it through the optional callback; any other
  // step checks the code given.
  if (step == 1) {
    account.cellPhoneCode = store.NextCellPhoneCode;
    if (store.OnCellPhoneCodeSent) store.OnCellPhoneCodeSent(cellPhone, account.cellPhoneCode);
  } else {
    // Refused when no code was issued yet; the stored code stays set after a successful check.
    if (account.cellPhoneCode.empty() || request.GetParam("conf_code").AsString() != account.cellPhoneCode)
      return kWrongCode;
    account.cellPhoneConfirmed = true;
    // The confirmed number is the one from this request, which replaces the stored cell phone.
    account.personal["cell_phone"] = Coded(cellPhone);
  }
  // Both steps answer with the current balance.
  answer.AddParam(TCSParam("credits", PeerBalance(store, account.customerId)));
  return TPeerStore::ResultOk;
}

int ValidateCity(TPeerStore& store, const TCSDataString& request, TCSDataString& answer) {
  const std::string postalCode = request.GetParam("postal_code").AsString();
  const std::string cityName = request.GetParam("city_name").AsString();
  std::vector<TPeerRow> candidates;
  for (const TPeerCity& city : store.Cities) {
    // An exact pair returns at once without a cities table, discarding candidates gathered so far.
    if (city.postalCode == postalCode && city.cityName == cityName) return TPeerStore::ResultOk;
    // A row matching only the postal code or only the city name becomes a candidate; the table may
    // be empty, yet kCityCandidates is still returned.
    if (city.postalCode == postalCode || city.cityName == cityName)
      candidates.push_back({{"postal_code", Coded(city.postalCode)},
                            {"city_name", Coded(city.cityName)},
                            {"state", Coded(city.state)}});
  }
  answer.AddParam(PeerTable("cities", {"postal_code", "city_name", "state"}, candidates));
  return kCityCandidates;
}

int GetLatestVersion(TPeerStore& store, const TCSDataString&, TCSDataString& answer) {
  std::vector<TPeerRow> rows;
  // One row per stored update instruction, in the store's order, both values coded for the wire.
  for (const auto& [command, params] : store.UpdateInstructions)
    rows.push_back({{"command", Coded(command)},
                    {"params", Coded(params)}});
  answer.AddParam(PeerTable("update", {"command", "params"}, rows));
  return TPeerStore::ResultOk;
}

}  // namespace

// Binds each command name to its handler; SEND_PASSWORD alone is registered with
// SetHandlerWithoutLogOn, every other command with SetHandler.
void RegisterAccountCommands(TPeerStore& store) {
  store.SetHandler("ADD_CUSTOMER", AddCustomer);
  store.SetHandler("GET_CUSTOMER", GetCustomer);
  store.SetHandler("CHANGE_CUSTOMER", ChangeCustomer);
  store.SetHandler("GET_PAYMENT", GetPayment);
  store.SetHandler("CONFIRM_REGISTRATION", ConfirmRegistration);
  store.SetHandler("SEND_CONF_CODE", SendConfCode);
  store.SetHandlerWithoutLogOn("SEND_PASSWORD", SendPassword);
  store.SetHandler("CONFIRM_CELL_PHONE", ConfirmCellPhone);
  store.SetHandler("VALIDATE_CITY", ValidateCity);
  store.SetHandler("GET_LATEST_VERSION", GetLatestVersion);
}
