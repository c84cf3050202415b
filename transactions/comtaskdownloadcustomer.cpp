/*
 * Logs a member on and copies the downloaded account into the local profile. HandleResponse first
 * reads every value into a TAccount through ReadAccount, so the profile is written only after the
 * whole answer has been read. WriteAccount then sets the customer fields, replaces the address and
 * payment tables and saves. When the account's address differs from the typed one,
 * ReconcileAddress decides between writing the account (2) and only taking its address (21). The
 * PC use counts and the non-partner flag are then set according to the result.
 */
#include "transactions/comtaskdownloadcustomer.h"

#include <vector>

#include "data/datamodulecust.h"
#include "data/datamoduleutil.h"
#include "foundation/computerguid.h"
#include "foundation/datacollectionreseller.h"
#include "platform/fieldvalue.h"
#include "protocol/cstable.h"
#include "transactions/kvcommands.h"

namespace {

// Results this file sets (2, 21) or reacts to (11 bad log-on, 22 too many computers). Both 2 and
// 21 replace a 0 from the service.
constexpr int kDifferentAddress = 2;
constexpr int kAddressOfOtherProfile = 21;
constexpr int kBadLogin = 11;
constexpr int kTooManyComputers = 22;

// "custdata" cells written as text, in the order they are written.
constexpr const char* kTextCells[][2] = {
    {"reseller_customer_id", "RESELLER_CUSTOMER_ID"}, {"gender", "GENDER"},
    {"first_name", "FIRST_NAME"},                     {"last_name", "LAST_NAME"},
    {"home_phone", "HOME_PHONE"},                     {"work_phone", "WORK_PHONE"},
    {"cell_phone", "CELL_PHONE"}};
// The text cells come in three groups, which are read and written before, between and after the
// non-text cells cell_phone_confirmed and birthdate.
constexpr const char* kTextCellsAfterConfirmed[][2] = {{"fax", "FAX"}};
constexpr const char* kTextCellsAfterBirthdate[][2] = {{"home_country_code", "HOME_COUNTRY_CODE"},
                                                       {"home_phone_code", "HOME_PHONE_CODE"},
                                                       {"language_code", "LANGUAGE_CODE"},
                                                       {"bill_address_nick_name", "BILL_ADDRESS_NICK_NAME"}};
// Wire column and field name pairs for the two tables; every column is copied as text.
constexpr const char* kAddressColumns[][2] = {{"nick_name", "NICK_NAME"},     {"address1", "ADDRESS1"},
                                              {"address2", "ADDRESS2"},       {"city", "CITY"},
                                              {"state", "STATE"},             {"postal_code", "POSTAL_CODE"},
                                              {"country_code", "COUNTRY_CODE"}};
constexpr const char* kPaymentColumns[][2] = {
    {"nick_name", "NICK_NAME"}, {"payment_type", "PAYMENT_TYPE"}, {"cc_type", "CC_TYPE"}};

using TTextRow = std::vector<std::string>;

// The whole account as read from the answer, before anything local is touched.
struct TAccount {
  std::string email;
  int customerId = 0;
  int resellerId = 0;
  std::vector<std::string> text, textAfterConfirmed, textAfterBirthdate;
  bool cellPhoneConfirmed = false;
  TDateTime birthdate = 0;
  TDateTime registerDate = 0;
  int credits = 0;
  bool welcomeSent = false;
  std::string welcomeSentTo;
  bool welcomeRedeemed = false;
  int freeCount = 0, freePeriod = 0, haveFree = 0, maxLength = 0;
  std::vector<TTextRow> addresses, payments;
};

// Reads the named cells of the table's current row in array order, so entry i pairs with
// cells[i][1] when WriteFields writes them back.
template <std::size_t N>
std::vector<std::string> ReadCells(TCSTable& row, const char* const (&cells)[N][2]) {
  std::vector<std::string> values;
  for (const auto& cell : cells) values.push_back(row.GetCellByName(cell[0]).AsString());
  return values;
}

template <std::size_t N>
std::vector<TTextRow> ReadRows(const TCSDataString& answer, const char* name, const char* const (&columns)[N][2]) {
  TCSTable table = answer.GetParam(name).AsTable();
  std::vector<TTextRow> rows;
  table.First();
  for (int r = 0; r < table.RowCount(); ++r, table.Next()) rows.push_back(ReadCells(table, columns));
  return rows;
}

// values must hold at least N entries; position i goes to field cells[i][1].
template <std::size_t N>
void WriteFields(TClientDataSet& data, const char* const (&cells)[N][2], const std::vector<std::string>& values) {
  for (std::size_t i = 0; i < N; ++i) data.FieldByName(cells[i][1])->SetAsString(values[i]);
}

// Deletes every local record, then appends one per row. Numbered records get ADDRESS_ID from 0
// upward; for example, three addresses get 0, 1 and 2.
template <std::size_t N>
void ReplaceRecords(TClientDataSet& data, const char* const (&columns)[N][2], const std::vector<TTextRow>& rows,
                    bool numbered) {
  EmptyDataSet(data);
  int id = 0;
  for (const TTextRow& row : rows) {
    data.Append();
    if (numbered) data.FieldByName("ADDRESS_ID")->SetAsInteger(id++);
    WriteFields(data, columns, row);
    data.Post();
  }
}

// Only the first row of custdata is read.
TAccount ReadAccount(const TCSDataString& answer) {
  TAccount a;
  TCSTable custdata = answer.GetParam("custdata").AsTable();
  custdata.First();
  a.email = custdata.GetCellByName("email_address").AsString();
  a.customerId = custdata.GetCellByName("customer_id").AsInteger();
  a.resellerId = custdata.GetCellByName("reseller_id").AsInteger();
  a.text = ReadCells(custdata, kTextCells);
  a.cellPhoneConfirmed = custdata.GetCellByName("cell_phone_confirmed").AsBool();
  a.textAfterConfirmed = ReadCells(custdata, kTextCellsAfterConfirmed);
  a.birthdate = custdata.GetCellByName("birthdate").AsDateTime();
  a.textAfterBirthdate = ReadCells(custdata, kTextCellsAfterBirthdate);
  a.registerDate = custdata.GetCellByName("register_date").AsDateTime();
  a.credits = answer.GetParam("credits").AsInteger();
  a.welcomeSent = answer.GetParam("welcome_credit_code_sent").AsBool();
  a.welcomeSentTo = answer.GetParam("welcome_credit_code_sent_to").AsString();
  a.welcomeRedeemed = answer.GetParam("welcome_credit_code_redeemed").AsBool();
  a.freeCount = answer.GetParam("free_count").AsInteger();
  a.freePeriod = answer.GetParam("free_period").AsInteger();
  a.haveFree = answer.GetParam("have_free").AsInteger();
  a.maxLength = answer.GetParam("max_length").AsInteger();
  a.addresses = ReadRows(answer, "addresses", kAddressColumns);
  a.payments = ReadRows(answer, "payment", kPaymentColumns);
  return a;
}

// Writes into the current customer record, which must be in insert or edit state. The password is
// the one typed for the log-on, not a value from the answer.
void WriteAccount(TDataModuleCust& cust, const TAccount& a) {
  TClientDataSet& c = cust.CDSCustomer;
  c.FieldByName("EMAIL_ADDRESS")->SetAsString(a.email);
  c.FieldByName("CUSTOMER_ID")->SetAsInteger(a.customerId);
  c.FieldByName("RESELLER_ID")->SetAsInteger(a.resellerId);
  c.FieldByName("PASSWORD")->SetAsString(cust.LoginPassword);
  WriteFields(c, kTextCells, a.text);
  c.FieldByName("CELL_PHONE_CONFIRMED")->SetAsBoolean(a.cellPhoneConfirmed);
  WriteFields(c, kTextCellsAfterConfirmed, a.textAfterConfirmed);
  c.FieldByName("BIRTHDATE")->SetAsDateTime(a.birthdate);
  WriteFields(c, kTextCellsAfterBirthdate, a.textAfterBirthdate);
  c.FieldByName("CREDITS")->SetAsInteger(a.credits);
  c.FieldByName("WELCOME_CREDIT_CODE_SENT")->SetAsBoolean(a.welcomeSent);
  c.FieldByName("WELCOME_CREDIT_CODE_SENT_TO")->SetAsString(a.welcomeSentTo);
  c.FieldByName("WELCOME_CREDIT_CODE_REDEEMED")->SetAsBoolean(a.welcomeRedeemed);
  c.FieldByName("REGISTER_DATE")->SetAsDateTime(a.registerDate);
  // The customer record is posted before the other tables are replaced.
  c.Post();
  cust.SetFreeSmsAllowance(a.freeCount, a.freePeriod, a.haveFree, a.maxLength);
  ReplaceRecords(cust.CDSCustAddr, kAddressColumns, a.addresses, true);
  ReplaceRecords(cust.CDSPaymentInfoNickNames, kPaymentColumns, a.payments, false);
  // A second Post happens only when a later step left the record editable again.
  if (c.State() == dsEdit || c.State() == dsInsert) c.Post();
  cust.SaveCustomer();
}

// The account's address differs from the one typed: 21 when another profile holds it (the
// pending record then only takes the address), else 2.
int ReconcileAddress(TDataModuleCust& cust, const std::string& accountEmail) {
  TClientDataSet& c = cust.CDSCustomer;
  c.Post();
  const int recNo = c.RecNo();
  const bool held = c.Locate("EMAIL_ADDRESS", Variant(accountEmail), loCaseInsensitive);
  c.SetRecNo(recNo);
  c.Edit();
  if (held) {
    c.FieldByName("EMAIL_ADDRESS")->SetAsString(accountEmail);
    return kAddressOfOtherProfile;
  }
  return kDifferentAddress;
}

}  // namespace

