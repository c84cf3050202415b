#pragma once
// GET_CUSTOMER: the member log-on and account download. Sends LoginEmail and LoginPassword (and,
// in the partner edition, this PC's identifier) and writes the account into the current
// customer record, which the caller left in insert or edit state. Results besides the
// service's: 2 when the account's address differed from the one typed and no other profile
// holds it (the account is written under its own address), 21 when another profile holds it
// (only EMAIL_ADDRESS of the pending record changed).
#include "transactions/comtaskkv.h"

class TComTaskDownloadCustomer : public TComTaskKv {
public:
  explicit TComTaskDownloadCustomer(int taskId);
  void FillRequest(TCSDataString& request) override;
  void HandleResponse(TCSDataString& answer) override;
};
