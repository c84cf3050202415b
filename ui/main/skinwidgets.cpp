/*
 * Painting and palette helpers for the skin's controls. TImage and TShape keep their state in
 * public fields and repaint after each setter; their paint routines only read those fields. Colour
 * numbers become QColor through SkinColor and come back through ColorNumber. For numbers up to
 * 0xFFFFFF, a value set with SetPanelColor reads back unchanged from PanelColor.
 */
#include "ui/main/skinwidgets.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/application.h"
#include "ui/main/skincolor.h"

namespace {
// Inverse of SkinColor, with red in the low byte; alpha is dropped.
std::uint32_t ColorNumber(const QColor& c) {
  return std::uint32_t(c.red()) | std::uint32_t(c.green()) << 8 | std::uint32_t(c.blue()) << 16;
}
}  // namespace

void TImage::SetPicture(const QImage& picture) {
  Picture = picture;
  update();
}

void TImage::ClearPicture() {
  Picture = QImage();
  update();
}

void TImage::paintEvent(QPaintEvent*) {
  if (Picture.isNull()) return;
  QPainter painter(this);
  // With Stretch the picture is scaled to the whole control; otherwise it is drawn at its own size
  // from the top-left corner and clipped.
  if (Stretch) painter.drawImage(rect(), Picture);
  else painter.drawImage(0, 0, Picture);
}

void TShape::SetBrush(std::uint32_t color, bool solid) {
  BrushColor = color;
  BrushSolid = solid;
  update();
}

void TShape::SetPen(std::uint32_t color, bool solid) {
  PenColor = color;
  PenSolid = solid;
  update();
}

void TShape::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // A clear brush fills nothing, so whatever lies behind shows through. The pen's rectangle is one
  // pixel smaller so that its right and bottom edges stay inside the widget.
  if (BrushSolid) painter.fillRect(rect(), SkinColor(BrushColor));
  if (PenSolid) {
    painter.setPen(SkinColor(PenColor));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

TImage* CreateImage(QWidget* parent, int left, int top, int width, int height) {
  auto* image = new TImage(parent);
  image->setGeometry(left, top, width, height);
  return image;
}

void SetPanelColor(QWidget* panel, std::uint32_t color) {
  if (!panel) return;
  QPalette p = panel->palette();
  p.setColor(QPalette::Window, SkinColor(color));
  panel->setPalette(p);
  // Without autoFillBackground a child widget does not paint its Window colour.
  panel->setAutoFillBackground(true);
}

std::uint32_t PanelColor(const QWidget* panel) { return ColorNumber(panel->palette().color(QPalette::Window)); }

void SetFontColor(QWidget* control, std::uint32_t color) {
  if (!control) return;
  // Enabled controls only: a disabled one keeps the style's grey text, so that it looks disabled.
  QPalette p = control->palette();
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
      p.setColor(group, role, SkinColor(color));
  control->setPalette(p);
}

std::uint32_t FontColor(const QWidget* control) {
  return ColorNumber(control->palette().color(QPalette::WindowText));
}

void SetFontBold(QWidget* control, bool bold) {
  if (!control) return;
  QFont f = control->font();
  f.setBold(bold);
  control->setFont(f);
}

TClickLabel::TClickLabel(const QString& text, QWidget* parent) : TLabel(text, parent) {
  setCursor(Qt::PointingHandCursor);
}

void TClickLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // Only a left release inside the label counts, so pressing and then dragging off cancels the
  // click. The handler runs through SafeDispatch.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick) SafeDispatch([this] { OnClick(this); });
}
