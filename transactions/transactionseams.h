#pragma once
// The few things tests change in the transaction layer, in one place and never reachable from
// the settings: shorter time-outs, the retry interval and the notice's address.
#include <string>

struct TTransactionSeams {
  int connectTimeout = 11000;       // ms
  int idleTimeout = 60000;          // ms, most commands
  int historyIdleTimeout = 600000;  // ms, saving the SMS history (50447)
  int payboxIdleTimeout = 300000;   // ms, the mobile payment (50456)
  int retryInterval = 200;          // ms between a failure and the next send
  std::string noticeUrl;            // empty: message 50304
};

TTransactionSeams& TransactionSeams();
// Back to the program's values.
void ResetTransactionSeams();
