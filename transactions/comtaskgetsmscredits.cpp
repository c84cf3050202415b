/*
 * Asks for the account's balance. On result 0 it reads "credits" and the optional
 * "payment_options" before changing anything. It then posts and saves the credits through
 * StoreCredits and updates the payment options only when the answer names them. Both helpers are
 * static, so other tasks can reuse them.
 */
#include "transactions/comtaskgetsmscredits.h"

#include "data/datamodulecust.h"
#include "foundation/appparam.h"
#include "transactions/kvcommands.h"

TComTaskGetSMSCredits::TComTaskGetSMSCredits(int taskId) : TComTaskKv(taskId, 0, 0, -1) {}

void TComTaskGetSMSCredits::FillRequest(TCSDataString& request) {
  SetCommand(request, KvCommands::GetSMSCredits.Name, KvCommands::GetSMSCredits.Version);
  AddLoginParams(request);
}

void TComTaskGetSMSCredits::HandleResponse(TCSDataString& answer) {
  const int result = answer.GetParam("rslt").AsInteger();
  if (result == 0) {
    // Both values are read before StoreCredits, so an unreadable answer raises with the record
    // unchanged.
    const int credits = answer.GetParam("credits").AsInteger();
    const std::optional<std::string> options = PaymentOptionsOf(answer);
    StoreCredits(credits);
    if (options) AppParam->SetValidPaymentOptions(*options);
    CheckLatestVersion(answer);
  }
  Report(result);
}

void TComTaskGetSMSCredits::StoreCredits(int credits) {
  TClientDataSet& customer = DataModuleCust->CDSCustomer;
  customer.Edit();
  customer.FieldByName("CREDITS")->SetAsInteger(credits);
  customer.Post();
  DataModuleCust->SaveCustomer();
}

std::optional<std::string> TComTaskGetSMSCredits::PaymentOptionsOf(const TCSDataString& answer) {
  // Without the parameter the caller leaves the settings' options as they are. An empty string is
  // still passed on.
  if (!answer.HasParam("payment_options")) return std::nullopt;
  return answer.GetParam("payment_options").AsString();
}
