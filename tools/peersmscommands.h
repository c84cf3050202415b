#pragma once
// The local service peer's sending service: what SEND_SMS finds and leaves per account, the
// sponsor banners and items of the day it hands out, and the receivers it is told to refuse.
// Tests reach it through PeerSmsService(store) under the store's lock (TPeerStore::WithLock).
#include <map>
#include <string>
#include <vector>

class TCSDataString;
class TPeerStore;

// An account's balance and free-SMS allowance as the service keeps them: every command that
// reports either (sign-up, account download, cell-phone confirmation, credits, sending) reads
// them here.
struct TPeerSmsAccount {
  int credits = 1000;  // tenths of a credit
  // Two free SMS a day (period code 4) of at most 130 characters.
  int freePerPeriod = 2;
  int freePeriod = 4;
  int freeLeft = 2;
  int freeMaxLength = 130;
  int messagesSent = 0;  // delivered receivers, all kinds
};

struct TPeerBanner {
  int id = 0;
  std::string name;
  std::string picture;  // file bytes
  std::string fileType;
  std::string link;
  int waitTime = 0;  // ms
};

struct TPeerDailySpecial {
  int id = 0;
  std::string contentType;  // "LOGO_D", "RINGT_D"
  std::string name;
  std::string name2;
  std::string modifyDate;  // "yyyy-mm-dd hh:nn:ss"
};

struct TPeerReceiverError {
  int code = 0;
  std::string message;
};

struct TPeerSmsService {
  // Created with the defaults above on first use.
  std::map<int, TPeerSmsAccount> accounts;
  // A free SMS shows the first; the client gets every one it does not hold yet.
  std::vector<TPeerBanner> banners;
  std::vector<TPeerDailySpecial> dailySpecials;
  // Receivers (by number as sent) that the service refuses with the code and text, besides the
  // numbers it cannot read (80), countries it does not serve (81) and free SMS abroad (88).
  std::map<std::string, TPeerReceiverError> refusedNumbers;
  // Catalogue items that are gone: sending one gives 104 (logo kinds) or 107 (ring tone).
  std::vector<int> withdrawnItems;
  int nextQueueId = 5001;
  // What an account signed up here starts with (tenths of a credit): like the service, nothing
  // before the welcome credits. Accounts made otherwise start with TPeerSmsAccount's balance.
  int signUpCredits = 0;

  TPeerSmsAccount& Account(int customerId) { return accounts[customerId]; }
};

// The store's sending service (made afresh by RegisterSmsCommands).
TPeerSmsService& PeerSmsService(TPeerStore& store);

// Prices in tenths of a credit, as the price list names them: per part of an SMS (also of a
// flash SMS) and receiver, per picture, screensaver or ring tone and receiver.
constexpr int PeerSmsPartPrice = 15;
constexpr int PeerContentPrice = 20;
// Characters of one SMS part.
constexpr int PeerSmsPartLength = 160;

// The parts the service sends and charges for one receiver: the name placeholder filled with the
// receiver's name, line breaks (CR LF) not counted, 160 characters a part; with "dont_split" a
// word that would be cut at the end of a part moves whole into the next one.
int PeerSmsParts(const std::string& text, const std::string& receiverName, bool dontSplit);
// "free_count", "free_period", "have_free" and "max_length" of the account.
void PeerAddAllowance(TCSDataString& answer, const TPeerSmsAccount& account);
