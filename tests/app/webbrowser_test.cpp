// The start page, the help page and the news ticker in the real browser engine, against the web
// pages of the local peer: loading, the fall-back to the last good copy when the peer is gone,
// the settings' ticker option, and where links open.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QScreen>
#include <QTcpServer>
#include <QTest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "platform/startutil.h"
#include "platform/webbrowser.h"
#include "platform/webengineview.h"
#include "tests/support/rununtil.h"
#include "tests/ui/main/mainwindowfixture.h"
#include "tools/brandingtable.h"
#include "tools/peerwebpages.h"
#include "ui/account/accountpages.h"
#include "ui/account/formsettings.h"
#include "ui/main/mainwindowskin.h"
#include "ui/main/navigation.h"
#include "ui/main/resellerci.h"
#include "ui/main/skinbrowsers.h"
#include "ui/messaging/messagingpages.h"

namespace {

// The engine's process flags go before the application object the shared test main creates.
const bool kEnginePrepared = (PrepareWebEngine(), true);

// The engine answers on the message loop; a load against loopback takes well under this.
constexpr int kEngineWaitMs = 60000;

QWebEnginePage* EnginePage(TWebBrowserView& view) {
  auto* engine = view.Widget()->findChild<QWebEngineView*>();
  return engine ? engine->page() : nullptr;
}

// The text of the page the view shows, read back from the engine ("" before it has one).
QString PageText(TWebBrowserView& view) {
  QWebEnginePage* page = EnginePage(view);
  if (!page) return {};
  std::optional<QString> text;
  page->toPlainText([&text](const QString& t) { text = t; });
  RunUntil([&] { return text.has_value(); }, 10000);
  return text.value_or(QString());
}

testing::AssertionResult Shows(TWebBrowserView& view, const QString& words) {
  QString text;
  if (RunUntil([&] { return (text = PageText(view)).contains(words); }, kEngineWaitMs)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the page shows: " << text.left(300).toStdString();
}

// Whether a view's engine completed a local document (a kept copy, or the page saying that a
// connection is needed: both start from a data address) from now on.
class CompletedLoads {
public:
  explicit CompletedLoads(TWebBrowserView& view) {
    QWebEnginePage* page = EnginePage(view);
    if (page)
      connection_ = QObject::connect(page, &QWebEnginePage::loadingChanged, [this](const QWebEngineLoadingInfo& info) {
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) local_ = info.url().scheme() == "data";
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus && local_) completed_ = true;
      });
  }
  ~CompletedLoads() { QObject::disconnect(connection_); }
  bool LocalDocumentCompleted() const { return completed_; }

private:
  QMetaObject::Connection connection_;
  bool local_ = false;
  bool completed_ = false;
};

void RunScript(TWebBrowserView& view, const QString& script) {
  QWebEnginePage* page = EnginePage(view);
  ASSERT_NE(page, nullptr);
  page->runJavaScript(script);
}

class WebBrowserTest : public MainWindowServiceTest {
protected:
  void SetUp() override {
    MainWindowServiceTest::SetUp();
    (void)kEnginePrepared;
    ServeWebPages(peer);
    InstallMessagingPages();
    InstallAccountPages();
    const std::string storage = dir / "db/webengine";
    InstallWebEngineBrowser({[storage] { return storage; }});
    WriteBranding();
    previousOpener_ = SetUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }

  void TearDown() override {
    MainWindowServiceTest::TearDown();
    SetWebBrowserFactory(nullptr);
    SetUrlOpener(std::move(previousOpener_));
  }

  // The reseller's branding names the web host (the peer's) and its news-ticker script.
  void WriteBranding(std::string host = {}) {
    TResellerCI ci;
    ci.RESELLER_ID = 0;
    if (host.empty()) host = "http://127.0.0.1:" + std::to_string(peer.Port());
    PointAtWebHost(ci, host, host + PeerNewsTickerPath);
    std::filesystem::create_directories(dir / "db");
    WriteBrandingTable(dir / "db/reseller_ci_1.07.cds", ci);
  }

