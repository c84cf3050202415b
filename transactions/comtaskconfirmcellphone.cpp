/*
 * Runs either step of the cell-phone confirmation, chosen by the task's status id. On success it
 * writes the returned credit balance into the customer record and saves it before reporting.
 */
#include "transactions/comtaskconfirmcellphone.h"

#include "data/datamodulecust.h"
#include "transactions/kvcommands.h"

namespace {
constexpr int kSendCodeStatus = 50437;
}

TComTaskConfirmCellPhone::TComTaskConfirmCellPhone(int taskId) : TComTaskKv(taskId, 0, 0, -1) {}

void TComTaskConfirmCellPhone::FillRequest(TCSDataString& request) {
  SetCommand(request, KvCommands::ConfirmCellPhone.Name, KvCommands::ConfirmCellPhone.Version);
  AddLoginParams(request);
  // Every status other than 50437 is treated as the second step, and only that step sends the
  // typed code.
  const bool firstStep = TaskId == kSendCodeStatus;
  request.AddParam(TCSParam("step", firstStep ? 1 : 2));
  request.AddParam(
      TCSParam("cell_phone", std::string_view(DataModuleCust->CDSCustomer.FieldByName("CELL_PHONE")->AsString())));
  if (!firstStep) request.AddParam(TCSParam("conf_code", std::string_view(DataModuleCust->CellPhoneConfCode)));
}

void TComTaskConfirmCellPhone::HandleResponse(TCSDataString& answer) {
  const int result = answer.GetParam("rslt").AsInteger();
  if (result == 0) {
    const int credits = answer.GetParam("credits").AsInteger();
    TClientDataSet& c = DataModuleCust->CDSCustomer;
    // Edit and Post wrap the change so that SaveCustomer stores the new balance.
    c.Edit();
    c.FieldByName("CREDITS")->SetAsInteger(credits);
    c.Post();
    DataModuleCust->SaveCustomer();
    CheckLatestVersion(answer);
  }
  Report(result);
}
