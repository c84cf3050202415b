#pragma once
// LOAD_REMINDER_LIST: the server's reminder list and options replace the logged-on user's; both
// files are saved. The whole answer is read first: an answer that cannot be read changes
// nothing.
#include "transactions/comtaskkv.h"

class TComTaskGetReminder : public TComTaskKv {
public:
  explicit TComTaskGetReminder(int taskId);
  void FillRequest(TCSDataString& request) override;
  void HandleResponse(TCSDataString& answer) override;
};
