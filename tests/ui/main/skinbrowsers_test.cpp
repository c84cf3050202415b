/*
 * Tests TSkinBrowsers with FakeBrowser views attached to a real skin. FakeBrowser records each
 * Navigate, Refresh and Stop call as text and keeps the offline and visible flags in plain fields.
 * The test feeds navigation errors and completions into the views and checks the offline flag, the
 * calls recorded and the news ticker.
 */
#include "ui/main/skinbrowsers.h"

#include <gtest/gtest.h>

#include "platform/webbrowser.h"
#include "tests/support/tempdir.h"
#include "ui/main/mainwindowskin.h"
#include "ui/main/skinwidgets.h"

namespace {

// A browser view that records what it was asked.
class FakeBrowser : public TWebBrowserView {
public:
  QWidget widget;
  bool offline = false, visible = true;
  // Calls in order, such as "navigate <url>" or "refresh 0".
  std::vector<std::string> calls;
  QWidget* Widget() override { return &widget; }
  bool HasEngine() const override { return true; }
  void Navigate(const std::string& url) override { calls.push_back("navigate " + url); }
  void Refresh(int level) override { calls.push_back("refresh " + std::to_string(level)); }
  void Stop() override { calls.push_back("stop"); }
  bool Offline() const override { return offline; }
  void SetOffline(bool value) override { offline = value; }
  bool Visible() const override { return visible; }
  void SetVisible(bool value) override { visible = value; }
  std::string LocationUrl() const override { return {}; }
  void SetLocalPageRemoteSource(const std::string& url) override { remoteSource = url; }
  std::string remoteSource;
};

TEST(SkinBrowsers, FallBackToTheCacheAndHelpLoadsOnce) {
  TResellerCI ci;
  QWidget window;
  window.resize(640, 460);
  auto* skin = new TMainWindowSkin(&window, ci, false, 0);
  skin->ApplySkin();
  skin->ShowPage(PageStart);
  TSkinBrowsers browsers(*skin, ci);
  FakeBrowser start, help;
  TTestDir dir;
  browsers.TempDir = dir.Path();
  browsers.IsOnline = [] { return true; };
  browsers.AttachBrowsers(&start, &help);
  // After a failed navigation, the next completion switches the view offline and navigates to the
  // home address again.
  start.OnNavigateError(ci.MINI_BROWSER_URL_HOME);
  start.OnDocumentComplete("");
  EXPECT_TRUE(start.offline);
  EXPECT_EQ(start.calls.back(), "navigate " + ci.MINI_BROWSER_URL_HOME);
  // The error completion does not count, so the ticker waits.
  EXPECT_FALSE(skin->NewsTickerShown());
  // The cached copy completes: the ticker comes once.
  start.OnDocumentComplete("");
  // The cached copy's completion shows the ticker, growing the window to 479.
  EXPECT_TRUE(skin->NewsTickerShown());
  EXPECT_EQ(window.height(), 479);

  skin->ShowPage(PageHelp);
  skin->ShowPage(PageSendSMS);
  skin->ShowPage(PageHelp);
  // The first visit to help navigates. Later visits only refresh at level 0 and do not load the
  // page again.
  EXPECT_EQ(help.calls, (std::vector<std::string>{"navigate " + ci.MINI_BROWSER_URL_HELP, "refresh 0"}));
  help.OnNavigateError(ci.MINI_BROWSER_URL_HELP);
  help.OnDocumentComplete("");
  EXPECT_TRUE(help.offline);
  EXPECT_EQ(help.calls.back(), "navigate " + ci.MINI_BROWSER_URL_HELP);
}

}  // namespace
