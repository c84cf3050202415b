/*
 * Builds SEND_PASSWORD from the command and PasswordRequestEmail only; AddLoginParams is not
 * called, so no log-on pair goes out.
 */
#include "transactions/comtasksendpassword.h"

#include "data/datamodulecust.h"
#include "transactions/kvcommands.h"

TComTaskSendPassword::TComTaskSendPassword(int taskId) : TComTaskKv(taskId, 0, 0, -1) {}

void TComTaskSendPassword::FillRequest(TCSDataString& request) {
  SetCommand(request, KvCommands::SendPassword.Name, KvCommands::SendPassword.Version);
  request.AddParam(TCSParam("email_address", std::string_view(DataModuleCust->PasswordRequestEmail)));
}
