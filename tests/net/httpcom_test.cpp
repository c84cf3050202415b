/*
 * Tests the THttpCom layer over the HTTP client against scripted loopback servers and, if one is
 * installed, a real proxy process. Each fixture test routes OnDone and OnError into a Report,
 * starts a Post or Request, and lets the event loop run through WaitUntil/RunFor until a report
 * comes. The checks cover four things: success or failure is reported once and later than the
 * client's own end event; the connect and idle timeouts; the answer size limit; and abort, proxy
 * settings and deleting the object while it works. AddPortToUrl is checked on its own at the end.
 */
#include "net/httpcom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "tests/net/loopbackserver.h"
#include "tests/net/tinyproxy.h"

namespace {

// The path every service Post in these tests goes to; the expected request lines repeat it
// verbatim.
const char kServicePath[] = "/KvServer/KvServer.dll/Kv";
// Passed as the codings argument of Post and sent unchanged as the request's Content-Encoding
// line.
const char kCodings[] = "kv-cs, kv-compress-v2, kv-encrypt-v2, base64";

// Collects what the two callbacks deliver. The counters let a test prove there was exactly one
// report and of which kind, and a reset to Report{} starts each new request clean.
struct Report {
  int done = 0;
  int errors = 0;
  std::string body, contentType, contentEncoding;
  int code = 0, status = 0;
  std::string reason;
};

// The tests below wrap these client handlers and call the saved ones first, so THttpCom must have
// installed all three at construction.
TEST(HttpComBinding, TheTransportKeepsItsClientEvents) {
  THttpCom com;
  EXPECT_TRUE(static_cast<bool>(com.Client().OnRequestDone));
  EXPECT_TRUE(static_cast<bool>(com.Client().OnDocData));
  EXPECT_TRUE(static_cast<bool>(com.Client().OnSessionConnected));
}

class HttpComRun : public testing::Test {
protected:
  void SetUp() override {
    com.OnDone = [this](TMemoryStream& body, const std::string& type, const std::string& encoding) {
      ++report.done;
      report.body.assign(body.Bytes().begin(), body.Bytes().end());
      report.contentType = type;
      report.contentEncoding = encoding;
    };
    com.OnError = [this](int code, int status, const std::string& reason) {
      ++report.errors;
      report.code = code;
      report.status = status;
      report.reason = reason;
    };
  }
  // The stall hook is set through a free function, so it would otherwise hold every connect of
  // later tests.
  void TearDown() override { SetConnectStallHook(nullptr); }
  // Returns once either callback has fired, then runs the loop 150 ms more so that a second,
  // duplicate report would still be counted before the test checks the counters.
  bool WaitReport(int timeoutMs = 8000) {
    const bool got = WaitUntil([&] { return report.done + report.errors > 0; }, timeoutMs);
    RunFor(150);
    return got;
  }
  void ExpectError(int code, int status, const std::string& reason) {
    EXPECT_EQ(0, report.done);
    EXPECT_EQ(1, report.errors);
    EXPECT_EQ(code, report.code);
    EXPECT_EQ(status, report.status);
    EXPECT_EQ(reason, report.reason);
  }
  Report report;
  THttpCom com;
  TProxyInfo noProxy;
};

// The report is deferred. OnDone must not fire from inside the client's OnRequestDone, and at
// least about 90 ms must pass between the two.
TEST_F(HttpComRun, SuccessIsReportedOnceAfterTheRequestEnded) {
  TLoopbackServer server("127.0.0.2");
  server.Script = [&](TPeer& p) {
    server.Record(p.ReadRequest());
    p.Write(HttpAnswer(200, "OK", "coded answer", "Content-Type: text/plain\r\nContent-Encoding: KV-CS, Base64\r\n"));
  };
  bool ended = false;
  std::chrono::steady_clock::time_point endedAt;
  // The saved transport handler is called first, so THttpCom still learns that the request ended.
  auto transport = com.Client().OnRequestDone;
  com.Client().OnRequestDone = [&](THttpCli* sender, THttpRequest kind, int error) {
    transport(sender, kind, error);
    ended = true;
    endedAt = std::chrono::steady_clock::now();
    EXPECT_EQ(0, report.done) << "never from inside the client's event";
  };
  com.Post(server.Url(kServicePath), "BODY", "text/plain", kCodings, noProxy, 11000, 60000);
  ASSERT_TRUE(WaitUntil([&] { return report.done > 0; }));
  const auto reportedAt = std::chrono::steady_clock::now();
  RunFor(250);
  EXPECT_TRUE(ended);
  // This timing is why WaitUntil above waits on report.done and not on ended.
  EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(reportedAt - endedAt).count(), 90);
  EXPECT_EQ(1, report.done);
  EXPECT_EQ(0, report.errors);
  EXPECT_EQ("coded answer", report.body);
  EXPECT_EQ("text/plain", report.contentType);
  // The answer's "KV-CS, Base64" is handed on lower-cased.
  EXPECT_EQ("kv-cs, base64", report.contentEncoding);
  ASSERT_EQ(1u, server.Requests().size());
  // The Host line carries no port, although server.Url includes one.
  EXPECT_EQ(
      "POST /KvServer/KvServer.dll/Kv HTTP/1.0\r\n"
      "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
      "Content-Type:     text/plain\r\n"
      "Content-Encoding: kv-cs, kv-compress-v2, kv-encrypt-v2, base64\r\n"
      "User-Agent: Mozilla/3.0 (compatible)\r\n"
      "Host: 127.0.0.2\r\n"
      "Content-Length: 4\r\n"
      "\r\n"
      "BODY",
      server.Requests()[0]);

