#pragma once
// GET_SMS_CREDITS: the account's balance into the customer record (saved); the payment options
// the service accepts, when the answer names them, into the settings.
#include <optional>
#include <string>

#include "transactions/comtaskkv.h"

class TComTaskGetSMSCredits : public TComTaskKv {
public:
  explicit TComTaskGetSMSCredits(int taskId);
  void FillRequest(TCSDataString& request) override;
  void HandleResponse(TCSDataString& answer) override;

  // CREDITS of the logged-on customer's record (tenths of a credit), posted and saved; also
  // what a purchase leaves.
  static void StoreCredits(int credits);
  // The answer's "payment_options", when it has them.
  static std::optional<std::string> PaymentOptionsOf(const TCSDataString& answer);
};
