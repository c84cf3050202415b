/*
 * Exercises TWSocket's asynchronous lookups, connects, sends, closes and handler exceptions
 * against TLoopbackServer peers, with a test resolver installed per test so that names resolve
 * without the network. Handlers append to lookups and events. Each test runs the message loop with
 * WaitUntil or RunFor until the expected callback arrived, and it also checks which callbacks must
 * come inside a call and which only later.
 */
#include "net/wsocket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "tests/net/loopbackserver.h"

namespace {

// Resolves "*.server.test" to 127.0.0.1 and nothing else; "slow.*" answers after 300 ms.
class TestResolver : public TNameResolver {
public:
  int ByName(const std::string& host, THostEntry& entry) override {
    // The 300 ms delay lets a lookup be cancelled while it is still pending.
    if (host.rfind("slow.", 0) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // 12 is the length of .server.test; the size check comes first, since size() - 12 would wrap
    // for shorter names and make compare throw.
    if (host.size() < 12 || host.compare(host.size() - 12, 12, ".server.test") != 0) return WSAHOST_NOT_FOUND;
    entry.Name = host;
    // Two addresses, so a lookup yields a list in this order, with the first as the result.
    entry.Addresses = {winsock::inet_addr("127.0.0.1"), winsock::inet_addr("127.0.0.9")};
    return 0;
  }
  // Any address maps back to the same name.
  int ByAddr(std::uint32_t address, THostEntry& entry) override {
    entry.Name = "back.server.test";
    entry.Addresses = {address};
    return 0;
  }
};

class WSocketTest : public testing::Test {
protected:
  void SetUp() override {
    SetNameResolver(std::make_shared<TestResolver>());
    socket.OnDnsLookupDone = [this](TCustomWSocket*, int error) { lookups.push_back(error); };
    socket.OnSessionConnected = [this](TCustomWSocket*, int error) { events.push_back("connected " + std::to_string(error)); };
    socket.OnSessionClosed = [this](TCustomWSocket*, int error) { events.push_back("closed " + std::to_string(error)); };
    socket.OnDataSent = [this](TCustomWSocket*, int error) { events.push_back("sent " + std::to_string(error)); };
  }
  void TearDown() override { SetNameResolver(nullptr); }

  void ConnectTo(TLoopbackServer& server) {
    socket.SetAddr(server.Address());
    socket.SetPort(std::to_string(server.Port()));
    socket.Connect();
    // Connect returns before the connection stands; the loop runs until the state says connected.
    ASSERT_TRUE(WaitUntil([&] { return socket.State() == wsConnected; }));
  }

