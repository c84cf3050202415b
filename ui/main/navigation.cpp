/*
 * Holds the rules of the main window's navigation and frame. These cover a table of page kinds,
 * categories and caption messages, the category and sub-tab model built from it, slot widths for
 * tabs and sub-tabs, page rectangles, mouse zones and resizing of the frameless window, and
 * hot-key letters. TNavigationController keeps the selected category, each category's current
 * sub-tab and the current page, and it reports changes through Hooks, which the window skin fills.
 * ShowPage goes through SelectCategory and SelectItem, and both end in SwitchPage.
 */
#include "ui/main/navigation.h"

#include <algorithm>
#include <cctype>

#include "foundation/messagetable.h"
#include "foundation/util.h"

// Pages in each range get consecutive caption messages from a base number. Without emailFeatures,
// the e-mail checker has no kind and no category, so BuildNavigation leaves it out. The home frame
// has no category and is shown only together with the start page. Settings belongs to
// Configuration but has no kind, so Exists is false for it.
std::array<TPageEntry, PageCount> PageTable(bool emailFeatures) {
  std::array<TPageEntry, PageCount> t{};
  t[PageStart] = {pkBrowser, CatStart, 0};
  t[PageHome] = {pkFrame, -1, 0};
  for (int p = PageSendSMS; p <= PageSendRingtone; ++p) t[p] = {pkFrame, CatCommunication, 52151 + p - PageSendSMS};
  t[PageEMailChecker] = emailFeatures ? TPageEntry{pkFrame, CatCommunication, 52156} : TPageEntry{pkNone, -1, 0};
  for (int p = PageOrganizer; p <= PageMyAccount; ++p) t[p] = {pkFrame, CatOrganisation, 52161 + p - PageOrganizer};
  t[PageSettings] = {pkNone, CatConfiguration, 0};
  t[PageHelp] = {pkBrowser, CatHelp, 0};
  return t;
}

// Items follow page-number order within each category, and PageItem records each page's index in
// its category's list. Pages without a category keep -1 in both arrays, and a caption id of 0
// gives an empty caption.
TNavigationModel BuildNavigation(bool emailFeatures) {
  TNavigationModel m;
  m.PageCategory.fill(-1);
  m.PageItem.fill(-1);
  auto pages = PageTable(emailFeatures);
  for (int p = 0; p < PageCount; ++p) {
    if (pages[p].Category < 0) continue;
    auto& items = m.Items[pages[p].Category];
    m.PageCategory[p] = pages[p].Category;
    m.PageItem[p] = static_cast<int>(items.size());
    items.push_back({pages[p].CaptionId ? LoadStr(pages[p].CaptionId) : std::string(), p});
  }
  return m;
}

// Tabs are separated by one pixel, and the last tab takes whatever width is left. Example for
// width 636 and the partner reseller: the slot is (632 - 131) / 4 = 125, the tabs start at x 0,
// 132, 258, 384 and 510, and the last is 126 wide.
std::array<TSlot, CategoryCount> CategorySlots(int navWidth, int resellerId) {
  constexpr int PartnerReseller = 341, PartnerFirstWidth = 131;
  int avail = navWidth - 4;
  bool partner = resellerId == PartnerReseller;
  int slot = partner ? (avail - PartnerFirstWidth) / 4 : avail / 5;
  std::array<TSlot, CategoryCount> out;
  int x = 0;
  for (int i = 0; i < CategoryCount; ++i) {
    int w = i == 0 && partner ? PartnerFirstWidth : i == CategoryCount - 1 ? navWidth - x : slot;
    out[i] = {x, w};
    x += w + 1;
  }
  return out;
}

// Each caption counts as at least 70 pixels. A proportional row shares navWidth - 4 by those
// widths; any other row gives each tab a fifth of it. The last tab always ends at navWidth, and
// empty input gives no slots.
std::vector<TSlot> SubTabSlots(const std::vector<int>& captionWidths, int navWidth, bool proportional) {
  int avail = navWidth - 4;
  std::vector<int> widths;
  for (int w : captionWidths) widths.push_back(std::max(w, 70));
  long sum = 0;
  for (int w : widths) sum += w;
  std::vector<TSlot> out;
  int x = 0;
  for (size_t i = 0; i < widths.size(); ++i) {
    int w = proportional && sum > 0 ? static_cast<int>(widths[i] * static_cast<long>(avail) / sum) : avail / 5;
    if (i + 1 == widths.size()) w = navWidth - x;
    out.push_back({x, w});
    x += w + 1;
  }
  return out;
}

