/*
 * Builds SEND_CONF_CODE from the command and log-on pair alone; no answer handling is defined
 * here.
 */
#include "transactions/comtasksendconfcode.h"

#include "transactions/kvcommands.h"

TComTaskSendConfCode::TComTaskSendConfCode(int taskId) : TComTaskKv(taskId, 0, 0, -1) {}

void TComTaskSendConfCode::FillRequest(TCSDataString& request) {
  SetCommand(request, KvCommands::SendConfCode.Name, KvCommands::SendConfCode.Version);
  AddLoginParams(request);
}
