/*
 * Keeps balances and statements in step. PeerBook changes the sending service's credits and then
 * records the change. PeerNoteCharge only records a change already applied. Each entry is dated
 * now.
 */
#include "tools/peerledger.h"

#include "tools/peerservice.h"
#include "tools/peersmscommands.h"

TDateTime TPeerLedger::RegisteredOn(int customerId) const {
  // An explicitly set date wins. Otherwise the date of the front statement entry is used, since
  // entries are appended in booking order.
  if (auto set = registered.find(customerId); set != registered.end()) return set->second;
  if (auto s = statements.find(customerId); s != statements.end() && !s->second.empty()) return s->second.front().date;
  return Now();
}

TPeerLedger& PeerLedger(TPeerStore& store) { return TPeerServiceOf<TPeerLedger>::Get(store); }

int PeerBalance(TPeerStore& store, int customerId) { return PeerSmsService(store).Account(customerId).credits; }

void PeerBook(TPeerStore& store, int customerId, int change, const std::string& reason) {
  PeerSmsService(store).Account(customerId).credits += change;
  PeerNoteCharge(store, customerId, change, reason);
}

void PeerNoteCharge(TPeerStore& store, int customerId, int change, const std::string& reason) {
  PeerLedger(store).Statement(customerId).push_back({Now(), change, reason});
}
