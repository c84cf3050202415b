/*
 * Wraps a replaceable dial-up backend behind the program's modem calls. The constructor loads the
 * backend once and records the outcome in Available. Every method checks Available first and does
 * nothing, or reports failure, when it is false. Listing, dialling and hang-up store the backend's
 * result code in LastRasError for callers to inspect.
 */
#include "foundation/modem.h"

TModem* ModemInstance = nullptr;

TModem::TModem() : TModem(CreateDefaultDialUpBackend()) {}

TModem::TModem(std::unique_ptr<TDialUpBackend> backend) : backend_(std::move(backend)) {
  // A null backend or a failed Load leaves the modem unavailable, and the backend is not called
  // again.
  Available = backend_ && backend_->Load();
}

TModem::~TModem() = default;

void TModem::EnumEntries(std::vector<std::string>& list) {
  if (!Available) return;
  // The list is cleared before the backend call, so a failed listing leaves it empty rather than
  // stale.
  list.clear();
  std::vector<std::string> names;
  LastRasError = backend_->EnumEntries(MaxEntries, names);
  if (LastRasError != RAS_SUCCESS) return;
  for (size_t i = 0; i < names.size() && i < MaxEntries; ++i) list.push_back(names[i]);
}

bool TModem::IsConnected() {
  if (!Available) return false;
  size_t count = 0;
  // A failed enumeration says nothing about a connection: answer "not connected" rather than
  // trusting whatever count came back.
  if (backend_->EnumConnections(MaxEntries, count) != RAS_SUCCESS) return false;
  return count > 0;
}

bool TModem::Dial(const std::string& entry, const std::string& user, const std::string& password,
                  THRasConn& handle, std::string& errorText) {
  if (!Available) return false;
  // The handle is reset first; a backend that sets it even on failure hands the caller something
  // HangUp can use.
  handle = 0;
  LastRasError = backend_->Dial(entry, user, password, handle);
  std::string text;
  // errorText holds the backend's text for the result code, or stays empty when the backend has no
  // text for it.
  errorText = backend_->GetErrorString(LastRasError, text) == RAS_SUCCESS ? text : std::string();
  return LastRasError == RAS_SUCCESS;
}

void TModem::HangUp(THRasConn handle) {
  // Handle 0 means no connection, so LastRasError keeps its earlier value.
  if (!Available || handle == 0) return;
  LastRasError = backend_->HangUp(handle);
}
