#pragma once
// GET_SMS_PRICES: the volume discounts replace the discount table (saved); the service's bank
// account for transfers, the price list, the SMS price and the VAT rate go into the settings,
// with the accepted payment options when the answer names them. The whole answer is read
// first: an answer that cannot be read changes nothing.
#include "transactions/comtaskkv.h"

class TComTaskGetSMSPrices : public TComTaskKv {
public:
  explicit TComTaskGetSMSPrices(int taskId);
  void FillRequest(TCSDataString& request) override;
  void HandleResponse(TCSDataString& answer) override;
};
