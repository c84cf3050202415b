#pragma once
// The main window's three browsers as the skin needs them: the news-ticker strip, and the start
// and help pages with their fall-back to the cached copy. A page that fails to load is loaded
// again offline (the last good copy); the first completed start page brings the news
// ticker when the branding and the settings want it; the help page loads its address once and
// is refreshed when shown again.
#include <functional>
#include <memory>
#include <string>

class TMainWindowSkin;
class TResellerCI;
class TWebBrowserView;

class TSkinBrowsers {
public:
  // Creates the news-ticker browser over the skin's window and hands it to the skin.
  TSkinBrowsers(TMainWindowSkin& skin, const TResellerCI& ci);
  ~TSkinBrowsers();

  // The start and help page browsers (also registered with the skin as pages 0 and 14).
  void AttachBrowsers(TWebBrowserView* start, TWebBrowserView* help);
  // A failed navigation of the browser sets its error flag.
  void StartBrowserNavigateError();
  void StartBrowserDocumentComplete();
  void HelpBrowserNavigateError();
  void HelpBrowserDocumentComplete();
  void ShowHook(int page);

  std::string TempDir;                     // where the news-ticker page goes
  std::function<bool()> NewsTickerWanted;  // the settings' choice
  std::function<bool()> IsOnline;
  std::string HelpUrlToShow;  // the help page's next address
  std::string HelpUrlShown;
  TWebBrowserView* NewsTicker() const { return ticker_.get(); }

private:
  TMainWindowSkin& skin_;
  const TResellerCI& ci_;
  std::unique_ptr<TWebBrowserView> ticker_;
  TWebBrowserView* start_ = nullptr;
  TWebBrowserView* help_ = nullptr;
  bool startError_ = false;
  bool helpError_ = false;
  bool tickerEverShown_ = false;
};
