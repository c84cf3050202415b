/*
 * Drives the asynchronous POP3 client in three ways. It runs against a live Dovecot with two
 * mailboxes, against TLoopbackServer scripts that play refusals, silence, early closes and
 * over-long lines, and without any socket by feeding reply bytes through StartReplyForTest and
 * InjectReply. Pop3Client records every displayed and received line and the single end of each
 * request. Its Run starts a command, runs the message loop until OnRequestDone, then checks that
 * no second end follows. The Dovecot tests skip when that server could not be set up.
 */
#include "net/pop3prot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/net/loopbackserver.h"
#include "tests/net/pop3testpeers.h"

namespace {

// The end of the last request; -1 and pop3Custom mark that none has come yet.
struct Done {
  int calls = 0;
  TPop3Request request = pop3Custom;
  int error = -1;
};

// A client with every line it showed and received, and the ends of its requests.
class Pop3Client {
public:
  Pop3Client() {
    pop3.Host = "127.0.0.1";
    pop3.OnDisplay = [this](TCustomPop3Cli*, const std::string& line) { display.push_back(line); };
    pop3.OnResponse = [this](TCustomPop3Cli*, const std::string& line) { responses.push_back(line); };
    pop3.OnRequestDone = [this](TCustomPop3Cli* sender, TPop3Request request, std::uint16_t error) {
      // Each request must have left the busy state before its end is reported.
      EXPECT_EQ(pop3Ready, sender->State());
      ++done.calls;
      done.request = request;
      done.error = error;
    };
  }
  // Starts the command and runs the loop until its end; the error it ended with.
  int Run(void (TCustomPop3Cli::*command)(), int timeoutMs = 8000) {
    // Reset first, so a count or error from the previous command cannot satisfy the wait.
    done = Done{};
    (pop3.*command)();
    EXPECT_TRUE(WaitUntil([&] { return done.calls > 0; }, timeoutMs)) << "no OnRequestDone";
    // A short extra run of the loop catches a second OnRequestDone, which the count check then
    // reports.
    RunFor(20);
    EXPECT_EQ(1, done.calls);
    return done.error;
  }
  bool Shown(const std::string& line) const {
    for (const auto& l : display)
      if (l == line) return true;
    return false;
  }

