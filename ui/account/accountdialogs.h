#pragma once
// Hands the layers below the dialogs they open: the connection-problem and re-log-on dialogs
// of the transaction layer, and the communication screen and confirmation dialog of the
// customer module's account actions. Called once at start.
void InstallAccountDialogs();
