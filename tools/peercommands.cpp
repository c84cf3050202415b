#include "tools/peercommands.h"

void RegisterPeerCommands(TPeerStore& store) {
  RegisterAccountCommands(store);
  RegisterSmsCommands(store);
}
