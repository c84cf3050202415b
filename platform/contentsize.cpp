/*
 * Computes the size a window's content needs and fixes the window at it. A window with a layout is
 * measured from the layout alone; otherwise the bounding box of its visible direct children is
 * used, with the left and top offsets added again on the far sides.
 */
#include "platform/contentsize.h"

#include <QLayout>
#include <QWidget>
#include <algorithm>
#include <climits>

QSize ContentSize(const QWidget& window, int minWidth) {
  if (QLayout* layout = window.layout()) {
    // Only the layout counts: its widgets still stand where the window's last size put them.
    const QSize least = layout->totalMinimumSize();
    const int width = std::max({layout->totalSizeHint().width(), least.width(), minWidth});
    // The height is asked at the width already chosen, so wrapping text gets the rows it needs at
    // that width.
    const int height =
        layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
    return {width, std::max(height, least.height())};
  }
  int left = INT_MAX, top = INT_MAX, right = 0, bottom = 0;
  for (const QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isWindow() || !child->isVisibleTo(&window)) continue;
    const QRect r = child->geometry();
    left = std::min(left, r.x());
    top = std::min(top, r.y());
    right = std::max(right, r.x() + r.width());
    bottom = std::max(bottom, r.y() + r.height());
  }
  // No visible child leaves left at INT_MAX, so the window keeps its current height.
  if (left == INT_MAX) return {std::max(window.width(), minWidth), window.height()};  // nothing placed yet
  return {std::max(right + std::max(left, 0), minWidth), bottom + std::max(top, 0)};
}

void FitToContent(QWidget& window, int minWidth) { window.setFixedSize(ContentSize(window, minWidth)); }
