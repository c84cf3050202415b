#pragma once
// The push button of every form and page: drawn from three horizontal picture pieces (left
// edge, stretched middle, right edge) for each of three looks (Default, Hover, Selected), with
// an optional glyph whose bottom-left pixel is its transparent colour, a caption, an embossed
// look when disabled and a focus rectangle. The pictures are not owned: the button points to the
// images of the button-picture holder (FormImages2) and reads them again on UpdatePointers.
#include <QImage>
#include <QRect>
#include <QWidget>
#include <array>
#include <functional>
#include <string>

enum TGlyphLayout : unsigned char {
  blGlyphLeft = 0,
  blGlyphRight = 1,
  blNoGlyphCaptionLeft = 2,
  blNoGlyphCaptionCenter = 3,
};

// Looks and pieces index the nine pointers: look * 3 + piece.
enum TGlimLook { glDefault = 0, glHover = 1, glSelected = 2 };
enum TGlimPiece { gpLeft = 0, gpMiddle = 1, gpRight = 2 };

// Where caption and glyph go in a button of width w and height h (divisions toward zero).
struct TGlimCaptionPlace {
  int CaptionLeft = 0, CaptionTop = 0, GlyphLeft = 0, GlyphTop = 0;
};
TGlimCaptionPlace PlaceGlimCaption(TGlyphLayout layout, int w, int h, int captionWidth, int glyphWidth,
                                   int glyphHeight, int spacing, int captionX, int fontPixelHeight);

// The three piece rectangles of one look; a missing piece has width 0.
std::array<QRect, 3> GlimPieceRects(int w, int h, int leftWidth, int rightWidth);

class TGlimButton2 : public QWidget {
  Q_OBJECT
public:
  explicit TGlimButton2(QWidget* parent = nullptr);

  // The nine pictures (look * 3 + piece); nullptr or an empty picture: none.
  void SetImagePointer(int look, int piece, const QImage* image);
  const QImage* ImagePointer(int look, int piece) const { return pointers_[look * 3 + piece]; }
  // Reads the pictures again after their contents changed.
  void UpdatePointers();

  void SetGlyph(const QImage& glyph);
  const QImage& Glyph() const { return glyph_; }
  void SetLayout(int layout);
  TGlyphLayout Layout() const { return layout_; }
  void SetCaption(const std::string& caption);
  const std::string& Caption() const { return caption_; }
  void SetCaptionX(int x);
  int CaptionX() const { return captionX_; }
  void SetSpacing(int spacing);
  int Spacing() const { return spacing_; }
  void SetFocusSpacingTopLeft(int value) { focusTopLeft_ = value; }
  void SetFocusSpacingBottomRight(int value) { focusBottomRight_ = value; }
  int FocusSpacingTopLeft() const { return focusTopLeft_; }
  int FocusSpacingBottomRight() const { return focusBottomRight_; }
  // Colour numbers (red in the low byte).
  void SetDisabledColorBright(std::uint32_t color);
  void SetDisabledColorDark(std::uint32_t color);
  std::uint32_t DisabledColorBright() const { return disabledBright_; }
  std::uint32_t DisabledColorDark() const { return disabledDark_; }
  // The button's own enabled flag: disabled it ignores mouse and keys and drops out of the tab
  // order until enabled again.
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }
  void SetTabStop(bool tabStop);
  bool TabStop() const { return focusPolicy() != Qt::NoFocus; }
  void SetCaptionColor(std::uint32_t color);

  std::function<void(TGlimButton2* sender)> OnGlimClick;

  // 1 normal, 2 hover, 3 pressed.
  int State() const { return state_; }
  bool Focused() const { return focused_; }
  const TGlimCaptionPlace& Place() const { return place_; }
  const QRect& PieceRect(int look, int piece) const { return rects_[look * 3 + piece]; }
  // Counts paints (tests check what repaints).
  int PaintCount() const { return paintCount_; }
  // The look the next paint uses, and whether it draws the dashed outline instead of pictures.
  TGlimLook PaintLook() const;

  QSize sizeHint() const override { return {121, 25}; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void CacheImage(int index);
  void LayoutRects();
  void AlignCaption();
  void Repaint();
  void Click();
  int CaptionWidth() const;

  std::array<const QImage*, 9> pointers_{};
  std::array<const QImage*, 9> cached_{};
  std::array<QRect, 9> rects_{};
  QImage glyph_;
  TGlyphLayout layout_ = blGlyphLeft;
  int captionX_ = 0;
  std::string caption_;
  int spacing_ = 4;
  int focusTopLeft_ = 2;
  int focusBottomRight_ = 2;
  bool enabled_ = true;
  std::uint32_t disabledBright_ = 0xFFFFFF;
  std::uint32_t disabledDark_ = 0x808080;
  TGlimCaptionPlace place_;
  int state_ = 1;
  bool focused_ = false;
  bool mouseInside_ = false;
  bool tabStopWhileDisabled_ = true;
  int paintCount_ = 0;
};
