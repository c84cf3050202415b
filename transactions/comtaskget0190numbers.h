#pragma once
// GET_0190_NUMBERS: the premium-rate numbers to call for a credit code of 5 and of 20 euros,
// into the SMS module. Result 91 (the option is not accepted) brings the options the service
// accepts now, for the settings.
#include "transactions/comtaskkv.h"

class TComTaskGet0190Numbers : public TComTaskKv {
public:
  explicit TComTaskGet0190Numbers(int taskId);
  void FillRequest(TCSDataString& request) override;
  void HandleResponse(TCSDataString& answer) override;
};
