/*
 * Shows a picture at twice its size on a light green fill, with opaque white pixels turned
 * transparent so the green shows through.
 */
#include "ui/main/kvnokialogo.h"

#include <QPainter>

TKvNokiaLogo::TKvNokiaLogo(QWidget* parent) : QWidget(parent) { resize(144, 28); }

QImage WithClearPixelsTransparent(const QImage& picture) {
  if (picture.isNull()) return picture;
  QImage result = picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < result.height(); ++y)
    for (int x = 0; x < result.width(); ++x)
      if (result.pixel(x, y) == qRgb(255, 255, 255)) result.setPixel(x, y, qRgba(0, 0, 0, 0));
  return result;
}

void TKvNokiaLogo::SetBitmap(const QImage& bitmap) {
  bitmap_ = WithClearPixelsTransparent(bitmap);
  // A null picture empties the display but keeps the current size.
  if (!bitmap.isNull()) SetSize();
  update();
}

void TKvNokiaLogo::SetSize() {
  if (bitmap_.width() > 0) resize(2 * bitmap_.width(), 2 * bitmap_.height());
  else resize(144, 28);
}

void TKvNokiaLogo::RefreshBitmap() {
  bitmap_ = WithClearPixelsTransparent(bitmap_);
  SetSize();
  update();
}

void TKvNokiaLogo::Clear() {
  bitmap_ = QImage();
  update();
}

void TKvNokiaLogo::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor::fromRgb(DisplayColor));
  // The picture is stretched to the whole control. After SetSize this is exactly 2x.
  if (bitmap_.width() > 0) p.drawImage(rect(), bitmap_);
}
