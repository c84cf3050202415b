#pragma once
// VALIDATE_CITY: checks the postal code and city of an address (no log-on pair). Result 51: the
// service did not accept them and sent the candidate cities, which replace CDSCities for the
// city chooser; 0: accepted, nothing read.
#include "transactions/comtaskkv.h"

class TComTaskValidateCity : public TComTaskKv {
public:
  explicit TComTaskValidateCity(int taskId);
  void FillRequest(TCSDataString& request) override;
  void HandleResponse(TCSDataString& answer) override;
};
