/*
 * Tests the web browser view that loads its engine from a module: InstallWebEngineLoader takes a
 * provider of the module path and further providers, and CreateWebBrowserView returns a view that
 * accepts calls before the module is loaded. A module that cannot be loaded turns each navigation
 * into an error event followed by a completion event, and the view's widget shows one notice
 * label. A module that loads gets the last navigation and the settings given before loading, and
 * views made afterwards come from the module itself. TearDown clears the factory so no test
 * inherits an installed loader.
 */
#include "platform/webengineloader.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/qtext.h"
#include "platform/webbrowser.h"
#include "tests/support/rununtil.h"

namespace {

// How long a test waits for the engine (generous: the machine may be busy).
constexpr int kWaitMs = 30000;

// Records navigation events as text in arrival order, so a test can compare the whole sequence in
// one expectation.
struct TEvents {
  std::vector<std::string> Seen;
  void Watch(TWebBrowserView& view) {
    view.OnNavigateError = [this](const std::string& url) { Seen.push_back("error " + url); };
    view.OnDocumentComplete = [this](const std::string& url) { Seen.push_back("complete " + url); };
  }
};

class WebEngineLoader : public testing::Test {
protected:
  void TearDown() override { SetWebBrowserFactory(nullptr); }
  QWidget window_;
};

TEST_F(WebEngineLoader, AModuleThatCannotBeLoadedFailsEachNavigationAsAFailedLoad) {
  // Runs once for a path that does not exist and once for a file that is not a module; both must
  // fail the same way.
  for (const std::string& path : {std::string("/nonexistent/quorvel-webengine.so"), std::string(QV_NOT_A_MODULE)}) {
    SCOPED_TRACE(path);
    InstallWebEngineLoader([path] { return path; }, {});
    auto view = CreateWebBrowserView(&window_);
    TEvents events;
    events.Watch(*view);
    view->Navigate("http://127.0.0.1:1/start.html");
    EXPECT_TRUE(events.Seen.empty());  // on the loop's next turn, never inside the call
    ASSERT_TRUE(RunUntil([&] { return events.Seen.size() == 2; }, kWaitMs));
    EXPECT_EQ(events.Seen, (std::vector<std::string>{"error http://127.0.0.1:1/start.html",
                                                     "complete http://127.0.0.1:1/start.html"}));
    EXPECT_FALSE(view->HasEngine());
    // Exactly one label is expected among the view widget's children, holding EngineMissingText.
    const auto notices = view->Widget()->findChildren<QLabel*>();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.front()->text(), ToQString(EngineMissingText));
    // The pages' fallback navigates again (offline): it fails the same way.
    view->SetOffline(true);
    // Refresh repeats the last navigation, so two more events arrive and the third is again an
    // error for the start page.
    view->Refresh(REFRESH_NORMAL);
    ASSERT_TRUE(RunUntil([&] { return events.Seen.size() == 4; }, kWaitMs));
    EXPECT_EQ(events.Seen[2], "error http://127.0.0.1:1/start.html");
  }
}

TEST_F(WebEngineLoader, TheModulesViewGetsTheNavigationAndStateKeptUntilItWasLoaded) {
  InstallWebEngineLoader([] { return std::string(QV_FAKE_WEBENGINE_MODULE); }, {[] { return std::string("/data/web"); }});
  auto view = CreateWebBrowserView(&window_);
  view->Widget()->setObjectName("StartBrowser");
  TEvents events;
  events.Watch(*view);
  view->SetOffline(true);
  view->SetLocalPageRemoteSource("http://127.0.0.1:1/ticker.js");
  // Only the later navigation reaches the engine: a single completion event arrives, none for the
  // first page.
  view->Navigate("http://127.0.0.1:1/first.html");
  view->Navigate("http://127.0.0.1:1/start.html");
  ASSERT_TRUE(RunUntil([&] { return !events.Seen.empty(); }, kWaitMs));
  EXPECT_EQ(events.Seen, std::vector<std::string>{"complete http://127.0.0.1:1/start.html"});

  // The engine widget is the view widget's only direct child, and its dynamic properties show what
  // the view handed on.
  const auto engines = view->Widget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_EQ(engines.size(), 1);
  const QWidget* engine = engines.front();
  EXPECT_EQ(engine->objectName(), "StartBrowser");  // its last good copy goes by the page's name
  EXPECT_EQ(engine->property("navigated").toString(), "http://127.0.0.1:1/start.html");
  EXPECT_TRUE(engine->property("offline").toBool());
  EXPECT_EQ(engine->property("remote").toString(), "http://127.0.0.1:1/ticker.js");
  EXPECT_EQ(engine->property("storage").toString(), "/data/web");
  EXPECT_TRUE(view->HasEngine());

  // Loaded, the view hands on at once; a browser made now is the module's own.
  view->Navigate("http://127.0.0.1:1/help.html");
  EXPECT_EQ(engine->property("navigated").toString(), "http://127.0.0.1:1/help.html");
  auto later = CreateWebBrowserView(&window_);
  // A view made after loading carries the storage property on its own widget, with no wrapper
  // around it.
  EXPECT_EQ(later->Widget()->property("storage").toString(), "/data/web");
}

}  // namespace
