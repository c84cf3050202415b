#pragma once
// Where the mail notifier window stands: at a corner of the desktop's work area, above or left
// of the main window, or where the user dragged it. A pure function of the mode, the work area,
// the main window and the notifier's own size, so that every mode can be checked with rectangles.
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
};

// The mode this placement really uses: "RightBottom" under a main window that leaves too little
// room at that corner goes above it ("FormTop"); the two modes beside a hidden main window go to
// the lower right corner.
TNotifierMode EffectiveNotifierMode(const TNotifierPlacement& placement);

// The notifier's top-left corner. Whatever the mode gives is moved into the work area (a free
// position from a larger screen, a place beside a main window at the screen's edge), so that the
// window stays within reach; a window larger than the area keeps its top-left corner in it.
QPoint NotifierPosition(const TNotifierPlacement& placement);
