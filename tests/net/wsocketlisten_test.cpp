// Listening and accepting on a stream socket, and datagrams, on loopback.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/wsocket.h"
#include "tests/net/loopbackserver.h"

namespace {

// One Receive of at most 256 bytes; a zero or negative result gives an empty string, so callers
// can append without checking.
std::string ReceiveAll(TCustomWSocket* s) {
  char buffer[256];
  const int n = s->Receive(buffer, sizeof buffer);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

// Port "0" lets the system choose one; GetXPort must then report the real port. Each session
// offered to the listener is accepted and adopted with Dup into a new owned socket. That socket
// answers "back" once the whole "hello" has gathered, even if it came in pieces. The accepted
// side's peer port must equal the client's local port. After the client closes, RunFor gives time
// for a second close report, of which there must be none.
TEST(WSocketListenTest, AcceptedConnectionsTalkBothWaysAndCloseOnce) {
  TWSocket listener;
  listener.SetAddr("127.0.0.1");
  listener.SetPort("0");
  listener.Listen();
  ASSERT_EQ(wsListening, listener.State());
  const std::string port = listener.GetXPort();
  ASSERT_NE("0", port);

  std::vector<std::unique_ptr<TWSocket>> accepted;
  std::string serverGot;
  std::vector<std::string> serverEvents;
  listener.OnSessionAvailable = [&](TCustomWSocket* s, int error) {
    EXPECT_EQ(0, error);
    auto peer = std::make_unique<TWSocket>();
    peer->OnDataAvailable = [&](TCustomWSocket* p, int) {
      const std::string part = ReceiveAll(p);
      serverGot += part;
      if (!part.empty() && serverGot == "hello") p->SendStr("back");
    };
    peer->OnSessionClosed = [&](TCustomWSocket*, int e) { serverEvents.push_back("closed " + std::to_string(e)); };
    peer->Dup(s->Accept());
    EXPECT_EQ(wsConnected, peer->State());
    // Accepted sockets live in the vector, so they outlive the callback that created them.
    accepted.push_back(std::move(peer));
  };

  TWSocket client;
  std::string clientGot;
  client.OnDataAvailable = [&](TCustomWSocket* c, int) { clientGot += ReceiveAll(c); };
  client.OnSessionConnected = [](TCustomWSocket* c, int error) {
    EXPECT_EQ(0, error);
    c->SendStr("hello");
  };
  client.SetAddr("127.0.0.1");
  client.SetPort(port);
  client.Connect();
  ASSERT_TRUE(WaitUntil([&] { return clientGot == "back"; }));
  ASSERT_EQ(1u, accepted.size());
  EXPECT_EQ("hello", serverGot);
  EXPECT_EQ(client.GetXPort(), accepted[0]->GetPeerPort());
  client.Close();
  ASSERT_TRUE(WaitUntil([&] { return accepted[0]->State() == wsClosed; }));
  RunFor(20);
  EXPECT_EQ((std::vector<std::string>{"closed 0"}), serverEvents);
  // The listener goes on listening.
  EXPECT_EQ(wsListening, listener.State());
  listener.Close();
}

// The accepted socket tries to send on every data event. The test expects exactly one close
// report, even when a send fails while the connection is closing.
TEST(WSocketListenTest, ASendFailingInsideTheCloseReportsTheCloseOnce) {
  TWSocket listener;
  listener.SetAddr("127.0.0.1");
  listener.SetPort("0");
  listener.Listen();
  std::unique_ptr<TWSocket> peer;
  std::vector<std::string> events;
  listener.OnSessionAvailable = [&](TCustomWSocket* s, int) {
    peer = std::make_unique<TWSocket>();
    // Answering whatever comes, also the empty read of the close, into a connection reset.
    peer->OnDataAvailable = [&](TCustomWSocket* p, int) {
      ReceiveAll(p);
      // The exception is caught inside the handler, so the failed send does not leave the event
      // callback.
      try {
        p->SendStr("answer");
      } catch (const ESocketException&) {
      }
    };
    peer->OnSessionClosed = [&](TCustomWSocket*, int e) { events.push_back("closed " + std::to_string(e)); };
    peer->Dup(s->Accept());
  };
  TWSocket client;
  client.OnSessionConnected = [](TCustomWSocket* c, int) { c->SendStr("hello"); };
  client.SetAddr("127.0.0.1");
  client.SetPort(listener.GetXPort());
  client.Connect();
  ASSERT_TRUE(WaitUntil([&] { return peer != nullptr && peer->State() == wsConnected; }));
  // Gives the hello and answer exchange time to finish before the close.
  RunFor(50);
  // A close after a shutdown: the end of the stream, then a reset (the linger time is 0).
  client.Close();
  ASSERT_TRUE(WaitUntil([&] { return peer->State() == wsClosed; }));
  // Waits further after the closed state, so a second close report would still be counted.
  RunFor(50);
  EXPECT_EQ(1u, events.size()) << testing::PrintToString(events);
}

// Every misuse must raise ESocketException whose message contains the given text, and must leave
// the socket without a handle. Listening through a proxy server is refused even with address and
// port set.
TEST(WSocketListenTest, MisuseRaisesWithTheCallsName) {
  struct Case {
    const char* what;
    std::function<void(TWSocket&)> call;
  };
  const Case cases[] = {
      {"listen: port not assigned", [](TWSocket& s) { s.SetAddr("127.0.0.1"); s.Listen(); }},
      {"listen: address not assigned", [](TWSocket& s) { s.SetPort("0"); s.Listen(); }},
      {"not a listening socket", [](TWSocket& s) { s.Accept(); }},
      {"Dup", [](TWSocket& s) { s.Dup(INVALID_SOCKET); }},
      {"Listening is not supported thru socks server",
       [](TWSocket& s) {
         s.SetAddr("127.0.0.1");
         s.SetPort("0");
         s.SetSocksServer("127.0.0.1");
         s.Listen();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TWSocket socket;
    try {
      c.call(socket);
      ADD_FAILURE() << "no exception";
    } catch (const ESocketException& e) {
      EXPECT_NE(std::string::npos, std::string(e.what()).find(c.what)) << e.what();
    }
    EXPECT_EQ(INVALID_SOCKET, socket.HSocket());
  }
}

// Listen on a udp socket binds and moves straight to wsConnected. Connect on a udp sender reports
// the connection at once with error 0. Of the three sends, only "first" and "second" may be
// recorded, even though the handler records any result of zero or more. The sender's address from
// ReceiveFrom must carry the sender's own port and the loopback address. SendTo that address must
// return all 5 bytes and reach the sender's handler.
TEST(WSocketDatagramTest, DatagramsGoBothWaysWithTheSendersAddress) {
  TWSocket receiver;
  receiver.SetProto("udp");
  receiver.SetAddr("127.0.0.1");
  receiver.SetPort("0");
  std::vector<std::string> got;
  TSockAddrIn from;
  receiver.OnDataAvailable = [&](TCustomWSocket* s, int) {
    char buffer[2000];
    const int n = s->ReceiveFrom(buffer, sizeof buffer, from);
    if (n >= 0) got.emplace_back(buffer, static_cast<std::size_t>(n));
  };
  receiver.Listen();
  EXPECT_EQ(wsConnected, receiver.State());

  TWSocket sender;
  std::vector<std::string> events;
  sender.OnSessionConnected = [&](TCustomWSocket*, int error) { events.push_back("connected " + std::to_string(error)); };
  std::string answer;
  sender.OnDataAvailable = [&](TCustomWSocket* s, int) {
    char buffer[100];
    TSockAddrIn ignored;
    const int n = s->ReceiveFrom(buffer, sizeof buffer, ignored);
    if (n > 0) answer.assign(buffer, static_cast<std::size_t>(n));
  };
  sender.SetProto("udp");
  sender.SetAddr("127.0.0.1");
  sender.SetPort(receiver.GetXPort());
  sender.Connect();
  // There is no connection to wait for.
  EXPECT_EQ((std::vector<std::string>{"connected 0"}), events);
  EXPECT_EQ(wsConnected, sender.State());
  sender.SendStr("first");
  sender.SendStr("");
  sender.SendStr("second");
  ASSERT_TRUE(WaitUntil([&] { return got.size() == 2; }));
  EXPECT_EQ((std::vector<std::string>{"first", "second"}), got);
  EXPECT_EQ(sender.GetXPort(), std::to_string(from.Port));
  EXPECT_EQ("127.0.0.1", winsock::inet_ntoa(from.Addr));

  EXPECT_EQ(5, receiver.SendTo(from, 0, "reply", 5));
  ASSERT_TRUE(WaitUntil([&] { return answer == "reply"; }));
  sender.Close();
  receiver.Close();
}

}  // namespace
