/*
 * Fills the transaction layer's dialog slots and the customer module's action hooks with these
 * dialogs and two small adapters, so those layers can open them without including them. Each
 * adapter turns a modal run into a bool plus an out-value.
 */
#include "ui/account/accountdialogs.h"

#include "data/datamodulecust.h"
#include "transactions/communicationscreen.h"
#include "transactions/transactiondialogs.h"
#include "ui/account/formconfirmregistration.h"
#include "ui/account/formconnectionerror.h"
#include "ui/account/forminvalidlogin.h"

namespace {

// Runs the screen with keep-online true. The out-value is written only when the screen exists and
// ends with mrOk; otherwise it keeps whatever the caller had.
bool RunServerAction(int statusId, int& resultCode) {
  if (!CommunicationScreen || CommunicationScreen->Execute(statusId, true) != mrOk) return false;
  resultCode = CommunicationScreen->ResultCode;
  return true;
}

// Any modal result other than mrCancel counts as an entered code, even an empty one.
bool AskConfirmationCode(std::string& code) {
  TFormConfirmRegistration form;
  form.OnlyEnterCode = true;
  if (form.ShowModal() == mrCancel) return false;
  code = form.ConfirmationCode;
  return true;
}

}  // namespace

void InstallAccountDialogs() {
  TransactionDialogs().ConnectionError = &TFormConnectionError::Run;
  TransactionDialogs().InvalidLogin = &TFormInvalidLogin::Run;
  CustomerActionHooks().RunServerAction = &RunServerAction;
  CustomerActionHooks().ConfirmRegistration = &AskConfirmationCode;
}
