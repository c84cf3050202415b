#pragma once
// The small controls the skin paints into: an image that shows a picture (stretched or at its
// size), a shape with a brush and a pen that may each be clear, and colour setters for panels
// and labels. Colours are colour numbers (red in the low byte).
#include <QImage>
#include <QLabel>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "platform/label.h"

class TImage : public QWidget {
public:
  explicit TImage(QWidget* parent = nullptr) : QWidget(parent) {}
  QImage Picture;  // empty: nothing drawn
  bool Stretch = false;
  void SetPicture(const QImage& picture);
  void ClearPicture();

protected:
  void paintEvent(QPaintEvent* event) override;
};

class TShape : public QWidget {
public:
  explicit TShape(QWidget* parent = nullptr) : QWidget(parent) {}
  std::uint32_t BrushColor = 0xFFFFFF;
  bool BrushSolid = true;
  std::uint32_t PenColor = 0;
  bool PenSolid = true;
  void SetBrush(std::uint32_t color, bool solid);
  void SetPen(std::uint32_t color, bool solid);

protected:
  void paintEvent(QPaintEvent* event) override;
};

// A link label or a help image: a label that reports a left click. Help images and help links
// carry in Tag the message id their click shows.
class TClickLabel : public TLabel {
public:
  explicit TClickLabel(const QString& text, QWidget* parent = nullptr);
  int Tag = 0;
  std::function<void(TClickLabel*)> OnClick;

protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// A new image control at its place.
TImage* CreateImage(QWidget* parent, int left, int top, int width, int height);

// A panel's fill.
void SetPanelColor(QWidget* panel, std::uint32_t color);
std::uint32_t PanelColor(const QWidget* panel);
// A label's (or any control's) text colour.
void SetFontColor(QWidget* control, std::uint32_t color);
std::uint32_t FontColor(const QWidget* control);
void SetFontBold(QWidget* control, bool bold);