  TWSocket socket;
  std::vector<int> lookups;
  std::vector<std::string> events;
};

TEST_F(WSocketTest, LookupOfADottedAddressEndsInsideTheCall) {
  // A dotted address needs no resolver: the callback runs inside the call, with the text itself as
  // the result and no list.
  socket.DnsLookup("10.1.2.3");
  ASSERT_EQ(std::vector<int>{0}, lookups);
  EXPECT_EQ("10.1.2.3", socket.DnsResult());
  EXPECT_TRUE(socket.DnsResultList().empty());
}

TEST_F(WSocketTest, LookupOfANameComesLaterWithAllAddresses) {
  socket.DnsLookup("www.server.test");
  // A name goes to the resolver, so nothing is reported before the loop runs.
  EXPECT_TRUE(lookups.empty());
  ASSERT_TRUE(WaitUntil([&] { return !lookups.empty(); }));
  EXPECT_EQ(0, lookups[0]);
  EXPECT_EQ("127.0.0.1", socket.DnsResult());
  EXPECT_EQ((std::vector<std::string>{"127.0.0.1", "127.0.0.9"}), socket.DnsResultList());

  socket.DnsLookup("unknown.example");
  ASSERT_TRUE(WaitUntil([&] { return lookups.size() == 2; }));
  EXPECT_EQ(WSAHOST_NOT_FOUND, lookups[1]);
}

TEST_F(WSocketTest, EmptyHostRaisesOrReportsThroughOnError) {
  EXPECT_THROW(socket.DnsLookup(""), ESocketException);
  EXPECT_TRUE(lookups.empty());
  int errors = 0;
  socket.OnError = [&](TCustomWSocket*) { ++errors; };
  // With OnError set, the empty name is reported there and the lookup ends with WSAEINVAL instead
  // of raising.
  socket.DnsLookup("");
  EXPECT_EQ(1, errors);
  EXPECT_EQ(std::vector<int>{WSAEINVAL}, lookups);
}

TEST_F(WSocketTest, CancelReportsInterruptedOnlyWhenALookupIsPending) {
  socket.CancelDnsLookup();
  EXPECT_TRUE(lookups.empty());
  socket.DnsLookup("slow.server.test");
  // Cancelling a pending lookup reports WSAEINTR at once; RunFor(400) outlasts the 300 ms delay to
  // show that no second result follows.
  socket.CancelDnsLookup();
  EXPECT_EQ(std::vector<int>{WSAEINTR}, lookups);
  RunFor(400);
  EXPECT_EQ(1u, lookups.size()) << "the cancelled answer never arrives";
}

TEST_F(WSocketTest, ReverseLookupGivesTheHostName) {
  socket.ReverseDnsLookup("127.0.0.1");
  ASSERT_TRUE(WaitUntil([&] { return !lookups.empty(); }));
  EXPECT_EQ("back.server.test", socket.DnsResult());
}

TEST_F(WSocketTest, SendQueuesFixedBlocksAndReportsDataSentOnceLater) {
  TLoopbackServer server;
  std::string received;
  server.Script = [&](TPeer& peer) {
    std::string all;
    char buffer[8192];
    // Reads until all 5000 bytes came or the client closed, then stores them where Requests()
    // returns them.
    while (all.size() < 5000) {
      const ssize_t n = recv(peer.Fd(), buffer, sizeof buffer, 0);
      if (n <= 0) break;
      all.append(buffer, static_cast<std::size_t>(n));
    }
    server.Record(all);
    peer.WaitForClose(2000);
  };
  std::vector<int> pieces;
  socket.OnSendData = [&](TCustomWSocket*, int bytes) { pieces.push_back(bytes); };
  ConnectTo(server);
  events.clear();
  std::string data(5000, '\0');
  // i * 7 cast to char walks through every byte value, zero included, so lost or altered bytes
  // show in the comparison.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  // SendStr queues everything and returns the full count at once.
  EXPECT_EQ(5000, socket.SendStr(data));
  EXPECT_TRUE(events.empty()) << "OnDataSent never inside Send";
  // Blocks of 1460 bytes: three give 4380, and the last 620 make 5000.
  EXPECT_EQ((std::vector<int>{1460, 1460, 1460, 620}), pieces);
  ASSERT_TRUE(WaitUntil([&] { return server.Requests().size() == 1; }));
  RunFor(50);
  // OnDataSent comes once, with 0, after the queue has drained.
  EXPECT_EQ(std::vector<std::string>{"sent 0"}, events);
  EXPECT_EQ(data, server.Requests()[0]);
}

TEST_F(WSocketTest, SendWhileClosedFailsWithNotConnected) {
  int errors = 0;
  socket.OnError = [&](TCustomWSocket*) { ++errors; };
  EXPECT_EQ(-1, socket.SendStr("x"));
  EXPECT_EQ(WSAENOTCONN, socket.LastError());
  EXPECT_EQ(1, errors);
  // Without an OnError handler the same failure raises instead.
  socket.OnError = nullptr;
  EXPECT_THROW(socket.SendStr("x"), ESocketException);
}

TEST_F(WSocketTest, SettingsChangeOnlyWhileClosedAndResetAfterClose) {
  TLoopbackServer server;
  ConnectTo(server);
  const std::string port = std::to_string(server.Port());
  // Setting the port it already has is allowed while connected; only a change raises.
  EXPECT_NO_THROW(socket.SetPort(port));
  try {
    socket.SetPort("81");
    ADD_FAILURE() << "no exception";
  } catch (const ESocketException& e) {
    EXPECT_STREQ("Cannot change Port if not closed", e.what());
  }
  EXPECT_THROW(socket.SetAddr("127.0.0.2"), ESocketException);
  socket.Close();
  EXPECT_EQ(wsClosed, socket.State());
  EXPECT_EQ("closed 0", events.back()) << "OnSessionClosed runs inside Close";
  // Close resets the local address and the protocol, and it clears the port too, as the Connect
  // below shows.
  EXPECT_EQ("0.0.0.0", socket.LocalAddr());
  EXPECT_EQ("tcp", socket.Proto());
  socket.SetAddr(server.Address());
  try {
    socket.Connect();
    ADD_FAILURE() << "no exception";
  } catch (const ESocketException& e) {
    EXPECT_STREQ("Connect: No Port Specified", e.what());
  }
  // The local address is checked for dotted form even while closed.
  EXPECT_THROW(socket.SetLocalAddr("1.2.3.x"), ESocketException);
}

TEST_F(WSocketTest, RefusedConnectReportsTheErrorThenTheClose) {
  socket.SetAddr("127.0.0.1");
  socket.SetPort(std::to_string(UnusedPort("127.0.0.1")));
  socket.Connect();
  EXPECT_EQ(wsConnecting, socket.State());
  EXPECT_TRUE(events.empty());
  ASSERT_TRUE(WaitUntil([&] { return events.size() == 2; }));
  // The refusal arrives through OnSessionConnected with its error code, followed by a close
  // reported with 0.
  EXPECT_EQ((std::vector<std::string>{"connected 10061", "closed 0"}), events);
  EXPECT_EQ(wsClosed, socket.State());
}

TEST_F(WSocketTest, ServerCloseDeliversTheDataFirstThenClosesOnce) {
  TLoopbackServer server;
  // The script writes 20000 bytes and returns, so the close follows right behind the data.
  server.Script = [](TPeer& peer) { peer.Write(std::string(20000, 'z')); };
  std::string got;
  socket.OnDataAvailable = [&](TCustomWSocket* s, int) {
    char buffer[1000];
    // Reading at most 1000 bytes per event, the handler needs many events, and all of them must
    // come before the single close.
    const int n = s->Receive(buffer, sizeof buffer);
    if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
  };
  ConnectTo(server);
  ASSERT_TRUE(WaitUntil([&] { return socket.State() == wsClosed; }));
  RunFor(50);
  EXPECT_EQ(20000u, got.size());
  EXPECT_EQ(1, std::count(events.begin(), events.end(), "closed 0"));
}

TEST_F(WSocketTest, ExceptionInAHandlerGoesToOnBgExceptionAndAborts) {
  TLoopbackServer server;
  server.Script = [](TPeer& peer) {
    peer.Write("data");
    peer.WaitForClose(2000);
  };
  // The throw escapes the handler; OnBgException receives it with canAbort set, and the socket
  // then aborts to closed.
  socket.OnDataAvailable = [](TCustomWSocket*, int) { throw std::runtime_error("handler failed"); };
  std::string seen;
  socket.OnBgException = [&](TCustomWSocket*, std::exception_ptr error, bool& canAbort) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      seen = e.what();
    }
    EXPECT_TRUE(canAbort);
  };
  ConnectTo(server);
  ASSERT_TRUE(WaitUntil([&] { return socket.State() == wsClosed; }));
  EXPECT_EQ("handler failed", seen);

