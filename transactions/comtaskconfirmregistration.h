#pragma once
// CONFIRM_REGISTRATION: the registration code the user typed, for the logged-on customer. Sends
// no log-on data; result 0 means confirmed.
#include "transactions/comtaskkv.h"

class TComTaskConfirmRegistration : public TComTaskKv {
public:
  explicit TComTaskConfirmRegistration(int taskId);
  void FillRequest(TCSDataString& request) override;
};
