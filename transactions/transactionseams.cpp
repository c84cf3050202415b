/*
 * Holds the one shared set of test seams; reset restores the defaults.
 */
#include "transactions/transactionseams.h"

TTransactionSeams& TransactionSeams() {
  static TTransactionSeams seams;
  return seams;
}

void ResetTransactionSeams() { TransactionSeams() = TTransactionSeams{}; }