  TPop3Cli pop3;
  std::vector<std::string> display;
  std::vector<std::string> responses;
  Done done;
};

// ---- against Dovecot ---------------------------------------------------------------------------

class Pop3Dovecot : public testing::Test {
protected:
  // One server serves the whole suite; mail goes only to alice, so bob's box stays empty for the
  // blocking test.
  static void SetUpTestSuite() {
    server = new TDovecot({{"alice", "secret"}, {"bob", "pw2"}});
    if (server->Ready()) {
      server->AddMail("alice", TDovecot::Message("Bob <bob@example.org>", "First"));
      server->AddMail("alice", "From: Carol <carol@example.org>\r\nSubject: Second\r\n\r\nText\r\n");
    }
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    // Every test of the suite skips, giving the server's own reason, when it could not start.
    if (!server->Ready()) GTEST_SKIP() << server->Problem();
    c.pop3.Port = std::to_string(server->Port());
  }
  static TDovecot* server;
  Pop3Client c;
};
TDovecot* Pop3Dovecot::server = nullptr;

TEST_F(Pop3Dovecot, OpenListsUniqueIdsFetchesHeadersAndQuits) {
  // The user name is sent trimmed, as the displayed USER line shows.
  c.pop3.UserName = " alice ";
  c.pop3.PassWord = "secret";
  EXPECT_EQ(0, c.Run(&TCustomPop3Cli::Open));
  EXPECT_EQ(pop3Open, c.done.request);
  EXPECT_EQ(pop3Transaction, c.pop3.ProtocolState());
  EXPECT_TRUE(c.Shown("> USER alice"));
  // The password is shown masked, and no displayed line may contain it.
  EXPECT_TRUE(c.Shown("> PASS ****"));
  for (const auto& line : c.display) EXPECT_EQ(std::string::npos, line.find("secret")) << line;

  std::vector<std::pair<int, std::string>> uidls;
  int begins = 0, ends = 0;
  c.pop3.OnUidlBegin = [&](TCustomPop3Cli*) { ++begins; };
  c.pop3.OnUidlEnd = [&](TCustomPop3Cli*) { ++ends; };
  c.pop3.OnUidlLine = [&](TCustomPop3Cli* s) { uidls.emplace_back(s->MsgNum, s->MsgUidl()); };
  c.responses.clear();
  // MsgNum 0 asks for the whole list rather than one message.
  c.pop3.MsgNum = 0;
  EXPECT_EQ(0, c.Run(&TCustomPop3Cli::Uidl));
  ASSERT_EQ(2u, uidls.size());
  EXPECT_EQ(1, uidls[0].first);
  EXPECT_EQ(2, uidls[1].first);
  EXPECT_FALSE(uidls[0].second.empty());
  EXPECT_NE(uidls[0].second, uidls[1].second);
  EXPECT_EQ(1, begins);
  EXPECT_EQ(1, ends);
  // The status line and the final "." reach OnResponse, but not the line event.
  ASSERT_EQ(4u, c.responses.size());
  EXPECT_EQ('+', c.responses.front()[0]);
  EXPECT_EQ(".", c.responses.back());
  EXPECT_EQ("", c.pop3.LastResponse());

  std::vector<std::string> lines;
  c.pop3.OnMessageLine = [&](TCustomPop3Cli* s) { lines.push_back(s->LastResponse()); };
  c.responses.clear();
  c.pop3.MsgNum = 2;
  // MsgLines 0 asks for the header only, so the last line seen is the empty separator and the body
  // line Text never appears.
  c.pop3.MsgLines = 0;
  EXPECT_EQ(0, c.Run(&TCustomPop3Cli::Top));
  EXPECT_TRUE(c.Shown("> TOP 2 0"));
  // Headers only: they end with the empty line.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ("From: Carol <carol@example.org>", lines.front());
  EXPECT_EQ("", lines.back());
  for (const auto& line : lines) EXPECT_NE("Text", line);

  // With MsgNum back at 0, STAT answers for the whole mailbox: two messages and a positive total
  // size.
  c.pop3.MsgNum = 0;
  EXPECT_EQ(0, c.Run(&TCustomPop3Cli::Stat));
  EXPECT_EQ(2, c.pop3.MsgCount());
  EXPECT_GT(c.pop3.MsgSize(), 0);

  // Quit ends the connection before it reports, leaving the protocol state disconnected.
  EXPECT_EQ(0, c.Run(&TCustomPop3Cli::Quit));
  EXPECT_EQ(pop3Quit, c.done.request);
  EXPECT_FALSE(c.pop3.Connected());
  EXPECT_EQ(pop3Disconnected, c.pop3.ProtocolState());
  // Quit without a connection ends at once.
  EXPECT_EQ(0, c.Run(&TCustomPop3Cli::Quit));
}

TEST_F(Pop3Dovecot, AWrongPasswordEndsWithTheServersLineAndKeepsTheConnection) {
  c.pop3.UserName = "alice";
  c.pop3.PassWord = "wrong";
  // A refused PASS ends Open with 500 and keeps the server's own -ERR line as the error message,
  // yet the session stays connected.
  EXPECT_EQ(500, c.Run(&TCustomPop3Cli::Open));
  EXPECT_EQ(500, c.pop3.StatusCode());
  EXPECT_EQ("-ERR", c.pop3.ErrorMessage().substr(0, 4));
  EXPECT_EQ(c.pop3.LastResponse(), c.pop3.ErrorMessage());
  EXPECT_TRUE(c.pop3.Connected());
  // Open refuses a second start while connected, raising instead of reporting.
  EXPECT_THROW(c.pop3.Open(), Pop3Exception);  // "pop3 component already connected"
  EXPECT_EQ(0, c.Run(&TCustomPop3Cli::Quit));
  EXPECT_FALSE(c.pop3.Connected());
}

TEST_F(Pop3Dovecot, TheBlockingVariantWaitsForEachCommand) {
  // The Sync variants run the loop themselves and return whether the command succeeded.
  TSyncPop3Cli sync;
  sync.Host = "127.0.0.1";
  sync.Port = std::to_string(server->Port());
  sync.UserName = "bob";
  sync.PassWord = "pw2";
  EXPECT_TRUE(sync.OpenSync());
  EXPECT_TRUE(sync.StatSync());
  EXPECT_EQ(0, sync.MsgCount());
  // MsgNum is still 0, which names no message, so RETR fails.
  EXPECT_FALSE(sync.RetrSync());  // no message 0
  EXPECT_TRUE(sync.QuitSync());
  EXPECT_FALSE(sync.Connected());
}

// ---- scripted faults -----------------------------------------------------------------------------

TEST(Pop3Faults, ARejectedGreetingEndsOpen) {
  TLoopbackServer server;
  server.Script = [](TPeer& p) {
    p.Write("-ERR go away\r\n");
    p.WaitForClose(3000);
  };
  Pop3Client c;
  c.pop3.Port = std::to_string(server.Port());
  // A -ERR greeting ends Open with 500 and drops the connection.
  EXPECT_EQ(500, c.Run(&TCustomPop3Cli::Open));
  EXPECT_EQ("-ERR go away", c.pop3.ErrorMessage());
  EXPECT_FALSE(c.pop3.Connected());
}

TEST(Pop3Faults, ARefusedConnectNamesTheWinsockError) {
  Pop3Client c;
  c.pop3.Port = std::to_string(UnusedPort("127.0.0.1"));
  EXPECT_EQ(WSAECONNREFUSED, c.Run(&TCustomPop3Cli::Open));
  // The refused connect becomes a -ERR line holding the platform's description and the error
  // number.
  EXPECT_EQ("-ERR " + WSocketErrorDesc(WSAECONNREFUSED) + " (Winsock error #10061)", c.pop3.ErrorMessage());
  EXPECT_FALSE(c.pop3.Connected());
}

TEST(Pop3Faults, ACloseInTheMiddleOfAListEndsTheRequest) {
  TLoopbackServer server;
  server.Script = [](TPeer& p) {
    p.Write("+OK hello\r\n");
    ReadPop3Line(p);
    p.Write("+OK\r\n");
    ReadPop3Line(p);
    p.Write("+OK in\r\n");
    ReadPop3Line(p);
    // The script returns after one list entry with no closing dot, so the connection closes
    // mid-list.
    p.Write("+OK 2 messages\r\n1 aaa\r\n");
  };
  Pop3Client c;
  c.pop3.Port = std::to_string(server.Port());
  c.pop3.UserName = "u";
  c.pop3.PassWord = "p";
  ASSERT_EQ(0, c.Run(&TCustomPop3Cli::Open));
  EXPECT_EQ(500, c.Run(&TCustomPop3Cli::Uidl));
  // A close inside a multi-line answer ends the request with 500 and this fixed message.
  EXPECT_EQ("-ERR Disconnected unexpectedly", c.pop3.ErrorMessage());
  EXPECT_FALSE(c.pop3.Connected());
}

TEST(Pop3Faults, ASilentServerEndsWithATimeOut) {
  TLoopbackServer server;
  server.Script = [](TPeer& p) {
    p.Write("+OK hello\r\n");
    ReadPop3Line(p);  // USER, never answered
    p.WaitForClose(5000);
  };
  Pop3Client c;
  c.pop3.Port = std::to_string(server.Port());
  // 300 ms of idle time after the unanswered USER triggers the time-out, well before the server's
  // 5 s wait ends.
  c.pop3.IdleTimeout = 300;
  c.pop3.UserName = "u";
  // A time-out ends with 426, disconnects and leaves the client ready for another command.
  EXPECT_EQ(426, c.Run(&TCustomPop3Cli::Open));
  EXPECT_EQ("426 Timeout", c.pop3.ErrorMessage());
  EXPECT_FALSE(c.pop3.Connected());
  EXPECT_EQ(pop3Ready, c.pop3.State());
}

TEST(Pop3Faults, QuitEndsOnlyWhenTheServerHasClosed) {
  TLoopbackServer server;
  server.Script = [](TPeer& p) {
    p.Write("+OK hello\r\n");
    ReadPop3Line(p);
    p.Write("+OK bye\r\n");
    // The server stays open 150 ms after +OK bye, so a Quit that ended on the answer alone would
    // still be connected.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  };
  Pop3Client c;
  c.pop3.Port = std::to_string(server.Port());
  ASSERT_EQ(0, c.Run(&TCustomPop3Cli::Connect));
  bool connectedAtEnd = true;
  // The replacement handler reads Connected() at the moment of the end, and it keeps the counting
  // that Run relies on.
  c.pop3.OnRequestDone = [&](TCustomPop3Cli* sender, TPop3Request request, std::uint16_t error) {
    connectedAtEnd = sender->Connected();
    ++c.done.calls;
    c.done.request = request;
    c.done.error = error;
  };
  EXPECT_EQ(0, c.Run(&TCustomPop3Cli::Quit));
  EXPECT_FALSE(connectedAtEnd);
  // The +OK bye line still reached OnResponse before the close.
  EXPECT_EQ("+OK bye", c.responses.back());
}

TEST(Pop3Faults, AbortEndsOpenWithTheAbortResult) {
  TLoopbackServer server;
  server.Script = [](TPeer& p) {
    p.Write("+OK hello\r\n");
    p.WaitForClose(5000);
  };
  Pop3Client c;
  c.pop3.Port = std::to_string(server.Port());
  c.pop3.Open();
  // Waits until USER went out, seen either in the protocol state or in the display, so that Abort
  // hits a pending command.
  ASSERT_TRUE(WaitUntil([&] { return c.pop3.ProtocolState() == pop3WaitingPass || c.Shown("> USER "); }));
  c.pop3.Abort();
  ASSERT_TRUE(WaitUntil([&] { return c.done.calls > 0; }));
  EXPECT_EQ(426, c.done.error);
  EXPECT_EQ("426 Operation aborted.", c.pop3.ErrorMessage());
  EXPECT_EQ(pop3Ready, c.pop3.State());
}

TEST(Pop3Faults, AnOverLongLineComesInPiecesOfTheBuffersSize) {
  TLoopbackServer server;
  const std::string longLine(10000, 'x');
  server.Script = [&](TPeer& p) {
    p.Write("+OK " + longLine + "\r\n");
    p.WaitForClose(3000);
  };
  Pop3Client c;
  c.pop3.Port = std::to_string(server.Port());
  EXPECT_EQ(0, c.Run(&TCustomPop3Cli::Connect));
  ASSERT_TRUE(WaitUntil([&] {
    std::size_t total = 0;
    for (const auto& l : c.responses) total += l.size();
    // Waits until all 10004 characters have arrived across the response pieces: the 4 of +OK and a
    // space plus the 10000 x.
    return total == longLine.size() + 4;
  }));
  ASSERT_EQ(3u, c.responses.size());
  // Two full pieces of 4093 and the remaining 1818 make up the 10004 characters.
  EXPECT_EQ(4093u, c.responses[0].size());
  EXPECT_EQ(4093u, c.responses[1].size());
}

TEST(Pop3Scripted, APopLogsOnWithTheLowerCaseDigestOfTimeStampAndPassword) {
  TLoopbackServer server;
  std::string received;
  server.Script = [&](TPeer& p) {
    p.Write("+OK POP3 server ready <1896.697170952@dbc.mtview.ca.us>\r\n");
    received = ReadPop3Line(p);
    // Only the exact APOP line with the lower-case digest is accepted; any other line gets -ERR.
    p.Write(received == "APOP mrose c4c9334bac560ecc979e58001b3e22fb" ? "+OK maildrop locked\r\n" : "-ERR\r\n");
    p.WaitForClose(3000);
  };
  Pop3Client c;
  c.pop3.Port = std::to_string(server.Port());
  c.pop3.UserName = "mrose";
  // Spaces around the password are trimmed before digesting, so this matches the digest in the MD5
  // test.
  c.pop3.PassWord = " tanstaaf ";
  ASSERT_EQ(0, c.Run(&TCustomPop3Cli::Connect));
  EXPECT_EQ(0, c.Run(&TCustomPop3Cli::APop));
  EXPECT_EQ("APOP mrose c4c9334bac560ecc979e58001b3e22fb", received);
  EXPECT_EQ(pop3APop, c.done.request);
  EXPECT_EQ(pop3Transaction, c.pop3.ProtocolState());
}

// ---- reply handling without a connection -------------------------------------------------------

TEST(Pop3Replies, MultiLineAnswersSplitAnywhere) {
  // Dot-stuffed lines: a leading .. loses one dot in the line event, while a .. later in the line
  // stays.
  const std::string answer = "+OK\r\n1 abc\r\n2 ..x\r\n..dot\r\n.\r\n";
  // Every piece size from 1 byte to the whole answer is tried, so CR, LF and the final dot fall on
  // every possible boundary between calls.
  for (std::size_t piece = 1; piece <= answer.size(); ++piece) {
    TPop3Cli pop3;
    std::vector<std::string> responses, lines;
    pop3.OnResponse = [&](TCustomPop3Cli*, const std::string& l) { responses.push_back(l); };
    pop3.OnMessageLine = [&](TCustomPop3Cli* s) { lines.push_back(s->LastResponse()); };
    pop3.StartReplyForTest(pop3Top);
    for (std::size_t i = 0; i < answer.size(); i += piece)
      pop3.InjectReply(answer.data() + i, static_cast<int>(std::min(piece, answer.size() - i)));
    EXPECT_TRUE(pop3.RequestDoneFlag()) << piece;
    // OnResponse sees the raw lines, including the status and the dot; OnMessageLine sees only the
    // body lines, unstuffed.
    EXPECT_EQ((std::vector<std::string>{"+OK", "1 abc", "2 ..x", "..dot", "."}), responses) << piece;
    EXPECT_EQ((std::vector<std::string>{"1 abc", "2 ..x", ".dot"}), lines) << piece;
  }
}

TEST(Pop3Replies, NumbersOfListUidlAndStat) {
  TPop3Cli pop3;
  std::vector<std::pair<int, int>> list;
  std::vector<std::pair<int, std::string>> uidl;
  pop3.OnListLine = [&](TCustomPop3Cli* s) { list.emplace_back(s->MsgNum, s->MsgSize()); };
  pop3.OnUidlLine = [&](TCustomPop3Cli* s) { uidl.emplace_back(s->MsgNum, s->MsgUidl()); };
  // Sizes are read past a tab and spaces, a too-large size is clamped to 0x7FFFFFFF, and a line
  // without a size gives number and size 0.
  const std::string listAnswer = "+OK\r\n1 120\r\n2\t 99999999999\r\n3\r\n.\r\n";
  pop3.StartReplyForTest(pop3List);
  pop3.InjectReply(listAnswer.data(), static_cast<int>(listAnswer.size()));
  EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 120}, {2, 0x7FFFFFFF}, {0, 0}}), list);

  // Leading spaces before the number are skipped, the x before 12 is passed over, and each uid
  // ends at the first control or high byte.
  const std::string uidlAnswer = "+OK\r\n 7  Ab\x01z\r\nx12 q\xFF\r\n.\r\n";
  pop3.StartReplyForTest(pop3Uidl);
  pop3.InjectReply(uidlAnswer.data(), static_cast<int>(uidlAnswer.size()));
  EXPECT_EQ((std::vector<std::pair<int, std::string>>{{7, "Ab"}, {12, "q"}}), uidl);

  pop3.StartReplyForTest(pop3Stat);
  pop3.InjectReply("+OK 3 4567\r\n", 12);
  EXPECT_EQ(3, pop3.MsgCount());
  EXPECT_EQ(4567, pop3.MsgSize());

  // With MsgNum set, UIDL expects a single-line answer and takes the number and the uid from its
  // status line.
  pop3.MsgNum = 4;
  pop3.StartReplyForTest(pop3Uidl);
  pop3.InjectReply("+OK 4 zz9\r\n", 11);
  EXPECT_EQ(4, pop3.MsgNum);
  EXPECT_EQ("zz9", pop3.MsgUidl());

  pop3.StartReplyForTest(pop3Dele);
  pop3.InjectReply("-ERR no such message\r\n", 22);
  // Any -ERR status ends the request with 500 and keeps the server's line as the message.
  EXPECT_EQ(500, pop3.RequestResult());
  EXPECT_EQ("-ERR no such message", pop3.ErrorMessage());
}

