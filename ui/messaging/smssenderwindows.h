#pragma once
// What the SMS sender shows and fills above the transaction layer: the send-errors list, the
// success message, the sponsor banner, the contact dialog for a number typed as a receiver, and
// the send pages a stored message goes back into.
// The main window installs them into SMSSender's services when it has created the pages.
#include <string>
#include <vector>

#include "transactions/smssender.h"

// The windows and the pages' part of the services.
void InstallSmsSenderWindows(TSMSSenderServices& services);

// Each shows its window modally and frees it.
void ShowSendErrors(const std::vector<TSendError>& errors);
void ShowSuccessWindow(const std::string& text);

// Fills the send page of the message's kind (a page not created is skipped).
void PutStoredMessageIntoPage(const TStoredMessage& message);
