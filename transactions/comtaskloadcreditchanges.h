#pragma once
// LOAD_CREDIT_CHANGES: the statement of one month (year x 100 + month in the SMS module's
// CreditChangesYearMonth) replaces the logged-on user's credit changes: first the month's total
// (CHANGE_COUNT 0, dated the first of the month), then each change in the service's order,
// counted from 1 and keeping the month of its own date. Asked with -1, the date of the first
// change becomes the customer's REGISTER_DATE and the statement stays as it was. The whole
// answer is read first: an answer that cannot be read changes nothing.
#include "transactions/comtaskkv.h"

class TComTaskLoadCreditChanges : public TComTaskKv {
public:
  explicit TComTaskLoadCreditChanges(int taskId);
  void FillRequest(TCSDataString& request) override;
  void HandleResponse(TCSDataString& answer) override;
};
