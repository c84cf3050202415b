#pragma once
// SEND_CONF_CODE: the service mails the logged-on account's registration code once more.
#include "transactions/comtaskkv.h"

class TComTaskSendConfCode : public TComTaskKv {
public:
  explicit TComTaskSendConfCode(int taskId);
  void FillRequest(TCSDataString& request) override;
};
