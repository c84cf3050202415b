/*
 * Tests the Winsock emulation built on POSIX sockets: WSAAsyncSelect turns socket events into
 * posted window messages whose WParam is the socket and whose LParam packs the event and the
 * error, read back with WSAGetSelectEvent and WSAGetSelectError. Messages arrive only while
 * Application->ProcessMessages runs, so tests poll with WaitUntil and then keep pumping with
 * RunFor to show that no extra message follows. A Listener on the loopback address plays the
 * server. TearDown closes every socket the fixture opened and clears the connect stall hook and
 * the name resolver. Other tests cover error codes and texts, address text, handle reuse and
 * asynchronous host lookups through a replaceable TNameResolver.
 */
#include "platform/winsock.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/application.h"
#include "platform/hostlookup.h"

namespace {

// Two distinct message numbers let select events and lookup answers share one window.
constexpr UINT kSelectMsg = WM_USER + 1;
constexpr UINT kLookupMsg = WM_USER + 2;

// Keeps every message it receives; Count tallies only select messages carrying one event kind.
class RecordingWindow : public TMessageWindow {
public:
  std::vector<TMessage> messages;
  int Count(int event) const {
    int n = 0;
    for (const TMessage& m : messages)
      if (m.Msg == kSelectMsg && WSAGetSelectEvent(m.LParam) == event) ++n;
    return n;
  }

protected:
  void WndProc(TMessage& message) override { messages.push_back(message); }
};

// Pumps the application's messages until done returns true or timeoutMs passes, sleeping 1 ms per
// turn so the loop does not spin; returns false on timeout.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A condition that never holds makes WaitUntil pump for the whole period, letting late or surplus
// messages arrive before a test counts them.
void RunFor(int ms) { WaitUntil([] { return false; }, ms); }

// A listening socket on the loopback address, served by the test itself.
struct Listener {
  int fd = -1;
  std::uint16_t port = 0;
  // The address is zero-initialised, so the port is 0 and the system picks a free one, which
  // getsockname reads back; the return values go unchecked.
  Listener() {
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd, 8);
    socklen_t length = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    port = ntohs(a.sin_port);
  }
  ~Listener() { close(fd); }
  int Accept() { return accept4(fd, nullptr, nullptr, SOCK_CLOEXEC); }
};

TSockAddrIn Loopback(std::uint16_t port) { return TSockAddrIn{htonl(INADDR_LOOPBACK), port}; }

class WinsockTest : public testing::Test {
protected:
  void TearDown() override {
    for (TSocket s : open_) winsock::closesocket(s);
    SetConnectStallHook(nullptr);
    SetNameResolver(nullptr);
  }
  // Each socket is recorded so TearDown closes it even when an assertion ends the test early.
  TSocket Open() {
    const TSocket s = winsock::socket(1, 6);
    open_.push_back(s);
    return s;
  }
  // Registers all four events before connecting, accepts the server end into peer, waits for one
  // FD_CONNECT with error 0, then clears the messages so the test counts from nothing.
  TSocket Connected(Listener& server, int& peer) {
    const TSocket s = Open();
    winsock::WSAAsyncSelect(s, window.Handle(), kSelectMsg, FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE);
    winsock::connect(s, Loopback(server.port));
    peer = server.Accept();
    EXPECT_TRUE(WaitUntil([&] { return window.Count(FD_CONNECT) == 1; }));
    EXPECT_EQ(0, WSAGetSelectError(window.messages.front().LParam));
    window.messages.clear();
    return s;
  }
  RecordingWindow window;
  std::vector<TSocket> open_;
};

TEST(WinsockErrors, ErrnoValuesMapToWinsockCodesByTable) {
  // EPIPE maps to the same code as ECONNRESET, and EINPROGRESS to the same code as EWOULDBLOCK, so
  // a broken pipe reads as a reset and a connect in progress as a pending call.
  const std::pair<int, int> cases[] = {
      {0, 0},           {ECONNREFUSED, 10061}, {ECONNRESET, 10054}, {EWOULDBLOCK, 10035}, {ETIMEDOUT, 10060},
      {EHOSTUNREACH, 10065}, {ENETUNREACH, 10051}, {ENOTCONN, 10057}, {EADDRINUSE, 10048}, {EMFILE, 10024},
      {ECONNABORTED, 10053}, {EPIPE, 10054},    {EINPROGRESS, 10035}, {EADDRNOTAVAIL, 10049}};
  for (const auto& [error, code] : cases) EXPECT_EQ(code, WinsockErrorFromErrno(error)) << "errno " << error;
}

