#include "transactions/comtaskgetwelcomecredits.h"

#include "data/datamodulecust.h"
#include "transactions/kvcommands.h"

TComTaskGetWelcomeCredits::TComTaskGetWelcomeCredits(int taskId) : TComTaskKv(taskId, 0, 0, -1) {}

void TComTaskGetWelcomeCredits::FillRequest(TCSDataString& request) {
  SetCommand(request, KvCommands::GetWelcomeCredits.Name, KvCommands::GetWelcomeCredits.Version);
  AddLoginParams(request);
  request.AddParam(TCSParam("cell_phone", std::string_view(DataModuleCust->WelcomeCellPhone)));
}

void TComTaskGetWelcomeCredits::HandleResponse(TCSDataString& answer) {
  const int result = answer.GetParam("rslt").AsInteger();
  if (result == 0) {
    DataModuleCust->WelcomeCredits = answer.GetParam("credits").AsInteger();
    // The record itself is unchanged; the profile file is written as after every answer that
    // touches the account.
    DataModuleCust->SaveCustomer();
    CheckLatestVersion(answer);
  }
  Report(result);
}