// The start page sits to the right of the home frame at the top of the content area, and a visible
// ticker strip takes 19 pixels off every height.
TPageRect PageRect(int page, TPageKind kind, int W, int H, bool tickerShown, int homeWidth) {
  int t = tickerShown ? 19 : 0;
  if (page == PageStart) return {homeWidth, 105, W - homeWidth, H - 122 - t};
  if (page == PageHome) return {2, 107, homeWidth, H - 125 - t};
  if (kind == pkBrowser) return {0, 105, W, H - 122 - t};
  return {2, 107, W - 4, H - 125 - t};
}

TNavigationController::TNavigationController(TNavigationModel model, std::array<TPageEntry, PageCount> pages)
    : model_(std::move(model)), pages_(pages) {}

bool TNavigationController::Exists(int page) const {
  return page >= 0 && page < PageCount && pages_[page].Kind != pkNone;
}

void TNavigationController::ShowPage(int page) {
  if (page < 0 || page >= PageCount || model_.PageCategory[page] < 0) return;
  SelectCategory(model_.PageCategory[page]);
  // Page 13 opened the settings and left the category as it was: its first sub-tab.
  int item = model_.PageCategory[page] == selected_ ? model_.PageItem[page] : 0;
  SelectItem(item);
}

// Selecting Configuration only opens the settings and leaves the selection unchanged. Switching to
// another category shows its remembered sub-tab's page, and Changed fires even when the category
// was already selected.
void TNavigationController::SelectCategory(int c) {
  if (c < 0 || c >= CategoryCount) return;
  if (c == CatConfiguration) {
    if (Hooks.OpenSettings) Hooks.OpenSettings();
    return;
  }
  if (c != selected_) {
    selected_ = c;
    const auto& items = model_.Items[c];
    if (!items.empty()) SwitchPage(items[currentItem_[c]].Page);
  }
  if (Hooks.Changed) Hooks.Changed();
}

// Ignored when no category is selected, when the index is out of range, or when it is already the
// current sub-tab. Changed fires before the page switch.
void TNavigationController::SelectItem(int i) {
  if (selected_ < 0) return;
  const auto& items = model_.Items[selected_];
  if (i < 0 || i >= static_cast<int>(items.size()) || i == currentItem_[selected_]) return;
  currentItem_[selected_] = i;
  if (Hooks.Changed) Hooks.Changed();
  SwitchPage(items[i].Page);
}

// The new page is shown before the old one is hidden, and the home frame follows the start page
// both ways. Pages with no kind or out of range are skipped. Leave always fires with the previous
// page, even when it equals the new one.
void TNavigationController::SwitchPage(int p) {
  int cur = currentPage_;
  if (Hooks.Leave) Hooks.Leave(cur);
  auto visible = [this](int page, bool on) {
    if (Exists(page) && Hooks.SetPageVisible) Hooks.SetPageVisible(page, on);
  };
  visible(p, true);
  if (p == PageStart) visible(PageHome, true);
  if (cur != p) {
    visible(cur, false);
    if (cur == PageStart) visible(PageHome, false);
  }
  currentPage_ = p;
  if (Hooks.Show) Hooks.Show(p);
}

// Zone codes are 0 top-left, 1 top, 2 top-right, 3 left, 4 right, 5 bottom-left, 6 bottom and 7
// bottom-right, the numbers ResizeWindow tests. Corners are checked before edges. Example: at 630,
// 450 in a 640×460 window, both x > 622 and y > 442 hold, so the result is 7.
int MouseZone(int x, int y, int W, int H) {
  if (x < 4 && y > H - 5) return 5;
  if (x > W - 5 && y < 4) return 2;
  if (x < 4 && y < 4) return 0;
  if (x > W - 18 && y > H - 18) return 7;
  if (x < 2) return 3;
  if (x > W - 3) return 4;
  if (y < 2) return 1;
  if (y > H - 3) return 6;
  if (x >= 2 && x <= W - 2 && y >= 2 && y < 20) return ZoneMove;
  return ZoneNone;
}

