/*
 * Builds SAVE_SMS_HISTORY from the records of CDSSMSHistory whose CHANGED is set, one row each in
 * the nine columns of kColumns. Queue ids, the own flag, the folder and the deletion mark go for
 * every row. Received flag, sender, receiver, text and date are filled only for the user's own
 * records and stay unset for the others.
 */
#include "transactions/comtasksavesmshistory.h"

#include "data/datamodulesms.h"
#include "protocol/cstable.h"
#include "transactions/kvcommands.h"

namespace {
// The cell indices below follow this order, from 0 for queue_ids to 8 for delete.
constexpr const char* kColumns[] = {"queue_ids", "customer_sms", "received", "sms_sender", "receiver",
                                    "sms_text",  "sent_date",    "tree",     "delete"};
}

TComTaskSaveSMSHistory::TComTaskSaveSMSHistory(int taskId) : TComTaskKv(taskId, 0, 0, -1) {}

void TComTaskSaveSMSHistory::FillRequest(TCSDataString& request) {
  SetCommand(request, KvCommands::SaveSMSHistory.Name, KvCommands::SaveSMSHistory.Version);
  AddLoginParams(request);
  TCSTable table;
  table.SetColumnCount(static_cast<int>(std::size(kColumns)));
  for (int c = 0; c < table.ColumnCount(); ++c) table.GetColumnName(c) = kColumns[c];
  TClientDataSet& h = DataModuleSMS->CDSSMSHistory;
  for (h.First(); !h.Eof(); h.Next()) {
    // Unchanged records are skipped, so an untouched history sends a table with column names and
    // no rows.
    if (!h.FieldByName("CHANGED")->AsBoolean()) continue;
    table.AddRow();
    const bool own = h.FieldByName("CUSTOMER_SMS")->AsBoolean();
    table.GetCell(0).SetString(h.FieldByName("QUEUE_IDS")->AsString());
    table.GetCell(1).SetBool(own);
    if (own) {
      table.GetCell(2).SetBool(h.FieldByName("RECEIVED")->AsBoolean());
      table.GetCell(3).SetString(h.FieldByName("SMS_SENDER")->AsString());
      table.GetCell(4).SetString(h.FieldByName("RECEIVER")->AsString());
      table.GetCell(5).SetString(h.FieldByName("SMS_TEXT")->AsString());
      table.GetCell(6).SetDateTime(h.FieldByName("SENT_DATE")->AsDateTime());
    }
    table.GetCell(7).SetString(h.FieldByName("TREE")->AsString());
    table.GetCell(8).SetBool(h.FieldByName("DELETE")->AsBoolean());
  }
  TCSParam history("history");
  history.SetTable(table);
  request.AddParam(history);
}