  bool PeerServed(const std::string& path) const {
    for (const auto& r : peer.Requests())
      if (r.path.substr(0, r.path.find('?')) == path) return true;
    return false;
  }

  bool CopyKept(const char* browser) const {
    return RunUntil([&] { return std::filesystem::exists(dir / (std::string("db/webengine/pages/") + browser + ".html")); },
                    kEngineWaitMs);
  }

  // Started as a user who asked for the window, with the start page loaded and the ticker up.
  TFormQuorvel& StartWithStartPage() {
    WriteProfiles({{"max@example.de", true, 4711}}, "max@example.de");
    TFormQuorvel& form = Start({"popup"});
    EXPECT_TRUE(form.StartBrowser->HasEngine());
    EXPECT_TRUE(RunUntil([&] { return form.Skin->NewsTickerShown(); }, kEngineWaitMs)) << "no document complete of the start page";
    EXPECT_TRUE(Shows(*form.StartBrowser, "Willkommen bei Quorvel"));
    return form;
  }

  std::vector<std::string> opened;
  TUrlOpener previousOpener_;
};

TEST_F(WebBrowserTest, StartPageHelpPageAndTickerComeFromThePeer) {
  TFormQuorvel& form = StartWithStartPage();
  EXPECT_FALSE(form.StartBrowser->Offline());
  EXPECT_TRUE(PageText(*form.StartBrowser).contains("1,5 Credits"));
  EXPECT_EQ(form.height(), 479);
  // Shown at the screen's corner, the window grew upwards.
  EXPECT_LE(form.frameGeometry().bottom(), form.screen()->availableGeometry().bottom());

  // The ticker's local page ran the peer's script.
  TWebBrowserView& ticker = *form.Browsers->NewsTicker();
  EXPECT_TRUE(ticker.Visible());
  EXPECT_TRUE(Shows(ticker, "+++"));
  EXPECT_TRUE(PeerServed(PeerNewsTickerPath));
  EXPECT_NE(ticker.LocationUrl().find("newsticker.html"), std::string::npos);

  form.ShowPage(PageHelp);
  EXPECT_TRUE(Shows(*form.HelpBrowser, "Fragen und Antworten"));
  EXPECT_TRUE(PageText(*form.HelpBrowser).contains("Adressbuch"));
  EXPECT_FALSE(form.HelpBrowser->Offline());
  EXPECT_TRUE(opened.empty());
}

// The peer goes away: the pages fall back to the copies that loaded well, and the ticker goes
// offline with the start page.
TEST_F(WebBrowserTest, WithoutThePeerThePagesShowTheirLastGoodCopies) {
  TFormQuorvel& form = StartWithStartPage();
  form.ShowPage(PageHelp);
  ASSERT_TRUE(Shows(*form.HelpBrowser, "Fragen und Antworten"));
  ASSERT_TRUE(CopyKept("StartBrowser"));
  ASSERT_TRUE(CopyKept("HelpBrowser"));
  ASSERT_TRUE(CopyKept("NewsTicker"));
  peer.Stop();
  TWebBrowserView& ticker = *form.Browsers->NewsTicker();
  CompletedLoads start(*form.StartBrowser), help(*form.HelpBrowser), tickerLoads(ticker);

  form.ShowPage(PageStart);  // refreshes the start page
  ASSERT_TRUE(RunUntil([&] { return start.LocalDocumentCompleted(); }, kEngineWaitMs));
  EXPECT_TRUE(form.StartBrowser->Offline());
  EXPECT_TRUE(Shows(*form.StartBrowser, "Willkommen bei Quorvel"));
  ASSERT_TRUE(RunUntil([&] { return tickerLoads.LocalDocumentCompleted(); }, kEngineWaitMs));
  EXPECT_TRUE(ticker.Offline());
  EXPECT_TRUE(Shows(ticker, "+++"));

  form.ShowPage(PageHelp);  // refreshes the help page
  ASSERT_TRUE(RunUntil([&] { return help.LocalDocumentCompleted(); }, kEngineWaitMs));
  EXPECT_TRUE(form.HelpBrowser->Offline());
  EXPECT_TRUE(Shows(*form.HelpBrowser, "Fragen und Antworten"));
}

