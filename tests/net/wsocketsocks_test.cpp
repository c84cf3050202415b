// The socket through SOCKS proxies: against real servers (microsocks for SOCKS 5 with and without
// user code, Dante for SOCKS 4 and 5) and against scripted proxies for 4A, the reply codes and
// awkward replies.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "net/wsocket.h"
#include "tests/net/loopbackserver.h"

namespace {

// Tests that need this program skip when it is not executable.
constexpr const char* kMicrosocks = "/usr/bin/microsocks";

// Reads exactly count bytes (less when the client stops sending for a second).
std::string ReadExactly(TPeer& peer, std::size_t count) {
  // Each recv asks only for the bytes still missing, so data beyond count stays queued for the
  // next read; a protocol message is taken one at a time.
  std::string data;
  char buffer[512];
  while (data.size() < count) {
    pollfd p{peer.Fd(), POLLIN, 0};
    if (poll(&p, 1, 1000) <= 0) break;
    const ssize_t n = recv(peer.Fd(), buffer, std::min(sizeof buffer, count - data.size()), 0);
    if (n <= 0) break;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  return data;
}

// True once something accepts connections on the loopback port (at most 2 s).
bool WaitForListener(int port) {
  // Each probe opens a blocking connection and closes it at once; 200 tries 10 ms apart make the 2
  // s bound.
  for (int i = 0; i < 200; ++i) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(0x7F000001);
    const bool ready = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    if (ready) return true;
    usleep(10000);
  }
  return false;
}

// A microsocks process on a free loopback port, stopped when this goes.
class TMicrosocks {
public:
  // The port is picked first and passed to the process on its command line. Ready only says that
  // something accepts on that port within the bound.
  explicit TMicrosocks(const std::vector<std::string>& extra = {}) : port_(UnusedPort("127.0.0.1")) {
    std::vector<std::string> args = {kMicrosocks, "-i", "127.0.0.1", "-p", std::to_string(port_)};
    args.insert(args.end(), extra.begin(), extra.end());
    pid_ = fork();
    if (pid_ == 0) {
      // Its log of each client would only clutter the test output.
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      std::vector<char*> argv;
      // The argument list is built from non-const strings and ends with nullptr, as execv
      // requires.
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(kMicrosocks, argv.data());
      // _exit leaves the forked child at once when exec fails, without running the parent's exit
      // handlers.
      _exit(127);
    }
    ready_ = WaitForListener(port_);
  }
  // SIGTERM, then waitpid, so the process is reaped before the test moves on.
  ~TMicrosocks() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool Ready() const { return ready_; }
  std::string Port() const { return std::to_string(port_); }

private:
  int port_;
  pid_t pid_ = -1;
  bool ready_ = false;
};

constexpr const char* kDanted = "/usr/sbin/danted";

// A Dante server (SOCKS 4 and 5, no authentication) on a free loopback port, in the foreground,
// stopped when this goes; its workers end with it.
class TDante {
public:
  // The configuration goes into a fresh directory made by mkdtemp, falling back to /tmp if that
  // fails. It accepts loopback clients without authentication and connects out from loopback. If
  // the file cannot be written, the constructor returns with nothing started and Ready false. The
  // pid file is placed in the same directory, so the destructor can remove it.
  TDante() : port_(UnusedPort("127.0.0.1")) {
    char dir[] = "/tmp/qv-danteXXXXXX";
    dir_ = mkdtemp(dir) ? dir : "/tmp";
    config_ = dir_ + "/danted.conf";
    std::string text = "logoutput: /dev/null\ninternal: 127.0.0.1 port = " + std::to_string(port_) +
                       "\nexternal: 127.0.0.1\nclientmethod: none\nsocksmethod: none\n";
    // Only root may switch users; anyone else runs it as themselves.
    if (geteuid() == 0) text += "user.privileged: root\nuser.unprivileged: nobody\n";
    text += "client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\nsocks pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n";
    FILE* f = std::fopen(config_.c_str(), "w");
    if (f == nullptr) return;
    std::fputs(text.c_str(), f);
    std::fclose(f);
    const std::string pidFile = dir_ + "/danted.pid";
    pid_ = fork();
    if (pid_ == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execl(kDanted, kDanted, "-f", config_.c_str(), "-N", "1", "-p", pidFile.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    ready_ = WaitForListener(port_);
  }
  // The files are removed first, because rmdir only succeeds on an empty directory.
  ~TDante() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    std::remove(config_.c_str());
    std::remove((dir_ + "/danted.pid").c_str());
    rmdir(dir_.c_str());
  }
  bool Ready() const { return ready_; }
  std::string Port() const { return std::to_string(port_); }

private:
  int port_;
  std::string dir_;
  std::string config_;
  pid_t pid_ = -1;
  bool ready_ = false;
};

// Every connection, SOCKS, authentication and close event is recorded as text in one ordered
// vector, with its error code, so one comparison checks the whole sequence. Received data
// accumulates separately.
class WSocketSocksTest : public testing::Test {
protected:
  void SetUp() override {
    socket.OnSessionConnected = [this](TCustomWSocket*, int error) { events.push_back("connected " + std::to_string(error)); };
    socket.OnSessionClosed = [this](TCustomWSocket*, int error) { events.push_back("closed " + std::to_string(error)); };
    socket.OnSocksConnected = [this](TCustomWSocket*, int error) { events.push_back("socks connected " + std::to_string(error)); };
    socket.OnSocksError = [this](TCustomWSocket*, int error, const std::string& msg) {
      events.push_back("socks error " + std::to_string(error) + " " + msg);
    };
    socket.OnSocksAuthState = [this](TCustomWSocket*, TSocksAuthState state) {
      // The authentication state is used directly as an index into these four names.
      static const char* const names[] = {"start", "success", "failure", "not required"};
      events.push_back(std::string("auth ") + names[state]);
    };
    socket.OnDataAvailable = [this](TCustomWSocket* s, int) {
      char buffer[100];
      const int n = s->Receive(buffer, sizeof buffer);
      if (n > 0) received.append(buffer, static_cast<std::size_t>(n));
    };
  }

