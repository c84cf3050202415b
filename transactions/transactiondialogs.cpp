/*
 * Holds the one shared set of transaction dialogs, created on first use.
 */
#include "transactions/transactiondialogs.h"

TTransactionDialogs& TransactionDialogs() {
  static TTransactionDialogs dialogs;
  return dialogs;
}
