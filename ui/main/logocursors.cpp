#include "ui/main/logocursors.h"

#include <QPainter>
#include <functional>
#include <QPixmap>

#include "platform/screencursors.h"

namespace {

constexpr int Size = 32;

// Black strokes with a white rim, so the pointer shows on the black and the clear cells alike.
void Stroke(QPainter& p, const std::function<void(QPainter&)>& draw) {
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  draw(p);
  p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  draw(p);
}

QCursor Make(const std::function<void(QPainter&)>& draw, int hotX, int hotY) {
  QPixmap picture(Size, Size);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  Stroke(p, draw);
  p.end();
  return QCursor(picture, hotX, hotY);
}

}  // namespace

void LoadLogoCursors() {
  // Select: a cross hair with a dashed square.
  SetScreenCursor(crLogoSelect, Make([](QPainter& p) {
    p.drawLine(8, 1, 8, 15);
    p.drawLine(1, 8, 15, 8);
    p.drawRect(14, 14, 14, 14);
  }, 8, 8));
  // Move over the selection: four arrows.
  SetScreenCursor(crLogoMove, Make([](QPainter& p) {
    p.drawLine(16, 3, 16, 29);
    p.drawLine(3, 16, 29, 16);
    p.drawPolyline(QPolygon({QPoint(12, 7), QPoint(16, 3), QPoint(20, 7)}));
    p.drawPolyline(QPolygon({QPoint(12, 25), QPoint(16, 29), QPoint(20, 25)}));
    p.drawPolyline(QPolygon({QPoint(7, 12), QPoint(3, 16), QPoint(7, 20)}));
    p.drawPolyline(QPolygon({QPoint(25, 12), QPoint(29, 16), QPoint(25, 20)}));
  }, 16, 16));
  // Draw: a pencil whose tip is the hot spot.
  SetScreenCursor(crLogoDraw, Make([](QPainter& p) {
    p.drawPolygon(QPolygon({QPoint(2, 29), QPoint(5, 20), QPoint(24, 1), QPoint(30, 7), QPoint(11, 26)}));
    p.drawLine(5, 20, 11, 26);
  }, 2, 29));
  // Erase: a rubber.
  SetScreenCursor(crLogoErase, Make([](QPainter& p) {
    p.drawPolygon(QPolygon({QPoint(2, 22), QPoint(18, 6), QPoint(28, 16), QPoint(12, 30), QPoint(8, 30)}));
    p.drawLine(10, 14, 20, 24);
  }, 4, 26));
}