// A link inside the start page leads on within the web host: neither that page nor its reload
// becomes the start page's copy, so that the next start without the peer shows the start page.
TEST_F(WebBrowserTest, APageReachedByALinkIsNeverTheStartPagesCopy) {
  TFormQuorvel& form = StartWithStartPage();
  ASSERT_TRUE(CopyKept("StartBrowser"));
  QWebEnginePage* page = EnginePage(*form.StartBrowser);
  ASSERT_NE(page, nullptr);
  int linkedLoads = 0;
  const QMetaObject::Connection counting =
      QObject::connect(page, &QWebEnginePage::loadingChanged, [&](const QWebEngineLoadingInfo& info) {
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus && info.url().path() == PeerHelpPagePath)
          ++linkedLoads;
      });
  RunScript(*form.StartBrowser, "document.getElementById('help-link').click()");
  ASSERT_TRUE(RunUntil([&] { return linkedLoads == 1; }, kEngineWaitMs));
  form.ShowPage(PageHelp);
  form.ShowPage(PageStart);  // refreshes what the start browser shows: the linked page
  ASSERT_TRUE(RunUntil([&] { return linkedLoads == 2; }, kEngineWaitMs));
  QObject::disconnect(counting);
  // The page answers in order: once it answered this, a copy asked for at those loads is written.
  bool answered = false;
  page->toHtml([&answered](const QString&) { answered = true; });
  ASSERT_TRUE(RunUntil([&] { return answered; }, kEngineWaitMs));

  program.reset();
  peer.Stop();
  TFormQuorvel& again = Start({"popup"});
  ASSERT_TRUE(RunUntil([&] { return again.Skin->NewsTickerShown(); }, kEngineWaitMs));  // the start page completed
  EXPECT_TRUE(again.StartBrowser->Offline());
  EXPECT_TRUE(Shows(*again.StartBrowser, "Willkommen bei Quorvel"));
  EXPECT_FALSE(PageText(*again.StartBrowser).contains("Fragen und Antworten"));
}

// A first start while the web host cannot be reached and without a copy: the German page, never
// the engine's.
TEST_F(WebBrowserTest, WithoutACopyTheStartPageSaysItNeedsAConnection) {
  int closedPort = 0;
  {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    closedPort = server.serverPort();
  }
  WriteBranding("http://127.0.0.1:" + std::to_string(closedPort));
  WriteProfiles({{"max@example.de", true, 4711}}, "max@example.de");
  TFormQuorvel& form = Start({"popup"});
  ASSERT_TRUE(RunUntil([&] { return form.Skin->NewsTickerShown(); }, kEngineWaitMs));  // the start page completed
  EXPECT_TRUE(form.StartBrowser->Offline());
  EXPECT_TRUE(Shows(*form.StartBrowser, "Keine Verbindung zum Internet"));
  const QString text = PageText(*form.StartBrowser);
  EXPECT_TRUE(text.contains("braucht dazu eine Verbindung")) << text.toStdString();
  EXPECT_FALSE(text.contains("reached")) << text.toStdString();
  EXPECT_FALSE(text.contains("ERR_")) << text.toStdString();
}

