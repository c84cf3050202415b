/*
 * Wires the news ticker, start and help browsers to the skin. The constructor builds the ticker
 * view and hands it to the skin as a set of closures, plus a page-show hook. AttachBrowsers then
 * hooks the start and help browsers' error and completion events. A navigation error only raises a
 * flag; the next document-complete event reads it and reloads the page offline. The first good
 * start-page completion shows the ticker. The destructor withdraws everything it handed to the
 * skin, because those closures point into this object and its ticker.
 */
#include "ui/main/skinbrowsers.h"

#include <QWidget>

#include "platform/webbrowser.h"
#include "ui/main/mainwindowskin.h"
#include "ui/main/resellerci.h"

TSkinBrowsers::TSkinBrowsers(TMainWindowSkin& skin, const TResellerCI& ci) : skin_(skin), ci_(ci) {
  HelpUrlToShow = ci.MINI_BROWSER_URL_HELP;
  ticker_ = CreateWebBrowserView(skin.PNavigation->window());
  ticker_->Widget()->setObjectName("NewsTicker");
  ticker_->Widget()->setGeometry(0, 0, 0, 0);
  // The ticker's local page loads the provider's script, and nothing else from the network.
  ticker_->SetLocalPageRemoteSource(ci.NEWSTICKER_URL);
  ticker_->SetVisible(false);
  TWebBrowserView* t = ticker_.get();
  // The skin reaches the ticker only through these closures, which hold the raw pointer. They stay
  // valid only while ticker_ lives.
  skin.Ticker.Widget = t->Widget();
  skin.Ticker.SetVisible = [t](bool visible) { t->SetVisible(visible); };
  skin.Ticker.SetOffline = [t](bool offline) { t->SetOffline(offline); };
  skin.Ticker.Navigate = [t](const std::string& url) { t->Navigate(url); };
  skin.Ticker.RefreshCompletely = [t] { t->Refresh(REFRESH_COMPLETELY); };
  skin.Ticker.Stop = [t] { t->Stop(); };
  skin.BrowserShowHook = [this](int page) { ShowHook(page); };
}

TSkinBrowsers::~TSkinBrowsers() {
  // Emptying the skin's handles before ticker_ is destroyed keeps the skin from calling into a
  // deleted view or a dead this.
  skin_.Ticker = {};
  skin_.BrowserShowHook = nullptr;
}

void TSkinBrowsers::AttachBrowsers(TWebBrowserView* start, TWebBrowserView* help) {
  start_ = start;
  help_ = help;
  if (start) {
    start->OnNavigateError = [this](const std::string&) { StartBrowserNavigateError(); };
    start->OnDocumentComplete = [this](const std::string&) { StartBrowserDocumentComplete(); };
  }
  if (help) {
    help->OnNavigateError = [this](const std::string&) { HelpBrowserNavigateError(); };
    help->OnDocumentComplete = [this](const std::string&) { HelpBrowserDocumentComplete(); };
  }
}

void TSkinBrowsers::StartBrowserNavigateError() { startError_ = true; }

void TSkinBrowsers::HelpBrowserNavigateError() { helpError_ = true; }

void TSkinBrowsers::StartBrowserDocumentComplete() {
  if (!start_) return;
  // An online completion after an error means an error page was shown. The flag is cleared and the
  // home address is loaded offline, so the next completion takes the normal path. When already
  // offline, a set flag is ignored.
  if (!start_->Offline() && startError_) {
    startError_ = false;
    start_->SetOffline(true);
    start_->Navigate(ci_.MINI_BROWSER_URL_HOME);
    return;
  }
  // The ticker is shown once, on the first completion that the branding and the settings allow; an
  // unset NewsTickerWanted counts as wanted. Later completions only pass the start page's offline
  // state to the ticker.
  if (!tickerEverShown_) {
    if (ci_.NEWSTICKER_AVAILABLE && (!NewsTickerWanted || NewsTickerWanted())) {
      tickerEverShown_ = true;
      skin_.ShowNewsTicker(TempDir, start_->Offline());
    }
  } else {
    skin_.SetNewsTickerOffline(start_->Offline());
  }
}

void TSkinBrowsers::HelpBrowserDocumentComplete() {
  // An offline help page is never retried. An online completion after an error switches to the
  // offline copy and takes the ticker offline too; a clean one brings the ticker back online.
  if (!help_ || help_->Offline()) return;
  if (helpError_) {
    helpError_ = false;
    help_->SetOffline(true);
    skin_.SetNewsTickerOffline(true);
    help_->Navigate(ci_.MINI_BROWSER_URL_HELP);
  } else {
    skin_.SetNewsTickerOffline(false);
  }
}

void TSkinBrowsers::ShowHook(int page) {
  if (page == PageStart && start_) start_->Refresh(REFRESH_NORMAL);
  if (page != PageHelp || !help_) return;
  // A new address is loaded fresh, online unless IsOnline is set and says otherwise. HelpUrlToShow
  // then returns to the branding's help address, so a caller's address is used once. Example: set
  // to X, shown X; on the next show the default differs from X and is loaded.
  if (HelpUrlToShow != HelpUrlShown) {
    helpError_ = false;
    help_->SetOffline(IsOnline ? !IsOnline() : false);
    help_->Navigate(HelpUrlToShow);
    HelpUrlShown = HelpUrlToShow;
    HelpUrlToShow = ci_.MINI_BROWSER_URL_HELP;
  } else {
    help_->Refresh(REFRESH_NORMAL);
  }
}
