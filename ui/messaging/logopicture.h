#pragma once
// The logo editor's picture without widgets: a text of 84 x 48 cells ('1' set, '0' clear) of which
// the top-left width x height part is the picture, and a rectangular selection whose content can
// be lifted off the picture, moved, inverted, mirrored, flipped and dropped back.
#include <string>

constexpr int LogoTextColumns = 84;
constexpr int LogoTextRows = 48;

// The editor's logo types: 0 operator logo 72x14, 1 big operator logo 78x21, 2 group graphic
// 72x14, 3 picture message 72x28; any other value 84x48.
constexpr int LogoTypeOperator = 0;
constexpr int LogoTypeOperatorBig = 1;
constexpr int LogoTypeGroupGraphic = 2;
constexpr int LogoTypePictureMessage = 3;
constexpr int LogoTypeLarge = 4;
void LogoTypeSize(int type, int& width, int& height);
// The type a picture of that size opens as (72x14 always the operator logo); -1 for other sizes.
int LogoTypeOfSize(int width, int height);

struct TCellRect {
  int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  int Width() const { return X2 - X1 + 1; }
  int Height() const { return Y2 - Y1 + 1; }
  bool Contains(int x, int y) const { return x >= X1 && x <= X2 && y >= Y1 && y <= Y2; }
  bool operator==(const TCellRect&) const = default;
};

class TLogoPicture {
public:
  TLogoPicture();

  int Width() const { return width_; }
  int Height() const { return height_; }
  // The whole 84 x 48 text.
  const std::string& Text() const { return text_; }
  // A text of 84 x 48 cells (a shorter one is filled with clear cells); the selection goes.
  void SetText(const std::string& text);
  // The picture part's rows joined, width x height characters.
  std::string Rows() const;

  // Changing the size drops the selection; the cells stay.
  void SetSize(int width, int height);
  bool Pixel(int x, int y) const;
  // Cells outside the picture are left alone.
  void SetPixel(int x, int y, bool set);
  // All cells clear, no selection.
  void Clear();

  // ---- Selection -------------------------------------------------------------------------------
  // Spanned: a rectangle is marked (while the mouse spans it). Active: its content is lifted off
  // the picture into the floating content, which moves with it.
  bool Spanned() const { return spanned_; }
  bool Active() const { return active_; }
  const TCellRect& Selection() const { return selection_; }
  const std::string& Floating() const { return floating_; }
  // What a cell shows: the floating content inside an active selection, else the picture.
  bool Shown(int x, int y) const;
  bool Selected(int x, int y) const { return (spanned_ || active_) && selection_.Contains(x, y); }

  // Marks the rectangle between two cells (any corners); true when it changed.
  bool Span(int x1, int y1, int x2, int y2);
  // The marked cells go into the floating content and are cleared in the picture.
  void Lift();
  void SelectAll();
  // Shifts the active selection; it may stand partly outside the picture.
  void Move(int dx, int dy);
  // The floating content goes back into the picture at the selection (cells outside the picture
  // are lost); nothing is selected any more.
  void Drop();

  // On the floating content when a selection is active, else on the picture.
  void Invert();
  void Mirror();  // each row reversed
  void Flip();    // rows exchanged top to bottom
  // The floating content becomes all clear; false (nothing done) without an active selection.
  bool DeleteSelected();

private:
  char& At(int x, int y) { return text_[static_cast<std::size_t>(y * LogoTextColumns + x)]; }
  char At(int x, int y) const { return text_[static_cast<std::size_t>(y * LogoTextColumns + x)]; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  // Works on a block of cells: the floating content or the picture part.
  template <typename Visit>
  void ForEachBlock(Visit visit);

  std::string text_;
  int width_ = 72, height_ = 14;
  bool spanned_ = false, active_ = false;
  TCellRect selection_;
  std::string floating_;
};
