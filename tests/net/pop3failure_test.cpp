// What the user reads when a POP3 request fails, from real failures of the client (a refused and
// an unknown server, scripted servers that refuse, fall silent or break off), and how the
// server field's "host:port" is read.
#include "net/pop3failure.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "net/pop3server.h"
#include "platform/hostlookup.h"
#include "tests/net/loopbackserver.h"
#include "tests/net/pop3testpeers.h"

namespace {

// Only "pop.server.test" is known, as 127.0.0.1.
class TestResolver : public TNameResolver {
public:
  // Every other name, such as pop.example.invalid below, fails with WSAHOST_NOT_FOUND, which the
  // test expects to read as the not-found line.
  int ByName(const std::string& host, THostEntry& entry) override {
    if (host != "pop.server.test") return WSAHOST_NOT_FOUND;
    entry.Name = host;
    entry.Addresses = {winsock::inet_addr("127.0.0.1")};
    return 0;
  }
  // Reverse lookups always fail with WSANO_DATA.
  int ByAddr(std::uint32_t, THostEntry&) override { return WSANO_DATA; }
};

// A server that greets and accepts USER and PASS, then answers the next command with "reply"
// (empty: breaks off inside a list).
void LoggedOn(TPeer& p, const std::string& reply) {
  p.Write("+OK ready\r\n");
  // Each ReadPop3Line takes one client command before the next answer goes out, so the answers
  // stay in step: greeting, USER, PASS, then the command under test.
  ReadPop3Line(p);
  p.Write("+OK\r\n");
  ReadPop3Line(p);
  p.Write("+OK logged in\r\n");
  ReadPop3Line(p);
  // An empty reply sends a status line and one list entry without the closing dot and then
  // returns, so the server closes inside the list; any other reply waits up to 3 s for the client
  // to close.
  p.Write(reply.empty() ? "+OK 2 messages\r\n1 aaa\r\n" : reply);
  if (!reply.empty()) p.WaitForClose(3000);
}

class Pop3FailureTest : public testing::Test {
protected:
  void SetUp() override {
    // The resolver is process-wide; TearDown puts back null so it does not outlive the test.
    SetNameResolver(std::make_shared<TestResolver>());
    pop3.Host = "pop.server.test";
    pop3.UserName = "u";
    pop3.PassWord = "p";
    // The callback only records the error; Run polls the done flag while the loop runs.
    pop3.OnRequestDone = [this](TCustomPop3Cli*, TPop3Request, std::uint16_t e) {
      error = e;
      done = true;
    };
  }
  void TearDown() override { SetNameResolver(nullptr); }
  // Runs the command to its end; the line the notifier would show.
  std::string Run(void (TCustomPop3Cli::*command)()) {
    done = false;
    (pop3.*command)();
    // The 15 s wait exceeds the 10 s idle timeout the cases below use by default, so even a
    // time-out ends before the wait does.
    EXPECT_TRUE(WaitUntil([&] { return done; }, 15000));
    return Pop3FailureLine(DescribePop3Failure(pop3, error));
  }

