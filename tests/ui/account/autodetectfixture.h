#pragma once
// The connection probe against the local service peer: the four fixed ports go to loopback ports
// the test chooses (80 to the peer, the others to a port nobody listens on), the desktop's proxy
// comes from a fake source, Firefox's folder is the test's own, and the time-outs are short.
#include <QPlainTextEdit>
#include <map>
#include <memory>
#include <string>

#include "platform/hostlookup.h"
#include "platform/winsock.h"
#include "platform/qtext.h"
#include "tests/net/loopbackserver.h"
#include "tests/support/fakeproxysource.h"
#include "tests/support/tempdir.h"
#include "tests/transactions/transactionfixture.h"
#include "ui/account/formautodetectinternetconnection.h"

// Knows no names: a server named by name is reached only through a proxy, which looks the name up
// itself.
class TNoNamesResolver : public TNameResolver {
public:
  int ByName(const std::string&, THostEntry&) override { return WSAHOST_NOT_FOUND; }
  int ByAddr(std::uint32_t, THostEntry&) override { return WSAHOST_NOT_FOUND; }
};

class AutoDetectFixture : public TransactionFixture {
protected:
  void SetUp() override {
    TransactionFixture::SetUp();
    ResetAutoDetectSeams();
    refused = UnusedPort("127.0.0.1");
    ports = {{80, peer.Port()}};
    desktop = std::make_shared<TFakeProxySource>();
    TAutoDetectSeams& seams = AutoDetectSeams();
    seams.timeout = 3000;
    seams.DesktopProxy = desktop;
    seams.FirefoxDirectory = firefox.Path();
    seams.PortOnWire = [this](int port) {
      const auto it = ports.find(port);
      return it == ports.end() ? refused : it->second;
    };
  }

  void TearDown() override {
    ResetAutoDetectSeams();
    SetNameResolver(nullptr);
    TransactionFixture::TearDown();
  }

  // The server is named "localhost", which this program cannot look up: the direct way fails.
  void RefuseDirectWay() {
    SetNameResolver(std::make_shared<TNoNamesResolver>());
    AppParam->ServerNames.SetList("localhost*;", false);
  }

  // A Firefox profile whose prefs.js holds the lines.
  void WriteFirefoxProfile(const std::string& prefs) {
    WriteTestFile(firefox / "profiles.ini", "[Profile0]\nName=default\nIsRelative=1\nPath=t1.default\nDefault=1\n");
    WriteTestFile(firefox / "t1.default/prefs.js", "// Mozilla User Preferences\n\n" + prefs);
  }

  // Expects the probe and lets it run until it closes; its log is kept.
  void LetProbeRun(int timeoutMs = 20000) {
    TModalHooks::Expect("TFormAutoDetectInternetConnection", [this, timeoutMs](TForm& f) {
      EXPECT_TRUE(WaitUntil([&] { return f.ModalResult() != mrNone; }, timeoutMs)) << "the probe did not end";
      log = FromQString(static_cast<TFormAutoDetectInternetConnection&>(f).MemoLog->toPlainText());
      return mrNone;
    });
  }

  std::string EchoAddress() { return "http://" + AppParam->ServerNames.GetCurrent() + "/KvServer/KvServer.dll/ECHO?test"; }

  TTestDir firefox;
  std::map<int, int> ports;
  int refused = 0;
  std::shared_ptr<TFakeProxySource> desktop;
  std::string log;
};
