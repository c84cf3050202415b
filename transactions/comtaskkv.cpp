/*
 * Holds the shared request and answer helpers for the service commands. SetCommand fills the name,
 * version and program version, and AddLoginParams adds the customer's e-mail and password. Other
 * helpers turn one value, or the fields of a dataset, into a table parameter. The default answer
 * handler, like the subclasses, passes "latest_version" to the settings only on result 0 and
 * reports every result.
 */
#include "transactions/comtaskkv.h"

#include "data/datamodulecust.h"
#include "foundation/appparam.h"
#include "foundation/messagetable.h"
#include "protocol/cstable.h"

namespace {

// A table parameter from the fields of a dataset: all records from the first, or only the
// current one (none when the dataset is at its end).
void AddDataSetParam(TCSDataString& request, const std::string& name, TClientDataSet& data, bool all,
                     const std::vector<std::pair<const char*, const char*>>& columns) {
  // Column names come from the first element of each pair (the wire name). Cells are read from the
  // dataset field named by the second.
  TCSTable table;
  table.SetColumnCount(static_cast<int>(columns.size()));
  for (std::size_t c = 0; c < columns.size(); ++c) table.GetColumnName(static_cast<int>(c)) = columns[c].first;
  // Appends a row and fills every cell, as a string, from the dataset's current record.
  auto addRow = [&] {
    table.AddRow();
    for (std::size_t c = 0; c < columns.size(); ++c)
      table.GetCell(static_cast<int>(c)).SetString(data.FieldByName(columns[c].second)->AsString());
  };
  // An inactive dataset still yields a table with its columns but no rows.
  if (data.Active()) {
    if (all) {
      // Walks from the first record, leaving the dataset's cursor at its end afterwards.
      for (data.First(); !data.Eof(); data.Next()) addRow();
    } else if (!data.Eof() && !data.IsEmpty()) {
      addRow();
    }
  }
  TCSParam param(name);
  param.SetTable(table);
  request.AddParam(param);
}

}  // namespace

TComTaskKv::TComTaskKv(int taskId, int retryMode, int flag, int tag) : TComTask(taskId, retryMode, flag, tag) {}

// Used by commands whose answer carries only a result. A non-zero result skips the version note
// but is still reported.
void TComTaskKv::HandleResponse(TCSDataString& answer) {
  const int result = answer.GetParam("rslt").AsInteger();
  if (result == 0) CheckLatestVersion(answer);
  Report(result);
}

void TComTaskKv::SetCommand(TCSDataString& request, const std::string& command, const std::string& version) {
  request.Name = command;
  request.Ver = version;
  // This is the same message 50001 that GET_LATEST_VERSION compares as the running version.
  request.ProgVer = LoadStr(50001);
}

void TComTaskKv::AddLoginParams(TCSDataString& request) {
  TClientDataSet& customer = DataModuleCust->CDSCustomer;
  // Taken from the current record of the customer dataset.
  AddLoginParamsFrom(request, customer.FieldByName("EMAIL_ADDRESS")->AsString(),
                     customer.FieldByName("PASSWORD")->AsString());
}

void TComTaskKv::AddLoginParamsFrom(TCSDataString& request, const std::string& email, const std::string& password) {
  request.AddParam(TCSParam("email_address", std::string_view(email)));
  request.AddParam(TCSParam("password", std::string_view(password)));
}

void TComTaskKv::AddTableParam(TCSDataString& request, const std::string& name, const std::string& column,
                               const std::string& value) {
  TCSTable table;
  table.SetColumnCount(1);
  table.GetColumnName(0) = column;
  table.AddRow();
  table.GetCell(0).SetString(value);
  TCSParam param(name);
  param.SetTable(table);
  request.AddParam(param);
}

void TComTaskKv::AddAddressesParam(TCSDataString& request, const std::string& name, bool all) {
  // The nine address fields of the customer's address dataset, under their wire names.
  AddDataSetParam(request, name, DataModuleCust->CDSCustAddr, all,
                  {{"nick_name", "NICK_NAME"},
                   {"address1", "ADDRESS1"},
                   {"address2", "ADDRESS2"},
                   {"city", "CITY"},
                   {"state", "STATE"},
                   {"postal_code", "POSTAL_CODE"},
                   {"country_code", "COUNTRY_CODE"},
                   {"norm_city_name", "NORM_CITY_NAME"},
                   {"norm_quarter_name", "NORM_QUARTER_NAME"}});
}

const TComTaskKv::TColumns& TComTaskKv::PaymentInfoColumns() {
  // Built once on the first call and returned by reference to every caller.
  static const TColumns columns = {{"nick_name", "NICK_NAME"},
                                   {"payment_type", "PAYMENT_TYPE"},
                                   {"cc_type", "CC_TYPE"},
                                   {"cc_name_on_card", "CC_NAME_ON_CARD"},
                                   {"cc_number", "CC_NUMBER"},
                                   {"cc_exp_month", "CC_EXP_MONTH"},
                                   {"cc_exp_year", "CC_EXP_YEAR"},
                                   {"bez_account_owner", "BEZ_ACCOUNT_OWNER"},
                                   {"bez_account_number", "BEZ_ACCOUNT_NUMBER"},
                                   {"bez_routing_number", "BEZ_ROUTING_NUMBER"},
                                   {"bez_bank_name", "BEZ_BANK_NAME"}};
  return columns;
}

void TComTaskKv::AddPaymentInfoParam(TCSDataString& request, const std::string& name, bool all) {
  // Read from the temporary payment-info dataset, not the saved one.
  AddDataSetParam(request, name, DataModuleCust->CDSPaymentInfoTemp, all, PaymentInfoColumns());
}

void TComTaskKv::CheckLatestVersion(TCSDataString& answer) {
  // When the parameter is absent, the settings' latest version stays as it was.
  if (answer.HasParam("latest_version")) AppParam->SetLatestVersion(answer.GetParam("latest_version").AsString());
}
