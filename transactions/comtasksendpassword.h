#pragma once
// SEND_PASSWORD: the service mails the password of the account PasswordRequestEmail to that
// address. Runs before any log-on, so it carries no log-on pair: its "email_address" is the
// account asked about.
#include "transactions/comtaskkv.h"

class TComTaskSendPassword : public TComTaskKv {
public:
  explicit TComTaskSendPassword(int taskId);
  void FillRequest(TCSDataString& request) override;
};
