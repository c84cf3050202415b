#pragma once
// The main window's navigation as plain data and formulas: the 15 pages, the five categories
// with their sub-tabs, the slots of the navigation bar, page switching with the pages' leave and
// show hooks, the mouse zones of the borderless window, the hot-key letters and the news-ticker
// file. The window (TMainWindowSkin) only wires them to controls.
#include <array>
#include <functional>
#include <string>
#include <vector>

constexpr int PageCount = 15;
enum TPageId : int {
  PageStart = 0, PageHome = 1, PageSendSMS = 2, PageSendLogo = 3, PageSendPictMsg = 4,
  PageSendScreenSaver = 5, PageSendRingtone = 6, PageEMailChecker = 7, PageOrganizer = 8,
  PageAddressBook = 9, PageReminder = 10, PageCredits = 11, PageMyAccount = 12, PageSettings = 13,
  PageHelp = 14,
};
constexpr int CategoryCount = 5;
enum TCategory : int { CatStart = 0, CatCommunication = 1, CatOrganisation = 2, CatConfiguration = 3, CatHelp = 4 };

// Page kinds: 3 browser, 1 frame, 0 none.
enum TPageKind : int { pkNone = 0, pkFrame = 1, pkBrowser = 3 };

struct TPageEntry {
  TPageKind Kind = pkNone;
  int Category = -1;   // -1: none of its own (the home frame)
  int CaptionId = 0;   // message id of the sub-tab caption, 0 an empty caption
};
std::array<TPageEntry, PageCount> PageTable(bool emailFeatures);

struct TNavigationItem {
  std::string Caption;
  int Page = 0;
};

// The five item lists and the page-to-category and page-to-item tables (-1 where a page has no
// item).
struct TNavigationModel {
  std::array<std::vector<TNavigationItem>, CategoryCount> Items;
  std::array<int, PageCount> PageCategory{};
  std::array<int, PageCount> PageItem{};
};
TNavigationModel BuildNavigation(bool emailFeatures);

struct TSlot {
  int Left = 0, Width = 0;
  bool operator==(const TSlot&) const = default;
};
// The category row of a bar navWidth wide (reseller 341 gives the first category 131 pixels).
std::array<TSlot, CategoryCount> CategorySlots(int navWidth, int resellerId);
// Sub-tabs from their measured caption widths: proportional (the communication category) or
// each a fifth of the bar; the last fills to the end.
std::vector<TSlot> SubTabSlots(const std::vector<int>& captionWidths, int navWidth, bool proportional);

// Page geometry in the client area (t = 19 while the news ticker shows).
struct TPageRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};
TPageRect PageRect(int page, TPageKind kind, int clientWidth, int clientHeight, bool tickerShown, int homeWidth);

// ---- Page switching ----------------------------------------------------------------------------
// What the window does when a page comes and goes; unset hooks do nothing.
struct TNavigationHooks {
  std::function<void(int page, bool visible)> SetPageVisible;
  std::function<void(int page)> Leave;    // before the page stops being current
  std::function<void(int page)> Show;     // after the page became current
  std::function<void()> OpenSettings;     // the configuration category
  std::function<void()> Changed;          // marker, colours or fonts need repainting
};

class TNavigationController {
public:
  TNavigationController(TNavigationModel model, std::array<TPageEntry, PageCount> pages);
  TNavigationHooks Hooks;

  void ShowPage(int page);
  void SelectCategory(int category);
  void SelectItem(int index);
  void SwitchPage(int page);

  int SelectedCategory() const { return selected_; }
  int CurrentItem(int category) const { return currentItem_[category]; }
  int CurrentPage() const { return currentPage_; }
  const TNavigationModel& Model() const { return model_; }

private:
  bool Exists(int page) const;
  TNavigationModel model_;
  std::array<TPageEntry, PageCount> pages_;
  int selected_ = -1;
  std::array<int, CategoryCount> currentItem_{};
  int currentPage_ = 0;
};

// ---- The borderless window's mouse ---------------------------------------------------------------
// Resize edges 0 top-left, 1 top, 2 top-right, 3 left, 4 right, 5 bottom-left, 6 bottom,
// 7 bottom-right; ZoneMove the title bar; ZoneNone elsewhere.
constexpr int ZoneMove = 8;
constexpr int ZoneNone = -1;
int MouseZone(int x, int y, int clientWidth, int clientHeight);
// The cursor over a point without a button: 0 default, 1 diagonal rising (bottom-left, top-right),
// 2 diagonal falling (top-left, size grip), 3 horizontal, 4 vertical.
int ZoneCursor(int x, int y, int clientWidth, int clientHeight);

struct TWindowRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool operator==(const TWindowRect&) const = default;
};
// The window after the cursor moved by (dx, dy) since the press on an edge; never smaller than
// the normal size.
TWindowRect ResizeWindow(int edge, const TWindowRect& atPress, int dx, int dy, int normalWidth, int normalHeight);

// ---- Hot keys ----------------------------------------------------------------------------------------
// Removes every "&" from the caption; when showing, marks the first character (upper-cased) that
// is neither "E" nor "-" nor already among the letters, and notes it with its page.
std::string MarkAccelerator(const std::string& caption, bool show, std::string& letters, std::string& pages,
                            int page);
// The page of a hot-key letter, -1 when it has none ("S" is kept for sending).
int HotKeyPage(char key, const std::string& letters, const std::string& pages);

// ---- News ticker ------------------------------------------------------------------------------------
// The seven lines of the ticker page.
std::string NewsTickerHtml(std::uint32_t background, const std::string& scriptUrl);
