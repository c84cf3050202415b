#pragma once
// CONFIRM_CELL_PHONE in two steps, chosen by the status id: 50437 has the service send a code by
// SMS to the customer's cell number, 50438 sends back the code the user typed
// (CellPhoneConfCode). Either step's success brings the new credit balance. CELL_PHONE_CONFIRMED
// comes only with the next account download.
#include "transactions/comtaskkv.h"

class TComTaskConfirmCellPhone : public TComTaskKv {
public:
  explicit TComTaskConfirmCellPhone(int taskId);
  void FillRequest(TCSDataString& request) override;
  void HandleResponse(TCSDataString& answer) override;
};
