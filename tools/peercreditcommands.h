#pragma once
// The peer's side of credits and payment: what the service offers (payment options, price
// list, volume discounts, its bank account for transfers, the premium-rate numbers) and what it
// accepts (credit codes from premium-rate calls, cards, mobile payments, the welcome code sent
// to a cell phone). Balances and statements are the ledger's (tools/peerledger.h). Reach it
// with PeerCreditService(store) under the store's lock.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/peersmscommands.h"

class TPeerStore;

struct TPeerPayboxRefusal {
  int code = 0;
  std::string shortText, longText;
};

struct TPeerCreditService {
  std::string paymentOptions = "<0190-5E><0190-20E><pre-wire><cc2><paybox>";
  // GET_SMS_CREDITS names the options too.
  bool creditsNameOptions = true;
  std::vector<std::pair<int, double>> discounts{{25, 5.0}, {50, 10.0}, {100, 15.0}};  // euros, percent
  std::string priceList = "1 SMS: 1,5 Credits<br>1 Logo: 2 Credits";
  int smsPrice = PeerSmsPartPrice;  // tenths of a credit, what SEND_SMS charges a part
  double vat = 19.0;
  std::string accountOwner = "Quorvel Service GmbH", accountNumber = "1234567890", routingNumber = "10020030",
              bankName = "Testbank Berlin";
  std::string number5E = "0190 123 405", number20E = "0190 123 420";
  // Codes a premium-rate call gives (code -> "<0190-5E>" or "<0190-20E>"), each good once.
  std::map<std::string, std::string> premiumCodes;
  // Cards the service refuses (94), by number.
  std::set<std::string> refusedCards;
  // Mobile-payment numbers whose provider refuses (99).
  std::map<std::string, TPeerPayboxRefusal> payboxRefusals;
  int nextTransaction = 70001;
  // Welcome credits: what the code is worth, the code sent per account and the phone it went to.
  int welcomeCredits = 50;
  std::map<int, std::pair<std::string, std::string>> welcomeSent;  // customer id -> (phone, code)
  std::set<int> welcomeRedeemed;
};

TPeerCreditService& PeerCreditService(TPeerStore& store);

// Tenths of a credit that an amount in whole euros buys: 20 credits a euro, plus the volume
// discount of the last row whose amount the purchase reaches.
int PeerCreditsForEuros(const TPeerCreditService& service, int euros);
// Tenths of a credit of a premium-rate code: 90 credits for 5 euros, 370 for 20.
constexpr int PeerPremium5ECredits = 900;
constexpr int PeerPremium20ECredits = 3700;
