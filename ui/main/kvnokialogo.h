#pragma once
// A one-bit logo picture at twice its size on a light green display background, like the screen
// of a mobile telephone; clear (white) pixels let the green show through.
#include <QImage>
#include <QWidget>

// The picture with its white pixels transparent.
QImage WithClearPixelsTransparent(const QImage& picture);

class TKvNokiaLogo : public QWidget {
public:
  explicit TKvNokiaLogo(QWidget* parent = nullptr);

  // The shown picture (its white pixels transparent).
  const QImage& Bitmap() const { return bitmap_; }
  // Copies the picture, sizes the control by the size rule, repaints.
  void SetBitmap(const QImage& bitmap);
  // With a picture w x h: 2w x 2h; without one: 144 x 28 (an empty operator logo at zoom 2).
  void SetSize();
  // After the caller changed the picture in place (through SetBitmap's copy): size rule, repaint.
  void RefreshBitmap();
  // Drops the picture and repaints; the size stays until the next size rule.
  void Clear();

  static constexpr unsigned DisplayColor = 0x78BE6E;  // as red, green, blue: a light green

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QImage bitmap_;
};
