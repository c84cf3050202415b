#pragma once
// GET_SMS_PAYMENT_OPTIONS: the payment options the service accepts, into the settings.
#include "transactions/comtaskkv.h"

class TComTaskGetSMSPaymentOptions : public TComTaskKv {
public:
  explicit TComTaskGetSMSPaymentOptions(int taskId);
  void FillRequest(TCSDataString& request) override;
  void HandleResponse(TCSDataString& answer) override;
};