TEST(WinsockErrors, TextsOfTheCodes) {
  EXPECT_EQ("No Error", WSocketErrorDesc(0));
  EXPECT_EQ("Connection refused", WSocketErrorDesc(10061));
  EXPECT_EQ("Address family not supported by protocol family", WSocketErrorDesc(10047));
  EXPECT_EQ("Host not found", WSocketErrorDesc(11001));
  EXPECT_EQ("No Data", WSocketErrorDesc(11004));
  // Any code missing from the table yields the fixed fallback text.
  EXPECT_EQ("Not a WinSock error", WSocketErrorDesc(12345));
}

TEST_F(WinsockTest, RefusedConnectIsReportedLaterAsFdConnect) {
  // Taking a port from a listener and then closing the listener leaves a port where nobody
  // listens, so the connect is refused.
  Listener closed;
  const std::uint16_t port = closed.port;
  close(closed.fd);
  closed.fd = socket(AF_INET, SOCK_STREAM, 0);  // keeps the destructor harmless

  const TSocket s = Open();
  winsock::WSAAsyncSelect(s, window.Handle(), kSelectMsg, FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE);
  const int rc = winsock::connect(s, Loopback(port));
  // Connect may finish at once or report WSAEWOULDBLOCK; either way the refusal must come
  // afterwards as a message.
  EXPECT_TRUE(rc == 0 || winsock::WSAGetLastError() == WSAEWOULDBLOCK);
  EXPECT_TRUE(window.messages.empty()) << "nothing may arrive inside connect";
  ASSERT_TRUE(WaitUntil([&] { return !window.messages.empty(); }));
  // Pumping another 50 ms shows that the refusal is posted once only.
  RunFor(50);
  ASSERT_EQ(1u, window.messages.size());
  EXPECT_EQ(s, window.messages[0].WParam);
  EXPECT_EQ(FD_CONNECT, WSAGetSelectEvent(window.messages[0].LParam));
  EXPECT_EQ(WSAECONNREFUSED, WSAGetSelectError(window.messages[0].LParam));
}

TEST_F(WinsockTest, ReadIsPostedAgainWhileDataRemainsAndCloseOnceAfterIt) {
  Listener server;
  int peer = -1;
  const TSocket s = Connected(server, peer);
  const std::string data(100, 'x');
  ASSERT_EQ(100, write(peer, data.data(), data.size()));
  // Closing right after the write queues both the data and the end of the stream; FD_CLOSE must
  // wait until all 100 bytes are read.
  close(peer);

  ASSERT_TRUE(WaitUntil([&] { return window.Count(FD_READ) == 1; }));
  RunFor(50);
  EXPECT_EQ(1, window.Count(FD_READ)) << "one FD_READ until the owner reads";
  EXPECT_EQ(0, window.Count(FD_CLOSE)) << "no close while data waits";

  char buffer[100];
  // Reading 10 of the 100 bytes leaves 90 behind, so FD_READ is posted once more.
  EXPECT_EQ(10, winsock::recv(s, buffer, 10, 0));
  ASSERT_TRUE(WaitUntil([&] { return window.Count(FD_READ) == 2; }));
  EXPECT_EQ(0, window.Count(FD_CLOSE));

  unsigned long pending = 0;
  // fionread returns 0 on success and puts the count of bytes still unread into pending.
  EXPECT_EQ(0, winsock::fionread(s, pending));
  EXPECT_EQ(90u, pending);
  EXPECT_EQ(90, winsock::recv(s, buffer, sizeof buffer, 0));
  // Once the queue is empty the held-back close is reported, once, with error 0.
  ASSERT_TRUE(WaitUntil([&] { return window.Count(FD_CLOSE) == 1; }));
  RunFor(50);
  EXPECT_EQ(1, window.Count(FD_CLOSE));
  EXPECT_EQ(2, window.Count(FD_READ));
  EXPECT_EQ(0, WSAGetSelectError(window.messages.back().LParam));
}

