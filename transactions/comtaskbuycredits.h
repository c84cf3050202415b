#pragma once
// BUY_CREDITS: a purchase by the payment option in the SMS module's PaymentOption, with that
// option's data: the credit code of the welcome credits and of a premium-rate call, the card of
// "<cc2>" (the caller wipes the card from the module once the purchase is over: a repeat after the
// account confirmation sends it again), the mobile-payment
// number and amount of "<paybox>". Result 0 leaves the new balance in the customer record;
// 0 and 91 the payment options the service now accepts in the settings; a mobile payment its
// authorization (0) or the provider's refusal (99) in the data collection. Run under 50455, or
// 50456 for the mobile payment, whose authorization may take minutes.
#include "transactions/comtaskkv.h"

class TComTaskBuyCredits : public TComTaskKv {
public:
  explicit TComTaskBuyCredits(int taskId);
  void FillRequest(TCSDataString& request) override;
  void HandleResponse(TCSDataString& answer) override;
};
