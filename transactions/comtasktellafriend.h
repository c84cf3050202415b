#pragma once
// TELL_A_FRIEND: up to five friends (the SMS module's name and e-mail pairs) to whom the service
// recommends the program; a pair with an empty name is not sent.
#include "transactions/comtaskkv.h"

class TComTaskTellAFriend : public TComTaskKv {
public:
  explicit TComTaskTellAFriend(int taskId);
  void FillRequest(TCSDataString& request) override;
};