TComTaskDownloadCustomer::TComTaskDownloadCustomer(int taskId) : TComTaskKv(taskId, 0, 0, -1) {}

void TComTaskDownloadCustomer::FillRequest(TCSDataString& request) {
  SetCommand(request, KvCommands::DownloadCustomer.Name, KvCommands::DownloadCustomer.Version);
  AddLoginParamsFrom(request, DataModuleCust->LoginEmail, DataModuleCust->LoginPassword);
  if (DataCollectionReseller && DataCollectionReseller->PartnerEdition) {
    request.AddParam(TCSParam("pexa", 1));
    request.AddParam(TCSParam("computer_guid", std::string_view(GetComputerGuid())));
  }
}

void TComTaskDownloadCustomer::HandleResponse(TCSDataString& answer) {
  TDataModuleCust& cust = *DataModuleCust;
  int result = answer.GetParam("rslt").AsInteger();
  // Everything is read and converted before the profile is touched: a bad answer changes
  // nothing.
  TAccount account;
  if (result == 0) account = ReadAccount(answer);
  // The use counts are -1 when the answer has none.
  const bool hasCounts = answer.HasParam("guid_use_count");
  const int useCount = hasCounts ? answer.GetParam("guid_use_count").AsInteger() : -1;
  const int useCountMax = hasCounts ? answer.GetParam("guid_use_count_max").AsInteger() : -1;
  if (result == 0) {
    // The comparison ignores case: addresses that differ only in letter case count as the same and
    // leave the result at 0.
    if (LowerCase1252(account.email) != LowerCase1252(cust.LoginEmail))
      result = ReconcileAddress(cust, account.email);
    // For 2 the account is written under its own address; for 21 only the pending record's address
    // changed. The version check runs for 0, 2 and 21.
    if (result != kAddressOfOtherProfile) WriteAccount(cust, account);
    CheckLatestVersion(answer);
  }
  if (result == 0 || result == kTooManyComputers) {
    cust.GuidUseCount = useCount;
    cust.GuidUseCountMax = useCountMax;
  }
  // The flag is cleared on every other result, and on 11 when the answer has no non_pexa.
  cust.NonPexaAccount = result == kBadLogin && answer.HasParam("non_pexa");
  Report(result);
}
