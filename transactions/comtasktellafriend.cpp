/*
 * Builds TELL_A_FRIEND: the log-on pair, the application id "SMS" and a two-column "friends" table
 * from the SMS module's friend lists.
 */
#include "transactions/comtasktellafriend.h"

#include "data/datamodulesms.h"
#include "protocol/cstable.h"
#include "transactions/kvcommands.h"

TComTaskTellAFriend::TComTaskTellAFriend(int taskId) : TComTaskKv(taskId, 0, 0, -1) {}

void TComTaskTellAFriend::FillRequest(TCSDataString& request) {
  SetCommand(request, KvCommands::TellAFriend.Name, KvCommands::TellAFriend.Version);
  AddLoginParams(request);
  request.AddParam(TCSParam("app_id", "SMS"));
  TCSTable table;
  table.SetColumnCount(2);
  table.GetColumnName(0) = "name";
  table.GetColumnName(1) = "email_address";
  const TDataModuleSMS& sms = *DataModuleSMS;
  // Names and e-mails pair up by index, so FriendEmails needs at least as many entries as
  // FriendNames. An empty name skips its pair even when an e-mail was typed.
  for (std::size_t i = 0; i < sms.FriendNames.size(); ++i) {
    if (sms.FriendNames[i].empty()) continue;
    table.AddRow();
    table.GetCell(0).SetString(sms.FriendNames[i]);
    table.GetCell(1).SetString(sms.FriendEmails[i]);
  }
  TCSParam param("friends");
  param.SetTable(table);
  request.AddParam(param);
}
