#pragma once
// Where the mail notifier window stands: at a corner of the desktop's work area, above or left
// of the main window, or where the user dragged it, and never over the program's icon in the
// notification area. A pure function of the mode, the work area, the main window, the icon and
// the notifier's own size, so that every mode can be checked with rectangles.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <string>

enum class TNotifierMode { RightBottom, RightTop, LeftBottom, LeftTop, FormTop, FormLeft, Free };

// The stored mode names are also the names of the position menu items. An unknown name is the
// default, "RightTop".
TNotifierMode NotifierModeByName(const std::string& name);
const char* NotifierModeName(TNotifierMode mode);

struct TNotifierPlacement {
  TNotifierMode Mode = TNotifierMode::RightTop;
  QRect WorkArea;
  QRect MainWindow;
  bool MainWindowVisible = false;
  QSize Size;            // the notifier's own
  QPoint FreePosition;  // the stored position of mode "Free"
  QRect TrayIcon;       // the icon in the notification area; empty where the desktop does not say
};

// The mode this placement really uses: "RightBottom" under a main window that leaves too little
// room at that corner goes above it ("FormTop"); the two modes beside a hidden main window go to
// the lower right corner.
TNotifierMode EffectiveNotifierMode(const TNotifierPlacement& placement);

// The notifier's top-left corner. Whatever the mode gives is moved into the work area (a free
// position from a larger screen, a place beside a main window at the screen's edge), so that the
// window stays within reach; a window larger than the area keeps its top-left corner in it. A
// place over the icon moves off it, away from the screen's edge the notification area lies at:
// below an icon at the top, above one at the bottom (the edges above and below first, as a
// notification area in a corner lies along them), beside one at the left or right.
QPoint NotifierPosition(const TNotifierPlacement& placement);