  // The test message raises inside the window procedure the same way.
  seen.clear();
  // WM_TRIGGER_EXCEPTION makes the window procedure raise a fixed test exception, which takes the
  // same route.
  PostMessage(socket.WindowHandle(), WM_TRIGGER_EXCEPTION, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return !seen.empty(); }));
  EXPECT_EQ("Test exception in WSocket", seen);
}

TEST_F(WSocketTest, FlushAndWaitForCloseRunTheLoopUntilDone) {
  TLoopbackServer server;
  std::atomic<bool> drained{false};
  server.Script = [&](TPeer& peer) {
    // The delay lets the 4 MB pile up in the send queue before the server starts reading.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let the queue fill up first
    std::string all;
    char buffer[65536];
    while (all.size() < 4000000) {
      const ssize_t n = recv(peer.Fd(), buffer, sizeof buffer, 0);
      if (n <= 0) break;
      all.append(buffer, static_cast<std::size_t>(n));
    }
    drained = all.size() == 4000000;
    peer.Write("bye");
  };
  std::string got;
  socket.OnDataAvailable = [&](TCustomWSocket* s, int) {
    char buffer[100];
    const int n = s->Receive(buffer, sizeof buffer);
    if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
  };
  ConnectTo(server);
  socket.SendStr(std::string(4000000, 'f'));
  // Flush runs the loop until the queue has gone out, and WaitForClose runs it until the server
  // closes after bye.
  socket.Flush();
  socket.WaitForClose();
  EXPECT_TRUE(drained);
  EXPECT_EQ(wsClosed, socket.State());
  EXPECT_EQ("bye", got);
}

