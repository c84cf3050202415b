/*
 * Reads the "history" answer into one TSMSHistoryPart per row and joins chained parts into
 * TSMSHistoryMessage records. CDSSMSHistory is then rebuilt from those records. Reading and
 * joining both finish before EmptyDataSet, so a missing column leaves the stored history as it
 * was. Each stored record starts with CHANGED and DELETE false. A record that came without a
 * folder gets DefaultHistoryFolder's path, chosen by its type and direction. The folder tree is
 * rebuilt before the data are saved.
 */
#include "transactions/comtaskloadsmshistory.h"

#include "data/datamodulesms.h"
#include "data/datamoduleutil.h"
#include "foundation/messagetable.h"
#include "protocol/cstable.h"
#include "transactions/kvcommands.h"

namespace {
constexpr int MsgFolderReceived = 52000;
constexpr int MsgFolderEvent = 52001;
constexpr int MsgFolderBirthday = 52002;
constexpr int MsgFolderSent = 52004;
}  // namespace

std::vector<TSMSHistoryPart> ReadSMSHistoryParts(TCSTable& table) {
  std::vector<TSMSHistoryPart> parts;
  parts.reserve(static_cast<std::size_t>(table.RowCount()));
  // Every cell is read by column name, so a missing column raises on the first row and no parts
  // are returned.
  table.First();
  for (int r = 0; r < table.RowCount(); ++r, table.Next()) {
    TSMSHistoryPart& p = parts.emplace_back();
    p.queueId = table.GetCellByName("queue_id").AsString();
    p.nextQueueId = table.GetCellByName("next_queue_id").AsString();
    p.sender = table.GetCellByName("sender").AsString();
    p.customerSms = table.GetCellByName("customer_sms").AsBool();
    p.text = table.GetCellByName("text").AsString();
    p.received = table.GetCellByName("received").AsBool();
    p.receiver = table.GetCellByName("receiver").AsString();
    p.sentDate = table.GetCellByName("sent_date").AsDateTime();
    p.smsType = table.GetCellByName("sms_type").AsString();
    p.tree = table.GetCellByName("tree").AsString();
  }
  return parts;
}

std::vector<TSMSHistoryMessage> JoinSMSHistoryParts(const std::vector<TSMSHistoryPart>& parts) {
  std::vector<TSMSHistoryMessage> messages;
  const std::size_t count = parts.size();
  // Each pass takes the part at first and the chain that follows it; the next pass starts
  // behind the last part taken, so every part is read once and the loop ends.
  for (std::size_t first = 0; first < count;) {
    const TSMSHistoryPart& head = parts[first];
    TSMSHistoryMessage m;
    m.queueIds = head.queueId;
    m.sender = head.sender;
    m.customerSms = head.customerSms;
    m.text = head.text;
    // last marks the final part taken: service rows A (next B), B (next empty) and C (next empty)
    // give one message "A,B," with text "a b", then "C," alone.
    std::size_t last = first;
    // Only the service's messages are chained; a record of the user's own stays one part, and its
    // QUEUE_IDS gets no trailing comma.
    if (!head.customerSms) {
      m.queueIds += ",";
      std::string next = head.nextQueueId;
      // A record of the user's own is never a part of the service's messages.
      while (!next.empty() && last + 1 < count && !parts[last + 1].customerSms && parts[last + 1].queueId == next) {
        ++last;
        m.text += " " + parts[last].text;
        m.queueIds += parts[last].queueId + ",";
        next = parts[last].nextQueueId;
      }
    }
    // For a part that starts no chain, the tail is the head itself.
    const TSMSHistoryPart& tail = parts[last];
    m.received = tail.received;
    m.receiver = tail.receiver;
    m.sentDate = tail.sentDate;
    m.smsType = tail.smsType;
    m.tree = tail.tree;
    messages.push_back(std::move(m));
    first = last + 1;
  }
  return messages;
}

// Type is checked before direction, so a received "birthday" record still lands in the birthday
// folder; only other types fall to the received or sent folder.
std::string DefaultHistoryFolder(const std::string& smsType, bool received) {
  int folder = MsgFolderSent;
  if (smsType == "event")
    folder = MsgFolderEvent;
  else if (smsType == "birthday")
    folder = MsgFolderBirthday;
  else if (received)
    folder = MsgFolderReceived;
  return LoadStr(folder) + ";";
}

TComTaskLoadSMSHistory::TComTaskLoadSMSHistory(int taskId) : TComTaskKv(taskId, 0, 0, -1) {}

void TComTaskLoadSMSHistory::FillRequest(TCSDataString& request) {
  SetCommand(request, KvCommands::LoadSMSHistory.Name, KvCommands::LoadSMSHistory.Version);
  AddLoginParams(request);
}

void TComTaskLoadSMSHistory::HandleResponse(TCSDataString& answer) {
  const int result = answer.GetParam("rslt").AsInteger();
  if (result == 0) {
    TCSTable table = answer.GetParam("history").AsTable();
    const std::vector<TSMSHistoryMessage> messages = JoinSMSHistoryParts(ReadSMSHistoryParts(table));

    TClientDataSet& h = DataModuleSMS->CDSSMSHistory;
    // The history is replaced, not merged: records missing from the answer are gone after this.
    EmptyDataSet(h);
    for (const TSMSHistoryMessage& m : messages) {
      h.Append();
      h.FieldByName("QUEUE_IDS")->SetAsString(m.queueIds);
      h.FieldByName("CUSTOMER_SMS")->SetAsBoolean(m.customerSms);
      h.FieldByName("RECEIVED")->SetAsBoolean(m.received);
      h.FieldByName("SMS_SENDER")->SetAsString(m.sender);
      h.FieldByName("RECEIVER")->SetAsString(m.receiver);
      h.FieldByName("SMS_TEXT")->SetAsString(m.text);
      h.FieldByName("SENT_DATE")->SetAsDateTime(m.sentDate);
      h.FieldByName("CHANGED")->SetAsBoolean(false);
      h.FieldByName("DELETE")->SetAsBoolean(false);
      h.FieldByName("SMS_TYPE")->SetAsString(m.smsType);
      // Only an empty tree from the server falls back to the default folder; any path the server
      // gives is kept as it came.
      h.FieldByName("TREE")->SetAsString(m.tree.empty() ? DefaultHistoryFolder(m.smsType, m.received) : m.tree);
      h.Post();
    }
    // The tree is rebuilt once all records are in, and SaveSMSData writes them afterwards.
    DataModuleSMS->RebuildFolderTree();
    DataModuleSMS->SaveSMSData();
    CheckLatestVersion(answer);
  }
  Report(result);
}
