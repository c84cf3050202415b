/*
 * Builds one account change for the service; the subcode fixed at construction picks what goes in.
 * Subcode 1 logs on with the old e-mail and password and sends the personal fields as a one-row
 * table. The address and payment subcodes send a deletion by nick name, a new record, or both. No
 * answer handling is added here.
 */
#include "transactions/comtaskchangecustomer.h"

#include "data/datamodulecust.h"
#include "protocol/cstable.h"
#include "transactions/kvcommands.h"

namespace {

// Pairs of wire column name and customer field name. The table's columns and its cells both follow
// this order, so a pair added here is sent at its own position.
constexpr const char* kPersonalColumns[][2] = {
    {"email_address", "EMAIL_ADDRESS"}, {"password", "PASSWORD"},     {"first_name", "FIRST_NAME"},
    {"last_name", "LAST_NAME"},         {"home_phone", "HOME_PHONE"}, {"work_phone", "WORK_PHONE"},
    {"cell_phone", "CELL_PHONE"},       {"fax", "FAX"},               {"birthdate", "BIRTHDATE"},
    {"language_code", "LANGUAGE_CODE"}, {"home_phone_code", "HOME_PHONE_CODE"}};

void AddPersonalData(TCSDataString& request, TClientDataSet& customer) {
  TCSTable table;
  table.SetColumnCount(static_cast<int>(std::size(kPersonalColumns)));
  for (int i = 0; i < table.ColumnCount(); ++i) table.GetColumnName(i) = kPersonalColumns[i][0];
  table.AddRow();
  for (int i = 0; i < table.ColumnCount(); ++i) {
    TField* field = customer.FieldByName(kPersonalColumns[i][1]);
    // Date-time fields go as date-time cells, every other field as its text.
    if (field->DataType() == ftDateTime)
      table.GetCell(i).SetDateTime(field->AsDateTime());
    else
      table.GetCell(i).SetString(field->AsString());
  }
  TCSParam param("custdata");
  param.SetTable(table);
  request.AddParam(param);
}

}  // namespace

TComTaskChangeCustomer::TComTaskChangeCustomer(int taskId, int subCode)
    : TComTaskKv(taskId, 0, 0, -1), SubCode(subCode) {}

void TComTaskChangeCustomer::FillRequest(TCSDataString& request) {
  SetCommand(request, KvCommands::ChangeCustomer.Name, KvCommands::ChangeCustomer.Version);
  TDataModuleCust& cust = *DataModuleCust;
  if (SubCode == 1)
    AddLoginParamsFrom(request, cust.OldEmail, cust.OldPassword);
  else
    AddLoginParams(request);
  switch (SubCode) {
    case 1:
      AddPersonalData(request, cust.CDSCustomer);
      break;
    case 11:
      AddTableParam(request, "deladdresses", "nick_name", cust.EditedAddressNickName);
      AddAddressesParam(request, "newaddresses", false);
      break;
    case 12:
      AddAddressesParam(request, "newaddresses", false);
      break;
    case 13:
      AddTableParam(request, "deladdresses", "nick_name", cust.DeletedAddressNickName);
      break;
    case 21:
      AddTableParam(request, "delpayment", "nick_name", cust.EditedPaymentNickName);
      AddPaymentInfoParam(request, "newpayment", false);
      break;
    case 22:
      AddPaymentInfoParam(request, "newpayment", false);
      break;
    case 23:
      AddTableParam(request, "delpayment", "nick_name", cust.DeletedPaymentNickName);
      break;
    // Any other subcode sends only the log-on data and the bill address nick name.
    default:
      break;
  }
  request.AddParam(TCSParam("bill_address_nick_name",
                            std::string_view(cust.CDSCustomer.FieldByName("BILL_ADDRESS_NICK_NAME")->AsString())));
}