TEST_F(WinsockTest, WriteIsPostedAfterASendThatWouldHaveBlocked) {
  Listener server;
  int peer = -1;
  const TSocket s = Connected(server, peer);
  const std::vector<char> chunk(65536, 'y');
  bool blocked = false;
  std::size_t queued = 0;
  // Sends 64 KiB chunks until one fails with WSAEWOULDBLOCK or is accepted only in part, at most
  // 2000 times; queued totals the accepted bytes so the drain thread knows when to stop.
  for (int i = 0; i < 2000 && !blocked; ++i) {
    const int n = winsock::send(s, chunk.data(), static_cast<int>(chunk.size()), 0);
    if (n < 0) {
      ASSERT_EQ(WSAEWOULDBLOCK, winsock::WSAGetLastError());
      blocked = true;
    } else {
      queued += static_cast<std::size_t>(n);
      if (n < static_cast<int>(chunk.size())) blocked = true;
    }
  }
  ASSERT_TRUE(blocked);
  RunFor(30);
  EXPECT_EQ(0, window.Count(FD_WRITE)) << "no room yet";
  // The peer is read on another thread because the main thread must keep pumping messages for
  // FD_WRITE to be delivered.
  std::thread drain([&] {
    std::vector<char> sink(65536);
    std::size_t got = 0;
    while (got < queued) {
      const ssize_t n = read(peer, sink.data(), sink.size());
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
  });
  const bool wrote = WaitUntil([&] { return window.Count(FD_WRITE) == 1; });
  // Joined before the expectation, so the thread never outlives peer or queued.
  drain.join();
  EXPECT_TRUE(wrote);
  close(peer);
}

TEST_F(WinsockTest, SendToAResetPeerFailsWithoutSigpipe) {
  Listener server;
  int peer = -1;
  const TSocket s = Connected(server, peer);
  // Lingering with a timeout of 0 makes close reset the connection instead of shutting it down
  // normally.
  linger l{1, 0};
  setsockopt(peer, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  close(peer);
  ASSERT_TRUE(WaitUntil([&] { return window.Count(FD_CLOSE) == 1; }));
  EXPECT_EQ(WSAECONNRESET, WSAGetSelectError(window.messages.back().LParam));
  int rc = 0;
  // A send after the reset may still be accepted, so up to three tries are made until one fails;
  // the process must not be ended by SIGPIPE.
  for (int i = 0; i < 3 && rc >= 0; ++i) rc = winsock::send(s, "abc", 3, 0);
  EXPECT_EQ(SOCKET_ERROR, rc);
  EXPECT_EQ(WSAECONNRESET, winsock::WSAGetLastError());
}

TEST_F(WinsockTest, HandlesAreNeverUsedTwice) {
  // OpenSocketCount must return to its starting value after the five sockets are closed.
  const int before = winsock::OpenSocketCount();
  std::vector<TSocket> seen;
  for (int i = 0; i < 5; ++i) {
    const TSocket s = winsock::socket(1, 6);
    for (TSocket earlier : seen) EXPECT_NE(earlier, s);
    seen.push_back(s);
    EXPECT_EQ(0, winsock::closesocket(s));
  }
  EXPECT_EQ(before, winsock::OpenSocketCount());
  // Closing a handle a second time fails with WSAENOTSOCK.
  EXPECT_EQ(SOCKET_ERROR, winsock::closesocket(seen.front()));
  EXPECT_EQ(WSAENOTSOCK, winsock::WSAGetLastError());
}

TEST_F(WinsockTest, StallHookHoldsTheConnect) {
  Listener server;
  // A hook that returns true for every address keeps each connect pending: connect reports
  // WSAEWOULDBLOCK and no message of any kind may follow within 100 ms.
  SetConnectStallHook([](const TSockAddrIn&) { return true; });
  const TSocket s = Open();
  winsock::WSAAsyncSelect(s, window.Handle(), kSelectMsg, FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE);
  EXPECT_EQ(SOCKET_ERROR, winsock::connect(s, Loopback(server.port)));
  EXPECT_EQ(WSAEWOULDBLOCK, winsock::WSAGetLastError());
  RunFor(100);
  for (const TMessage& m : window.messages)
    ADD_FAILURE() << "message " << m.Msg << " events " << WSAGetSelectEvent(m.LParam) << " error "
                  << WSAGetSelectError(m.LParam);
}

TEST(WinsockAddresses, DottedTextAndBack) {
  EXPECT_EQ(htonl(0x7F000001), winsock::inet_addr("127.0.0.1"));
  EXPECT_EQ("10.1.2.3", winsock::inet_ntoa(winsock::inet_addr("10.1.2.3")));
  // Text that is not a dotted address, the empty string included, yields all bits set.
  EXPECT_EQ(0xFFFFFFFFu, winsock::inet_addr("host.example"));
  EXPECT_EQ(0xFFFFFFFFu, winsock::inet_addr(""));
  EXPECT_EQ(6, winsock::getprotobyname("tcp"));
  EXPECT_EQ(80, winsock::getservbyname("http", "tcp"));
  EXPECT_EQ(-1, winsock::getservbyname("no-such-service", "tcp"));
}

// Resolves its own names; a name that starts with "slow" answers after 300 ms.
class TableResolver : public TNameResolver {
public:
  int ByName(const std::string& host, THostEntry& entry) override {
    // rfind at position 0 is true only when the name starts with the prefix; names without the
    // test suffix fail with WSAHOST_NOT_FOUND.
    if (host.rfind("slow", 0) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (host.find("server.test") == std::string::npos) return WSAHOST_NOT_FOUND;
    entry.Name = host;
    entry.Addresses = {winsock::inet_addr("127.0.0.5"), winsock::inet_addr("127.0.0.6")};
    return 0;
  }
  int ByAddr(std::uint32_t address, THostEntry& entry) override {
    entry.Name = "peer.server.test";
    entry.Addresses = {address};
    return 0;
  }
};

TEST_F(WinsockTest, AsyncLookupPostsItsAnswerAndCancelPostsNothing) {
  SetNameResolver(std::make_shared<TableResolver>());
  const std::uintptr_t found = winsock::WSAAsyncGetHostByName(window.Handle(), kLookupMsg, "a.server.test");
  const std::uintptr_t missing = winsock::WSAAsyncGetHostByName(window.Handle(), kLookupMsg, "nowhere.test");
  // The slow lookup is cancelled while its resolver sleeps; the cancel returns 0 and no answer for
  // it may be posted.
  const std::uintptr_t cancelled = winsock::WSAAsyncGetHostByName(window.Handle(), kLookupMsg, "slow.server.test");
  EXPECT_NE(found, missing);
  EXPECT_EQ(0, winsock::WSACancelAsyncRequest(cancelled));
  ASSERT_TRUE(WaitUntil([&] { return window.messages.size() == 2; }));
  // 400 ms outlasts the 300 ms delay of the slow name, so an answer posted for the cancelled
  // request would show up here.
  RunFor(400);
  ASSERT_EQ(2u, window.messages.size());
  for (const TMessage& m : window.messages) {
    EXPECT_EQ(kLookupMsg, m.Msg);
    THostEntry entry;
    if (m.WParam == found) {
      EXPECT_EQ(0, WSAGetSelectError(m.LParam));
      // The message carries only the request handle and the error; the addresses are fetched by
      // handle through WSAAsyncLookupResult.
      ASSERT_TRUE(winsock::WSAAsyncLookupResult(m.WParam, entry));
      ASSERT_EQ(2u, entry.Addresses.size());
      EXPECT_EQ("127.0.0.5", winsock::inet_ntoa(entry.Addresses[0]));
    } else {
      EXPECT_EQ(missing, m.WParam);
      EXPECT_EQ(WSAHOST_NOT_FOUND, WSAGetSelectError(m.LParam));
    }
  }
  // A request that was already cancelled cannot be cancelled again.
  EXPECT_EQ(SOCKET_ERROR, winsock::WSACancelAsyncRequest(cancelled));
  THostEntry entry;
  // gethostbyname uses the same resolver but answers at once, returning the error code directly.
  EXPECT_EQ(0, winsock::gethostbyname("b.server.test", entry));
  EXPECT_EQ(WSAHOST_NOT_FOUND, winsock::gethostbyname("elsewhere", entry));
}

}  // namespace
