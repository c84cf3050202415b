#include "ui/account/formautodetectinternetconnection.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <atomic>
#include <chrono>
#include <thread>

#include "tests/net/tinyproxy.h"
#include "tests/ui/account/autodetectfixture.h"

namespace {

using AutoDetectTest = AutoDetectFixture;

TEST_F(AutoDetectTest, TheDirectWayOnTheFirstAttemptReadsNoProxySetting) {
  WriteFirefoxProfile("user_pref(\"network.proxy.type\", 1);\n");
  TProxyInfo proxy;
  proxy.Enabled = 1;
  int port = 0;
  LetProbeRun();
  TFormAutoDetectInternetConnection probe;
  ASSERT_TRUE(probe.Run(EchoAddress(), "test", proxy, port));
  EXPECT_EQ(0, proxy.Enabled);
  EXPECT_EQ(80, port);
  EXPECT_EQ(0, desktop->Reads);
  EXPECT_EQ("Versuche direkte Verbindung (ohne Proxy)...\nVerbindung aufgebaut.", log);
  const auto requests = peer.Requests();
  ASSERT_EQ(1u, requests.size());
  EXPECT_EQ("/KvServer/KvServer.dll/ECHO?test", requests[0].target);
}

TEST_F(AutoDetectTest, TheDesktopsHttpProxyNamedByTheEnvironmentIsFoundAndStored) {
  Tinyproxy tinyproxy("puser", "geheim");
  if (!tinyproxy.Ready()) GTEST_SKIP() << "tinyproxy is not installed";
  RefuseDirectWay();
  desktop->Variables["http_proxy"] = "http://puser:geheim@127.0.0.1:" + std::to_string(tinyproxy.Port());
  LetProbeRun();
  ASSERT_TRUE(TFormAutoDetectInternetConnection::DetectAndStore());
  EXPECT_EQ(1, AppParam->ProxyInfo.Enabled);
  EXPECT_EQ("127.0.0.1", AppParam->ProxyInfo.Host);
  EXPECT_EQ(tinyproxy.Port(), AppParam->ProxyInfo.Port);
  EXPECT_EQ("puser", AppParam->ProxyInfo.User);
  EXPECT_EQ("geheim", AppParam->ProxyInfo.Password);
  EXPECT_EQ(80, AppParam->iHttpPort);
  EXPECT_NE(std::string::npos, log.find("Verbindungsfehler: 1999 (")) << log;
  EXPECT_NE(std::string::npos,
            log.find("Der Desktop ist auf Verbindung \xFC" "ber einen HTTP Proxy (127.0.0.1:" +
                     std::to_string(tinyproxy.Port()) + ") eingestellt."))
      << log;
  EXPECT_EQ(log.size() - 21, log.rfind("Verbindung aufgebaut.")) << log;
  ASSERT_FALSE(peer.Requests().empty());
  EXPECT_EQ("/KvServer/KvServer.dll/ECHO?test", peer.Requests().back().path);
}

TEST_F(AutoDetectTest, AFirefoxProfileNamingTheProxyIsFound) {
  Tinyproxy tinyproxy;
  if (!tinyproxy.Ready()) GTEST_SKIP() << "tinyproxy is not installed";
  RefuseDirectWay();
  WriteFirefoxProfile("user_pref(\"network.proxy.http\", \"127.0.0.1\");\nuser_pref(\"network.proxy.http_port\", " +
                      std::to_string(tinyproxy.Port()) + ");\nuser_pref(\"network.proxy.type\", 1);\n");
  TProxyInfo proxy;
  int port = 0;
  LetProbeRun();
  TFormAutoDetectInternetConnection probe;
  ASSERT_TRUE(probe.Run(EchoAddress(), "test", proxy, port));
  EXPECT_EQ(1, proxy.Enabled);
  EXPECT_EQ("127.0.0.1", proxy.Host);
  EXPECT_EQ(tinyproxy.Port(), proxy.Port);
  EXPECT_EQ(80, port);
  EXPECT_NE(std::string::npos,
            log.find("Lade die Proxy-Einstellungen des Desktops...\nDer Desktop ist auf direkte Verbindung "
                     "eingestellt.  \xDC" "berspringe...\n\nLade Firefox Einstellungen...\n\nFirefox ist auf "
                     "Verbindung \xFC" "ber einen HTTP Proxy (127.0.0.1:" +
                     std::to_string(tinyproxy.Port()) + ") eingestellt."))
      << log;
}

// Nothing answers as it should: a wrong reply, a SOCKS proxy tried as an HTTP one, the refused
// ports; the window then offers to repeat and cannot be closed but by cancelling. A repeat after
// the service came up on 8080 finds it there.
TEST_F(AutoDetectTest, NothingFoundOffersARepeatThatFindsTheNextWay) {
  TLoopbackServer wrong("127.0.0.1");
  wrong.Script = [](TPeer& p) {
    p.ReadRequest();
    p.Write(HttpAnswer(200, "OK", "kein test"));
  };
  ports[80] = wrong.Port();
  desktop->Variables["all_proxy"] = "socks5://127.0.0.1:" + std::to_string(refused);
  TProxyInfo proxy;
  int port = 0;
  TModalHooks::Expect("TFormAutoDetectInternetConnection", [&](TForm& f) {
    auto& probe = static_cast<TFormAutoDetectInternetConnection&>(f);
    EXPECT_TRUE(WaitUntil([&] { return probe.BtnRepeat->isVisibleTo(&probe); }, 20000));
    EXPECT_EQ(100, probe.Step());
    EXPECT_EQ(100, probe.ProgressBar1->value());
    EXPECT_EQ(0u, FromQString(probe.LResult->text()).find("Es konnte keine Internetverbindung gefunden werden."));
    const std::string text = FromQString(probe.MemoLog->toPlainText());
    EXPECT_EQ(std::string::npos, text.find("Verbindung aufgebaut"));
    EXPECT_NE(std::string::npos, text.find("Versuche direkte Verbindung (ohne Proxy)...\nVerbindungsfehler: 3002\n"))
        << text;
    EXPECT_NE(std::string::npos, text.find("Der Desktop ist auf Verbindung \xFC" "ber einen Socks Proxy (127.0.0.1:" +
                                           std::to_string(refused) + ")"))
        << text;
    EXPECT_NE(std::string::npos, text.find("Firefox ist nicht installiert")) << text;
    for (int p : {1080, 8000, 8080})
      EXPECT_NE(std::string::npos, text.find("\xFC" "ber den Port " + std::to_string(p) + "...\nVerbindungsfehler: 1999"))
          << text;
    probe.Close();
    EXPECT_EQ(mrNone, probe.ModalResult());

    ports[8080] = peer.Port();
    probe.BtnRepeat->click();
    EXPECT_FALSE(probe.BtnRepeat->isVisibleTo(&probe));
    EXPECT_TRUE(WaitUntil([&] { return probe.ModalResult() != mrNone; }, 20000));
    return mrNone;
  });
  TFormAutoDetectInternetConnection probe;
  ASSERT_TRUE(probe.Run(EchoAddress(), "test", proxy, port));
  EXPECT_EQ(0, proxy.Enabled);
  EXPECT_EQ(8080, port);
  // The repeat began a new log.
  const std::string text = FromQString(probe.MemoLog->toPlainText());
  EXPECT_EQ(0u, text.find("Versuche direkte Verbindung (ohne Proxy)...\nVerbindungsfehler: 3002\n")) << text;
  EXPECT_EQ(text.find("3002"), text.rfind("3002")) << text;
  EXPECT_EQ(text.size() - 21, text.rfind("Verbindung aufgebaut.")) << text;
}

TEST_F(AutoDetectTest, ACancelDuringARequestClosesWithTwoAndItsLateAnswerChangesNothing) {
  std::atomic<bool> cancelled{false};
  TLoopbackServer slow("127.0.0.1");
  slow.Script = [&](TPeer& p) {
    p.ReadRequest();
    while (!cancelled) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    p.Write(HttpAnswer(200, "OK", "test"));
  };
  ports[80] = slow.Port();
  TProxyInfo proxy;
  proxy.Host = "unchanged";
  int port = 4711;
  TModalHooks::Expect("TFormAutoDetectInternetConnection", [&](TForm& f) {
    auto& probe = static_cast<TFormAutoDetectInternetConnection&>(f);
    EXPECT_TRUE(WaitUntil([&] { return slow.Connections() == 1; }));
    probe.BtnCancel->click();
    EXPECT_EQ(mrCancel, probe.ModalResult());
    cancelled = true;
    RunFor(500);
    EXPECT_EQ(mrCancel, probe.ModalResult());
    EXPECT_EQ("Versuche direkte Verbindung (ohne Proxy)...", FromQString(probe.MemoLog->toPlainText()));
    EXPECT_EQ(1, slow.Connections());
    return mrNone;
  });
  TFormAutoDetectInternetConnection probe;
  EXPECT_FALSE(probe.Run(EchoAddress(), "test", proxy, port));
  EXPECT_EQ("unchanged", proxy.Host);
  EXPECT_EQ(4711, port);
  EXPECT_EQ(nullptr, FormAutoDetectInternetConnection);
}

}  // namespace
