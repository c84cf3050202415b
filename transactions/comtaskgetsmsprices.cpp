/*
 * Sends the log-on data. On result 0 it reads the "discounts" table, the bank account, VAT, price
 * list, SMS price and optional payment options into locals. It then replaces and saves the
 * discount table and stores the remaining values in the settings. Any other result only reports.
 */
#include "transactions/comtaskgetsmsprices.h"

#include <optional>
#include <utility>
#include <vector>

#include "data/datamodulesms.h"
#include "data/datamoduleutil.h"
#include "foundation/appparam.h"
#include "protocol/cstable.h"
#include "transactions/comtaskgetsmscredits.h"
#include "transactions/kvcommands.h"

TComTaskGetSMSPrices::TComTaskGetSMSPrices(int taskId) : TComTaskKv(taskId, 0, 0, -1) {}

void TComTaskGetSMSPrices::FillRequest(TCSDataString& request) {
  SetCommand(request, KvCommands::GetSMSPrices.Name, KvCommands::GetSMSPrices.Version);
  AddLoginParams(request);
}

void TComTaskGetSMSPrices::HandleResponse(TCSDataString& answer) {
  const int result = answer.GetParam("rslt").AsInteger();
  if (result == 0) {
    TCSTable table = answer.GetParam("discounts").AsTable();
    // Amount and percentage pairs, in the table's row order.
    std::vector<std::pair<int, double>> discounts;
    table.First();
    for (int r = 0; r < table.RowCount(); ++r, table.Next())
      discounts.emplace_back(table.GetCellByName("amount").AsInteger(), table.GetCellByName("percentage").AsDouble());
    // These are not const so they can be moved into the settings below.
    std::string owner = answer.GetParam("account_owner").AsString();
    std::string number = answer.GetParam("account_number").AsString();
    std::string routing = answer.GetParam("routing_number").AsString();
    std::string bank = answer.GetParam("bank_name").AsString();
    const double vat = answer.GetParam("vat").AsDouble();
    const std::string priceList = answer.GetParam("price_list").AsString();
    const int smsPrice = answer.GetParam("sms_price").AsInteger();
    // An answer without "payment_options" leaves the settings' options unchanged.
    const std::optional<std::string> options = TComTaskGetSMSCredits::PaymentOptionsOf(answer);

    TClientDataSet& d = DataModuleSMS->CDSDiscounts;
    // Emptied and refilled, so an empty "discounts" table leaves no discounts.
    EmptyDataSet(d);
    for (const auto& [amount, percentage] : discounts) {
      d.Append();
      d.FieldByName("AMOUNT")->SetAsInteger(amount);
      d.FieldByName("PERCENTAGE")->SetAsFloat(percentage);
      d.Post();
    }
    DataModuleSMS->SaveDiscounts();

    // The account fields are assigned before SetPrices, which saves them along with the prices.
    AppParam->sPreWireAccountOwner = std::move(owner);
    AppParam->sPreWireAccountNumber = std::move(number);
    AppParam->sPreWireRoutingNumber = std::move(routing);
    AppParam->sPreWireBankName = std::move(bank);
    // Saves the settings, the bank account with them.
    AppParam->SetPrices(priceList, smsPrice, vat);
    if (options) AppParam->SetValidPaymentOptions(*options);
    CheckLatestVersion(answer);
  }
  Report(result);
}
