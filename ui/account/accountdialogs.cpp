#include "ui/account/accountdialogs.h"

#include "transactions/transactiondialogs.h"
#include "ui/account/formconnectionerror.h"
#include "ui/account/forminvalidlogin.h"

void InstallAccountDialogs() {
  TransactionDialogs().ConnectionError = &TFormConnectionError::Run;
  TransactionDialogs().InvalidLogin = &TFormInvalidLogin::Run;
}
