#pragma once
// Hands the transaction layer the dialogs it opens: the connection-problem dialog and the
// re-log-on dialog. Called once at start.
void InstallAccountDialogs();