  TPop3Cli pop3;
  bool done = false;
  int error = 0;
};

TEST_F(Pop3FailureTest, WhatWentWrongInGermanWithTheServersOwnAnswer) {
  // Nobody listens: refused; an unknown name: not found. No platform words, the server named.
  pop3.Port = std::to_string(UnusedPort("127.0.0.1"));
  EXPECT_EQ(Run(&TCustomPop3Cli::Open), "Verbindung abgelehnt");
  // The report is the longer text: it must name the host in quotes and carry no Winsock wording.
  const std::string refused = Pop3FailureReport(DescribePop3Failure(pop3, error));
  EXPECT_NE(refused.find("\"pop.server.test\" nimmt keine Verbindung an"), std::string::npos) << refused;
  EXPECT_EQ(refused.find("Winsock"), std::string::npos);
  pop3.Host = "pop.example.invalid";
  EXPECT_EQ(Run(&TCustomPop3Cli::Open), "Server nicht gefunden");
  EXPECT_NE(Pop3FailureReport(DescribePop3Failure(pop3, error)).find("\"pop.example.invalid\""), std::string::npos);
  // Back to the known name, so the scripted servers below are reached on 127.0.0.1.
  pop3.Host = "pop.server.test";

  struct Case {
    const char* what;
    std::function<void(TPeer&)> script;
    void (TCustomPop3Cli::*command)();
    std::string line;
    int idleTimeout = 10000;  // generous: only the silent server waits for it
  };
  const Case cases[] = {
      {"a refused greeting",
       [](TPeer& p) {
         p.Write("-ERR too many connections\r\n");
         p.WaitForClose(3000);
       },
       &TCustomPop3Cli::Open, "Verbindung abgelehnt (-ERR too many connections)"},
      {"a refused password",
       [](TPeer& p) {
         p.Write("+OK ready\r\n");
         ReadPop3Line(p);
         p.Write("+OK\r\n");
         ReadPop3Line(p);
         p.Write("-ERR [AUTH] Authentication failed.\r\n");
         p.WaitForClose(3000);
       },
       &TCustomPop3Cli::Open, "Anmeldung abgelehnt (-ERR [AUTH] Authentication failed.)"},
      {"a refused user name",
       [](TPeer& p) {
         p.Write("+OK ready\r\n");
         ReadPop3Line(p);
         p.Write("-ERR no such user\r\n");
         p.WaitForClose(3000);
       },
       &TCustomPop3Cli::Open, "Anmeldung abgelehnt (-ERR no such user)"},
      {"a silent server",
       [](TPeer& p) {
         p.Write("+OK ready\r\n");
         ReadPop3Line(p);
         p.WaitForClose(5000);
       },
       &TCustomPop3Cli::Open, "Zeit\xFC" "berschreitung", 500},
      {"a closed connection before the greeting", [](TPeer&) {}, &TCustomPop3Cli::Open, "Verbindung unterbrochen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh server per case, on a new port, ends with the iteration.
    TLoopbackServer server;
    server.Script = c.script;
    pop3.Port = std::to_string(server.Port());
    pop3.IdleTimeout = c.idleTimeout;
    EXPECT_EQ(Run(c.command), c.line);
    // Quits a connection left open, as after a refused password, so the next Open is not refused
    // as already connected.
    if (pop3.Connected()) Run(&TCustomPop3Cli::Quit);
  }

  // After the log-on: a refused command and a list broken off.
  for (const auto& [reply, line] : {std::pair<std::string, std::string>{"-ERR UIDL not supported\r\n",
                                                                          "Fehler des Servers (-ERR UIDL not supported)"},
                                    {"", "Verbindung unterbrochen"}}) {
    SCOPED_TRACE(line);
    TLoopbackServer server;
    // The init-capture copies the bound reply into the script, which runs on the server's
    // connection thread.
    server.Script = [reply = reply](TPeer& p) { LoggedOn(p, reply); };
    pop3.Port = std::to_string(server.Port());
    pop3.IdleTimeout = 5000;
    Run(&TCustomPop3Cli::Open);
    // Without a good log-on the UIDL check would meet a different failure, so the case stops here.
    ASSERT_EQ(error, 0);
    EXPECT_EQ(Run(&TCustomPop3Cli::Uidl), line);
    if (pop3.Connected()) Run(&TCustomPop3Cli::Quit);
  }
}

// Host and port come from one field: spaces are trimmed, IPv6 goes in brackets, and a bare IPv6 is
// taken whole as the host. A port must be decimal and within 1..65535, so 0, 65536, names and an
// empty port after the colon all fail.
TEST(Pop3ServerTest, HostAndPortAsTyped) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    const char* port;
  };
  const Case cases[] = {
      {"pop.example.org", true, "pop.example.org", ""},
      {" pop.example.org:995 ", true, "pop.example.org", "995"},
      {"127.0.0.1:110", true, "127.0.0.1", "110"},
      {"[::1]:110", true, "::1", "110"},
      {"[::1]", true, "::1", ""},
      {"fe80::1", true, "fe80::1", ""},
      {"", true, "", ""},
      {"pop.example.org:", false, "", ""},
      {"pop.example.org:pop3s", false, "", ""},
      {"pop.example.org:0", false, "", ""},
      {"pop.example.org:65536", false, "", ""},
      {":110", false, "", ""},
      {"[::1]:x", false, "", ""},
      {"[::1", false, "", ""},
  };
  for (const Case& c : cases) {
    std::string host, port;
    EXPECT_EQ(SplitPop3Server(c.text, host, port), c.ok) << c.text;
    // A rejected text leaves host and port unchecked.
    if (!c.ok) continue;
    EXPECT_EQ(host, c.host) << c.text;
    EXPECT_EQ(port, c.port) << c.text;
  }
}

}  // namespace
