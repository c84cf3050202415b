#include "ui/messaging/phonepicture.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/main/kvnokialogo.h"

QImage EditorPhonePicture() {
  QImage picture(PhonePictureWidth, PhonePictureHeight, QImage::Format_RGB32);
  picture.fill(QColor(0xF0, 0xF0, 0xF0));
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  // The case, whole: its rounded bottom lies inside the picture.
  QPainterPath body;
  body.addRoundedRect(QRectF(6.5, 2.5, 121, 86), 18, 18);
  p.setPen(QPen(QColor(0x30, 0x34, 0x3A), 1.5));
  p.setBrush(QColor(0x4A, 0x52, 0x5E));
  p.drawPath(body);
  // Ear piece.
  p.setBrush(QColor(0x22, 0x25, 0x2A));
  p.drawRoundedRect(QRectF(52, 8, 30, 4), 2, 2);
  // Bezel around the display.
  p.setBrush(QColor(0x2A, 0x2E, 0x33));
  p.drawRoundedRect(QRectF(19, 15, 96, 58), 5, 5);
  // The display, flat so the preview's pixels sit on one colour.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgb(TKvNokiaLogo::DisplayColor));
  p.drawRect(23, 18, 89, 52);
  // Two soft keys below the display.
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(0x8A, 0x92, 0x9C));
  p.drawRoundedRect(QRectF(26, 77, 26, 6), 3, 3);
  p.drawRoundedRect(QRectF(82, 77, 26, 6), 3, 3);
  return picture;
}
