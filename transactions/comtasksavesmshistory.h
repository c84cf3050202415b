#pragma once
// SAVE_SMS_HISTORY: the logged-on user's history records changed since the last save, in the
// table's order. A record of the user's own goes whole; of the others the server keeps the
// message itself and gets only the ids, the folder and the deletion mark. The request may wait
// long for its answer (the transport allows it the longest idle time). Changes nothing locally:
// after a successful save the organizer deletes what is marked and clears CHANGED.
#include "transactions/comtaskkv.h"

class TComTaskSaveSMSHistory : public TComTaskKv {
public:
  explicit TComTaskSaveSMSHistory(int taskId);
  void FillRequest(TCSDataString& request) override;
};
