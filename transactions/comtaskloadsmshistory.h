#pragma once
// LOAD_SMS_HISTORY: the server's history replaces the logged-on user's. The server keeps each
// part of a long message as a row of its own, chained by "next_queue_id"; consecutive rows of one
// chain become one record whose text joins the parts with blanks and whose QUEUE_IDS lists the
// parts' ids, each followed by ",". Records of the user's own keep their one id and are never
// joined. A record without folder lands in the folder of its kind. The whole answer is read
// first: an answer that cannot be read leaves the history as it was.
#include <string>
#include <vector>

#include "platform/datetime.h"
#include "transactions/comtaskkv.h"

class TCSTable;

// One row of the answer's "history": one part of a message.
struct TSMSHistoryPart {
  std::string queueId, nextQueueId, sender;
  bool customerSms = false;
  std::string text;
  bool received = false;
  std::string receiver;
  TDateTime sentDate = 0;
  std::string smsType, tree;
};

// One history record made of one or more parts; received, receiver, sent date, type and folder
// are those of the last part joined.
struct TSMSHistoryMessage {
  std::string queueIds, sender;
  bool customerSms = false;
  std::string text;
  bool received = false;
  std::string receiver;
  TDateTime sentDate = 0;
  std::string smsType, tree;
};

// The rows of the table by column name; ECSError for a missing column.
std::vector<TSMSHistoryPart> ReadSMSHistoryParts(TCSTable& table);
// Joins the chained parts: a part that is not the next of the chain ends the chain and starts a
// message of its own. Every part is used exactly once.
std::vector<TSMSHistoryMessage> JoinSMSHistoryParts(const std::vector<TSMSHistoryPart>& parts);
// The folder path of a record that came without one: "event" and "birthday" reminders, received
// and sent messages (message ids 52001, 52002, 52000, 52004), followed by ";".
std::string DefaultHistoryFolder(const std::string& smsType, bool received);

class TComTaskLoadSMSHistory : public TComTaskKv {
public:
  explicit TComTaskLoadSMSHistory(int taskId);
  void FillRequest(TCSDataString& request) override;
  void HandleResponse(TCSDataString& answer) override;
};
