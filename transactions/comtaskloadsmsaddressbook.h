#pragma once
// LOAD_SMS_ADDRESS_BOOK: the server's copy replaces the logged-on user's address book, which is
// saved at once; the next free id becomes one above the greatest id loaded. The whole answer is
// read first: an answer that cannot be read leaves the book as it was.
#include "transactions/comtaskkv.h"

class TComTaskLoadSMSAddressBook : public TComTaskKv {
public:
  explicit TComTaskLoadSMSAddressBook(int taskId);
  void FillRequest(TCSDataString& request) override;
  void HandleResponse(TCSDataString& answer) override;
};