TEST_F(WebBrowserTest, TheSettingsTickerOptionHidesAndShowsTheTicker) {
  TFormQuorvel& form = StartWithStartPage();
  TWebBrowserView& ticker = *form.Browsers->NewsTicker();
  auto setTicker = [&](bool on) {
    TModalHooks::Expect("TFormSettings", [on](TForm& f) {
      auto& d = static_cast<TFormSettings&>(f);
      EXPECT_FALSE(d.CBNewsticker->isHidden());
      d.CBNewsticker->setChecked(on);
      d.BtnOK->click();
      return mrNone;
    });
    form.MenuItemSettings->trigger();
  };
  setTicker(false);
  EXPECT_FALSE(ticker.Visible());
  EXPECT_EQ(form.height(), 460);
  EXPECT_EQ(form.minimumHeight(), 460);
  setTicker(true);
  EXPECT_TRUE(ticker.Visible());
  EXPECT_EQ(form.height(), 479);
  EXPECT_EQ(form.minimumHeight(), 479);
  EXPECT_TRUE(Shows(ticker, "+++"));
}

TEST_F(WebBrowserTest, LinksLeavingTheWebHostOpenInTheUsersBrowser) {
  TFormQuorvel& form = StartWithStartPage();
  // Within the host: the start page's link to the help stays in the view.
  RunScript(*form.StartBrowser, "document.getElementById('help-link').click()");
  EXPECT_TRUE(Shows(*form.StartBrowser, "Fragen und Antworten"));
  EXPECT_TRUE(opened.empty());

  form.ShowPage(PageHelp);
  ASSERT_TRUE(Shows(*form.HelpBrowser, "Fragen und Antworten"));
  RunScript(*form.HelpBrowser, "document.getElementById('complaint-link').click()");
  EXPECT_TRUE(RunUntil([&] { return !opened.empty(); }, kEngineWaitMs));
  EXPECT_EQ(opened, std::vector<std::string>{"https://www.bundesnetzagentur.de/"});
  EXPECT_TRUE(PageText(*form.HelpBrowser).contains("Fragen und Antworten"));
}

// Only web and mail addresses leave for the desktop, and only from a link the user clicks (in the
// view or asking for a window of its own); a script opens no window.
TEST_F(WebBrowserTest, OnlyWebAndMailLinksOpenOutside) {
  TFormQuorvel& form = StartWithStartPage();
  QWebEnginePage* page = EnginePage(*form.StartBrowser);
  ASSERT_NE(page, nullptr);
  const auto run = [page](const QString& script) {
    std::optional<QVariant> result;
    page->runJavaScript(script, [&result](const QVariant& value) { result = value; });
    EXPECT_TRUE(RunUntil([&] { return result.has_value(); }, kEngineWaitMs));
    return result.value_or(QVariant());
  };
  EXPECT_TRUE(run("window.open('https://www.example.org/') === null").toBool());

  QWidget* input = form.StartBrowser->Widget()->findChild<QWebEngineView*>()->focusProxy();
  ASSERT_NE(input, nullptr);
  // The page is one link; the mouse clicks it, and the next link waits until the page had the click.
  const auto click = [&](const char* address, bool ownWindow) {
    run(QStringLiteral("document.body.innerHTML = '<a id=\"link\" href=\"%1\" %2 style=\"position:fixed;inset:0\">x</a>';"
                       "window.clickedLink = false;"
                       "document.getElementById('link').addEventListener('click', () => { window.clickedLink = true; });")
            .arg(QString::fromLatin1(address), ownWindow ? "target=\"_blank\"" : ""));
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(input->width() / 2, input->height() / 2));
    EXPECT_TRUE(RunUntil([&] { return run("window.clickedLink").toBool(); }, kEngineWaitMs)) << address;
  };
  const char* const others[] = {"file:///etc/hostname", "data:text/html,x", "quorvel-odd:x"};
  for (const char* address : others) click(address, true);
  click("mailto:max@example.de", true);
  EXPECT_TRUE(RunUntil([&] { return !opened.empty(); }, kEngineWaitMs));
  EXPECT_EQ(opened, std::vector<std::string>{"mailto:max@example.de"});

  opened.clear();
  click("quorvel-odd:y", false);
  click("https://www.example.org/", true);
  EXPECT_TRUE(RunUntil([&] { return !opened.empty(); }, kEngineWaitMs));
  EXPECT_EQ(opened, std::vector<std::string>{"https://www.example.org/"});
}

