/*
 * Places the notifier window on the desktop. Mode names map to the enum for the settings, with
 * RightTop for anything unknown. NotifierPosition first lets EffectiveNotifierMode replace a mode
 * that cannot work with the main window, then takes that mode's corner, clamps the window into the
 * work area, and, when it covers the tray icon, moves it off the icon and clamps again.
 */
#include "ui/account/notifierplacement.h"

#include <algorithm>

namespace {

struct TModeName {
  TNotifierMode mode;
  const char* name;
};
// Each mode has one name, so NotifierModeName and NotifierModeByName reverse each other.
constexpr TModeName kModeNames[] = {
    {TNotifierMode::RightBottom, "RightBottom"}, {TNotifierMode::RightTop, "RightTop"},
    {TNotifierMode::LeftBottom, "LeftBottom"},   {TNotifierMode::LeftTop, "LeftTop"},
    {TNotifierMode::FormTop, "FormTop"},         {TNotifierMode::FormLeft, "FormLeft"},
    {TNotifierMode::Free, "Free"},
};

// Right and bottom as the desktop counts them: the first column and row past the rectangle.
int RightOf(const QRect& r) { return r.x() + r.width(); }
int BottomOf(const QRect& r) { return r.y() + r.height(); }

// Keeps the window inside [low, low + extent - size]; when size exceeds extent the max wins and it
// starts at low. With low 0, extent 1920 and size 300, 1700 becomes 1620.
int Clamp(int value, int low, int extent, int size) {
  return std::max(low, std::min(value, low + extent - size));
}

QPoint IntoArea(QPoint at, const QRect& area, QSize size) {
  return {Clamp(at.x(), area.x(), area.width(), size.width()), Clamp(at.y(), area.y(), area.height(), size.height())};
}

// The place moved off the icon, away from the work area's edge nearest to it.
QPoint OffTrayIcon(QPoint at, QSize size, const QRect& icon, const QRect& area) {
  const int above = icon.y() - area.y(), below = BottomOf(area) - BottomOf(icon);
  const int left = icon.x() - area.x(), right = RightOf(area) - RightOf(icon);
  // The window moves along the axis whose edge is nearer the icon, vertical on a tie: above 1000,
  // below 10, left 1800 and right 100 put it right above the icon.
  if (std::min(above, below) <= std::min(left, right)) {
    at.setY(above <= below ? BottomOf(icon) : icon.y() - size.height());
  } else {
    at.setX(left <= right ? RightOf(icon) : icon.x() - size.width());
  }
  return at;
}

}  // namespace

TNotifierMode NotifierModeByName(const std::string& name) {
  for (const TModeName& m : kModeNames)
    if (name == m.name) return m.mode;
  return TNotifierMode::RightTop;
}

const char* NotifierModeName(TNotifierMode mode) {
  for (const TModeName& m : kModeNames)
    if (mode == m.mode) return m.name;
  return "RightTop";
}

TNotifierMode EffectiveNotifierMode(const TNotifierPlacement& p) {
  const int w = p.Size.width(), h = p.Size.height();
  switch (p.Mode) {
    case TNotifierMode::RightBottom:
      // Switches only when the visible main window leaves less than the notifier's width to its
      // right and less than its height below it.
      if (p.MainWindowVisible && RightOf(p.WorkArea) - RightOf(p.MainWindow) < w &&
          BottomOf(p.WorkArea) - BottomOf(p.MainWindow) < h)
        return TNotifierMode::FormTop;
      return p.Mode;
    case TNotifierMode::FormTop:
    case TNotifierMode::FormLeft:
      // Both modes tied to the main window fall back to the bottom-right corner while it is
      // hidden.
      return p.MainWindowVisible ? p.Mode : TNotifierMode::RightBottom;
    default:
      return p.Mode;
  }
}

QPoint NotifierPosition(const TNotifierPlacement& p) {
  const int w = p.Size.width(), h = p.Size.height();
  const int r = RightOf(p.WorkArea), b = BottomOf(p.WorkArea);
  const QRect& main = p.MainWindow;
  QPoint at;
  switch (EffectiveNotifierMode(p)) {
    case TNotifierMode::RightBottom: at = {r - w, b - h}; break;
    // The top and left modes use coordinate 0 rather than the work area's origin; IntoArea then
    // moves them inside it.
    case TNotifierMode::RightTop: at = {r - w, 0}; break;
    case TNotifierMode::LeftBottom: at = {0, b - h}; break;
    case TNotifierMode::LeftTop: at = {0, 0}; break;
    case TNotifierMode::FormTop: at = {RightOf(main) - w, main.y() - h}; break;
    case TNotifierMode::FormLeft: at = {main.x() - w, BottomOf(main) - h}; break;
    case TNotifierMode::Free: at = p.FreePosition; break;
  }
  at = IntoArea(at, p.WorkArea, p.Size);
  // The last clamp has the final say, so the work area wins over the icon where the two conflict.
  if (!p.TrayIcon.isEmpty() && QRect(at, p.Size).intersects(p.TrayIcon))
    at = IntoArea(OffTrayIcon(at, p.Size, p.TrayIcon, p.WorkArea), p.WorkArea, p.Size);
  return at;
}
