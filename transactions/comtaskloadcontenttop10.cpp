/*
 * Sends LOAD_CONTENT_TOP10 with only the command and log-on pair and, on result 0, passes the
 * answer's "top10" table to ReadTop10Table with false, where SendSMS passes true for its daily
 * specials, then saves the content before Report.
 */
#include "transactions/comtaskloadcontenttop10.h"

#include "data/datamodulecontent.h"
#include "protocol/cstable.h"
#include "transactions/comtaskloadcontent.h"
#include "transactions/kvcommands.h"

TComTaskLoadContentTop10::TComTaskLoadContentTop10(int taskId) : TComTaskKv(taskId, 0, 0, -1) {}

void TComTaskLoadContentTop10::FillRequest(TCSDataString& request) {
  SetCommand(request, KvCommands::LoadContentTop10.Name, KvCommands::LoadContentTop10.Version);
  AddLoginParams(request);
}

void TComTaskLoadContentTop10::HandleResponse(TCSDataString& answer) {
  const int result = answer.GetParam("rslt").AsInteger();
  if (result == 0) {
    TCSTable top10 = answer.GetParam("top10").AsTable();
    ReadTop10Table(top10, false);
    DataModuleContent->SaveContent();
    CheckLatestVersion(answer);
  }
  Report(result);
}