// A local page reaches the one remote address its view allows, and nothing else on the network.
TEST_F(WebBrowserTest, ALocalPageLoadsOnlyTheAllowedRemoteScript) {
  QWidget window;
  std::unique_ptr<TWebBrowserView> view = CreateWebBrowserView(&window);
  view->Widget()->setObjectName("LocalPage");
  const std::string host = "http://127.0.0.1:" + std::to_string(peer.Port());
  view->SetLocalPageRemoteSource(host + PeerNewsTickerPath);
  bool completed = false;
  view->OnDocumentComplete = [&](const std::string&) { completed = true; };
  const std::string page = dir / "local.html";
  {
    std::ofstream file(page);
    file << "<html><body><img src=\"" << host << "/elsewhere.png\"><div><script src=\"" << host << PeerNewsTickerPath
         << "\"></script></div><iframe src=\"" << host << PeerHelpPagePath << "\"></iframe></body></html>";
  }
  view->Navigate(page);
  ASSERT_TRUE(RunUntil([&] { return completed; }, kEngineWaitMs));
  EXPECT_TRUE(Shows(*view, "+++"));
  EXPECT_TRUE(PeerServed(PeerNewsTickerPath));
  EXPECT_FALSE(PeerServed("/elsewhere.png"));
  EXPECT_FALSE(PeerServed(PeerHelpPagePath));
}

// The engine's profile keeps everything in the engine's folder from the moment it is made: nothing
// lands in the desktop's data folder (the engine's default place), which stays as it was, and the
// storage of an earlier version moves along.
TEST_F(WebBrowserTest, TheProfileStartsInTheEnginesFolder) {
  const std::string dataHome = dir / "desktop-data";
  const std::optional<std::string> savedDataHome =
      std::getenv("XDG_DATA_HOME") ? std::optional<std::string>(std::getenv("XDG_DATA_HOME")) : std::nullopt;
  ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
  const auto restore = [&] {
    if (savedDataHome) ::setenv("XDG_DATA_HOME", savedDataHome->c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
  };
  std::filesystem::create_directories(dir / "db/webengine/storage");
  std::ofstream(dir / "db/webengine/storage/kept") << "x";

  QWidget window;
  std::unique_ptr<TWebBrowserView> view = CreateWebBrowserView(&window);
  view->Widget()->setObjectName("Help");
  bool completed = false;
  view->OnDocumentComplete = [&](const std::string&) { completed = true; };
  view->Navigate("http://127.0.0.1:" + std::to_string(peer.Port()) + PeerHelpPagePath);
  const bool loaded = RunUntil([&] { return completed; }, kEngineWaitMs) && CopyKept("Help");
  const std::string storage = EnginePage(*view)->profile()->persistentStoragePath().toStdString();
  const std::string environment = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "(unset)";
  restore();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(storage.rfind(dir / "db/webengine/", 0), 0u) << storage;
  EXPECT_TRUE(std::filesystem::exists(storage + "/kept"));
  EXPECT_FALSE(std::filesystem::exists(dir / "db/webengine/storage"));
  EXPECT_FALSE(std::filesystem::exists(dataHome));
  EXPECT_EQ(environment, dataHome);
}

// Where the program knows no folder for the engine, the engine keeps nothing on disk.
TEST_F(WebBrowserTest, WithoutAStorageFolderTheEngineKeepsNothing) {
  InstallWebEngineBrowser({});
  QWidget window;
  std::unique_ptr<TWebBrowserView> view = CreateWebBrowserView(&window);
  bool completed = false;
  view->OnDocumentComplete = [&](const std::string&) { completed = true; };
  view->Navigate("http://127.0.0.1:" + std::to_string(peer.Port()) + PeerHelpPagePath);
  ASSERT_TRUE(RunUntil([&] { return completed; }, kEngineWaitMs));
  EXPECT_TRUE(Shows(*view, "Fragen und Antworten"));
  EXPECT_TRUE(EnginePage(*view)->profile()->isOffTheRecord());
}

}  // namespace