  // The proxy is always on loopback. Addr and Port name the final target, not the proxy.
  void ConnectThrough(const std::string& socksPort, const std::string& level, const std::string& addr,
                      const std::string& port) {
    socket.SetSocksServer("127.0.0.1");
    socket.SetSocksPort(socksPort);
    socket.SetSocksLevel(level);
    socket.SetAddr(addr);
    socket.SetPort(port);
    socket.Connect();
  }

  // A target that greets, then records what it was sent.
  static void Greeter(TLoopbackServer& target) {
    // The target is captured by reference, so it must outlive the script. After greeting, it
    // records at most 4 bytes, enough for "ping", and then ends, which closes the session.
    target.Script = [&target](TPeer& peer) {
      peer.Write("welcome");
      target.Record(ReadExactly(peer, 4));
    };
  }

  TWSocket socket;
  std::vector<std::string> events;
  std::string received;
};

// The trailing no-op makes the macro usable as a statement followed by a semicolon; GTEST_SKIP
// returns from the test body.
#define REQUIRE_MICROSOCKS()                                                              \
  if (access(kMicrosocks, X_OK) != 0) GTEST_SKIP() << "microsocks is not installed"; \
  static_cast<void>(0)

// Addr and Port keep the target's values while the socket talks to the proxy. The SOCKS connection
// is reported first, then the session once the handshake is done. The session closes after the
// target has read "ping".
TEST_F(WSocketSocksTest, Socks5ThroughMicrosocksCarriesDataBothWays) {
  REQUIRE_MICROSOCKS();
  TMicrosocks proxy;
  ASSERT_TRUE(proxy.Ready());
  TLoopbackServer target;
  Greeter(target);
  ConnectThrough(proxy.Port(), "5", "127.0.0.1", std::to_string(target.Port()));
  EXPECT_EQ("127.0.0.1", socket.Addr());
  EXPECT_EQ(std::to_string(target.Port()), socket.Port());
  ASSERT_TRUE(WaitUntil([&] { return received == "welcome"; }));
  EXPECT_EQ((std::vector<std::string>{"socks connected 0", "connected 0"}), events);
  EXPECT_EQ(socksData, socket.SocksState());
  socket.SendStr("ping");
  ASSERT_TRUE(WaitUntil([&] { return target.Requests().size() == 1; }));
  EXPECT_EQ("ping", target.Requests()[0]);
  ASSERT_TRUE(WaitUntil([&] { return socket.State() == wsClosed; }));
  EXPECT_EQ("closed 0", events.back());
  // The proxy settings went with the close.
  EXPECT_EQ("", socket.SocksServer());
  EXPECT_EQ("5", socket.SocksLevel());
}

// The proxy server setting is cleared by each close, so ConnectThrough sets it again every round.
// One target serves both sessions and records two "ping".
TEST_F(WSocketSocksTest, EveryLevelThroughDante) {
  if (access(kDanted, X_OK) != 0) GTEST_SKIP() << "dante-server is not installed";
  TDante proxy;
  ASSERT_TRUE(proxy.Ready());
  TLoopbackServer target;
  Greeter(target);
  // Dante has no 4A (it tries to reach 0.0.0.1 and answers 91): the scripted proxy below covers it.
  for (const char* level : {"4", "5"}) {
    SCOPED_TRACE(level);
    events.clear();
    received.clear();
    ConnectThrough(proxy.Port(), level, "127.0.0.1", std::to_string(target.Port()));
    ASSERT_TRUE(WaitUntil([&] { return received == "welcome"; })) << testing::PrintToString(events);
    EXPECT_EQ((std::vector<std::string>{"socks connected 0", "connected 0"}), events);
    socket.SendStr("ping");
    ASSERT_TRUE(WaitUntil([&] { return socket.State() == wsClosed; }));
  }
  EXPECT_EQ((std::vector<std::string>{"ping", "ping"}), target.Requests());
}

// With a wrong password, the failure comes as a SOCKS error, and the same code then goes to the
// connected and closed events. Close between cases returns the socket to a state it can connect
// from.
TEST_F(WSocketSocksTest, Socks5UserCodeAgainstMicrosocks) {
  REQUIRE_MICROSOCKS();
  TMicrosocks proxy({"-u", "anna", "-P", "geheim"});
  ASSERT_TRUE(proxy.Ready());
  TLoopbackServer target;
  Greeter(target);
  struct Case {
    std::string password;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"geheim", {"socks connected 0", "auth start", "auth success", "connected 0"}},
      {"falsch",
       {"socks connected 0", "auth start", "socks error 20015 socks authentication failed", "connected 20015",
        "closed 20015"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password);
    events.clear();
    received.clear();
    socket.SocksAuthentication = socksAuthenticateUsercode;
    socket.SocksUsercode = "anna";
    socket.SocksPassword = c.password;
    ConnectThrough(proxy.Port(), "5", "127.0.0.1", std::to_string(target.Port()));
    // The wait is on the number of events rather than on the state, because the successful case
    // stays connected.
    ASSERT_TRUE(WaitUntil([&] { return events.size() >= c.events.size(); }));
    EXPECT_EQ(c.events, events);
    socket.Close();
  }
}

TEST_F(WSocketSocksTest, MicrosocksRefusingTheOnlyOfferedMethodEndsWith20003) {
  REQUIRE_MICROSOCKS();
  TMicrosocks proxy;  // takes no user code, so it answers method 255 to an offer of method 2
  ASSERT_TRUE(proxy.Ready());
  socket.SocksAuthentication = socksAuthenticateUsercode;
  ConnectThrough(proxy.Port(), "5", "127.0.0.1", "80");
  ASSERT_TRUE(WaitUntil([&] { return socket.State() == wsClosed && events.size() >= 4; }));
  // The refusal code reaches the SOCKS error, the connected and the closed events alike.
  EXPECT_EQ((std::vector<std::string>{"socks connected 0", "socks error 20003 authentification method not acceptable",
                                      "connected 20003", "closed 20003"}),
            events);
}

// A scripted proxy records exactly the expected request length, then sends its reply with "first"
// in the same write. For "4" the target is a dotted address; for "4a" it is a host name, carried
// as text after the user code's terminating zero byte. Lower-case "4a" is accepted as a level.
TEST_F(WSocketSocksTest, Level4And4ARequestsCarryTheTargetAsTheLevelSays) {
  struct Case {
    std::string level;
    std::string addr;
    std::string request;
  };
  // The length is given explicitly because the literals contain zero bytes, which would otherwise
  // end the string.
  const Case cases[] = {
      {"4", "127.0.0.2", std::string("\x04\x01\x1F\x90\x7F\x00\x00\x02" "bob\0", 12)},
      {"4a", "target.example", std::string("\x04\x01\x1F\x90\x00\x00\x00\x01" "bob\0target.example\0", 27)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    events.clear();
    received.clear();
    TLoopbackServer proxy;
    proxy.Script = [&](TPeer& peer) {
      proxy.Record(ReadExactly(peer, c.request.size()));
      // The reply's port and address are not looked at; data behind it belongs to the session.
      peer.Write(std::string("\x00\x5A\x00\x00\x00\x00\x00\x00", 8) + "first");
      // Holds the connection until the client closes or a second passes.
      ReadExactly(peer, 1);
    };
    socket.SocksUsercode = "bob";
    ConnectThrough(std::to_string(proxy.Port()), c.level, c.addr, "8080");
    ASSERT_TRUE(WaitUntil([&] { return received == "first"; }));
    EXPECT_EQ((std::vector<std::string>{"socks connected 0", "connected 0"}), events);
    ASSERT_EQ(1u, proxy.Requests().size());
    EXPECT_EQ(c.request, proxy.Requests()[0]);
    socket.Close();
  }
}

// For level 5 the proxy first answers the method negotiation, then reads the request and sends the
// canned reply. Each reply must produce its SOCKS error text, and its five-digit code (for example
// "20008") must repeat in the connected and closed events.
TEST_F(WSocketSocksTest, ProxyRepliesEndAsTheirCodesSay) {
  struct Case {
    std::string level;
    std::string reply;
    std::string error;
  };
  const Case cases[] = {
      {"5", std::string("\x05\x05\x00\x01", 4), "20008 connection refused"},
      {"5", std::string("\x05\x01\x00\x01", 4), "20004 general SOCKS server failure"},
      {"5", std::string("\x05\x08\x00\x01", 4), "20011 address type not supported"},
      {"5", std::string("\x05\x2A\x00\x01", 4), "20012 unassigned error #42"},
      {"5", std::string("\x05\x00\x00\x04\x00\x00", 6), "20011 address type not supported"},
      {"5", std::string("\x04\x00\x00\x01", 4), "20002 socks version error"},
      {"4", std::string("\x00\x5B\x00\x00\x00\x00\x00\x00", 8), "20016 request rejected or failed"},
      {"4", std::string("\x00\x5C\x00\x00\x00\x00\x00\x00", 8), "20008 connection refused"},
      {"4", std::string("\x00\x5D\x00\x00\x00\x00\x00\x00", 8), "20015 authentification failed"},
      {"4", std::string("\x00\x01\x00\x00\x00\x00\x00\x00", 8), "20012 unassigned error #1"},
      {"4", std::string("\x05\x00", 2), "20002 socks version error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    events.clear();
    TLoopbackServer proxy;
    proxy.Script = [&](TPeer& peer) {
      if (c.level == "5") {
        ReadExactly(peer, 3);
        peer.Write(std::string("\x05\x00", 2));
      }
      ReadExactly(peer, c.level == "5" ? 7 + 9 : 9);
      peer.Write(c.reply);
      peer.WaitForClose(2000);
    };
    ConnectThrough(std::to_string(proxy.Port()), c.level, "127.0.0.1", "8080");
    ASSERT_TRUE(WaitUntil([&] { return socket.State() == wsClosed && events.size() >= 4; }));
    const std::string code = c.error.substr(0, 5);
    EXPECT_EQ((std::vector<std::string>{"socks connected 0", "socks error " + c.error, "connected " + code,
                                        "closed " + code}),
              events);
  }
}

// A reply carrying a maximal-length name is sent one byte at a time, so the parser must gather it
// across many reads. The bytes after the reply ("after") must come through as session data, and
// the name must be kept as BoundAddr. The target port is given as a service name.
TEST_F(WSocketSocksTest, Socks5ReplyWithANameArrivingByteByByteThenData) {
  TLoopbackServer proxy;
  std::string request;
  proxy.Script = [&](TPeer& peer) {
    ReadExactly(peer, 3);
    peer.Write(std::string("\x05\x00", 2));
    request = ReadExactly(peer, 7 + 14);
    const std::string name(255, 'n');
    peer.Trickle(std::string("\x05\x00\x00\x03\xFF", 5) + name + "\x12\x34" + "after", 1, 0);
    peer.WaitForClose(2000);
  };
  ConnectThrough(std::to_string(proxy.Port()), "5", "target.example", "http");
  ASSERT_TRUE(WaitUntil([&] { return received == "after"; }));
  EXPECT_EQ(std::string("\x05\x01\x00\x03\x0Etarget.example\x00\x50", 21), request);
  EXPECT_EQ(std::string(255, 'n'), socket.BoundAddr());
  EXPECT_EQ("4660", socket.BoundPort());
  EXPECT_EQ((std::vector<std::string>{"socks connected 0", "connected 0"}), events);
}

// SetSocksLevel rejects unknown levels and upper-cases "4a". Each bad setting must make Connect
// throw a message starting with the given text, checked as a prefix through rfind at position 0.
// An unresolvable service gives only the "connect: " prefix. Every failure must leave the socket
// closed and without a handle. All settings are applied each round, so each case starts from the
// same values.
TEST_F(WSocketSocksTest, SettingsAreCheckedBeforeAnyConnect) {
  EXPECT_THROW(socket.SetSocksLevel("6"), ESocketException);
  socket.SetSocksLevel("4a");
  EXPECT_EQ("4A", socket.SocksLevel());
  socket.SetSocksLevel("5");

  const int port = UnusedPort("127.0.0.1");
  struct Case {
    std::string proto;
    std::string addr;
    std::string user;
    std::string text;
  };
  const Case cases[] = {
      {"udp", "127.0.0.1", "", "tcp is the only protocol supported thru socks server"},
      // A length byte cannot say more than 255: such names and user codes are refused, not cut.
      {"tcp", std::string(256, 'h'), "", "connect: host name too long for the socks server"},
      {"tcp", "127.0.0.1", std::string(256, 'u'), "connect: socks user code or password too long"},
      {"tcp", "127.0.0.1", "", "connect: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    socket.SetSocksServer("127.0.0.1");
    socket.SetSocksPort(std::to_string(port));
    socket.SetProto(c.proto);
    socket.SetAddr(c.addr);
    socket.SetPort(c.text == "connect: " ? "no-such-service" : "80");
    socket.SocksAuthentication = c.user.empty() ? socksNoAuthentication : socksAuthenticateUsercode;
    socket.SocksUsercode = c.user;
    try {
      socket.Connect();
      ADD_FAILURE() << "no exception";
    } catch (const ESocketException& e) {
      EXPECT_EQ(0u, std::string(e.what()).rfind(c.text, 0)) << e.what();
    }
    EXPECT_EQ(wsClosed, socket.State());
    EXPECT_EQ(INVALID_SOCKET, socket.HSocket());
  }

  TLoopbackServer proxy;
  proxy.Script = [](TPeer& peer) { peer.WaitForClose(2000); };
  socket.SetSocksServer("127.0.0.1");
  socket.SetSocksPort(std::to_string(proxy.Port()));
  socket.SetProto("tcp");
  socket.SetAddr("127.0.0.1");
  socket.SetPort("80");
  socket.Connect();
  // The proxy only waits, so the socket is still in its SOCKS handshake, and changing level,
  // server or port is refused.
  EXPECT_THROW(socket.SetSocksLevel("4"), ESocketException);
  EXPECT_THROW(socket.SetSocksServer("127.0.0.2"), ESocketException);
  EXPECT_THROW(socket.SetSocksPort("1"), ESocketException);
  socket.Close();
}

}  // namespace
