/*
 * Sends the log-on data and, on result 0, hands the answer's "payment_options" to the settings.
 */
#include "transactions/comtaskgetsmspaymentoptions.h"

#include "foundation/appparam.h"
#include "transactions/kvcommands.h"

TComTaskGetSMSPaymentOptions::TComTaskGetSMSPaymentOptions(int taskId) : TComTaskKv(taskId, 0, 0, -1) {}

void TComTaskGetSMSPaymentOptions::FillRequest(TCSDataString& request) {
  SetCommand(request, KvCommands::GetSMSPaymentOptions.Name, KvCommands::GetSMSPaymentOptions.Version);
  AddLoginParams(request);
}

void TComTaskGetSMSPaymentOptions::HandleResponse(TCSDataString& answer) {
  const int result = answer.GetParam("rslt").AsInteger();
  if (result == 0) {
    // Read directly rather than through PaymentOptionsOf, because the options are this command's
    // whole answer.
    AppParam->SetValidPaymentOptions(answer.GetParam("payment_options").AsString());
    CheckLatestVersion(answer);
  }
  Report(result);
}
