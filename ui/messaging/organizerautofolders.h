#pragma once
// The rule of the automatic folders: every SMS of a partner found in the address book goes into
// a folder named after that contact, below the received or sent folder or, with one folder
// chosen, below "Eingeordnete SMS"; an SMS of a partner nobody has goes back to the received or
// sent folder. Without the choice to dissolve the folders first, only SMS that still lie in
// the received or sent folder itself move.
#include <functional>
#include <optional>
#include <string>

#include "ui/messaging/organizerfolders.h"

struct TAutoFolderChoice {
  bool RemoveExisting = false;  // "Bestehende Ordnerstruktur vorher auflösen"
  bool OneFolder = true;        // everything below the kind 5 folder
};

// The contact's name for a number ("+" and the partner's number); none when nobody has it.
using TNameOfNumber = std::function<std::optional<std::string>(const std::string& number)>;

// The received or sent folder of a history row.
std::string DefaultRootOf(bool received, const TFolderCaptions& captions);
// The path a history row moves to, or none when it stays where it is: the row is not
// considered, or it already lies there. The partner is the sender of a received SMS and the
// receiver of a sent one.
std::optional<std::string> AutoFolderPath(const std::string& tree, bool received, const std::string& sender,
                                          const std::string& receiver, const TAutoFolderChoice& choice,
                                          const TFolderCaptions& captions, const TNameOfNumber& nameOf);
