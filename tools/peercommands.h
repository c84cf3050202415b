#pragma once
// The commands the local service peer answers, one registration function per area of the
// service; each lives in its own peer<area>commands.cpp.
class TPeerStore;

void RegisterAccountCommands(TPeerStore& store);
void RegisterAddressBookCommands(TPeerStore& store);
void RegisterReminderCommands(TPeerStore& store);
void RegisterSmsCommands(TPeerStore& store);

// Registers every area's commands (called by the store's constructor).
void RegisterPeerCommands(TPeerStore& store);
