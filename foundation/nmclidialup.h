#pragma once
// Dial-up through NetworkManager's command-line client. The entries are NetworkManager's
// point-to-point connections (mobile broadband, PPPoE, DSL, Bluetooth); dialling brings one up,
// hanging up brings it down, and a connection exists while one of them is active.
#include "foundation/modem.h"

#include <map>

class TNmcliDialUp : public TDialUpBackend {
public:
  // nmcliPath empty: look nmcli up in PATH.
  explicit TNmcliDialUp(std::string nmcliPath = {});

  bool Load() override;
  uint32_t EnumEntries(size_t capacity, std::vector<std::string>& names) override;
  uint32_t EnumConnections(size_t capacity, size_t& count) override;
  uint32_t Dial(const std::string& entry, const std::string& user, const std::string& password,
                THRasConn& handle) override;
  uint32_t GetErrorString(uint32_t code, std::string& text) override;
  uint32_t HangUp(THRasConn handle) override;

  // Seconds nmcli may wait for a connection to come up.
  static constexpr int DialWaitSeconds = 90;

private:
  struct Connection {
    std::string Name;  // as nmcli spells it (UTF-8)
    std::string Type;
  };
  // The point-to-point connections, all (active = false) or the active ones; false when nmcli
  // could not be run or failed.
  bool List(bool active, std::vector<Connection>& list);
  uint32_t Fail(uint32_t code, const std::string& text);

  std::string nmcli_;
  std::map<THRasConn, std::string> handles_;
  THRasConn nextHandle_ = 1;
  uint32_t lastErrorCode_ = 0;
  std::string lastErrorText_;
};

// Splits one line of nmcli's terse output into its fields (":" separates, "\" escapes).
std::vector<std::string> SplitNmcliTerseLine(const std::string& line);
