/*
 * Hooks the content module's server actions to the communication screen: the hook returns false
 * when the screen is missing or ends other than OK, else it returns the screen's result code.
 */
#include "transactions/contentserveractions.h"

#include "data/datamodulecontent.h"
#include "platform/form.h"
#include "transactions/communicationscreen.h"

void InstallContentServerActions() {
  if (!DataModuleContent) return;
  DataModuleContent->RunServerAction = [](int statusId, int& resultCode) {
    if (!CommunicationScreen || CommunicationScreen->Execute(statusId, false) != mrOk) return false;
    resultCode = CommunicationScreen->ResultCode;
    return true;
  };
}
