// Where the mail notifier stands in every mode, with the two fall-backs and the pull into the
// work area, on a desktop whose work area leaves a 24-pixel panel at the top.
#include "ui/account/notifierplacement.h"

#include <gtest/gtest.h>

namespace {

using M = TNotifierMode;
const QRect kArea(0, 24, 1280, 976);  // right edge 1280, bottom edge 1000
const QRect kHidden;

// One row holds the mode asked for, the main window's rectangle and visibility, the notifier's
// size and the stored free position, then the mode expected to be used and the expected top-left
// point.
struct PlacementCase {
  const char* what;
  M mode;
  QRect main;
  bool mainVisible;
  QSize size;
  QPoint free;
  M used;
  QPoint expected;
};

// At 120x40 the lower right corner is 1280-120=1160, 1000-40=960. FormTop puts the right edge on
// the main window's right edge just above it (100+640-120=620, 300-40=260). FormLeft bottom-aligns
// it to the left (300-120=180, 300+460-40=720). A main window covering the corner switches to
// FormTop, a hidden one sends both window modes to RightBottom, and points outside the area are
// pulled in, e.g. y -16 to 24.
const PlacementCase kCases[] = {
    {"lower right corner", M::RightBottom, {100, 100, 640, 460}, true, {120, 40}, {}, M::RightBottom, {1160, 960}},
    {"lower right, main window hidden", M::RightBottom, kHidden, false, {120, 40}, {}, M::RightBottom, {1160, 960}},
    {"main window in the corner: above it", M::RightBottom, {640, 540, 640, 460}, true, {120, 40}, {}, M::FormTop,
     {1160, 500}},
    {"main window at the right edge only", M::RightBottom, {640, 100, 640, 460}, true, {120, 40}, {}, M::RightBottom,
     {1160, 960}},
    {"maximised main window: above it, inside the area", M::RightBottom, kArea, true, {120, 40}, {}, M::FormTop,
     {1160, 24}},
    {"upper right corner, below the panel", M::RightTop, kHidden, false, {120, 40}, {}, M::RightTop, {1160, 24}},
    {"lower left corner", M::LeftBottom, kHidden, false, {120, 40}, {}, M::LeftBottom, {0, 960}},
    {"upper left corner, below the panel", M::LeftTop, kHidden, false, {120, 40}, {}, M::LeftTop, {0, 24}},
    {"above the main window", M::FormTop, {100, 300, 640, 460}, true, {120, 40}, {}, M::FormTop, {620, 260}},
    {"above a hidden main window: lower right", M::FormTop, {100, 300, 640, 460}, false, {120, 40}, {},
     M::RightBottom, {1160, 960}},
    {"left of the main window", M::FormLeft, {300, 300, 640, 460}, true, {120, 40}, {}, M::FormLeft, {180, 720}},
    {"left of a hidden main window: lower right", M::FormLeft, {300, 300, 640, 460}, false, {120, 40}, {},
     M::RightBottom, {1160, 960}},
    {"left of a main window at the screen's edge", M::FormLeft, {0, 300, 640, 460}, true, {120, 40}, {}, M::FormLeft,
     {0, 720}},
    {"free", M::Free, kHidden, false, {120, 40}, {300, 400}, M::Free, {300, 400}},
    {"free, from a larger screen", M::Free, kHidden, false, {120, 40}, {2500, 1500}, M::Free, {1160, 960}},
    {"free, off the top left", M::Free, kHidden, false, {120, 40}, {-50, -50}, M::Free, {0, 24}},
    {"wider than the area: its left edge in it", M::RightTop, kHidden, false, {2000, 40}, {}, M::RightTop, {0, 24}},
    {"no rows yet (one column)", M::RightBottom, kHidden, false, {1, 5}, {}, M::RightBottom, {1279, 995}},
};

// Each case builds a fresh placement, so no field carries over from the case before.
TEST(NotifierPlacementTest, EveryModeWithItsFallBacksStaysInTheWorkArea) {
  for (const PlacementCase& c : kCases) {
    TNotifierPlacement p;
    p.Mode = c.mode;
    p.WorkArea = kArea;
    p.MainWindow = c.main;
    p.MainWindowVisible = c.mainVisible;
    p.Size = c.size;
    p.FreePosition = c.free;
    EXPECT_EQ(c.used, EffectiveNotifierMode(p)) << c.what;
    EXPECT_EQ(c.expected, NotifierPosition(p)) << c.what;
  }
}

// A notification area without a strut: its icon lies inside the work area, and the notifier
// keeps off it, away from the edge the icon sits at.
TEST(NotifierPlacementTest, TheNotifierKeepsOffTheTrayIcon) {
  // The work area is the whole screen, so only the tray icon's rectangle moves the notifier from
  // the corners; RightTop alone lands at 1280-229=1051, 0.
  const QRect screen(0, 0, 1280, 1024);
  struct TrayCase {
    const char* what;
    M mode;
    QRect tray;
    QPoint free;
    QPoint expected;
  } cases[] = {
      {"icon unknown: the corner", M::RightTop, {}, {}, {1051, 0}},
      {"icon in the upper right corner: below it", M::RightTop, {1256, 0, 24, 24}, {}, {1051, 24}},
      {"icon elsewhere on the top edge: the corner", M::RightTop, {600, 0, 24, 24}, {}, {1051, 0}},
      {"icon in the upper left corner: below it", M::LeftTop, {0, 0, 24, 24}, {}, {0, 24}},
      {"icon in the lower right corner: above it", M::RightBottom, {1256, 1000, 24, 24}, {}, {1051, 980}},
      {"icon on a panel at the right edge: left of it", M::Free, {1256, 500, 24, 24}, {1200, 505}, {1027, 505}},
      {"dragged onto an icon at the top: below it", M::Free, {600, 0, 24, 24}, {550, 2}, {550, 24}},
  };
  // Besides the exact point, each case requires the notifier to lie wholly on the screen and not
  // overlap the icon. The free x of 1200 is pulled back to 1051, still on the icon at 1256, so it
  // moves left to 1256-229=1027.
  for (const TrayCase& c : cases) {
    TNotifierPlacement p;
    p.Mode = c.mode;
    p.WorkArea = screen;
    p.Size = {229, 20};  // "Kaputt: Verbindung abgelehnt 0 / 0"
    p.FreePosition = c.free;
    p.TrayIcon = c.tray;
    const QPoint at = NotifierPosition(p);
    EXPECT_EQ(c.expected, at) << c.what;
    EXPECT_TRUE(screen.contains(QRect(at, p.Size))) << c.what;
    EXPECT_FALSE(QRect(at, p.Size).intersects(c.tray)) << c.what;
  }
}

// Each mode's name reads back as the same mode, so storing the name and reading it back restores
// the setting.
TEST(NotifierPlacementTest, ModeNamesAreTheStoredOnes) {
  for (M mode : {M::RightBottom, M::RightTop, M::LeftBottom, M::LeftTop, M::FormTop, M::FormLeft, M::Free})
    EXPECT_EQ(mode, NotifierModeByName(NotifierModeName(mode)));
  EXPECT_STREQ("FormLeft", NotifierModeName(M::FormLeft));
  // An unknown or edited name is the default corner.
  EXPECT_EQ(M::RightTop, NotifierModeByName("NoWhere"));
  EXPECT_EQ(M::RightTop, NotifierModeByName(""));
}

}  // namespace
