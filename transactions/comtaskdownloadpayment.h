#pragma once
// GET_PAYMENT: the full data of the payment method EditedPaymentNickName (card or bank account)
// into CDSPaymentInfoTemp, which has no file: locally a profile keeps only the names and kinds.
#include "transactions/comtaskkv.h"

class TComTaskDownloadPayment : public TComTaskKv {
public:
  explicit TComTaskDownloadPayment(int taskId);
  void FillRequest(TCSDataString& request) override;
  void HandleResponse(TCSDataString& answer) override;
};
