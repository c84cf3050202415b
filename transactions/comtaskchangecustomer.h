#pragma once
// CHANGE_CUSTOMER: one change of the account, chosen by the subcode: 1 personal data
// (authenticated with OldEmail and OldPassword, since "custdata" may carry a new pair);
// 11/12/13 change, add, delete a postal address; 21/22/23 the same for a payment method. A
// change is sent as the deletion of the old nick name plus the edited record. Every request
// ends with "bill_address_nick_name". Nothing is written locally.
#include "transactions/comtaskkv.h"

class TComTaskChangeCustomer : public TComTaskKv {
public:
  TComTaskChangeCustomer(int taskId, int subCode);
  void FillRequest(TCSDataString& request) override;

  int SubCode;
};