  // The object is ready for the next request after the report.
  report = Report{};
  // In Request the fourth argument is the idle timeout and the fifth the connect timeout in ms, as
  // the timeout tests below show with 300 and 200.
  com.Request(server.Url("/KvServer/KvServer.dll/ECHO?test"), noProxy, false, 60000, 11000);
  ASSERT_TRUE(WaitReport());
  EXPECT_EQ(1, report.done);
  ASSERT_EQ(2u, server.Requests().size());
  EXPECT_EQ(0u, server.Requests()[1].find("GET /KvServer/KvServer.dll/ECHO?test HTTP/1.0\r\n"));
}

TEST_F(HttpComRun, ServerFailuresAreReportedWithStatusAndReason) {
  TLoopbackServer server("127.0.0.2");
  server.Script = [](TPeer& p) {
    p.ReadRequest();
    p.Write(HttpAnswer(404, "Not Found", "no"));
  };
  com.Request(server.Url("/missing"), noProxy, false, 60000, 11000);
  ASSERT_TRUE(WaitReport());
  // An HTTP error status comes through OnError with code 1999 and the server's status and reason.
  ExpectError(1999, 404, "Not Found");

  report = Report{};
  server.Script = [](TPeer& p) {
    p.ReadRequest();
    // The connection stays open after the status line, yet the 500 is still reported without
    // waiting for the close.
    p.Write("HTTP/1.0 500 Server Error\r\n");
    p.WaitForClose(3000);
  };
  com.Request(server.Url("/broken"), noProxy, false, 60000, 11000);
  ASSERT_TRUE(WaitReport());
  ExpectError(1999, 500, "Server Error");

  report = Report{};
  com.Request("http://127.0.0.2:" + std::to_string(UnusedPort("127.0.0.2")) + "/", noProxy, false, 60000, 11000);
  ASSERT_TRUE(WaitReport());
  // A refused connection also gives 1999, but with status 404 and the socket error text as reason.
  ExpectError(1999, 404, "Connection refused (Error #10061)");
}

TEST_F(HttpComRun, NoConnectionWithinTheConnectTimeout) {
  // The hook returns true for every address, so no connect ever completes and only the 200 ms
  // connect timeout can end the request.
  SetConnectStallHook([](const TSockAddrIn&) { return true; });
  com.Request("http://127.0.0.2:81/x", noProxy, false, 60000, 200);
  ASSERT_TRUE(WaitReport(3000));
  ExpectError(1001, 404, "Connection aborted on request");
  EXPECT_FALSE(com.Connected());
}

