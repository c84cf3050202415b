/*
 * Sends a credit purchase and applies its answer. FillRequest adds the log-on data and the payment
 * option held in the SMS module, then only the fields that option needs; an option that matches
 * none of the three branches is sent alone. HandleResponse reads every value the result calls for
 * into locals and only then stores them: the balance and a version check on success, the accepted
 * payment options, and, for a mobile payment, the authorization or the refusal details in the data
 * collection. It reports the result last.
 */
#include "transactions/comtaskbuycredits.h"

#include <optional>
#include <string>

#include "data/datamodulesms.h"
#include "foundation/appparam.h"
#include "foundation/datacollection.h"
#include "transactions/comtaskgetsmscredits.h"
#include "transactions/kvcommands.h"

namespace {

// Results of the service that carry extra data: 91 comes with the payment options the service
// still accepts, and 99 with the mobile-payment provider's error for a "<paybox>" purchase.
constexpr int kOptionRefused = 91;
constexpr int kPayboxRefused = 99;
constexpr char kPaybox[] = "<paybox>";

}  // namespace

TComTaskBuyCredits::TComTaskBuyCredits(int taskId) : TComTaskKv(taskId, 0, 0, -1) {}

void TComTaskBuyCredits::FillRequest(TCSDataString& request) {
  SetCommand(request, KvCommands::BuyCredits.Name, KvCommands::BuyCredits.Version);
  AddLoginParams(request);
  TDataModuleSMS& sms = *DataModuleSMS;
  const std::string& option = sms.PaymentOption;
  request.AddParam(TCSParam("payment_option", std::string_view(option)));
  // The welcome credits and every premium-rate option share the credit code. Premium-rate options
  // match by prefix, so "<0190-" followed by anything takes this branch.
  if (option == "<welcome>" || option.starts_with("<0190-")) {
    request.AddParam(TCSParam("credit_code", std::string_view(sms.CreditCode)));
  } else if (option == "<cc2>") {
    request.AddParam(TCSParam("cc_type", std::string_view(sms.CcType)));
    request.AddParam(TCSParam("cc_number", std::string_view(sms.CcNumber)));
    request.AddParam(TCSParam("cc_owner", std::string_view(sms.CcOwner)));
    request.AddParam(TCSParam("cc_exp_month", static_cast<int>(sms.CcExpMonth)));
    request.AddParam(TCSParam("cc_exp_year", static_cast<int>(sms.CcExpYear)));
    request.AddParam(TCSParam("credits", static_cast<int>(sms.BuyCreditsAmount)));
  } else if (option == kPaybox) {
    request.AddParam(TCSParam("paybox_number", std::string_view(sms.PayboxNumber)));
    request.AddParam(TCSParam("paybox_amount", static_cast<int>(sms.PayboxAmount)));
  }
}

void TComTaskBuyCredits::HandleResponse(TCSDataString& answer) {
  const int result = answer.GetParam("rslt").AsInteger();
  const bool paybox = DataModuleSMS->PaymentOption == kPaybox;
  // Everything is read before anything is written.
  std::optional<int> credits;
  std::optional<std::string> options;
  if (result == 0) credits = answer.GetParam("credits").AsInteger();
  // A refused option (91) still brings the options list, so the settings learn which options
  // remain.
  if (result == 0 || result == kOptionRefused) options = answer.GetParam("payment_options").AsString();
  std::string authorization, transaction, shortText, longText;
  int errorCode = 0;
  if (paybox && result == 0) {
    authorization = answer.GetParam("authorization_success_code").AsString();
    transaction = answer.GetParam("transaction_number").AsString();
  } else if (paybox && result == kPayboxRefused) {
    errorCode = answer.GetParam("paybox_error_code").AsInteger();
    shortText = answer.GetParam("short_error_text").AsString();
    longText = answer.GetParam("long_error_text").AsString();
  }

  if (credits) {
    TComTaskGetSMSCredits::StoreCredits(*credits);
    CheckLatestVersion(answer);
  }
  if (options) AppParam->SetValidPaymentOptions(*options);
  if (paybox && result == 0) {
    DataCollection->PayboxAuthorizationCode = authorization;
    DataCollection->PayboxTransactionNumber = transaction;
  } else if (paybox && result == kPayboxRefused) {
    DataCollection->PayboxErrorCode = errorCode;
    DataCollection->PayboxShortErrorText = shortText;
    DataCollection->PayboxLongErrorText = longText;
  }
  Report(result);
}
