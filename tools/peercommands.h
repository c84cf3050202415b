#pragma once
// The commands the local service peer answers, one registration function per area of the
// service; each lives in its own peer<area>commands.cpp.
class TPeerStore;

void RegisterAccountCommands(TPeerStore& store);
void RegisterContentCommands(TPeerStore& store);
void RegisterAddressBookCommands(TPeerStore& store);
void RegisterReminderCommands(TPeerStore& store);
void RegisterSmsCommands(TPeerStore& store);
// After the sending service: both note what SEND_SMS delivers (statement, history).
void RegisterCreditCommands(TPeerStore& store);
void RegisterHistoryCommands(TPeerStore& store);

// Registers every area's commands (called by the store's constructor).
void RegisterPeerCommands(TPeerStore& store);
