/*
 * Checks TModem against a scripted dial-up backend: the backend returns the results the script
 * holds and records every call, so each test can read which calls TModem made, in what order, and
 * what it did with each result. TModem calls Load when built; when that fails every other
 * operation returns without calling the backend.
 */
#include "foundation/modem.h"

#include <gtest/gtest.h>

namespace {

// A dial-up service that answers from a script and records what it was asked.
struct ScriptedDialUp : TDialUpBackend {
  // Results the backend hands back, set before Make; Calls collects the record of what TModem
  // asked.
  struct Script {
    bool Loads = true;
    uint32_t EnumResult = RAS_SUCCESS;
    std::vector<std::string> Entries;
    uint32_t ConnectionsResult = RAS_SUCCESS;
    size_t Connections = 0;
    uint32_t DialResult = RAS_SUCCESS;
    // Nonzero, so a test can see the service's handle replace the caller's value.
    THRasConn DialHandle = 7;
    bool ErrorTextKnown = true;
    uint32_t HangUpResult = RAS_SUCCESS;
    std::vector<std::string> Calls;
  };
  explicit ScriptedDialUp(Script& script) : s(script) {}
  // A reference into the fixture, so the script outlives the backend that TModem owns and stays
  // readable after each call.
  Script& s;

  bool Load() override {
    s.Calls.push_back("Load");
    return s.Loads;
  }
  uint32_t EnumEntries(size_t capacity, std::vector<std::string>& names) override {
    s.Calls.push_back("EnumEntries");
    // Models the service's fixed-size buffer: more entries than capacity fail without filling
    // names.
    if (s.Entries.size() > capacity) return RAS_ERROR_BUFFER_TOO_SMALL;
    names = s.Entries;
    return s.EnumResult;
  }
  uint32_t EnumConnections(size_t, size_t& count) override {
    s.Calls.push_back("EnumConnections");
    count = s.Connections;
    return s.ConnectionsResult;
  }
  uint32_t Dial(const std::string& entry, const std::string& user, const std::string& password,
                THRasConn& handle) override {
    s.Calls.push_back("Dial " + entry + " " + user + " " + password);
    handle = s.DialHandle;
    return s.DialResult;
  }
  uint32_t GetErrorString(uint32_t code, std::string& text) override {
    s.Calls.push_back("GetErrorString " + std::to_string(code));
    if (!s.ErrorTextKnown) return RAS_ERROR_CANNOT_LOAD_STRING;
    text = "text of " + std::to_string(code);
    return RAS_SUCCESS;
  }
  uint32_t HangUp(THRasConn handle) override {
    s.Calls.push_back("HangUp " + std::to_string(handle));
    return s.HangUpResult;
  }
};

class ModemTest : public ::testing::Test {
protected:
  ScriptedDialUp::Script script;
  // Each call builds a fresh TModem, and so calls Load again, recording into the same script.
  TModem Make() { return TModem(std::make_unique<ScriptedDialUp>(script)); }
};

TEST_F(ModemTest, WithoutTheServiceEveryOperationReturnsAtOnce) {
  script.Loads = false;
  TModem modem = Make();
  EXPECT_FALSE(modem.Available);
  std::vector<std::string> list = {"kept"};
  modem.EnumEntries(list);
  EXPECT_EQ(list, std::vector<std::string>{"kept"});
  EXPECT_FALSE(modem.IsConnected());
  THRasConn handle = 99;
  std::string text = "untouched";
  // Without the service, handle and text keep their old values.
  EXPECT_FALSE(modem.Dial("entry", "u", "p", handle, text));
  EXPECT_EQ(handle, 99u);
  EXPECT_EQ(text, "untouched");
  modem.HangUp(5);
  // Load is the only call that reached the backend.
  EXPECT_EQ(script.Calls, std::vector<std::string>{"Load"});
  EXPECT_EQ(modem.LastRasError, 0u);
}

TEST_F(ModemTest, EnumEntriesReplacesTheList) {
  script.Entries = {"T-Online", "Arcor"};
  TModem modem = Make();
  std::vector<std::string> list = {"old"};
  modem.EnumEntries(list);
  EXPECT_EQ(list, (std::vector<std::string>{"T-Online", "Arcor"}));
  EXPECT_EQ(modem.LastRasError, 0u);
}

TEST_F(ModemTest, MoreThanFiftyEntriesLeaveTheClearedListEmpty) {
  // 51 entries go one past the 50 that TModem's buffer holds.
  for (int i = 0; i < 51; ++i) script.Entries.push_back("e" + std::to_string(i));
  TModem modem = Make();
  std::vector<std::string> list = {"old"};
  modem.EnumEntries(list);
  // The list is cleared before the call, so a failed enumeration leaves it empty, not old.
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(modem.LastRasError, RAS_ERROR_BUFFER_TOO_SMALL);
}

TEST_F(ModemTest, IsConnectedCountsConnectionsAndDistrustsAFailedEnumeration) {
  struct Case {
    uint32_t result;
    size_t count;
    bool connected;
  } cases[] = {
      {RAS_SUCCESS, 0, false},
      {RAS_SUCCESS, 1, true},
      {RAS_SUCCESS, 3, true},
      {RAS_ERROR_BUFFER_TOO_SMALL, 2, false},
      {RAS_ERROR_UNKNOWN, 1, false},
  };
  for (const auto& c : cases) {
    script.ConnectionsResult = c.result;
    script.Connections = c.count;
    TModem modem = Make();
    // Preset to a marker so the test can see IsConnected leave LastRasError untouched.
    modem.LastRasError = 42;
    // A failed enumeration reads as not connected even when it reports a count, as in the 2 and 1
    // cases.
    EXPECT_EQ(modem.IsConnected(), c.connected) << c.result << " " << c.count;
    EXPECT_EQ(modem.LastRasError, 42u) << "the enumeration's code is not stored";
  }
}

TEST_F(ModemTest, DialReportsTheServiceResultAndItsText) {
  TModem modem = Make();
  THRasConn handle = 1234;
  std::string text;
  EXPECT_TRUE(modem.Dial("Arcor", "user", "secret", handle, text));
  EXPECT_EQ(handle, 7u);
  EXPECT_EQ(text, "text of 0") << "the text is looked up for success too";
  // Index 0 is Load, so Dial runs before the error text is looked up.
  EXPECT_EQ(script.Calls.at(1), "Dial Arcor user secret");

  script.DialResult = RAS_ERROR_NO_ANSWER;
  script.ErrorTextKnown = false;
  text = "stale";
  EXPECT_FALSE(modem.Dial("Arcor", "user", "secret", handle, text));
  EXPECT_EQ(modem.LastRasError, RAS_ERROR_NO_ANSWER);
  // When the service has no text for the code, the old text is replaced by the empty string.
  EXPECT_EQ(text, "");
  EXPECT_EQ(handle, 7u) << "a handle the service created is handed back for HangUp";
}

TEST_F(ModemTest, HangUpWithHandleZeroCallsNothing) {
  TModem modem = Make();
  // A zero handle is treated as no connection and never reaches the service.
  modem.HangUp(0);
  EXPECT_EQ(script.Calls, std::vector<std::string>{"Load"});
  script.HangUpResult = RAS_ERROR_INVALID_HANDLE;
  modem.HangUp(3);
  EXPECT_EQ(script.Calls.back(), "HangUp 3");
  // A failed hang-up is reported only through LastRasError.
  EXPECT_EQ(modem.LastRasError, RAS_ERROR_INVALID_HANDLE);
}

}  // namespace
