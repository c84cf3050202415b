#pragma once
// The peer's backup of the organizer's history: per account the parts of the messages it sent
// (one row per part, chained by "next_queue_id"), and the records of the user's own that were
// saved to it. LOAD_SMS_HISTORY hands them back as stored; SAVE_SMS_HISTORY moves, deletes and
// stores. Every SMS that SEND_SMS delivers enters the history of its account. Reach it with
// PeerHistoryService(store) under the store's lock.
#include <map>
#include <string>
#include <vector>

#include "platform/datetime.h"

class TPeerStore;

struct TPeerHistoryPart {
  std::string queueId, nextQueueId;  // next part of the same message; empty for the last
  std::string sender;
  bool customerSms = false;
  std::string text;
  bool received = false;
  std::string receiver;
  TDateTime sentDate = 0;
  std::string smsType = "sms";
  std::string tree;  // empty: the client's default folder
};

struct TPeerHistoryService {
  std::map<int, std::vector<TPeerHistoryPart>> parts;  // by customer id, in the order handed out
  int nextOwnId = 90001;
  int saves = 0;
  // The "history" table of the last save, as it arrived.
  std::vector<std::map<std::string, std::string>> lastSavedRows;
  std::vector<std::string> lastSavedColumns;

  // A message of the service in parts: the ids chain the texts in order.
  void AddMessage(int customerId, const std::vector<std::string>& queueIds, const std::vector<std::string>& texts,
                  const TPeerHistoryPart& common);
};

TPeerHistoryService& PeerHistoryService(TPeerStore& store);
