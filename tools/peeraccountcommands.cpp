// The peer's account commands.
#include "tools/peercommands.h"
#include "tools/peerstore.h"

namespace {

int ConfirmRegistration(TPeerStore& store, const TCSDataString& request, TCSDataString&) {
  TPeerAccount* account = store.FindById(request.GetParam("customer_id").AsInteger());
  if (!account || account->confCode.empty() || account->confCode != request.GetParam("conf_code").AsString())
    return TPeerStore::ResultFailed;
  account->confirmed = true;
  return TPeerStore::ResultOk;
}

}  // namespace

void RegisterAccountCommands(TPeerStore& store) { store.SetHandler("CONFIRM_REGISTRATION", ConfirmRegistration); }
