#pragma once
// GET_LATEST_VERSION (status 50416 to search, 50418 to load the instructions; the same
// behaviour): when the service's newest version is newer than this client, its update
// instructions replace the update table file and sInstructionsLoadedFor names that version.
// The instructions make the program download and start an installer, so they are taken only
// from an answer inside the envelope; a plain one is refused as unreadable.
#include <string>

#include "transactions/comtaskkv.h"

class TComTaskGetLatestVersion : public TComTaskKv {
public:
  explicit TComTaskGetLatestVersion(int taskId);
  void FillRequest(TCSDataString& request) override;
  void HandleResponse(TCSDataString& answer) override;
};

// Versions compare as byte strings ("1.10.00" and "1.6" are both newer than "1.06.03").
bool IsNewerVersion(const std::string& reported, const std::string& running);
