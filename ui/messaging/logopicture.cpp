/*
 * Keeps the logo picture as a fixed 84 x 48 grid of '1' and '0' characters in text_, where cell
 * (x, y) sits at y * 84 + x and only the top-left width x height part counts. A selection has two
 * states: Span marks a rectangle, then Lift copies its cells row by row into floating_ and clears
 * them in the picture. Move then shifts the rectangle, and Drop writes floating_ back. Invert,
 * Mirror and Flip reach either floating_ or the picture through ForEachBlock.
 */
#include "ui/messaging/logopicture.h"

#include <algorithm>

namespace {

// 84 * 48 = 4032, the length text_ is always kept at.
constexpr std::size_t TextSize = static_cast<std::size_t>(LogoTextColumns) * LogoTextRows;

// A block of cells as rows of stride characters, edited in place.
struct TBlock {
  int Width, Height;
  // Maps block coordinates to a character through Owner, so the same transforms edit either
  // floating_ or text_.
  char* (*Cell)(void* owner, int x, int y);
  void* Owner;
  char& operator()(int x, int y) const { return *Cell(Owner, x, y); }
};

void InvertBlock(const TBlock& b) {
  for (int y = 0; y < b.Height; ++y)
    for (int x = 0; x < b.Width; ++x) b(x, y) = b(x, y) == '1' ? '0' : '1';
}

void MirrorBlock(const TBlock& b) {
  // Width / 2 swaps per row: with width 5, columns 0 and 4 swap, then 1 and 3, and column 2 stays.
  for (int y = 0; y < b.Height; ++y)
    for (int x = 0; x < b.Width / 2; ++x) std::swap(b(x, y), b(b.Width - 1 - x, y));
}

void FlipBlock(const TBlock& b) {
  // With an odd height the middle row is never touched.
  for (int y = 0; y < b.Height / 2; ++y)
    for (int x = 0; x < b.Width; ++x) std::swap(b(x, y), b(x, b.Height - 1 - y));
}

}  // namespace

// Type 2 shares the operator logo's 72 x 14, and any unknown type gets 84 x 48, the same as
// LogoTypeLarge.
void LogoTypeSize(int type, int& width, int& height) {
  switch (type) {
    case LogoTypeOperator:
    case LogoTypeGroupGraphic:
      width = 72, height = 14;
      break;
    case LogoTypeOperatorBig:
      width = 78, height = 21;
      break;
    case LogoTypePictureMessage:
      width = 72, height = 28;
      break;
    default:
      width = 84, height = 48;
  }
}

int LogoTypeOfSize(int width, int height) {
  if (width == 72 && height == 14) return LogoTypeOperator;
  if (width == 78 && height == 21) return LogoTypeOperatorBig;
  if (width == 72 && height == 28) return LogoTypePictureMessage;
  if (width == 84 && height == 48) return LogoTypeLarge;
  return -1;
}

TLogoPicture::TLogoPicture() : text_(TextSize, '0') {}

void TLogoPicture::SetText(const std::string& text) {
  // A longer text is cut to 4032 characters and a shorter one padded with '0', so At never reads
  // past the end.
  text_ = text.substr(0, TextSize);
  text_.resize(TextSize, '0');
  spanned_ = active_ = false;
  floating_.clear();
}

std::string TLogoPicture::Rows() const {
  std::string rows;
  // Row y starts at y * 84 and adds width_ characters, so a 72 x 14 picture gives 1008 characters.
  for (int y = 0; y < height_; ++y) rows.append(text_, static_cast<std::size_t>(y * LogoTextColumns), width_);
  return rows;
}

void TLogoPicture::SetSize(int width, int height) {
  // Drop runs with the old bounds, so floating cells are written back before the size changes;
  // clamping keeps width within 1..84 and height within 1..48.
  Drop();
  width_ = std::clamp(width, 1, LogoTextColumns);
  height_ = std::clamp(height, 1, LogoTextRows);
}

bool TLogoPicture::Pixel(int x, int y) const { return Inside(x, y) && At(x, y) == '1'; }

void TLogoPicture::SetPixel(int x, int y, bool set) {
  if (Inside(x, y)) At(x, y) = set ? '1' : '0';
}

void TLogoPicture::Clear() {
  text_.assign(TextSize, '0');
  spanned_ = active_ = false;
  floating_.clear();
}

bool TLogoPicture::Shown(int x, int y) const {
  // With X1 = 10, Y1 = 2 and width 5, cell (12, 3) reads floating_[1 * 5 + 2] = floating_[7].
  if (active_ && selection_.Contains(x, y))
    return floating_[static_cast<std::size_t>((y - selection_.Y1) * selection_.Width() + x - selection_.X1)] == '1';
  return Pixel(x, y);
}

bool TLogoPicture::Span(int x1, int y1, int x2, int y2) {
  const TCellRect rect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  // Spanning the same normalized rectangle again returns false.
  const bool changed = !spanned_ || !(rect == selection_);
  selection_ = rect;
  spanned_ = true;
  return changed;
}

void TLogoPicture::Lift() {
  if (!spanned_) return;
  floating_.clear();
  // Row by row, the order Shown and Drop index by; cells outside the picture lift as '0' and stay
  // untouched.
  for (int y = selection_.Y1; y <= selection_.Y2; ++y)
    for (int x = selection_.X1; x <= selection_.X2; ++x) {
      floating_.push_back(Pixel(x, y) ? '1' : '0');
      SetPixel(x, y, false);
    }
  spanned_ = false;
  active_ = true;
}

void TLogoPicture::SelectAll() {
  // Drop first, so an earlier floating content is written back rather than discarded.
  Drop();
  Span(0, 0, width_ - 1, height_ - 1);
  Lift();
}

void TLogoPicture::Move(int dx, int dy) {
  if (!active_) return;
  // Only the rectangle moves; its width stays, so floating_ keeps its stride.
  selection_.X1 += dx;
  selection_.X2 += dx;
  selection_.Y1 += dy;
  selection_.Y2 += dy;
}

void TLogoPicture::Drop() {
  if (active_) {
    const int stride = selection_.Width();
    for (int y = selection_.Y1; y <= selection_.Y2; ++y)
      for (int x = selection_.X1; x <= selection_.X2; ++x)
        SetPixel(x, y, floating_[static_cast<std::size_t>((y - selection_.Y1) * stride + x - selection_.X1)] == '1');
  }
  spanned_ = active_ = false;
  floating_.clear();
}

template <typename Visit>
void TLogoPicture::ForEachBlock(Visit visit) {
  if (active_) {
    visit(TBlock{selection_.Width(), selection_.Height(),
                 [](void* owner, int x, int y) -> char* {
                   auto* self = static_cast<TLogoPicture*>(owner);
                   return &self->floating_[static_cast<std::size_t>(y * self->selection_.Width() + x)];
                 },
                 this});
  } else {
    visit(TBlock{width_, height_,
                 [](void* owner, int x, int y) -> char* { return &static_cast<TLogoPicture*>(owner)->At(x, y); }, this});
  }
}

void TLogoPicture::Invert() { ForEachBlock(InvertBlock); }
void TLogoPicture::Mirror() { ForEachBlock(MirrorBlock); }
void TLogoPicture::Flip() { ForEachBlock(FlipBlock); }

bool TLogoPicture::DeleteSelected() {
  if (!active_) return false;
  // The selection stays active, so the next Drop writes clear cells over that area.
  std::fill(floating_.begin(), floating_.end(), '0');
  return true;
}
