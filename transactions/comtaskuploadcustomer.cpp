/*
 * Sends the customer record in ADD_CUSTOMER as a single-row, thirteen-column "custdata" table. On
 * result 0 it stores the returned customer id and free-SMS allowance in the record, calls
 * NotifyCustomerAdded and checks the latest-version data in the answer. Every result, success or
 * not, is then reported.
 */
#include "transactions/comtaskuploadcustomer.h"

#include "data/datamodulecust.h"
#include "foundation/datacollectionreseller.h"
#include "protocol/cstable.h"
#include "transactions/kvcommands.h"

namespace {

// Pairs of request column name and customer field for the nine text columns. Their order fixes the
// first nine columns and is shared by the header loop and the cell loop, so both stay in step.
constexpr const char* kTextColumns[][2] = {
    {"email_address", "EMAIL_ADDRESS"}, {"password", "PASSWORD"},     {"gender", "GENDER"},
    {"first_name", "FIRST_NAME"},       {"last_name", "LAST_NAME"},   {"home_phone", "HOME_PHONE"},
    {"work_phone", "WORK_PHONE"},       {"cell_phone", "CELL_PHONE"}, {"fax", "FAX"}};

}  // namespace

TComTaskUploadCustomer::TComTaskUploadCustomer(int taskId) : TComTaskKv(taskId, 0, 0, -1) {}

void TComTaskUploadCustomer::FillRequest(TCSDataString& request) {
  SetCommand(request, KvCommands::UploadCustomer.Name, KvCommands::UploadCustomer.Version);
  TClientDataSet& c = DataModuleCust->CDSCustomer;
  TCSTable table;
  // Thirteen is the nine text columns plus birthdate, home country, language and reseller id;
  // adding a column needs this count raised too.
  table.SetColumnCount(13);
  int column = 0;
  for (const auto& text : kTextColumns) table.GetColumnName(column++) = text[0];
  table.GetColumnName(column++) = "birthdate";
  table.GetColumnName(column++) = "home_country_code";
  table.GetColumnName(column++) = "language_code";
  table.GetColumnName(column++) = "reseller_id";
  table.AddRow();
  column = 0;
  for (const auto& text : kTextColumns) table.GetCell(column++).SetString(c.FieldByName(text[1])->AsString());
  table.GetCell(column++).SetDateTime(c.FieldByName("BIRTHDATE")->AsDateTime());
  table.GetCell(column++).SetString(c.FieldByName("HOME_COUNTRY_CODE")->AsString());
  table.GetCell(column++).SetString(c.FieldByName("LANGUAGE_CODE")->AsString());
  // Without a reseller collection, the reseller id goes out as 0.
  table.GetCell(column++).SetInteger(DataCollectionReseller ? DataCollectionReseller->ResellerId : 0);
  TCSParam param("custdata");
  param.SetTable(table);
  request.AddParam(param);
}

void TComTaskUploadCustomer::HandleResponse(TCSDataString& answer) {
  const int result = answer.GetParam("rslt").AsInteger();
  if (result == 0) {
    const int customerId = answer.GetParam("customer_id").AsInteger();
    const int freeCount = answer.GetParam("free_count").AsInteger();
    const int freePeriod = answer.GetParam("free_period").AsInteger();
    const int haveFree = answer.GetParam("have_free").AsInteger();
    const int maxLength = answer.GetParam("max_length").AsInteger();
    TClientDataSet& c = DataModuleCust->CDSCustomer;
    c.Edit();
    c.FieldByName("CUSTOMER_ID")->SetAsInteger(customerId);
    c.Post();
    DataModuleCust->SetFreeSmsAllowance(freeCount, freePeriod, haveFree, maxLength);
    DataModuleCust->NotifyCustomerAdded();
    CheckLatestVersion(answer);
  }
  Report(result);
}
