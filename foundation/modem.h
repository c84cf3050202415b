#pragma once
// Dial-up connections. TModem keeps the program's view of dial-up networking (entries, whether a
// connection is up, dial, hang up); the work is done by a TDialUpBackend. The default backend
// drives NetworkManager through nmcli; where that is missing the modem is simply not available,
// so the program starts and works on a LAN without it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Result codes in the dial-up service's numbering: 0 success, the rest errors.
constexpr uint32_t RAS_SUCCESS = 0;
constexpr uint32_t RAS_ERROR_BUFFER_TOO_SMALL = 603;
constexpr uint32_t RAS_ERROR_CANNOT_FIND_PHONEBOOK_ENTRY = 623;
constexpr uint32_t RAS_ERROR_NO_ANSWER = 678;
constexpr uint32_t RAS_ERROR_INVALID_HANDLE = 6;
constexpr uint32_t RAS_ERROR_CANNOT_LOAD_STRING = 626;
// The backend's own failures (the tool could not be run, its answer made no sense).
constexpr uint32_t RAS_ERROR_UNKNOWN = 635;

// Connection handle: 0 is "no connection".
using THRasConn = uint32_t;

class TDialUpBackend {
public:
  virtual ~TDialUpBackend() = default;
  // False when the service is missing; the modem then calls nothing else.
  virtual bool Load() = 0;
  // Fills names with at most capacity entries; more entries than capacity give
  // RAS_ERROR_BUFFER_TOO_SMALL. Returns the result code.
  virtual uint32_t EnumEntries(size_t capacity, std::vector<std::string>& names) = 0;
  // Number of active connections (at most capacity, as EnumEntries). Returns the result code.
  virtual uint32_t EnumConnections(size_t capacity, size_t& count) = 0;
  // Returns only when the connection is up or has failed. handle may be set even on failure.
  virtual uint32_t Dial(const std::string& entry, const std::string& user,
                        const std::string& password, THRasConn& handle) = 0;
  // Returns 0 and the text of a result code, or an error code.
  virtual uint32_t GetErrorString(uint32_t code, std::string& text) = 0;
  virtual uint32_t HangUp(THRasConn handle) = 0;
};

class TModem {
public:
  // Uses the default backend (nmcli).
  TModem();
  explicit TModem(std::unique_ptr<TDialUpBackend> backend);
  ~TModem();
  TModem(const TModem&) = delete;
  TModem& operator=(const TModem&) = delete;

  bool Available = false;
  // Result of the last listing, dialling or hang-up call.
  uint32_t LastRasError = 0;

  // Replaces the list by the entries' names; leaves it unchanged when not available and empty
  // when the listing fails.
  void EnumEntries(std::vector<std::string>& list);
  bool IsConnected();
  bool Dial(const std::string& entry, const std::string& user, const std::string& password,
            THRasConn& handle, std::string& errorText);
  void HangUp(THRasConn handle);

  // Room of the listing buffers: more entries or connections than this are a failed listing.
  static constexpr size_t MaxEntries = 50;

private:
  std::unique_ptr<TDialUpBackend> backend_;
};

// The default backend of this platform.
std::unique_ptr<TDialUpBackend> CreateDefaultDialUpBackend();

// The program's one dial-up object; created by the main window, null otherwise.
extern TModem* ModemInstance;
