/*
 * Tests the navigation logic, with no widgets involved. It covers the page table built with or
 * without e-mail, the slot arithmetic for the category and sub-tab strips, and page rectangles. It
 * also covers the navigation controller, whose hooks are logged in call order, plus mouse zones,
 * border resizing, accelerator marking and lookup, and the news ticker page.
 */
#include "ui/main/navigation.h"

#include <gtest/gtest.h>

namespace {

TEST(Navigation, PageTableWithAndWithoutEMail) {
  auto with = BuildNavigation(true);
  auto without = BuildNavigation(false);
  // The e-mail flag adds a sixth communication item, the e-mail checker. Without it, that page
  // belongs to no category (-1) and its kind is pkNone.
  EXPECT_EQ(with.Items[CatCommunication].size(), 6u);
  EXPECT_EQ(without.Items[CatCommunication].size(), 5u);
  EXPECT_EQ(without.PageCategory[PageEMailChecker], -1);
  EXPECT_EQ(PageTable(false)[PageEMailChecker].Kind, pkNone);
  EXPECT_EQ(with.Items[CatCommunication][5].Caption, "E-Mails checken");
  EXPECT_EQ(with.Items[CatOrganisation][4].Caption, "Mein Konto");
  EXPECT_EQ(with.PageItem[PageReminder], 2);
  EXPECT_EQ(with.PageCategory[PageHelp], CatHelp);
  // The start category's single item has an empty caption; the home page belongs to no category.
  EXPECT_EQ(with.Items[CatStart][0].Caption, "");
  EXPECT_EQ(with.PageCategory[PageHome], -1);
}

TEST(Navigation, CategorySlotsFor636) {
  auto slots = CategorySlots(636, 0);
  // Five slots with 1 px gaps: 5 * 126 + 4 = 634, so the last slot takes the remaining 128 and
  // ends at 508 + 128 = 636.
  EXPECT_EQ(slots, (std::array<TSlot, 5>{{{0, 126}, {127, 126}, {254, 126}, {381, 126}, {508, 128}}}));
  // With a second argument of 341 the slots shift, but the last still ends at 636 (510 + 126).
  auto partner = CategorySlots(636, 341);
  EXPECT_EQ(partner[0], (TSlot{0, 131}));
  EXPECT_EQ(partner[1], (TSlot{132, 125}));
  EXPECT_EQ(partner[4], (TSlot{510, 126}));
}

TEST(Navigation, SubTabSlots) {
  // Fifths, the last filling to the end.
  auto even = SubTabSlots({10, 10, 10, 10, 10}, 636, false);
  EXPECT_EQ(even.front(), (TSlot{0, 126}));
  EXPECT_EQ(even.back(), (TSlot{508, 128}));
  // Proportional to the captions, each at least 70.
  auto prop = SubTabSlots({140, 70, 70}, 636, true);
  EXPECT_EQ(prop[0], (TSlot{0, 316}));
  EXPECT_EQ(prop[1], (TSlot{317, 158}));
  EXPECT_EQ(prop[2], (TSlot{476, 160}));
}

// The window is 640x460 and the home panel 200 wide. The start browser sits right of the home
// panel (200 + 440 = 640). The ticker takes 19 px off the height: the help browser gets 319
// instead of 338, and send SMS 316 instead of 335.
TEST(Navigation, PageRects) {
  struct Case {
    int page;
    TPageKind kind;
    bool ticker;
    TPageRect r;
  } cases[] = {
      {PageStart, pkBrowser, false, {200, 105, 440, 338}},
      {PageHome, pkFrame, false, {2, 107, 200, 335}},
      {PageHelp, pkBrowser, true, {0, 105, 640, 319}},
      {PageSendSMS, pkFrame, true, {2, 107, 636, 316}},
  };
  for (const auto& c : cases) {
    TPageRect r = PageRect(c.page, c.kind, 640, 460, c.ticker, 200);
    // Streaming the page number names the failing case.
    EXPECT_EQ(r.Left, c.r.Left) << c.page;
    EXPECT_EQ(r.Top, c.r.Top) << c.page;
    EXPECT_EQ(r.Width, c.r.Width) << c.page;
    EXPECT_EQ(r.Height, c.r.Height) << c.page;
  }
}

class NavigationControllerTest : public ::testing::Test {
protected:
  void SetUp() override {
    nav.Hooks.SetPageVisible = [this](int page, bool on) { log += (on ? "+" : "-") + std::to_string(page) + " "; };
    nav.Hooks.Leave = [this](int page) { log += "leave" + std::to_string(page) + " "; };
    nav.Hooks.Show = [this](int page) { log += "show" + std::to_string(page) + " "; };
    nav.Hooks.OpenSettings = [this] { log += "settings "; };
  }
  // Built without e-mail, so page 7 has no category in these tests.
  TNavigationController nav{BuildNavigation(false), PageTable(false)};
  std::string log;
};

TEST_F(NavigationControllerTest, HooksRunInOrder) {
  nav.ShowPage(PageStart);
  // Order per step: leave the old page, show the new widgets, hide the old ones, then run the show
  // hook. The start page also shows the home page (1) beside it, and the first call leaves page 0,
  // the current page at construction.
  EXPECT_EQ(log, "leave0 +0 +1 show0 ");
  log.clear();
  nav.ShowPage(PageReminder);
  // The organisation category opens at its current item (the organizer), then the reminder.
  EXPECT_EQ(log, "leave0 +8 -0 -1 show8 leave8 +10 -8 show10 ");
  EXPECT_EQ(nav.CurrentPage(), PageReminder);
  EXPECT_EQ(nav.SelectedCategory(), CatOrganisation);
  log.clear();
  nav.ShowPage(PageSendSMS);
  nav.ShowPage(PageOrganizer);
  // Showing a page directly makes it its category's current item, so the organizer (item 0)
  // replaces the reminder.
  EXPECT_EQ(nav.CurrentItem(CatOrganisation), 0);
}

TEST_F(NavigationControllerTest, ConfigurationOpensSettingsAndChangesNothing) {
  nav.ShowPage(PageSendLogo);
  log.clear();
  nav.SelectCategory(CatConfiguration);
  // The settings hook runs, but the selected category stays communication, where the send logo
  // page (3) belongs.
  EXPECT_EQ(log, "settings ");
  EXPECT_EQ(nav.SelectedCategory(), CatCommunication);
  log.clear();
  // Page 13: the settings, then the first sub-tab of the category still selected.
  nav.ShowPage(PageSettings);
  EXPECT_EQ(log, "settings leave3 +2 -3 show2 ");
  EXPECT_EQ(nav.CurrentPage(), PageSendSMS);
}

// Without e-mail, page 7 has no category, so ShowPage ignores it and the current page stays.
TEST_F(NavigationControllerTest, PageSevenIsUnreachableWithoutEMail) {
  nav.ShowPage(PageSendSMS);
  nav.ShowPage(PageEMailChecker);
  EXPECT_EQ(nav.CurrentPage(), PageSendSMS);
}

TEST(MouseZones, Table) {
  const int W = 640, H = 460;
  struct Case {
    // Each case gives a point in a 640x460 window, the expected zone and the cursor code.
    int x, y, zone, cursor;
  } cases[] = {
      {1, 458, 5, 1},   {638, 1, 2, 1},   {1, 1, 0, 2},     {630, 450, 7, 2}, {1, 200, 3, 3},
      {638, 200, 4, 3}, {300, 1, 1, 4},   {300, 458, 6, 4}, {300, 10, ZoneMove, 0},
      {300, 19, ZoneMove, 0}, {300, 20, ZoneNone, 0}, {2, 100, ZoneNone, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MouseZone(c.x, c.y, W, H), c.zone) << c.x << "," << c.y;
    EXPECT_EQ(ZoneCursor(c.x, c.y, W, H), c.cursor) << c.x << "," << c.y;
  }
}

TEST(MouseZones, ResizingStopsAtTheNormalSize) {
  TWindowRect start{100, 100, 700, 500};
  // Zone 3, the left edge, dragged 200 right: the width stops at 640, so only 60 px move and x =
  // 160. Zone 1, the top edge, stops at the normal height: 460 gives top 140, and 479 gives top
  // 121. Zone 7, the bottom-right corner, clamps the width to 640 while the height grows by 30.
  // Zone 0, the top-left corner, grows freely.
  EXPECT_EQ(ResizeWindow(3, start, 200, 0, 640, 460), (TWindowRect{160, 100, 640, 500}));
  EXPECT_EQ(ResizeWindow(1, start, 0, 100, 640, 460), (TWindowRect{100, 140, 700, 460}));
  EXPECT_EQ(ResizeWindow(1, start, 0, 100, 640, 479), (TWindowRect{100, 121, 700, 479}));
  EXPECT_EQ(ResizeWindow(7, start, -500, 30, 640, 460), (TWindowRect{100, 100, 640, 530}));
  EXPECT_EQ(ResizeWindow(0, start, -10, -20, 640, 460), (TWindowRect{90, 80, 710, 520}));
}

TEST(HotKeys, MarksAndLooksUp) {
  // letters and pages are parallel strings: the letter at an index belongs to the page whose code
  // is at the same index. The leading "S" with a space reserves S for no page.
  std::string letters = "S", pages = " ";
  // S is taken, so the next free letter, t, is marked. The letter is recorded with page 0.
  EXPECT_EQ(MarkAccelerator("Startseite", true, letters, pages, 0), "S&tartseite");
  EXPECT_EQ(MarkAccelerator("Kommunikation", true, letters, pages, 2), "&Kommunikation");
  EXPECT_EQ(MarkAccelerator("E-Mails checken", true, letters, pages, 7), "E-&Mails checken");
  // With false, the marker is removed and nothing is recorded, so letters ends as "STKM".
  EXPECT_EQ(MarkAccelerator("S&tartseite", false, letters, pages, 0), "Startseite");
  EXPECT_EQ(letters, "STKM");
  // The lookup ignores case. The reserved S has a space as its page and returns -1, the same as an
  // unknown letter.
  EXPECT_EQ(HotKeyPage('k', letters, pages), 2);
  EXPECT_EQ(HotKeyPage('m', letters, pages), 7);
  EXPECT_EQ(HotKeyPage('s', letters, pages), -1);
  EXPECT_EQ(HotKeyPage('q', letters, pages), -1);
}

TEST(NewsTicker, FileBytes) {
  // The colour 0x4BB3F3 is written as #F3B34B, with its bytes in reverse order.
  EXPECT_EQ(NewsTickerHtml(0x4BB3F3, "https://t.invalid/n.js"),
            "<html>\n"
            "\t<body bgcolor=\"#F3B34B\" marginwidth=0 marginheight=0 leftmargin=0 rightmargin=0 topmargin=0 "
            "bottommargin=0>\n"
            "\t\t<div align=\"center\">\n"
            "\t\t\t<script language=\"JavaScript\" src=\"https://t.invalid/n.js\"></script>\n"
            "\t\t</div>\n"
            "\t</body>\n"
            "</html>");
}

TEST(NewsTicker, TheScriptAddressIsEscaped) {
  // The address is written into the src attribute with &, ", <, > and ' replaced by entities. Text
  // in it cannot end the attribute, and no bare script tag appears in the page.
  const std::string html = NewsTickerHtml(0, "x.js?a=1&b=2\"></script><script>alert('x')</script><!--");
  EXPECT_NE(html.find("src=\"x.js?a=1&amp;b=2&quot;&gt;&lt;/script&gt;&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"
                      "&lt;!--\"></script>"),
            std::string::npos);
  EXPECT_EQ(html.find("<script>"), std::string::npos);
}

}  // namespace