// Returns cursor codes for CursorOfZone, using the same corner and edge bounds as MouseZone; the
// title-bar move area and the interior give 0.
int ZoneCursor(int x, int y, int W, int H) {
  if ((x < 4 && y > H - 5) || (x > W - 5 && y < 4)) return 1;
  if ((x < 4 && y < 4) || (x > W - 18 && y > H - 18)) return 2;
  if (x < 2 || x > W - 3) return 3;
  if (y < 2 || y > H - 3) return 4;
  return 0;
}

// The moving edges (top and left) are limited so the size cannot drop below normal, while the
// opposite edges clamp the size directly. Example: with height 500 and normal height 460, dragging
// the top down by 60 moves it only 40, which leaves height 460.
TWindowRect ResizeWindow(int edge, const TWindowRect& s, int dx, int dy, int normalWidth, int normalHeight) {
  TWindowRect r = s;
  int growW = s.Width - normalWidth, growH = s.Height - normalHeight;
  if (edge == 0 || edge == 1 || edge == 2) {
    int d = std::min(dy, growH);  // the top edge goes down at most to the normal height
    r.Top = s.Top + d;
    r.Height = s.Height - d;
  }
  if (edge == 5 || edge == 6 || edge == 7) r.Height = std::max(s.Height + dy, normalHeight);
  if (edge == 0 || edge == 3 || edge == 5) {
    int d = std::min(dx, growW);
    r.Left = s.Left + d;
    r.Width = s.Width - d;
  }
  if (edge == 2 || edge == 4 || edge == 7) r.Width = std::max(s.Width + dx, normalWidth);
  return r;
}

// Returns the caption with its '&' marks removed. When showing, it puts one '&' before the first
// letter not yet taken, skipping 'E' and '-', and appends that letter and the page (stored as a
// char) to letters and pages. If every letter is taken, the caption stays unmarked.
std::string MarkAccelerator(const std::string& caption, bool show, std::string& letters, std::string& pages,
                            int page) {
  std::string plain;
  for (char c : caption)
    if (c != '&') plain += c;
  if (!show) return plain;
  for (size_t i = 0; i < plain.size(); ++i) {
    char up = static_cast<char>(std::toupper(static_cast<unsigned char>(plain[i])));
    if (up == 'E' || up == '-' || letters.find(up) != std::string::npos) continue;
    letters += up;
    pages += static_cast<char>(page);
    return plain.substr(0, i) + "&" + plain.substr(i);
  }
  return plain;
}

int HotKeyPage(char key, const std::string& letters, const std::string& pages) {
  // Letters are matched in upper case, and the page is read back as an unsigned char, so pages up
  // to 255 round-trip.
  char up = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
  size_t at = letters.find(up);
  // Position 0 is "S", kept for sending.
  if (at == std::string::npos || at < 1 || at >= pages.size()) return -1;
  return static_cast<unsigned char>(pages[at]);
}

namespace {

// The script address comes from the branding table, so a quote or angle bracket in it must not end
// the attribute and inject markup into the page the ticker browser loads.
std::string HtmlEscaped(const std::string& value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

// All margins are zero, so the script's output fills the strip; both inserted values are escaped.
std::string NewsTickerHtml(std::uint32_t background, const std::string& scriptUrl) {
  return "<html>\n"
         "\t<body bgcolor=\"" + HtmlEscaped(ColorToHtml(background)) +
         "\" marginwidth=0 marginheight=0 leftmargin=0 rightmargin=0 topmargin=0 bottommargin=0>\n"
         "\t\t<div align=\"center\">\n"
         "\t\t\t<script language=\"JavaScript\" src=\"" + HtmlEscaped(scriptUrl) + "\"></script>\n"
         "\t\t</div>\n"
         "\t</body>\n"
         "</html>";
}
