// The socket's line mode and its blocking ReadLine, against loopback peers.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "net/wsocket.h"
#include "tests/net/loopbackserver.h"

namespace {

// Each test gets a fresh socket in line mode whose default handlers append every received chunk,
// and a "closed <error>" marker at the end of the session, to one ordered vector, so an
// expectation checks both content and order. Tests that set their own OnDataAvailable replace the
// collecting handler.
class WSocketLineTest : public testing::Test {
protected:
  void SetUp() override {
    socket.OnSessionClosed = [this](TCustomWSocket*, int error) { lines.push_back("closed " + std::to_string(error)); };
    socket.OnDataAvailable = [this](TCustomWSocket* s, int) { lines.push_back(s->ReceiveStr()); };
    socket.SetLineMode(true);
  }

  // Connect returns before the session is up, so the helper waits until the state reaches
  // wsConnected before it returns.
  void ConnectTo(TLoopbackServer& server) {
    socket.SetAddr(server.Address());
    socket.SetPort(std::to_string(server.Port()));
    socket.Connect();
    ASSERT_TRUE(WaitUntil([&] { return socket.State() == wsConnected; }));
  }

  TWSocket socket;
  std::vector<std::string> lines;
};

// The peer trickles each text in pieces of pieceSize bytes, 5 apart. Every line must still come
// whole with its terminator kept, and the unterminated tail ("cd", "c") must arrive as one last
// chunk before the close marker. With "\n" as the end, "y\r\n" stays one line because "\r" is
// plain data. With "END", the text "bEENDc" gives "bEEND": the scan must still find the terminator
// after the extra E.
TEST_F(WSocketLineTest, LinesComeWholeWhateverThePiecesAndTheRestComesAtTheClose) {
  struct Case {
    std::string lineEnd;
    std::string sent;
    int pieceSize;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"\r\n", "ab\r\ncd", 100, {"ab\r\n", "cd", "closed 0"}},
      {"\r\n", "ab\r\ncd", 1, {"ab\r\n", "cd", "closed 0"}},
      {"\r\n", "one\r\ntwo\r\n\r\nthree\r\n", 100, {"one\r\n", "two\r\n", "\r\n", "three\r\n", "closed 0"}},
      {"\n", "x\ny\r\n", 2, {"x\n", "y\r\n", "closed 0"}},
      {"END", "aENDbEENDc", 3, {"aEND", "bEEND", "c", "closed 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent + " in pieces of " + std::to_string(c.pieceSize));
    // The fixture socket is reused for every case, so the collected lines, LineEnd and the mode
    // are set again each round; the server is also new for each case.
    lines.clear();
    TLoopbackServer server;
    server.Script = [&](TPeer& peer) { peer.Trickle(c.sent, c.pieceSize, 5); };
    socket.LineEnd = c.lineEnd;
    socket.SetLineMode(true);
    ConnectTo(server);
    // The expected lines end in the close marker, so they can only be compared once the socket has
    // reached wsClosed.
    ASSERT_TRUE(WaitUntil([&] { return socket.State() == wsClosed; }));
    EXPECT_EQ(c.lines, lines);
  }
}

// In line mode the handler is called again while part of a line is left, and RcvdCount gives what
// remains of that line, not of the whole buffer. For "hello world\r\n" (13 bytes), taken 4 at a
// time, that is 13, 9, 5, 1; "next\r\n" then starts again at 6, then 2.
TEST_F(WSocketLineTest, AHandlerTakesALineInSmallReceivesAndRcvdCountIsWhatIsLeftOfIt) {
  TLoopbackServer server;
  server.Script = [](TPeer& peer) {
    peer.Write("hello world\r\nnext\r\n");
    peer.WaitForClose(2000);
  };
  std::vector<std::string> pieces;
  std::vector<int> counts;
  socket.OnDataAvailable = [&](TCustomWSocket* s, int) {
    counts.push_back(s->RcvdCount());
    char buffer[4];
    const int n = s->Receive(buffer, sizeof buffer);
    // Clamping to zero keeps a negative Receive result from becoming a huge size_t length.
    pieces.emplace_back(buffer, static_cast<std::size_t>(std::max(n, 0)));
  };
  ConnectTo(server);
  ASSERT_TRUE(WaitUntil([&] { return pieces.size() == 6; }));
  EXPECT_EQ((std::vector<std::string>{"hell", "o wo", "rld\r", "\n", "next", "\r\n"}), pieces);
  EXPECT_EQ((std::vector<int>{13, 9, 5, 1, 6, 2}), counts);
  socket.Close();
}

// The first event delivers the header line and switches line mode off, so the buffered
// "raw1\r\nraw2" comes through plain receives. These may arrive in several chunks, which is why
// they are concatenated and the wait is on the whole text.
TEST_F(WSocketLineTest, SwitchingLineModeOffInTheHandlerLeavesTheRestForPlainReceives) {
  TLoopbackServer server;
  server.Script = [](TPeer& peer) {
    peer.Write("HEADER\r\nraw1\r\nraw2");
    peer.WaitForClose(2000);
  };
  std::string raw;
  socket.OnDataAvailable = [&](TCustomWSocket* s, int) {
    if (socket.LineMode()) {
      lines.push_back(s->ReceiveStr());
      socket.SetLineMode(false);
    } else {
      raw += s->ReceiveStr();
    }
  };
  ConnectTo(server);
  ASSERT_TRUE(WaitUntil([&] { return raw == "raw1\r\nraw2"; }));
  EXPECT_EQ((std::vector<std::string>{"HEADER\r\n"}), lines);
  socket.Close();
}

// With LineLimit 20, thirty unterminated 'x' bytes exceed it and the handler is told the buffered
// count (30). Setting clear drops those bytes, so the line becomes only "y\r\n"; keeping them
// makes the line thirty 'x' followed by "y\r\n". The 100 ms pause keeps the terminator out of the
// first read, so the limit is reached first. Only the first report is checked.
TEST_F(WSocketLineTest, LineLimitClearsTheBufferUnlessTheHandlerKeepsIt) {
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    lines.clear();
    TLoopbackServer server;
    server.Script = [](TPeer& peer) {
      peer.Write(std::string(30, 'x'));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      peer.Write("y\r\n");
      peer.WaitForClose(2000);
    };
    std::vector<int> reported;
    socket.LineLimit = 20;
    socket.OnLineLimitExceeded = [&](TCustomWSocket*, int count, bool& clear) {
      reported.push_back(count);
      clear = !keep;
    };
    ConnectTo(server);
    ASSERT_TRUE(WaitUntil([&] { return lines.size() == 1; }));
    EXPECT_EQ(keep ? std::string(30, 'x') + "y\r\n" : "y\r\n", lines[0]);
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(30, reported[0]);
    socket.Close();
  }
}

// The typed text holds a backspace and a tab. Without editing, the echo and the line are the bytes
// as typed. With editing, the backspace removes 'b' and echoes back, blank, back to erase it on
// screen. The tab after "ac" (column 2) becomes 6 spaces, reaching column 8.
TEST_F(WSocketLineTest, EchoAndEditingSendBackWhatATerminalShows) {
  struct Case {
    bool edit;
    std::string line;
    std::string echo;
  };
  const std::string typed = "ab\bc\tx\r\n";
  const Case cases[] = {
      {false, typed, typed},
      {true, "ac      x\r\n", "ab\b \bc      x\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    lines.clear();
    TLoopbackServer server;
    server.Script = [&](TPeer& peer) {
      peer.Write(typed);
      std::string echo;
      char buffer[100];
      // The peer reads until it has as many bytes as the expected echo, or the connection ends. It
      // then records whatever it got, so a short echo shows up as a mismatch.
      while (echo.size() < c.echo.size()) {
        const ssize_t n = recv(peer.Fd(), buffer, sizeof buffer, 0);
        if (n <= 0) break;
        echo.append(buffer, static_cast<std::size_t>(n));
      }
      server.Record(echo);
    };
    socket.LineEcho = true;
    socket.LineEdit = c.edit;
    ConnectTo(server);
    ASSERT_TRUE(WaitUntil([&] { return server.Requests().size() == 1 && socket.State() == wsClosed; }));
    EXPECT_EQ(c.echo, server.Requests()[0]);
    EXPECT_EQ(c.line, lines.at(0));
  }
}

// ReadLine on an unconnected socket throws. After connecting, ReadLine(5) waits through the peer's
// 100 ms delay for the first full line. ReadLine(-300) must wait about 300 ms, far less than the
// peer's 3 s before closing, and then hand over the unterminated "part". Throughout, the plain
// handler must not be called and line mode must still be off.
TEST_F(WSocketLineTest, ReadLineWaitsForALineOrGivesThePartAtTheTimeOut) {
  std::string line;
  EXPECT_THROW(socket.ReadLine(1, line), ESocketException);

  TLoopbackServer server;
  server.Script = [](TPeer& peer) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    peer.Write("first line\r\npart");
    peer.WaitForClose(3000);
  };
  socket.SetLineMode(false);
  bool plainHandlerCalled = false;
  socket.OnDataAvailable = [&](TCustomWSocket*, int) { plainHandlerCalled = true; };
  ConnectTo(server);
  socket.ReadLine(5, line);
  EXPECT_EQ("first line\r\n", line);
  const auto start = std::chrono::steady_clock::now();
  socket.ReadLine(-300, line);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ("part", line);
  EXPECT_GE(waited, std::chrono::milliseconds(290));
  EXPECT_LT(waited, std::chrono::seconds(3));
  // The owner's handler and mode are back.
  EXPECT_FALSE(socket.LineMode());
  EXPECT_FALSE(plainHandlerCalled);
  socket.Close();
}

}  // namespace
