/*
 * Registers every area's handlers on one store; the credit area comes after the SMS area because
 * it wraps the SMS area's SEND_SMS handler.
 */
#include "tools/peercommands.h"

void RegisterPeerCommands(TPeerStore& store) {
  RegisterAccountCommands(store);
  RegisterContentCommands(store);
  RegisterAddressBookCommands(store);
  RegisterReminderCommands(store);
  RegisterSmsCommands(store);
  RegisterCreditCommands(store);
  RegisterHistoryCommands(store);
}