TEST_F(HttpComRun, SilenceAfterConnectingOrInTheBodyEndsWithTheIdleTimeout) {
  TLoopbackServer server("127.0.0.2");
  server.Script = [](TPeer& p) {
    p.ReadRequest();
    p.WaitForClose(5000);
  };
  com.Request(server.Url("/silent"), noProxy, false, 300, 11000);
  ASSERT_TRUE(WaitReport(3000));
  ExpectError(1002, 404, "Connection aborted on request");
  // Unlike the connect timeout above, the idle timeout leaves Connected() true.
  EXPECT_TRUE(com.Connected());

  report = Report{};
  server.Script = [](TPeer& p) {
    p.ReadRequest();
    // The body announces 1000 bytes but stops after a few, so the idle timer must also run during
    // the body and not only while waiting for the header.
    p.Write("HTTP/1.0 200 OK\r\nContent-Length: 1000\r\n\r\nthe first part");
    p.WaitForClose(5000);
  };
  com.Request(server.Url("/stalls"), noProxy, false, 300, 11000);
  ASSERT_TRUE(WaitReport(3000));
  ExpectError(1002, 404, "Connection aborted on request");
}

TEST_F(HttpComRun, AnAnswerPastTheLimitIsRefusedBeforeItIsKept) {
  // 3 × 64 MiB = 192 MiB, three times the limit, whether the length is announced or the close
  // would end the body.
  const std::int64_t total = 3 * kMaxAnswerSize;
  const std::pair<const char*, std::string> cases[] = {
      {"announced", "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(total) + "\r\n\r\n"},
      {"not announced", "HTTP/1.0 200 OK\r\n\r\n"},
  };
  for (const auto& [name, header] : cases) {
    SCOPED_TRACE(name);
    report = Report{};
    TLoopbackServer server("127.0.0.2");
    // Stays -1 until Flood returns, so WaitUntil below can tell when the server thread has
    // finished sending.
    std::atomic<std::int64_t> sent{-1};
    // The init-capture copies the structured binding, because C++17 lambdas cannot capture a
    // structured binding directly.
    server.Script = [&, header = header](TPeer& p) {
      p.ReadRequest();
      sent = p.Flood(header, total);
    };
    com.Request(server.Url("/huge"), noProxy, false, 60000, 11000);
    ASSERT_TRUE(WaitReport(120000));
    ExpectError(kAnswerTooLong, 404, "Connection aborted on request");
    ASSERT_TRUE(WaitUntil([&] { return sent >= 0; }, 60000));
    // A count below total shows the client stopped reading and closed, which cut the server's
    // flood short.
    EXPECT_LT(sent, total) << "the receive stopped";
  }
  EXPECT_EQ(2002, kAnswerTooLong) << "the transaction's code for an answer it cannot read";
  EXPECT_EQ(64 * 1024 * 1024, kMaxAnswerSize);

  // A length of exactly the limit is not refused (this answer then ends short of it).
  report = Report{};
  TLoopbackServer server("127.0.0.2");
  server.Script = [](TPeer& p) {
    p.ReadRequest();
    // Announcing exactly 64 MiB passes the check, so the short body then ends as a truncated
    // document with status 0 rather than the too-long abort.
    p.Write("HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(kMaxAnswerSize) + "\r\n\r\nshort");
  };
  com.Request(server.Url("/short"), noProxy, false, 60000, 11000);
  ASSERT_TRUE(WaitReport());
  ExpectError(1999, 0, "Connection closed before the end of the document");
}

TEST_F(HttpComRun, TimersKeepRunningWhileAHugeAnswerArrives) {
  // A server that sends as fast as it can, without a length: the loop must go on serving the
  // window's timers while the bytes come, whether the answer is refused at the limit or taken.
  std::string taken(16 * 1024 * 1024 + 5, '\0');
  // The body repeats with period 251, which does not divide any power-of-two chunk size, so a
  // chunk out of order or repeated would make the final comparison fail.
  for (std::size_t i = 0; i < taken.size(); ++i) taken[i] = static_cast<char>(i * 7 % 251);
  const std::pair<const char*, bool> cases[] = {{"past the limit", true}, {"taken whole", false}};
  for (const auto& [name, flood] : cases) {
    SCOPED_TRACE(name);
    report = Report{};
    TLoopbackServer server("127.0.0.2");
    server.Script = [&, flood = flood](TPeer& p) {
      p.ReadRequest();
      if (flood) p.Flood("HTTP/1.0 200 OK\r\n\r\n", 100LL * 1024 * 1024);
      else p.Write("HTTP/1.0 200 OK\r\n\r\n" + taken);
    };
    // The gaps up to the request's end: the report and what the test does with it come after.
    using Clock = std::chrono::steady_clock;
    // inBody counts ticks only while the body arrives. ended freezes the gap measurement once the
    // request is over.
    bool inBody = false, ended = false;
    int ticksInBody = 0;
    Clock::duration longestGap{};
    Clock::time_point last = Clock::now();
    const auto tick = [&] {
      const Clock::time_point now = Clock::now();
      longestGap = std::max(longestGap, now - last);
      last = now;
    };
    // Stands in for the window's timers: every 20 ms tick records the gap since the previous tick
    // or since the start.
    TTimer ui;
    ui.SetInterval(20);
    ui.OnTimer = [&] {
      // After the end, ticks are ignored, so the report and the checks' own time add nothing to
      // longestGap.
      if (ended) return;
      tick();
      if (inBody) ++ticksInBody;
    };
    THttpCli& client = com.Client();
    const auto docData = client.OnDocData;
    // The saved handler is called after the delay, so THttpCom still receives every byte.
    client.OnDocData = [&, flood = flood](THttpCli* sender, const void* data, int length) {
      inBody = true;
      // A reader slower than the sender, whatever the machine's load: the bytes never run out
      // while the answer lasts.
      if (flood) std::this_thread::sleep_for(std::chrono::microseconds(50));
      docData(sender, data, length);
    };
    const auto requestDone = client.OnRequestDone;
    client.OnRequestDone = [&](THttpCli* sender, THttpRequest kind, int error) {
      requestDone(sender, kind, error);
      tick();
      inBody = false;
      ended = true;
    };
    ui.SetEnabled(true);
    com.Request(server.Url("/huge"), noProxy, false, 60000, 11000);
    const bool reported = WaitReport(120000);
    // Both handlers are restored before the ASSERT, because an early return would otherwise leave
    // the client calling lambdas that refer to this iteration's dead locals.
    client.OnDocData = docData;
    client.OnRequestDone = requestDone;
    ASSERT_TRUE(reported);
    // Bounds far from what a busy machine does: 64 MB read in one go gives no tick during the body
    // and a gap of seconds.
    if (flood) {
      ExpectError(kAnswerTooLong, 404, "Connection aborted on request");
      // At 20 ms per tick, 10 ticks show the loop kept serving timers during the body instead of
      // reading it in one go.
      EXPECT_GE(ticksInBody, 10);
    } else {
      ASSERT_EQ(1, report.done);
      EXPECT_TRUE(report.body == taken) << "the body came in order and whole, " << report.body.size() << " bytes";
    }
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(longestGap).count(), 2000);
  }
}

TEST_F(HttpComRun, DataArrivingWithinTheIdleTimeKeepsTheRequestAlive) {
  TLoopbackServer server("127.0.0.2");
  const std::string body(12, 'b');
  server.Script = [&](TPeer& p) {
    p.ReadRequest();
    p.Write("HTTP/1.0 200 OK\r\n\r\n");
    // 12 bytes, one every 100 ms, take 1.2 s in all. The 300 ms idle timeout passes only because
    // each byte restarts it.
    p.Trickle(body, 1, 100);  // 1.2 s in all, never 300 ms without data
  };
  com.Request(server.Url("/trickle"), noProxy, false, 300, 11000);
  ASSERT_TRUE(WaitReport(5000));
  EXPECT_EQ(1, report.done);
  EXPECT_EQ(body, report.body);
}

TEST_F(HttpComRun, AnAbortedRequestReportsNothing) {
  TLoopbackServer server("127.0.0.2");
  server.Script = [](TPeer& p) {
    p.ReadRequest();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    p.Write(HttpAnswer(200, "OK", "late"));
  };
  bool ended = false;
  auto transport = com.Client().OnRequestDone;
  com.Client().OnRequestDone = [&](THttpCli* sender, THttpRequest kind, int error) {
    transport(sender, kind, error);
    ended = true;
  };
  com.Request(server.Url("/a"), noProxy, false, 60000, 11000);
  // Called right after Request, before any answer. The client still runs the request to its end
  // and returns to httpReady, but THttpCom reports nothing.
  com.SetAborted();
  ASSERT_TRUE(WaitUntil([&] { return ended; })) << "the request runs to its end";
  RunFor(300);
  EXPECT_EQ(0, report.done + report.errors);
  EXPECT_EQ(httpReady, com.Client().State());

  // Aborted after the request ended but before the 100 ms report.
  ended = false;
  com.Request(server.Url("/b"), noProxy, false, 60000, 11000);
  ASSERT_TRUE(WaitUntil([&] { return ended; }));
  // Here the client has already ended and only the deferred report is pending; SetAborted must
  // cancel that as well.
  com.SetAborted();
  RunFor(300);
  EXPECT_EQ(0, report.done + report.errors);

  // A new request is reported again.
  com.Request(server.Url("/c"), noProxy, false, 60000, 11000);
  ASSERT_TRUE(WaitReport());
  EXPECT_EQ(1, report.done);
}

TEST_F(HttpComRun, ProxySettingsOfEachRequest) {
  TLoopbackServer proxy("127.0.0.3");
  proxy.Script = [&](TPeer& p) {
    proxy.Record(p.ReadRequest());
    p.Write(HttpAnswer(200, "OK", "via proxy"));
  };
  TProxyInfo info;
  info.Enabled = 1;
  info.Host = "127.0.0.3";
  info.Port = proxy.Port();
  info.User = "puser";
  info.Password = "secret";
  com.Post("http://service.example:8080/KvServer/KvServer.dll/Kv", "XY", "text/plain", kCodings, info, 11000, 60000);
  ASSERT_TRUE(WaitReport());
  EXPECT_EQ("via proxy", report.body);
  ASSERT_EQ(1u, proxy.Requests().size());
  EXPECT_EQ(
      "POST http://service.example:8080/KvServer/KvServer.dll/Kv HTTP/1.0\r\n"
      "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
      "Content-Type:     text/plain\r\n"
      "Content-Encoding: kv-cs, kv-compress-v2, kv-encrypt-v2, base64\r\n"
      "User-Agent: Mozilla/3.0 (compatible)\r\n"
      "Host: service.example\r\n"
      "Content-Length: 2\r\n"
      "Proxy-Authorization: Basic cHVzZXI6c2VjcmV0\r\n"
      "\r\n"
      "XY",
      proxy.Requests()[0]);
  // Request copies the proxy host into the client's Proxy and the port, as text, into ProxyPort.
  EXPECT_EQ("127.0.0.3", com.Client().Proxy);
  EXPECT_EQ(std::to_string(proxy.Port()), com.Client().ProxyPort);

  // Disabled again: no proxy host and the port text "0".
  TLoopbackServer direct("127.0.0.2");
  report = Report{};
  com.Request(direct.Url("/d"), noProxy, false, 60000, 11000);
  // These are set synchronously by Request and checked before the loop runs. The direct server has
  // no Script and uses its own default answer.
  EXPECT_EQ("", com.Client().Proxy);
  EXPECT_EQ("0", com.Client().ProxyPort);
  ASSERT_TRUE(WaitReport());
  EXPECT_EQ(1, report.done);
  EXPECT_EQ(1u, direct.Requests().size());
}

// Deleting the object from inside OnDone must not touch freed memory afterwards. Destroying it
// while a request waits for an answer must report nothing and close its socket.
TEST(HttpComLifetime, TheReceiverMayDeleteTheTransportOrDeleteItWhileItRuns) {
  TLoopbackServer server("127.0.0.2");
  TProxyInfo noProxy;
  auto* com = new THttpCom;
  bool done = false;
  com->OnDone = [&](TMemoryStream& body, const std::string&, const std::string&) {
    EXPECT_EQ(5, body.Size());
    delete com;
    done = true;
  };
  com->Request(server.Url("/a"), noProxy, false, 60000, 11000);
  ASSERT_TRUE(WaitUntil([&] { return done; }));

  server.Script = [](TPeer& p) {
    p.ReadRequest();
    p.WaitForClose(3000);
  };
  const int sockets = winsock::OpenSocketCount();
  auto running = std::make_unique<THttpCom>();
  int reports = 0;
  running->OnError = [&](int, int, const std::string&) { ++reports; };
  running->Request(server.Url("/b"), noProxy, false, 60000, 11000);
  // Two connections: the first request's and this one's. Waiting for the second ensures the socket
  // exists before the reset.
  ASSERT_TRUE(WaitUntil([&] { return server.Connections() == 2; }));
  running.reset();
  RunFor(200);
  EXPECT_EQ(0, reports);
  // The socket count taken before the second request must come back once the object is gone.
  EXPECT_EQ(sockets, winsock::OpenSocketCount());
}

TEST_F(HttpComRun, PostThroughARealProxy) {
  // Skipped when the proxy program cannot be started.
  Tinyproxy tinyproxy("puser", "secret");
  if (!tinyproxy.Ready()) GTEST_SKIP() << "tinyproxy is not installed";
  TLoopbackServer server("127.0.0.2");
  server.Script = [&](TPeer& p) {
    server.Record(p.ReadRequest());
    p.Write(HttpAnswer(200, "OK", "answer through the proxy", "Content-Encoding: kv-cs\r\n"));
  };
  TProxyInfo info;
  info.Enabled = 1;
  info.Host = "127.0.0.1";
  info.Port = tinyproxy.Port();
  info.User = "puser";
  info.Password = "secret";
  const std::string body(5000, 'q');
  com.Post(server.Url(kServicePath), body, "text/plain", kCodings, info, 11000, 60000);
  ASSERT_TRUE(WaitReport());
  ASSERT_EQ(1, report.done) << report.code << " " << report.status << " " << report.reason;
  EXPECT_EQ("answer through the proxy", report.body);
  EXPECT_EQ("kv-cs", report.contentEncoding);
  ASSERT_EQ(1u, server.Requests().size());
  const std::string arrived = server.Requests()[0];
  EXPECT_EQ(0u, arrived.find("POST /KvServer/KvServer.dll/Kv HTTP/1.0\r\n")) << arrived;
  EXPECT_NE(std::string::npos, arrived.find("Content-Encoding: kv-cs, kv-compress-v2, kv-encrypt-v2, base64\r\n"));
  // The proxy consumes the Proxy-Authorization line and does not forward it to the server.
  EXPECT_EQ(std::string::npos, arrived.find("Proxy-Authorization")) << "the proxy takes its credentials";
  // The 5000-byte body must arrive whole, as the tail of the forwarded request.
  EXPECT_EQ(body, arrived.substr(arrived.size() - body.size()));

  // Wrong credentials: the proxy's refusal is a failure with its status.
  report = Report{};
  info.Password = "wrong";
  // A wrong password makes the proxy refuse, which THttpCom reports as 1999 with the proxy's
  // status.
  com.Request(server.Url("/x"), info, false, 60000, 11000);
  ASSERT_TRUE(WaitReport());
  EXPECT_EQ(1, report.errors);
  EXPECT_EQ(1999, report.code);
  // tinyproxy answers a failed log-on with 407 or, in some versions, 401.
  EXPECT_TRUE(report.status == 407 || report.status == 401) << report.status;
}

TEST(AddPortToUrl, PutsThePortBehindTheHost) {
  // The port goes in at the first '/' or '?' after the host, or at the end when neither follows. A
  // URL without a scheme works the same way.
  const std::tuple<const char*, int, const char*> cases[] = {
      {"http://server.example.com/KvServer/KvServer.dll/ECHO?test", 8080,
       "http://server.example.com:8080/KvServer/KvServer.dll/ECHO?test"},
      {"http://localhost/path", 80, "http://localhost:80/path"},
      {"http://host.example?x=1", 1080, "http://host.example:1080?x=1"},
      {"http://host.example", 8000, "http://host.example:8000"},
      {"host.example/p.q", 81, "host.example:81/p.q"},
  };
  for (const auto& [url, port, expected] : cases) EXPECT_EQ(expected, AddPortToUrl(url, port)) << url;
}

}  // namespace
