/*
 * Builds the registration confirmation from the current customer id and the typed confirmation
 * code; no answer handling of its own is added.
 */
#include "transactions/comtaskconfirmregistration.h"

#include "data/datamodulecust.h"
#include "transactions/kvcommands.h"

TComTaskConfirmRegistration::TComTaskConfirmRegistration(int taskId) : TComTaskKv(taskId, 0, 0, -1) {}

void TComTaskConfirmRegistration::FillRequest(TCSDataString& request) {
  SetCommand(request, KvCommands::ConfirmRegistration.Name, KvCommands::ConfirmRegistration.Version);
  request.AddParam(TCSParam("customer_id", DataModuleCust->CurrentCustomerId));
  request.AddParam(TCSParam("conf_code", std::string_view(DataModuleCust->ConfirmationCode)));
}
