// The peer's LOAD_SMS_HISTORY and SAVE_SMS_HISTORY, and the history entries of sent SMS.
#include "tools/peerhistorycommands.h"

#include <algorithm>

#include "protocol/cstable.h"
#include "tools/peercommands.h"
#include "tools/peerservice.h"
#include "tools/peerstore.h"

namespace {

// The service's column order; the client reads them by name.
constexpr const char* kColumns[] = {"text",     "queue_id", "next_queue_id", "sender", "customer_sms",
                                    "received", "receiver", "sent_date",     "sms_type", "tree"};
// Characters of each history part when a sent text with more than one queue id is cut into pieces.
constexpr int kSmsPartLength = 153;

// Looks up the account by the request's "email_address"; both loading and saving file their parts
// under its customer id.
int CustomerOf(TPeerStore& store, const TCSDataString& request) {
  return store.FindByEmail(request.GetParam("email_address").AsString())->customerId;
}

int LoadHistory(TPeerStore& store, const TCSDataString& request, TCSDataString& answer) {
  // The operator[] lookup creates an empty list for a customer with no history yet, so such a
  // customer gets a table with the ten columns and no rows.
  const std::vector<TPeerHistoryPart>& parts = PeerHistoryService(store).parts[CustomerOf(store, request)];
  TCSTable table;
  table.SetColumnCount(static_cast<int>(std::size(kColumns)));
  for (int c = 0; c < table.ColumnCount(); ++c) table.GetColumnName(c) = kColumns[c];
  for (const TPeerHistoryPart& p : parts) {
    table.AddRow();
    table.GetCell(0).SetString(p.text);
    table.GetCell(1).SetString(p.queueId);
    table.GetCell(2).SetString(p.nextQueueId);
    table.GetCell(3).SetString(p.sender);
    table.GetCell(4).SetBool(p.customerSms);
    table.GetCell(5).SetBool(p.received);
    table.GetCell(6).SetString(p.receiver);
    table.GetCell(7).SetDateTime(p.sentDate);
    table.GetCell(8).SetString(p.smsType);
    table.GetCell(9).SetString(p.tree);
  }
  // The table goes back under the param name "history", the same name SaveHistory reads.
  TCSParam history("history");
  history.SetTable(table);
  answer.AddParam(history);
  return TPeerStore::ResultOk;
}

// The ids of a record of the service's: each followed by ",".
std::vector<std::string> SplitIds(const std::string& ids) {
  // Example: "5001,5002," gives {"5001", "5002"}, and "5001" without a trailing comma still gives
  // {"5001"} through the final check; empty pieces such as those in ",," are dropped.
  std::vector<std::string> list;
  std::size_t start = 0;
  for (std::size_t comma; (comma = ids.find(',', start)) != std::string::npos; start = comma + 1)
    if (comma > start) list.push_back(ids.substr(start, comma - start));
  if (start < ids.size()) list.push_back(ids.substr(start));
  return list;
}

// Keeps a copy of the incoming table, then applies each row. Rows of the user's own messages
// (customer_sms) are added, updated or deleted as a whole. Rows of the service's messages can only
// move their parts to another tree or delete them.
int SaveHistory(TPeerStore& store, const TCSDataString& request, TCSDataString&) {
  TPeerHistoryService& service = PeerHistoryService(store);
  std::vector<TPeerHistoryPart>& parts = service.parts[CustomerOf(store, request)];
  TCSTable table = request.GetParam("history").AsTable();
  // Both copies are cleared first, so they show only the latest save.
  service.lastSavedColumns.clear();
  for (int c = 0; c < table.ColumnCount(); ++c) service.lastSavedColumns.push_back(table.GetColumnName(c));
  service.lastSavedRows.clear();
  table.First();
  for (int r = 0; r < table.RowCount(); ++r, table.Next()) {
    auto& saved = service.lastSavedRows.emplace_back();
    for (int c = 0; c < table.ColumnCount(); ++c) saved[table.GetColumnName(c)] = table.GetCellAt(r, c).Value;

    const std::string ids = table.GetCellByName("queue_ids").AsString();
    const bool own = table.GetCellByName("customer_sms").AsBool();
    const bool remove = table.GetCellByName("delete").AsBool();
    const std::string tree = table.GetCellByName("tree").AsString();
    if (own) {
      auto found = std::find_if(parts.begin(), parts.end(),
                                [&](const TPeerHistoryPart& p) { return p.customerSms && !ids.empty() && p.queueId == ids; });
      if (remove) {
        if (found != parts.end()) parts.erase(found);
        continue;
      }
      if (found == parts.end()) {
        found = parts.insert(parts.end(), TPeerHistoryPart{});
        // A new own record without ids takes the next number from nextOwnId, e.g. 90001 and then
        // 90002, so a later save with that id updates the record instead of adding another.
        found->queueId = ids.empty() ? std::to_string(service.nextOwnId++) : ids;
        found->customerSms = true;
      }
      found->received = table.GetCellByName("received").AsBool();
      found->sender = table.GetCellByName("sms_sender").AsString();
      found->receiver = table.GetCellByName("receiver").AsString();
      found->text = table.GetCellByName("sms_text").AsString();
      found->sentDate = table.GetCellByName("sent_date").AsDateTime();
      // Own records are stored with kind "sms" and with the row's tree.
      found->smsType = "sms";
      found->tree = tree;
      continue;
    }
    // Service rows name one or more part ids. Ids that are not in the list are skipped. Only parts
    // with customerSms false are touched, so an own record with the same id is left alone, and the
    // text and other fields never change here.
    for (const std::string& id : SplitIds(ids)) {
      auto part = std::find_if(parts.begin(), parts.end(),
                               [&](const TPeerHistoryPart& p) { return !p.customerSms && p.queueId == id; });
      if (part == parts.end()) continue;
      if (remove)
        parts.erase(part);
      else
        part->tree = tree;
    }
  }
  // Counted for every call that gets this far, even one with an empty table.
  ++service.saves;
  return TPeerStore::ResultOk;
}

// Enters every SMS that the send delivered: one part per queue id the answer gave its receiver.
TPeerStore::THandler EnteringSentSms(TPeerStore::THandler send) {
  // The wrapped send runs first. History is written only when it returns ResultOk with an
  // "sms_queue_ids" table, so refused or failed sends leave the history unchanged.
  return [send](TPeerStore& store, const TCSDataString& request, TCSDataString& answer) {
    const int result = send(store, request, answer);
    if (result != TPeerStore::ResultOk || !answer.HasParam("sms_queue_ids")) return result;
    const std::string kind = request.GetParam("send_option").AsString();
    const std::string text = request.GetParam("sms_text").AsString();
    TCSTable receivers = request.GetParam("receivers").AsTable();
    // Receiver numbers keyed by receiver_id, so each answered row can be matched back to its
    // number.
    std::map<int, std::string> numbers;
    receivers.First();
    for (int r = 0; r < receivers.RowCount(); ++r, receivers.Next())
      numbers[receivers.GetCellByName("receiver_id").AsInteger()] = receivers.GetCellByName("receiver_number").AsString();
    TPeerHistoryPart common;
    common.sender = request.GetParam("sms_sender").AsString();
    // A send with a "send_date" is dated with it; otherwise it gets the current time.
    common.sentDate = request.HasParam("send_date") ? request.GetParam("send_date").AsDateTime() : Now();
    common.smsType = kind;
    TCSTable sent = answer.GetParam("sms_queue_ids").AsTable();
    sent.First();
    const int customerId = CustomerOf(store, request);
    for (int r = 0; r < sent.RowCount(); ++r, sent.Next()) {
      std::vector<std::string> ids = SplitIds(sent.GetCellByName("queue_ids").AsString());
      std::vector<std::string> texts;
      // With one id the whole text is kept. With more, part p starts at p * 153: a 200-character
      // text with two ids gives parts of 153 and 47 characters, and a part starting past the end
      // gets an empty string.
      for (std::size_t p = 0; p < ids.size(); ++p)
        texts.push_back(ids.size() == 1 ? text : text.substr(std::min(text.size(), p * kSmsPartLength), kSmsPartLength));
      // An answered receiver_id that was not among the request's receivers yields an empty number
      // here.
      const std::string& number = numbers[sent.GetCellByName("receiver_id").AsInteger()];
      // A leading "+" is dropped, so "+49..." is stored as "49...".
      common.receiver = number.starts_with("+") ? number.substr(1) : number;
      PeerHistoryService(store).AddMessage(customerId, ids, texts, common);
    }
    return result;
  };
}

}  // namespace