TEST_F(WSocketTest, PeerAndLocalEnds) {
  // Before any connection the peer address reads error.
  EXPECT_EQ("error", socket.PeerAddr());
  TLoopbackServer server("127.0.0.2");
  ASSERT_TRUE(server.Listening());
  ConnectTo(server);
  EXPECT_EQ("127.0.0.2", socket.PeerAddr());
  EXPECT_EQ(std::to_string(server.Port()), socket.PeerPort());
  EXPECT_EQ("127.0.0.1", socket.GetXAddr());
}

TEST(WSocketFunctions, DottedAddressesAndErrorTexts) {
  const std::pair<const char*, bool> cases[] = {
      {"1.2.3.4", true},     {"  1.2.3.4  ", true}, {"255.255.255.255", true}, {"1.2.3", false},
      {".1.2.3", false},     {"1.2.3.256", false},  {"1..2.3", false},          {"1.2.3.4.", false},
      {"a.b.c.d", false},    {"", false},           {"1.2.3.4 x", false}};
  // Surrounding spaces are allowed; empty parts, a fifth part, a value over 255 and trailing text
  // are not.
  for (const auto& [text, dotted] : cases) EXPECT_EQ(dotted, WSocketIsDottedIP(text)) << text;
  EXPECT_EQ("Host not found", WSocketErrorDesc(11001));
  EXPECT_EQ("Not a WinSock error", WSocketErrorDesc(12345));
}

TEST(WSocketFunctions, Resolution) {
  // Leading digits count as the port number; a name goes through the service lookup.
  EXPECT_EQ(80, WSocketResolvePort("80abc", "tcp"));
  EXPECT_EQ(80, WSocketResolvePort("http", "tcp"));
  EXPECT_EQ(6, WSocketResolveProto("tcp"));
  EXPECT_EQ(17, WSocketResolveProto("17"));
  // A leading space is accepted in a dotted host.
  EXPECT_EQ(winsock::inet_addr("10.0.0.1"), WSocketResolveHost(" 10.0.0.1"));
  EXPECT_THROW(WSocketResolvePort("", "tcp"), ESocketException);
  EXPECT_THROW(WSocketResolvePort("nosuchservice", "tcp"), ESocketException);
  // A 300-character name is refused with an exception, as are an empty port and an unknown
  // service.
  EXPECT_THROW(WSocketResolveHost(std::string(300, 'a')), ESocketException);
}

}  // namespace
