/*
 * Tests the HTTP client THttpCli in two ways: against scripted loopback servers and a test
 * resolver, and through a parser that is fed answers directly. The fixture installs a resolver
 * that knows only the service.test names and routes OnRequestDone into an Outcome; Run then drives
 * one GET or POST to its end through the event loop. The cases cover the exact request bytes,
 * proxies and redirects, server faults and their error codes, abort in each phase, misuse, other
 * threads, blocking calls and descriptor leaks. The unit cases at the end cover URL parsing,
 * document names, dates and codings, split answers and the body size limit.
 */
#include "net/httpprot.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <chrono>
#include <thread>

#include "tests/net/loopbackserver.h"

namespace {

// The fixed Accept and User-Agent lines that every request carries, in this order relative to the
// other header lines.
const char kAccept[] = "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n";
const char kAgent[] = "User-Agent: Mozilla/3.0 (compatible)\r\n";

class TestResolver : public TNameResolver {
public:
  int ByName(const std::string& host, THostEntry& entry) override {
    // Names starting with "slow." hold the lookup for 300 ms, long enough to abort during the
    // lookup phase.
    if (host.rfind("slow.", 0) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (host == "service.test" || host == "slow.service.test") {
      entry.Addresses = {winsock::inet_addr("127.0.0.2")};
      return 0;
    }
    return WSAHOST_NOT_FOUND;
  }
  int ByAddr(std::uint32_t, THostEntry&) override { return WSAHOST_NOT_FOUND; }
};

// calls counts OnRequestDone invocations, so a duplicate end event shows up as 2.
struct Outcome {
  bool done = false;
  THttpRequest kind = httpAbort;
  int error = -1;
  int calls = 0;
};

class HttpCliTest : public testing::Test {
protected:
  void SetUp() override {
    // The resolver is process-wide, so TearDown removes it again.
    SetNameResolver(std::make_shared<TestResolver>());
    http.RcvdStream = &body;
    http.OnRequestDone = [this](THttpCli* sender, THttpRequest kind, int error) {
      // OnRequestDone must only come once the client is back in httpReady, so a handler can start
      // the next request at once.
      EXPECT_EQ(httpReady, sender->State());
      outcome.done = true;
      outcome.kind = kind;
      outcome.error = error;
      ++outcome.calls;
    };
  }
  void TearDown() override {
    SetNameResolver(nullptr);
    SetConnectStallHook(nullptr);
  }

  // Runs a GET (or a POST of the given body) and waits for its end.
  void Run(const std::string& url, const std::string* post = nullptr) {
    // Everything from the last request is cleared, so Body() and the outcome belong to this run
    // only.
    outcome = Outcome{};
    body.Clear();
    http.URL = url;
    if (post) {
      sent.Clear();
      sent.Write(post->data(), static_cast<std::int64_t>(post->size()));
      // Rewinds the stream after the write; PostASync would otherwise send from the end, that is,
      // nothing.
      sent.SetPosition(0);
      http.SendStream = &sent;
      http.PostASync();
    } else {
      http.GetASync();
    }
    ASSERT_TRUE(WaitUntil([&] { return outcome.done; }, 8000)) << "no OnRequestDone for " << url;
    // A short extra loop run lets a second, spurious OnRequestDone arrive before calls is checked.
    RunFor(20);
    EXPECT_EQ(1, outcome.calls);
  }
  std::string Body() const { return std::string(body.Bytes().begin(), body.Bytes().end()); }

