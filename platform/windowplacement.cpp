#include "platform/windowplacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

// The frame of a shown window of the program's, as the window manager drew it; before any is
// known, room for a title bar and a border.
QMargins FrameMargins(const QWidget& except) {
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == &except || !other->isVisible()) continue;
    const QRect outer = other->frameGeometry(), inner = other->geometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    if (frame.top() > 0 && frame.top() < 100 && frame.left() >= 0 && frame.left() < 50) return frame;
  }
  return QMargins(4, 30, 4, 4);
}

}  // namespace

QPoint CentredClientPosition(const QRect& area, const QRect& around, const QSize& client, const QMargins& frame) {
  const QSize outer = client.grownBy(frame);
  QPoint topLeft = around.center() - QPoint(outer.width() / 2, outer.height() / 2);
  topLeft.setX(std::max(std::min(topLeft.x(), area.right() + 1 - outer.width()), area.left()));
  topLeft.setY(std::max(std::min(topLeft.y(), area.bottom() + 1 - outer.height()), area.top()));
  return topLeft + QPoint(frame.left(), frame.top());
}

void PlaceCentred(QWidget& window) {
  const QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
  QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QRect around = owner && owner->isVisible() ? owner->frameGeometry() : area;
  const QMargins frame = FrameMargins(window);
  const QPoint client = CentredClientPosition(area, around, window.size(), frame);
  // Before the window exists, a move places its client area; after, its frame.
  window.move(window.testAttribute(Qt::WA_WState_Created) ? client - QPoint(frame.left(), frame.top()) : client);
}
