#pragma once
// ADD_CUSTOMER: signs the new profile's user up. The address and password travel only inside
// "custdata" (no log-on pair). On success the record takes the new CUSTOMER_ID and the free-SMS
// allowance; the caller saves the customer file.
#include "transactions/comtaskkv.h"

class TComTaskUploadCustomer : public TComTaskKv {
public:
  explicit TComTaskUploadCustomer(int taskId);
  void FillRequest(TCSDataString& request) override;
  void HandleResponse(TCSDataString& answer) override;
};