TEST(Pop3Replies, MisuseRaisesBeforeAnythingIsSent) {
  TPop3Cli pop3;
  std::vector<std::string> shown;
  pop3.OnDisplay = [&](TCustomPop3Cli*, const std::string& l) { shown.push_back(l); };
  // Returns the exception text, or a fixed marker when the call did not raise.
  const auto message = [](auto&& call) {
    try {
      call();
    } catch (const Pop3Exception& e) {
      return std::string(e.what());
    }
    return std::string("no exception");
  };
  // USER needs a connection, while UIDL and APOP are refused by protocol state, and their -ERR
  // text is also shown.
  EXPECT_EQ("POP3 component not connected", message([&] { pop3.User(); }));
  EXPECT_EQ("-ERR UIDL command invalid now", message([&] { pop3.Uidl(); }));
  EXPECT_EQ("-ERR APOP command invalid now", message([&] { pop3.APop(); }));
  EXPECT_EQ((std::vector<std::string>{"-ERR UIDL command invalid now", "-ERR APOP command invalid now"}), shown);
  // A started reply makes the client busy, so further commands raise not ready; Open instead
  // raises as already connected.
  pop3.StartReplyForTest(pop3Noop);
  EXPECT_EQ("POP3 component not ready", message([&] { pop3.Stat(); }));
  EXPECT_EQ("pop3 component already connected", message([&] { pop3.Open(); }));
  EXPECT_EQ("POP3 component not ready", message([&] { pop3.Connect(); }));
  // Ending the reply frees the client, and PASS is then refused by protocol state rather than by
  // busyness.
  pop3.InjectReply("+OK\r\n", 5);
  EXPECT_EQ("-ERR PASS command invalid now", message([&] { pop3.Pass(); }));
  // A negative MsgLines is refused; 0 is valid, as the header-only TOP above shows.
  pop3.MsgLines = -1;
  EXPECT_EQ("Invalid MsgLines for TOP command", message([&] { pop3.Top(); }));
}

TEST(Pop3Replies, APopNeedsTheGreetingsTimeStamp) {
  TPop3Cli pop3;
  pop3.StartReplyForTest(pop3Connect);
  // A greeting without an angle-bracket stamp moves to waiting-for-user but leaves no timestamp,
  // so APOP raises and records the reason.
  pop3.InjectReply("+OK ready\r\n", 11);
  EXPECT_EQ(pop3WaitingUser, pop3.ProtocolState());
  EXPECT_THROW(pop3.APop(), Pop3Exception);
  EXPECT_EQ("-ERR Server do not support APOP (no timestamp)", pop3.ErrorMessage());

  const std::string greeting = "+OK POP3 server ready <1896.697170952@dbc.mtview.ca.us> now\r\n";
  pop3.StartReplyForTest(pop3Connect);
  pop3.InjectReply(greeting.data(), static_cast<int>(greeting.size()));
  // The timestamp is the bracketed part including its brackets, with the text around it dropped.
  EXPECT_EQ("<1896.697170952@dbc.mtview.ca.us>", pop3.TimeStamp());
}

}  // namespace
