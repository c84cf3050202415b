/*
 * Builds the GET_0190_NUMBERS request from the command, the SMS module's payment option and the
 * log-on data, and reads the answer's "0190credits" table into the SMS module's premium numbers
 * for 5 and 20 euros. On result 91 it instead passes the answer's "payment_options" to the
 * settings. Every result is reported.
 */
#include "transactions/comtaskget0190numbers.h"

#include <string>

#include "data/datamodulesms.h"
#include "foundation/appparam.h"
#include "protocol/cstable.h"
#include "transactions/kvcommands.h"

namespace {
// Result code whose answer carries the currently accepted options in "payment_options".
constexpr int kOptionRefused = 91;
}

TComTaskGet0190Numbers::TComTaskGet0190Numbers(int taskId) : TComTaskKv(taskId, 0, 0, -1) {}

void TComTaskGet0190Numbers::FillRequest(TCSDataString& request) {
  SetCommand(request, KvCommands::Get0190Numbers.Name, KvCommands::Get0190Numbers.Version);
  // The service reads the option before the log-on data.
  request.AddParam(TCSParam("payment_option", std::string_view(DataModuleSMS->PaymentOption)));
  AddLoginParams(request);
}

void TComTaskGet0190Numbers::HandleResponse(TCSDataString& answer) {
  const int result = answer.GetParam("rslt").AsInteger();
  if (result == 0) {
    TCSTable table = answer.GetParam("0190credits").AsTable();
    std::string number5, number20;
    bool has5 = false, has20 = false;
    // The cursor starts at the first row and moves with r, so RowCount rows are visited once each.
    table.First();
    for (int r = 0; r < table.RowCount(); ++r, table.Next()) {
      const std::string type = table.GetCellByName("type").AsString();
      // A later row of the same type wins.
      if (type == "<0190-5E>") {
        number5 = table.GetCellByName("number").AsString();
        has5 = true;
      } else if (type == "<0190-20E>") {
        number20 = table.GetCellByName("number").AsString();
        has20 = true;
      }
    }
    // A number is written only when its type appeared. An answer without a 20-euro row keeps the
    // stored PremiumNumber20E, and rows of any other type change nothing.
    if (has5) DataModuleSMS->PremiumNumber5E = number5;
    if (has20) DataModuleSMS->PremiumNumber20E = number20;
    CheckLatestVersion(answer);
  } else if (result == kOptionRefused) {
    AppParam->SetValidPaymentOptions(answer.GetParam("payment_options").AsString());
  }
  Report(result);
}