// Appends one part per queue id to the customer's list, each a copy of common with its own id and
// text. Ids {"5001", "5002"} give part 5001 pointing to 5002, and part 5002 with an empty
// nextQueueId.
void TPeerHistoryService::AddMessage(int customerId, const std::vector<std::string>& queueIds,
                                     const std::vector<std::string>& texts, const TPeerHistoryPart& common) {
  std::vector<TPeerHistoryPart>& list = parts[customerId];
  for (std::size_t i = 0; i < queueIds.size(); ++i) {
    TPeerHistoryPart part = common;
    part.queueId = queueIds[i];
    part.nextQueueId = i + 1 < queueIds.size() ? queueIds[i + 1] : std::string();
    // When there are fewer texts than ids, the extra parts get an empty text.
    part.text = i < texts.size() ? texts[i] : std::string();
    list.push_back(std::move(part));
  }
}

TPeerHistoryService& PeerHistoryService(TPeerStore& store) { return TPeerServiceOf<TPeerHistoryService>::Get(store); }

void RegisterHistoryCommands(TPeerStore& store) {
  // Starts a fresh history service, discarding anything kept for an earlier store at the same
  // address.
  TPeerServiceOf<TPeerHistoryService>::Reset(store);
  store.SetHandler("LOAD_SMS_HISTORY", LoadHistory);
  store.SetHandler("SAVE_SMS_HISTORY", SaveHistory);
  // Registered after the sending service, whose SEND_SMS this wraps.
  if (TPeerStore::THandler send = store.Handler("SEND_SMS")) store.SetHandler("SEND_SMS", EnteringSentSms(send));
}
