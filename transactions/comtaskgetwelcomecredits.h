#pragma once
// GET_WELCOME_CREDITS: asks the service to send the welcome credit code by SMS to the number in
// the customer module's WelcomeCellPhone; the credits the code is worth go to WelcomeCredits.
#include "transactions/comtaskkv.h"

class TComTaskGetWelcomeCredits : public TComTaskKv {
public:
  explicit TComTaskGetWelcomeCredits(int taskId);
  void FillRequest(TCSDataString& request) override;
  void HandleResponse(TCSDataString& answer) override;
};
