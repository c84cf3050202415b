#pragma once
// The peer's books of credits: every change of an account's balance with its date and the
// service's reason code ("<cc2>", "<paybox>", "<welcome>", "<0190-5E>", "sms sent", "logo", ...),
// as LOAD_CREDIT_CHANGES hands it out month by month. The balance itself is the sending
// service's (TPeerSmsAccount::credits, tenths of a credit), so that what SEND_SMS charges and
// what a purchase adds meet in one figure. Use under the store's lock.
#include <map>
#include <string>
#include <vector>

#include "platform/datetime.h"

class TPeerStore;

struct TPeerCreditChange {
  TDateTime date = 0;
  int change = 0;  // tenths of a credit, signed
  std::string reason;
};

struct TPeerLedger {
  std::map<int, std::vector<TPeerCreditChange>> statements;  // by customer id, in booking order
  std::map<int, TDateTime> registered;                        // by customer id

  std::vector<TPeerCreditChange>& Statement(int customerId) { return statements[customerId]; }
  // The registration date: as set, else the first booking's date, else now.
  TDateTime RegisteredOn(int customerId) const;
};

TPeerLedger& PeerLedger(TPeerStore& store);
int PeerBalance(TPeerStore& store, int customerId);
// Adds the change to the balance and enters it in the statement, dated now.
void PeerBook(TPeerStore& store, int customerId, int change, const std::string& reason);
// Enters a change that the balance already holds (a send charged by SEND_SMS).
void PeerNoteCharge(TPeerStore& store, int customerId, int change, const std::string& reason);
