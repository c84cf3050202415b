#pragma once
// SAVE_SMS_ADDRESS_BOOK: the logged-on user's whole address book as the table "address_book".
// An entry whose ADDRESS_BOOK_ID was already sent gets the next free id first (in memory; the
// file keeps the old one until it is next saved).
#include "transactions/comtaskkv.h"

class TComTaskSaveSMSAddressBook : public TComTaskKv {
public:
  explicit TComTaskSaveSMSAddressBook(int taskId);
  void FillRequest(TCSDataString& request) override;
};
