#pragma once
// The dialogs of the account pages that the transaction layer opens: the connection-problem
// dialog after every server failed, and the re-log-on dialog after the server rejected the
// stored log-on data. The account pages install them at start (they live above this layer);
// without one installed the dialog counts as cancelled.
#include <functional>
#include <string>

struct TTransactionDialogs {
  // Shows the errors (one line per failed server); 1 means try the server list again.
  std::function<int(const std::string& errorText)> ConnectionError;
  // Lets the user correct the log-on data; 1 means they were stored and the action may repeat.
  std::function<int()> InvalidLogin;
};

TTransactionDialogs& TransactionDialogs();