  THttpCli http;
  TMemoryStream body;
  TMemoryStream sent;
  Outcome outcome;
};

// The server's default script answers 200 with the 5-byte body "hello". DocName is the last path
// segment without the query.
TEST_F(HttpCliTest, GetSendsTheExactRequestAndReadsTheAnswer) {
  TLoopbackServer server("127.0.0.2");
  ASSERT_TRUE(server.Listening());
  Run(server.Url("/dir/file.cgi?x=1"));
  EXPECT_EQ(httpGET, outcome.kind);
  EXPECT_EQ(0, outcome.error);
  EXPECT_EQ(200, http.StatusCode());
  EXPECT_EQ("OK", http.ReasonPhrase());
  EXPECT_EQ(5, http.ContentLength());
  EXPECT_EQ("hello", Body());
  EXPECT_EQ("file.cgi", http.DocName());
  ASSERT_EQ(1u, server.Requests().size());
  // The Host line carries no port, and a GET ends right after the empty line.
  EXPECT_EQ(std::string("GET /dir/file.cgi?x=1 HTTP/1.0\r\n") + kAccept + kAgent + "Host: 127.0.0.2\r\n\r\n",
            server.Requests()[0]);
}

TEST_F(HttpCliTest, WithoutAPortTheConnectionGoesToPort80) {
  TLoopbackServer server("127.0.0.7", 80);
  // Binding port 80 can fail without privileges or when it is taken, so the test is skipped then.
  if (!server.Listening()) GTEST_SKIP() << "port 80 is not free here";
  Run("http://127.0.0.7/");
  EXPECT_EQ(200, http.StatusCode());
  // A path of "/" gives the default document name.
  EXPECT_EQ("document.htm", http.DocName());
}

TEST_F(HttpCliTest, ServicePostSendsTheExactHeaderAndBodyInChunks) {
  TLoopbackServer server("127.0.0.2");
  // Bytes 0..250 repeated, NUL included, so the body must be sent as binary and not as a C string.
  std::string payload(20000, '\0');
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i % 251);
  http.PostContentType = "text/plain";
  http.PostContentEncoding = "kv-cs, kv-compress-v2, kv-encrypt-v2, base64";
  std::vector<std::string> order;
  int sentBytes = 0;
  http.OnSendBegin = [&](THttpCli*) { order.push_back("send-begin"); };
  http.OnSendData = [&](THttpCli*, const void*, int length) { sentBytes += length; };
  http.OnSendEnd = [&](THttpCli*) { order.push_back("send-end"); };
  http.OnHeaderBegin = [&](THttpCli*) { order.push_back("header-begin"); };
  http.OnHeaderEnd = [&](THttpCli*) { order.push_back("header-end"); };
  http.OnDocBegin = [&](THttpCli*) { order.push_back("doc-begin"); };
  http.OnDocEnd = [&](THttpCli*) { order.push_back("doc-end"); };
  std::vector<THttpState> states;
  http.OnStateChange = [&](THttpCli* sender) { states.push_back(sender->State()); };
  Run("http://127.0.0.2:" + std::to_string(server.Port()) + "/KvServer/KvServer.dll/Kv", &payload);
  EXPECT_EQ(httpPOST, outcome.kind);
  EXPECT_EQ(0, outcome.error);
  EXPECT_EQ(20000, sentBytes);
  // All sending events come before any header event, and each event fires once.
  EXPECT_EQ((std::vector<std::string>{"send-begin", "send-end", "header-begin", "header-end", "doc-begin", "doc-end"}),
            order);
  // The states follow lookup, connect, header and body in order and end in httpReady.
  EXPECT_EQ((std::vector<THttpState>{httpNotConnected, httpDnsLookup, httpDnsLookupDone, httpConnected,
                                     httpWaitingHeader, httpWaitingBody, httpReady}),
            states);
  ASSERT_EQ(1u, server.Requests().size());
  EXPECT_EQ(std::string("POST /KvServer/KvServer.dll/Kv HTTP/1.0\r\n") + kAccept +
                "Content-Type:     text/plain\r\n"
                "Content-Encoding: kv-cs, kv-compress-v2, kv-encrypt-v2, base64\r\n" +
                kAgent + "Host: 127.0.0.2\r\nContent-Length: 20000\r\n\r\n" + payload,
            server.Requests()[0]);
}

TEST_F(HttpCliTest, EmptyPostSendsLengthZeroAndStillBeginsAndEndsSending) {
  TLoopbackServer server("127.0.0.2");
  int ends = 0;
  http.OnSendEnd = [&](THttpCli*) { ++ends; };
  const std::string empty;
  // Even with nothing to send, Content-Length: 0 is written and OnSendEnd fires once.
  Run(server.Url("/p"), &empty);
  EXPECT_EQ(1, ends);
  ASSERT_EQ(1u, server.Requests().size());
  EXPECT_NE(std::string::npos, server.Requests()[0].find("Content-Length: 0\r\n\r\n"));
}

TEST_F(HttpCliTest, ProxyRequestCarriesTheAbsoluteUrlAndProxyCredentials) {
  TLoopbackServer proxy("127.0.0.3");
  http.Proxy = "127.0.0.3:" + std::to_string(proxy.Port());
  http.ProxyUsername = "puser";
  http.ProxyPassword = "secret";
  // Through a proxy the request line carries the absolute URL, with port, and Host names the
  // target without its port.
  Run("http://service.example:8080/KvServer/KvServer.dll/ECHO?test");
  EXPECT_EQ(200, http.StatusCode());
  ASSERT_EQ(1u, proxy.Requests().size());
  EXPECT_EQ(std::string("GET http://service.example:8080/KvServer/KvServer.dll/ECHO?test HTTP/1.0\r\n") + kAccept +
                kAgent + "Host: service.example\r\nProxy-Authorization: Basic cHVzZXI6c2VjcmV0\r\n\r\n",
            proxy.Requests()[0]);

  // A proxy without a port is reached on ProxyPort.
  http.Proxy = "127.0.0.3";
  http.ProxyPort = std::to_string(proxy.Port());
  Run("http://service.example/x");
  ASSERT_EQ(2u, proxy.Requests().size());
  EXPECT_EQ(0u, proxy.Requests()[1].find("GET http://service.example/x HTTP/1.0\r\n"));
}

// A relative Location is resolved against the original target, service.example:8080, not against
// the proxy. An absolute one replaces host and port.
TEST_F(HttpCliTest, RedirectsThroughAProxyKeepTheTargetsPort) {
  TLoopbackServer proxy("127.0.0.3");
  std::atomic<int> number{0};
  proxy.Script = [&](TPeer& p) {
    proxy.Record(p.ReadRequest());
    const int n = number++;
    if (n == 0) p.Write("HTTP/1.0 302 Moved\r\nLocation: /moved\r\n\r\n");
    else if (n == 1) p.Write("HTTP/1.0 302 Moved\r\nLocation: http://other.example:81/there\r\n\r\n");
    else p.Write(HttpAnswer(200, "OK", "arrived"));
  };
  http.Proxy = "127.0.0.3:" + std::to_string(proxy.Port());
  Run("http://service.example:8080/start");
  EXPECT_EQ("arrived", Body());
  const std::vector<std::string> requests = proxy.Requests();
  ASSERT_EQ(3u, requests.size());
  EXPECT_EQ(0u, requests[1].find("GET http://service.example:8080/moved HTTP/1.0\r\n")) << requests[1];
  EXPECT_EQ(0u, requests[2].find("GET http://other.example:81/there HTTP/1.0\r\n")) << requests[2];
  EXPECT_NE(std::string::npos, requests[2].find("Host: other.example\r\n"));
}

TEST_F(HttpCliTest, CredentialsInTheUrlGoIntoTheAuthorizationLine) {
  TLoopbackServer server("127.0.0.2");
  // User and password are taken out of the URL into Username and Password, and they do not appear
  // in the request line.
  Run("http://anna:pw@127.0.0.2:" + std::to_string(server.Port()) + "/");
  EXPECT_EQ("anna", http.Username);
  EXPECT_EQ("pw", http.Password);
  EXPECT_EQ("document.htm", http.DocName());
  ASSERT_EQ(1u, server.Requests().size());
  EXPECT_EQ(0u, server.Requests()[0].find("GET / HTTP/1.0\r\n"));
  EXPECT_NE(std::string::npos, server.Requests()[0].find("Authorization: Basic YW5uYTpwdw==\r\n"));
}

// What a server does and how the request ends.
struct FaultCase {
  // Name shown by SCOPED_TRACE when a case fails.
  const char* name;
  std::function<void(TPeer&)> script;
  // Expected outcome.error; 0 also when the request ended on an HTTP error status.
  int error;
  int status;
  const char* reason;
  const char* body;  // nullptr: not checked
  // Expected ContentLength(); -1 where the answer announced none or it was refused.
  int contentLength;
};

TEST_F(HttpCliTest, AnswersAndFaultsOfTheServer) {
  // 9000 bytes, enough to pass the 8192-byte line limit that its case names.
  const std::string longLine = "X-Long: " + std::string(9000, 'a') + "\r\n";
  // Builds a server that announces the given length text and then sends 4 body bytes and closes.
  const auto lengthHeader = [](std::string length) {
    return [length](TPeer& p) {
      p.ReadRequest();
      p.Write("HTTP/1.0 200 OK\r\nContent-Length: " + length + "\r\n\r\n0123");
    };
  };
  // Sends the answer, waits 100 ms so it can arrive, then resets the connection instead of closing
  // it.
  const auto resetAfter = [](std::string answer) {
    return [answer](TPeer& p) {
      p.ReadRequest();
      p.Write(answer);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      p.Reset();
    };
  };
  const FaultCase cases[] = {
      {"404 completes with its status",
       [](TPeer& p) {
         p.ReadRequest();
         p.Write(HttpAnswer(404, "Not Found", "missing"));
       },
       0, 404, "Not Found", "", -1},
      {"500 on an open connection completes at once",
       [](TPeer& p) {
         p.ReadRequest();
         p.Write("HTTP/1.0 500 Internal Server Error\r\n");
         p.WaitForClose(3000);
       },
       0, 500, "Internal Server Error", "", -1},
      {"no content length: the close ends the body",
       [](TPeer& p) {
         p.ReadRequest();
         p.Write("HTTP/1.0 200 OK\r\nContent-Type: Text/Plain\r\n\r\nall of it");
       },
       0, 200, "OK", "all of it", -1},
      {"content length 0 completes at the empty line",
       [](TPeer& p) {
         p.ReadRequest();
         p.Write("HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n");
         p.WaitForClose(3000);
       },
       0, 200, "OK", "", 0},
      {"close before the header ended",
       [](TPeer& p) {
         p.ReadRequest();
         p.Write("HTTP/1.0 200 OK\r\nContent-Ty");
       },
       0, 0, "Connection closed before the end of the header", "", -1},
      {"close before anything came",
       [](TPeer& p) { p.ReadRequest(); }, 0, 0, "", "", -1},
      {"reset before anything came",
       [](TPeer& p) {
         p.ReadRequest();
         p.Reset();
       },
       0, 0, "", "", -1},
      {"garbage instead of a header",
       [](TPeer& p) {
         p.ReadRequest();
         p.Write("hello there\r\n\r\nnothing http");
       },
       0, 0, "", "nothing http", -1},
      {"status that is no number",
       [](TPeer& p) {
         p.ReadRequest();
         p.Write("HTTP/1.0 2x0 OK\r\n\r\n");
       },
       httperrBadHeader, 0, "Invalid status line", "", -1},
      {"content length that is no number", lengthHeader("12a"), httperrBadHeader, 0, "Invalid content length", "", -1},
      {"content length past what 32 bits hold", lengthHeader("4294967296"), httperrBadHeader, 0,
       "Invalid content length", "", -1},
      {"content length of eleven digits", lengthHeader("99999999999"), httperrBadHeader, 0, "Invalid content length",
       "", -1},
      {"negative content length", lengthHeader("-5"), httperrBadHeader, 0, "Invalid content length", "", -1},
      {"header line of 10 MB",
       [](TPeer& p) {
         p.ReadRequest();
         p.Write("HTTP/1.0 200 OK\r\nX-Long: " + std::string(10 << 20, 'a') + "\r\n\r\nbody");
       },
       httperrLineTooLong, 0, "HTTP line too long", "", -1},
      {"reset in the middle of an announced body", resetAfter("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nonly part"),
       httperrBodyTruncated, 0, "Connection closed before the end of the document", nullptr, 100},
      {"reset in the middle of a body without length", resetAfter("HTTP/1.0 200 OK\r\n\r\nonly part"),
       httperrBodyTruncated, 0, "Connection closed before the end of the document", nullptr, -1},
      {"header line over 8192 bytes",
       [longLine](TPeer& p) {
         p.ReadRequest();
         p.Write("HTTP/1.0 200 OK\r\n" + longLine + "\r\nbody");
       },
       httperrLineTooLong, 0, "HTTP line too long", "", -1},
      {"stop in the middle of the body",
       [](TPeer& p) {
         p.ReadRequest();
         p.Write("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nonly part");
       },
       httperrBodyTruncated, 0, "Connection closed before the end of the document", "only part", 100},
      {"answer that starts with <html>",
       [](TPeer& p) {
         p.ReadRequest();
         p.Write("<HtMl>\r\n<body>x</body>\r\n");
       },
       0, 0, "", "<HtMl>\r\n<body>x</body>\r\n", -1},
      {"trickled answer",
       [](TPeer& p) {
         p.ReadRequest();
         p.Trickle(HttpAnswer(200, "OK", "slow but complete"), 3, 2);
       },
       0, 200, "OK", "slow but complete", 17},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new server per case, so Connections() counts this case only.
    TLoopbackServer server("127.0.0.2");
    server.Script = c.script;
    Run(server.Url("/a"));
    EXPECT_EQ(c.error, outcome.error);
    EXPECT_EQ(c.status, http.StatusCode());
    EXPECT_EQ(c.reason, http.ReasonPhrase());
    // A reset may take with it what the client had not read yet.
    if (c.body) EXPECT_EQ(c.body, Body());
    EXPECT_EQ(c.contentLength, http.ContentLength());
    // No failure or fault leads to a second attempt.
    EXPECT_EQ(1, server.Connections()) << "never sent again";
  }
}

TEST_F(HttpCliTest, HtmlAnswerGetsItsContentType) {
  TLoopbackServer server("127.0.0.2");
  server.Script = [](TPeer& p) {
    p.ReadRequest();
    p.Write("<html><body>x</body></html>\r\n");
  };
  // Without a header, an answer starting with html gets text/html, whatever the URL's extension.
  Run(server.Url("/setup.exe"));
  EXPECT_EQ("text/html", http.ContentType());
}

// The first answer has length 0 while the server keeps its connection open. A later close of that
// old socket must not end the second, trickled request.
TEST_F(HttpCliTest, ContentLengthZeroLeavesNoSocketThatCouldEndTheNextRequest) {
  TLoopbackServer server("127.0.0.2");
  std::atomic<int> number{0};
  // Called on the server's thread per connection, hence the atomic counter.
  server.Script = [&](TPeer& p) {
    p.ReadRequest();
    if (number++ == 0) {
      p.Write("HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n");
      p.WaitForClose(3000);
    } else {
      p.Trickle(HttpAnswer(200, "OK", "second"), 4, 5);
    }
  };
  Run(server.Url("/first"));
  EXPECT_EQ(0, http.ContentLength());
  Run(server.Url("/second"));
  EXPECT_EQ(0, outcome.error);
  EXPECT_EQ("second", Body());
}

TEST_F(HttpCliTest, RedirectsAreFollowedAcrossServers) {
  // The service's servers differ by address only: both listen on one port.
  std::unique_ptr<TLoopbackServer> firstServer, secondServer;
  for (int attempt = 0; attempt < 5 && !(secondServer && secondServer->Listening()); ++attempt) {
    firstServer = std::make_unique<TLoopbackServer>("127.0.0.2");
    secondServer = std::make_unique<TLoopbackServer>("127.0.0.3", firstServer->Port());
  }
  ASSERT_TRUE(secondServer->Listening());
  TLoopbackServer& first = *firstServer;
  TLoopbackServer& second = *secondServer;
  first.Script = [&](TPeer& p) {
    first.Record(p.ReadRequest());
    p.Write("HTTP/1.0 302 Moved\r\nLocation: " + second.Url("/next") + "\r\n\r\n");
  };
  int changes = 0;
  http.OnLocationChange = [&](THttpCli*) { ++changes; };
  const std::string payload = "data";
  // A POST with a body, to show that the redirect turns it into a GET.
  Run(first.Url("/start"), &payload);
  EXPECT_EQ(0, outcome.error);
  // The 302 is followed to the other address. The second server's default answer gives 200
  // "hello".
  EXPECT_EQ(httpGET, outcome.kind) << "a redirected POST continues as a GET";
  EXPECT_EQ(200, http.StatusCode());
  EXPECT_EQ("hello", Body());
  // OnLocationChange fires once per redirect followed.
  EXPECT_EQ(1, changes);
  ASSERT_EQ(1u, second.Requests().size());
  // The redirected request has no body and no POST headers, and Host names the new address.
  EXPECT_EQ(std::string("GET /next HTTP/1.0\r\n") + kAccept + kAgent + "Host: 127.0.0.3\r\n\r\n",
            second.Requests()[0]);
}

TEST_F(HttpCliTest, RelativeRedirectStaysOnTheServer) {
  TLoopbackServer server("127.0.0.2");
  std::atomic<int> number{0};
  server.Script = [&](TPeer& p) {
    server.Record(p.ReadRequest());
    if (number++ == 0) p.Write("HTTP/1.0 301 Moved\r\nLocation: /other/place\r\n\r\n");
    else p.Write(HttpAnswer(200, "OK", "moved here"));
  };
  Run(server.Url("/a"));
  EXPECT_EQ("moved here", Body());
  ASSERT_EQ(2u, server.Requests().size());
  // A Location without host keeps the same server and port, so both requests reach one server.
  EXPECT_EQ(0u, server.Requests()[1].find("GET /other/place HTTP/1.0\r\n"));
}

TEST_F(HttpCliTest, EndlessRedirectsEndAfterTwenty) {
  TLoopbackServer server("127.0.0.2");
  server.Script = [&](TPeer& p) {
    p.ReadRequest();
    p.Write("HTTP/1.0 302 Again\r\nLocation: /again\r\n\r\n");
  };
  Run(server.Url("/loop"));
  // Following stops with httperrTooManyRedirects and status 0, not with the last 302.
  EXPECT_EQ(httperrTooManyRedirects, outcome.error);
  EXPECT_EQ(0, http.StatusCode());
  // kMaxRedirects + 1 connections: the first request and each redirect followed.
  EXPECT_EQ(kMaxRedirects + 1, server.Connections());
}

TEST_F(HttpCliTest, LineBreaksInRequestLinesRefuseTheRequest) {
  TLoopbackServer server("127.0.0.2");
  server.Script = [&](TPeer& p) { server.Record(p.ReadRequest()); };
  // CR LF inside the URL would inject a header line, so the request is refused with
  // httperrBadRequest.
  Run(server.Url("/a\r\nX-Injected: 1"));
  EXPECT_EQ(httperrBadRequest, outcome.error);
  EXPECT_EQ(0, http.StatusCode());

  // The same through a Location header whose host carries a CR.
  TLoopbackServer redirecting("127.0.0.3");
  redirecting.Script = [&](TPeer& p) {
    p.ReadRequest();
    p.Write("HTTP/1.0 302 Moved\r\nLocation: http://127.0.0.2:" + std::to_string(server.Port()) +
            "\rX-Injected: 1/x\r\n\r\n");
  };
  Run(redirecting.Url("/a"));
  // A bare CR in the Location's host fails too, though the code may differ; the loop then checks
  // that no request carrying the injected text arrived.
  EXPECT_NE(0, outcome.error);
  // Gives any request that was sent anyway time to reach the server and be recorded before the
  // check.
  RunFor(50);
  for (const std::string& request : server.Requests()) EXPECT_EQ(std::string::npos, request.find("X-Injected"));
  // A NUL inside the agent string is refused in the same way.
  http.Agent = std::string("agent\0x", 7);
  Run(server.Url("/b"));
  EXPECT_EQ(httperrBadRequest, outcome.error);
}

TEST_F(HttpCliTest, LookupAndConnectFailures) {
  Run("http://nowhere.test/x");
  // A lookup failure reports the resolver's error with status 404 and a fixed reason text.
  EXPECT_EQ(WSAHOST_NOT_FOUND, outcome.error);
  EXPECT_EQ(404, http.StatusCode());
  EXPECT_EQ("can't resolve hostname to IP address", http.ReasonPhrase());

  Run("http://127.0.0.2:" + std::to_string(UnusedPort("127.0.0.2")) + "/x");
  EXPECT_EQ(WSAECONNREFUSED, outcome.error);
  EXPECT_EQ(404, http.StatusCode());
  EXPECT_EQ("Connection refused (Error #10061)", http.ReasonPhrase());

  // A non-numeric port gives error 0 but status 404, and a reason naming the bad port.
  Run("http://127.0.0.2:notaport/x");
  EXPECT_EQ(0, outcome.error);
  EXPECT_EQ(404, http.StatusCode());
  EXPECT_NE(std::string::npos, http.ReasonPhrase().find("notaport"));

  TLoopbackServer server("127.0.0.2");
  Run("http://service.test:" + std::to_string(server.Port()) + "/named");
  EXPECT_EQ(200, http.StatusCode());
  // A resolved name keeps the name, not the address, in the Host line.
  EXPECT_NE(std::string::npos, server.Requests()[0].find("Host: service.test\r\n"));
}

TEST_F(HttpCliTest, AbortInEveryPhaseReportsErrorThree) {
  // During the lookup.
  outcome = Outcome{};
  http.URL = "http://slow.service.test/x";
  http.GetASync();
  // GetASync returns with the lookup still running, since the slow name holds it for 300 ms.
  EXPECT_EQ(httpDnsLookup, http.State());
  http.Abort();
  ASSERT_TRUE(WaitUntil([&] { return outcome.done; }));
  EXPECT_EQ(httperrAborted, outcome.error);
  EXPECT_EQ(404, http.StatusCode());
  EXPECT_EQ("Connection aborted on request", http.ReasonPhrase());
  // Outlasts the 300 ms lookup, so a late lookup result would show as a second call.
  RunFor(400);
  EXPECT_EQ(1, outcome.calls);

  // While connecting (held by the fault hook) and while waiting for the header.
  TLoopbackServer server("127.0.0.2");
  server.Script = [](TPeer& p) {
    p.ReadRequest();
    p.Write("HTTP/1.0 200 OK\r\nX-Partial: 1\r\n");
    p.WaitForClose(3000);
  };
  // With stall true the connect is held by the hook and the abort comes while connecting. With
  // false the connect completes and the abort comes after the first header line.
  for (bool stall : {true, false}) {
    SetConnectStallHook([stall](const TSockAddrIn&) { return stall; });
    outcome = Outcome{};
    http.URL = server.Url("/x");
    http.GetASync();
    ASSERT_TRUE(WaitUntil([&] { return stall ? http.State() == httpDnsLookupDone || http.State() == httpConnected
                                             : !http.RcvdHeader().empty(); }));
    http.Abort();
    ASSERT_TRUE(WaitUntil([&] { return outcome.done; }));
    EXPECT_EQ(httperrAborted, outcome.error);
    RunFor(100);
    EXPECT_EQ(1, outcome.calls);
    // After the abort the client is in httpReady, and the loop run above shows that nothing
    // restarts the request.
    EXPECT_EQ(httpReady, http.State()) << "nothing is sent again after an abort";
  }
  // Only the non-stalled pass reached the server, since a held connect never arrives.
  EXPECT_EQ(1, server.Connections());
}

TEST_F(HttpCliTest, MisuseRaises) {
  TLoopbackServer server("127.0.0.2");
  // The server never answers, so the first request is still running when the second call comes.
  server.Script = [](TPeer& p) { p.WaitForClose(3000); };
  http.URL = server.Url("/x");
  http.GetASync();
  try {
    http.GetASync();
    ADD_FAILURE() << "no exception";
  } catch (const EHttpException& e) {
    // Busy is error code 1. PostASync without a SendStream is error code 2, checked below.
    EXPECT_EQ(1, e.ErrorCode);
    EXPECT_STREQ("HTTP component is busy", e.what());
  }
  http.Abort();
  ASSERT_TRUE(WaitUntil([&] { return outcome.done; }));
  http.SendStream = nullptr;
  try {
    http.PostASync();
    ADD_FAILURE() << "no exception";
  } catch (const EHttpException& e) {
    EXPECT_EQ(2, e.ErrorCode);
  }
}

TEST_F(HttpCliTest, AnotherThreadCanStartAndAbortARequest) {
  TLoopbackServer server("127.0.0.2");
  http.URL = server.Url("/from-a-worker");
  // The worker's GetASync returns at once; the start is handed to the loop thread. Until that
  // runs, the client is already busy.
  std::thread([&] { http.GetASync(); }).join();
  EXPECT_THROW(http.GetASync(), EHttpException) << "busy while the start waits for the loop";
  ASSERT_TRUE(WaitUntil([&] { return outcome.done; }));
  EXPECT_EQ(0, outcome.error);
  EXPECT_EQ("hello", Body());

  outcome = Outcome{};
  TLoopbackServer silent("127.0.0.3");
  silent.Script = [](TPeer& p) { p.WaitForClose(3000); };
  http.URL = silent.Url("/never");
  http.GetASync();
  ASSERT_TRUE(WaitUntil([&] { return silent.Connections() == 1; }));
  // Abort from another thread must still end the request with httperrAborted through the loop.
  std::thread([&] { http.Abort(); }).join();
  ASSERT_TRUE(WaitUntil([&] { return outcome.done; }));
  EXPECT_EQ(httperrAborted, outcome.error);
}

TEST_F(HttpCliTest, BlockingCallsWaitAndRaiseForAnErrorStatus) {
  TLoopbackServer server("127.0.0.2");
  http.URL = server.Url("/sync");
  // Get blocks until the request ends. A status of 400 or more raises, with the status as
  // ErrorCode and the reason as message.
  http.Get();
  EXPECT_EQ(200, http.StatusCode());
  EXPECT_EQ("hello", Body());
  server.Script = [](TPeer& p) {
    p.ReadRequest();
    p.Write(HttpAnswer(403, "Forbidden", ""));
  };
  try {
    http.Get();
    ADD_FAILURE() << "no exception";
  } catch (const EHttpException& e) {
    EXPECT_EQ(403, e.ErrorCode);
    EXPECT_STREQ("Forbidden", e.what());
  }
}

TEST_F(HttpCliTest, TwoHundredRequestsLeakNoDescriptors) {
  TLoopbackServer server("127.0.0.2");
  server.Script = [](TPeer& p) {
    p.ReadRequest();
    p.Write(HttpAnswer(200, "OK", "x"));
  };
  // The warm-up request makes one-time allocations happen before the counts are taken.
  Run(server.Url("/warm-up"));
  RunFor(50);
  const int before = OpenDescriptorCount();
  const int socketsBefore = winsock::OpenSocketCount();
  for (int i = 0; i < 200; ++i) {
    Run(server.Url("/n" + std::to_string(i)));
    ASSERT_EQ(200, http.StatusCode()) << "request " << i;
  }
  RunFor(100);
  EXPECT_EQ(socketsBefore, winsock::OpenSocketCount());
  // The slack of 2 allows for server threads that still hold a descriptor for a moment.
  EXPECT_LE(OpenDescriptorCount(), before + 2) << "server threads may hold a descriptor for a moment";
}

// Unit functions.

TEST(HttpUnitFunctions, ParseURL) {
  // url is parsed with current as the path in effect, for the relative cases. Empty strings mark
  // parts that must come out empty.
  struct Case {
    const char* url;
    const char* current;
    const char* proto;
    const char* user;
    const char* pass;
    const char* host;
    const char* port;
    const char* path;
  };
  // A path-only or "//" URL defaults proto to "http". The "../" steps stop at the root. A current
  // path without '/' resolves "./y" to "/y". In "a@b:c@d" the user ends at the last '@' and the
  // password starts at the first ':'.
  const Case cases[] = {
      {"http://host/dir/file.cgi?x=1", "", "http", "", "", "host", "", "/dir/file.cgi?x=1"},
      {"http://u:p@host:8080/", "", "http", "u", "p", "host", "8080", "/"},
      {"http://u@host", "", "http", "u", "", "host", "", ""},
      {"ftp://host:21?q", "", "ftp", "", "", "host", "21", "?q"},
      {"/abs/path", "", "http", "", "", "", "", "/abs/path"},
      {"//host/x", "", "http", "", "", "host", "", "/x"},
      {"http:relative", "", "http", "", "", "", "", "relative"},
      {"mailto:someone@example.org", "", "mailto", "someone", "", "example.org", "", ""},
      {"host.example:81/p", "", "", "", "", "host.example", "81", "/p"},
      {"./x.htm", "/a/b/c.htm", "", "", "", "", "", "/a/b/x.htm"},
      {"../x.htm", "/a/b/c.htm", "", "", "", "", "", "/a/x.htm"},
      {"../../x.htm", "/a/b/c.htm", "", "", "", "", "", "/x.htm"},
      {"../../../x.htm", "/a/b/c.htm", "", "", "", "", "", "/x.htm"},
      {"./y", "nodir", "", "", "", "", "", "/y"},
      {"", "/keep", "", "", "", "", "", ""},
      {"http://", "", "http", "", "", "", "", ""},
      {"a@b:c@d", "", "", "a@b", "c", "d", "", ""},
  };
  for (const Case& c : cases) {
    // Every output starts as "x", so any part ParseURL does not overwrite would show.
    std::string proto = "x", user = "x", pass = "x", host = "x", port = "x", path = c.current;
    ParseURL(c.url, proto, user, pass, host, port, path);
    EXPECT_EQ(c.proto, proto) << c.url;
    EXPECT_EQ(c.user, user) << c.url;
    EXPECT_EQ(c.pass, pass) << c.url;
    EXPECT_EQ(c.host, host) << c.url;
    EXPECT_EQ(c.port, port) << c.url;
    EXPECT_EQ(c.path, path) << c.url;
  }
}

TEST(HttpUnitFunctions, DocNameOfTheUrl) {
  const std::pair<const char*, const char*> cases[] = {
      {"/dir/file.cgi?x=1", "file.cgi"}, {"/dir/sub/", "sub"},       {"/", "document.htm"},
      {"", "document.htm"},              {"/?q=1", "document.htm"}, {"/a/b.htm", "b.htm"}};
  for (const auto& [path, doc] : cases) {
    THttpCli http;
    // The port is unused, so the request fails. DocName is already set when GetASync returns,
    // before the failure.
    http.URL = std::string("http://127.0.0.1:") + std::to_string(UnusedPort("127.0.0.1")) + path;
    bool done = false;
    http.OnRequestDone = [&](THttpCli*, THttpRequest, int) { done = true; };
    http.GetASync();
    EXPECT_EQ(doc, http.DocName()) << path;
    // The client is destroyed each iteration, so the test waits for the end of its request first.
    ASSERT_TRUE(WaitUntil([&] { return done; }));
  }
}

TEST(HttpUnitFunctions, DatesAndCodings) {
  EXPECT_EQ("Tue, 05 Mar 2002 14:03:09", RFC1123_Date(EncodeDateTime(2002, 3, 5, 14, 3, 9, 0)));
  EXPECT_EQ("Sun, 31 Dec 2006 00:00:00", RFC1123_Date(EncodeDate(2006, 12, 31)));
  EXPECT_EQ("Mon, 01 Jan 2001 23:59:59", RFC1123_Date(EncodeDateTime(2001, 1, 1, 23, 59, 59, 0)));
  EXPECT_EQ("dXNlcjpwYXNz", EncodeStr(encBase64, "user:pass"));
  EXPECT_EQ("YQ==", EncodeStr(encBase64, "a"));
  EXPECT_EQ("YWI=", EncodeStr(encMime, "ab"));
  EXPECT_EQ("", EncodeStr(encBase64, ""));
  // The uuencoded form starts with a length character for the 3 bytes; the '`' case shows how a
  // zero-valued group is written.
  EXPECT_EQ("#0V%T", EncodeStr(encUUEncode, "Cat"));
  EXPECT_EQ("!8```", EncodeStr(encUUEncode, "`"));
  std::string name = "setup.exe";
  // An existing extension is replaced; a name without one gets it appended.
  ReplaceExt(name, "htm");
  EXPECT_EQ("setup.htm", name);
  name = "readme";
  ReplaceExt(name, "txt");
  EXPECT_EQ("readme.txt", name);
  // With -1 Posn searches from the end and returns a 1-based position: the last '/' in "/a/b/c" is
  // at 5. 0 means not found.
  EXPECT_EQ(5, Posn("/", "/a/b/c", -1));
  EXPECT_EQ(0, Posn("?", "/a/b/c", -1));
}

TEST(HttpParser, AnswerInAnySplitGivesTheSameResult) {
  const std::string answer =
      "HTTP/1.1 200 Fine\r\nContent-Type: Text/X\r\nContent-Encoding: KV-CS\r\nContent-Range: bytes 100-199/1000\r\n"
      "Accept-Ranges: bytes\r\nSet-Cookie: a=b\r\nContent-Length: 10\r\n\r\n0123456789";
  // The pieces are 1, 8, 15 … bytes long, so status line, header names and body are cut at many
  // offsets.
  for (std::size_t split = 1; split < answer.size(); split += 7) {
    THttpCli http;
    TMemoryStream body;
    http.RcvdStream = &body;
    std::string cookie;
    http.OnCookie = [&](THttpCli*, const std::string& value, bool& accept) {
      cookie = value;
      // accept arrives as true, so a cookie is kept unless the handler clears it.
      EXPECT_TRUE(accept);
    };
    http.StartAnswerForTest(httpGET);
    for (std::size_t i = 0; i < answer.size(); i += split) {
      const std::string piece = answer.substr(i, split);
      http.InjectAnswer(piece.data(), static_cast<int>(piece.size()));
    }
    http.AnswerClosedForTest();
    EXPECT_EQ(200, http.StatusCode());
    EXPECT_EQ("Fine", http.ReasonPhrase());
    // Content type and content encoding are stored lower-cased.
    EXPECT_EQ("text/x", http.ContentType());
    EXPECT_EQ("kv-cs", http.ContentEncoding());
    // "bytes 100-199/1000" gives the begin and end as text; the total is not checked.
    EXPECT_EQ("100", http.ContentRangeBegin);
    EXPECT_EQ("199", http.ContentRangeEnd);
    EXPECT_EQ("bytes", http.AcceptRanges());
    EXPECT_EQ("a=b", cookie);
    EXPECT_EQ(10, http.RcvdCount());
    EXPECT_EQ("0123456789", std::string(body.Bytes().begin(), body.Bytes().end()));
    // Seven lines: the status line and the six header lines, without the empty line.
    EXPECT_EQ(7u, http.RcvdHeader().size());
  }
}

TEST(HttpParser, ABodyPastItsLimitEndsTheRequestAsAnAbortAndIsNotHandedOn) {
  struct Case {
    const char* answer;
    bool refused;
    const char* kept;
  };
  const Case cases[] = {
      {"HTTP/1.0 200 OK\r\nContent-Length: 11\r\n\r\n0123456789A", true, ""},  // refused at the header
      {"HTTP/1.0 200 OK\r\n\r\n01234", false, "01234"},
      {"HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\n0123456789", false, "0123456789"},
  };
  for (const Case& c : cases) {
    THttpCli http;
    TMemoryStream body;
    http.RcvdStream = &body;
    // A limit of 10 bytes; 0 would mean no limit.
    http.MaxBodySize = 10;
    http.StartAnswerForTest(httpGET);
    const std::string answer = c.answer;
    http.InjectAnswer(answer.data(), static_cast<int>(answer.size()));
    http.AnswerClosedForTest();
    EXPECT_EQ(c.refused, http.BodyRefused()) << c.answer;
    EXPECT_EQ(c.refused ? 404 : 200, http.StatusCode()) << c.answer;
    EXPECT_EQ(c.kept, std::string(body.Bytes().begin(), body.Bytes().end())) << c.answer;
  }
  // Without a length the bytes received count: the piece that passes the limit is not handed on.
  THttpCli http;
  TMemoryStream body;
  http.RcvdStream = &body;
  http.MaxBodySize = 10;
  int handed = 0;
  http.OnDocData = [&](THttpCli*, const void*, int length) { handed += length; };
  http.StartAnswerForTest(httpGET);
  // 6 + 4 = 10 bytes fill the limit exactly. "A" passes it and ends the request, so neither it nor
  // "BCD" is handed on.
  for (const std::string piece : {"HTTP/1.0 200 OK\r\n\r\n", "012345", "6789", "A", "BCD"})
    http.InjectAnswer(piece.data(), static_cast<int>(piece.size()));
  http.AnswerClosedForTest();
  EXPECT_TRUE(http.BodyRefused());
  EXPECT_EQ(404, http.StatusCode());
  EXPECT_EQ("Connection aborted on request", http.ReasonPhrase());
  EXPECT_EQ(10, handed);
  EXPECT_EQ("0123456789", std::string(body.Bytes().begin(), body.Bytes().end()));
}

}  // namespace
