/*
 * Fetches one payment method's full data and replaces the rows of CDSPaymentInfoTemp with it. On
 * success the payment table is first read into text rows, with each integer field checked by
 * StrToInt; only then is the local table emptied and refilled.
 */
#include "transactions/comtaskdownloadpayment.h"

#include <vector>

#include "data/datamodulecust.h"
#include "data/datamoduleutil.h"
#include "platform/numberformat.h"
#include "protocol/cstable.h"
#include "transactions/kvcommands.h"

TComTaskDownloadPayment::TComTaskDownloadPayment(int taskId) : TComTaskKv(taskId, 0, 0, -1) {}

void TComTaskDownloadPayment::FillRequest(TCSDataString& request) {
  SetCommand(request, KvCommands::DownloadPayment.Name, KvCommands::DownloadPayment.Version);
  AddLoginParams(request);
  AddTableParam(request, "payment", "nick_name", DataModuleCust->EditedPaymentNickName);
}

void TComTaskDownloadPayment::HandleResponse(TCSDataString& answer) {
  const int result = answer.GetParam("rslt").AsInteger();
  if (result == 0) {
    TClientDataSet& temp = DataModuleCust->CDSPaymentInfoTemp;
    // Read and converted first: a bad row leaves the table as it was.
    TCSTable table = answer.GetParam("payment").AsTable();
    std::vector<std::vector<std::string>> rows;
    table.First();
    for (int r = 0; r < table.RowCount(); ++r, table.Next()) {
      std::vector<std::string>& row = rows.emplace_back();
      // PaymentInfoColumns pairs wire cell names with field names, and its order fixes the
      // positions within each row.
      for (const auto& [wire, field] : PaymentInfoColumns()) {
        row.push_back(table.GetCellByName(wire).AsString());
        // The expiry fields are integers: a text they cannot take fails here, not half-way.
        if (temp.FieldByName(field)->DataType() == ftInteger && !row.back().empty()) StrToInt(row.back());
      }
    }
    EmptyDataSet(temp);
    for (const auto& row : rows) {
      temp.Append();
      // Position i of a row was read from entry i of the same list, so it goes back to that
      // entry's field.
      for (std::size_t i = 0; i < row.size(); ++i) temp.FieldByName(PaymentInfoColumns()[i].second)->SetAsString(row[i]);
      temp.Post();
    }
    CheckLatestVersion(answer);
  }
  Report(result);
}
