#pragma once
// The organizer's e-mail folder as the e-mail checker page and the mail notifier reach it: the
// organizer lives in the messaging pages, above this layer, and fills these when it is created.
// Unset, they do nothing.
#include <functional>

struct TMailFolderSeams {
  // Shows the e-mail folder again when it is the folder shown.
  std::function<void()> Refresh;
  // Selects and shows the e-mail folder.
  std::function<void()> Show;
};

TMailFolderSeams& MailFolderSeams();
