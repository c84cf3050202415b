/*
 * Draws a push button from nine borrowed pictures: three looks (default, hover, selected), each
 * made of a left edge, a stretched middle and a right edge, with a caption and an optional glyph
 * on top. The nine pointers are filtered into cached_ (only pictures of positive width count),
 * LayoutRects turns the cached widths into piece rectangles, and AlignCaption works out where
 * caption and glyph go. Mouse, key and focus events move state_ among 1 normal, 2 hover and 3
 * pressed, and paintEvent picks the look through PaintLook. A click reaches OnGlimClick through
 * Click.
 */
#include "ui/main/glimbutton2.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

#include "platform/application.h"
#include "platform/qtext.h"
#include "ui/main/skincolor.h"

// Glyph layouts centre caption and glyph together. Example: w 121, caption 40, glyph 16x16,
// spacing 4, glyph left: g = 20, GlyphLeft = (121 - 40 - 20) / 2 = 30, CaptionLeft = 50.
TGlimCaptionPlace PlaceGlimCaption(TGlyphLayout layout, int w, int h, int captionWidth, int glyphWidth,
                                   int glyphHeight, int spacing, int captionX, int fontPixelHeight) {
  TGlimCaptionPlace p;
  // A glyph of width 0, or a layout without a glyph, adds no width, so blNoGlyphCaptionCenter
  // centres the caption alone.
  int g = glyphWidth > 0 && (layout == blGlyphLeft || layout == blGlyphRight) ? glyphWidth + spacing : 0;
  int c = captionWidth;
  switch (layout) {
    case blGlyphLeft:
      p.GlyphLeft = (w - c - g) / 2;
      p.CaptionLeft = p.GlyphLeft + g;
      break;
    case blGlyphRight:
      p.CaptionLeft = (w - c - g) / 2;
      p.GlyphLeft = p.CaptionLeft + c + spacing;
      break;
    case blNoGlyphCaptionLeft:
      p.CaptionLeft = captionX;
      break;
    case blNoGlyphCaptionCenter:
      p.CaptionLeft = (w - c - g) / 2;
      break;
  }
  // With h 25 and glyph height 16: (25 - 16 + 1) / 2 = 5. With a font 13 pixels high the caption
  // top is (25 - 13) / 2 - 1 = 5.
  p.GlyphTop = (h - glyphHeight + 1) / 2;
  p.CaptionTop = (h - fontPixelHeight) / 2 - 1;
  return p;
}

// Example: w 121, a 5, b 6 gives the left piece at 0 with width 5, the middle at 5 with width 110
// and the right piece at 115 with width 6. If a + b exceeds w, the middle width is negative, and
// paintEvent skips it.
std::array<QRect, 3> GlimPieceRects(int w, int h, int a, int b) {
  return {QRect(0, 0, a, h), QRect(a, 0, w - b - a, h), QRect(w - b, 0, b, h)};
}

TGlimButton2::TGlimButton2(QWidget* parent) : QWidget(parent) {
  // Same size as sizeHint. Mouse tracking delivers moves with no button pressed, which hover
  // needs.
  setGeometry(0, 0, 121, 25);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  // No pictures are cached yet, so every piece rectangle starts with width 0 at the edges.
  LayoutRects();
}

void TGlimButton2::CacheImage(int index) {
  const QImage* image = pointers_[index];
  // A null or zero-width picture counts as missing. Its piece then gets width 0, and the dashed
  // outline may be drawn in its place.
  cached_[index] = image && image->width() > 0 ? image : nullptr;
}

void TGlimButton2::LayoutRects() {
  for (int look = 0; look < 3; ++look) {
    const QImage* l = cached_[look * 3 + gpLeft];
    const QImage* r = cached_[look * 3 + gpRight];
    auto rects = GlimPieceRects(width(), height(), l ? l->width() : 0, r ? r->width() : 0);
    for (int piece = 0; piece < 3; ++piece) rects_[look * 3 + piece] = rects[piece];
  }
  // A new size or new edge widths move the centred caption, so the caption is placed again here.
  AlignCaption();
}

void TGlimButton2::SetImagePointer(int look, int piece, const QImage* image) {
  int index = look * 3 + piece;
  pointers_[index] = image;
  CacheImage(index);
  LayoutRects();
  update();
}

void TGlimButton2::UpdatePointers() {
  for (int i = 0; i < 9; ++i) CacheImage(i);
  LayoutRects();
  update();
}

int TGlimButton2::CaptionWidth() const {
  return QFontMetrics(font()).horizontalAdvance(ToQString(caption_));
}

void TGlimButton2::AlignCaption() {
  place_ = PlaceGlimCaption(layout_, width(), height(), CaptionWidth(), glyph_.width(), glyph_.height(), spacing_,
                            captionX_, QFontInfo(font()).pixelSize());
}

void TGlimButton2::Repaint() {
  AlignCaption();
  update();
}

void TGlimButton2::SetGlyph(const QImage& glyph) {
  glyph_ = glyph;
  Repaint();
}

void TGlimButton2::SetLayout(int layout) {
  // Any value outside 0 to 3 becomes blGlyphLeft. The caption is placed again and repainted only
  // when the layout really changes.
  if (layout < blGlyphLeft || layout > blNoGlyphCaptionCenter) layout = blGlyphLeft;
  if (layout_ == layout) return;
  layout_ = static_cast<TGlyphLayout>(layout);
  Repaint();
}

void TGlimButton2::SetCaption(const std::string& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  // Screen readers get the caption as the accessible name.
  setAccessibleName(ToQString(caption));
  Repaint();
}

void TGlimButton2::SetCaptionX(int x) {
  if (captionX_ == x) return;
  captionX_ = x;
  Repaint();
}

void TGlimButton2::SetSpacing(int spacing) {
  if (spacing_ == spacing) return;
  spacing_ = spacing;
  Repaint();
}

void TGlimButton2::SetDisabledColorBright(std::uint32_t color) {
  if (disabledBright_ == color) return;
  disabledBright_ = color;
  update();
}

void TGlimButton2::SetDisabledColorDark(std::uint32_t color) {
  if (disabledDark_ == color) return;
  disabledDark_ = color;
  update();
}

void TGlimButton2::SetCaptionColor(std::uint32_t color) {
  QPalette p = palette();
  p.setColor(QPalette::WindowText, SkinColor(color));
  setPalette(p);
  update();
}

void TGlimButton2::SetTabStop(bool tabStop) {
  // A disabled button keeps NoFocus. The wish is stored and applied by SetEnabled(true).
  if (!enabled_) {
    tabStopWhileDisabled_ = tabStop;
    return;
  }
  setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::NoFocus);
}

void TGlimButton2::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  if (!enabled) {
    // TabStop reads the focus policy, so it must be saved before the policy is set to NoFocus.
    tabStopWhileDisabled_ = TabStop();
    setFocusPolicy(Qt::NoFocus);
    enabled_ = false;
  } else {
    enabled_ = true;
    setFocusPolicy(tabStopWhileDisabled_ ? Qt::StrongFocus : Qt::NoFocus);
  }
  update();
}

TGlimLook TGlimButton2::PaintLook() const {
  // Priority: a disabled button shows the default look, then pressed shows Selected, then hover or
  // keyboard focus shows Hover.
  if (!enabled_) return glDefault;
  if (state_ == 3) return glSelected;
  if (state_ == 2 || focused_) return glHover;
  return glDefault;
}

namespace {

// Mask of a glyph: true where the glyph shows (not its bottom-left colour).
std::vector<bool> GlyphMask(const QImage& glyph) {
  std::vector<bool> mask(static_cast<size_t>(glyph.width()) * glyph.height());
  // The bottom-left pixel's colour is the transparent key. Every pixel of exactly that colour is
  // left out.
  QRgb transparent = glyph.pixel(0, glyph.height() - 1);
  for (int y = 0; y < glyph.height(); ++y)
    for (int x = 0; x < glyph.width(); ++x) mask[y * glyph.width() + x] = glyph.pixel(x, y) != transparent;
  return mask;
}

QImage EnabledGlyph(const QImage& glyph) {
  QImage out(glyph.size(), QImage::Format_ARGB32);
  auto mask = GlyphMask(glyph);
  for (int y = 0; y < glyph.height(); ++y)
    for (int x = 0; x < glyph.width(); ++x)
      out.setPixel(x, y, mask[y * glyph.width() + x] ? (glyph.pixel(x, y) | 0xFF000000u) : 0u);
  return out;
}

// The embossed pair, one pixel larger each way: glyph pixels dark, background pixels whose
// upper-left neighbour is a glyph pixel bright, everything else transparent.
QImage EmbossedGlyph(const QImage& glyph, QColor dark, QColor bright) {
  int w = glyph.width(), h = glyph.height();
  auto mask = GlyphMask(glyph);
  auto at = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && mask[y * w + x]; };
  QImage out(w + 1, h + 1, QImage::Format_ARGB32);
  // The extra row and column take the bright pixels of the glyph's bottom and right edges, which
  // shift one pixel down and right.
  out.fill(0);
  for (int y = h; y >= 0; --y)
    for (int x = w; x >= 0; --x) {
      if (at(x, y)) out.setPixelColor(x, y, dark);
      else if (at(x - 1, y - 1)) out.setPixelColor(x, y, bright);
    }
  return out;
}

}  // namespace

void TGlimButton2::paintEvent(QPaintEvent*) {
  ++paintCount_;
  QPainter painter(this);
  TGlimLook look = PaintLook();
  // A pressed button draws its caption and glyph one pixel down and right.
  int shift = enabled_ && state_ == 3 ? 1 : 0;
  // Without a right piece for the default look, a dashed frame in the caption colour stands in for
  // all three pictures.
  bool outline = enabled_ && look == glDefault && !cached_[glDefault * 3 + gpRight];
  if (outline) {
    QPen pen(palette().color(QPalette::WindowText));
    pen.setStyle(Qt::DashLine);
    painter.setPen(pen);
    painter.drawRect(0, 0, width() - 1, height() - 1);
  } else {
    for (int piece = 0; piece < 3; ++piece) {
      const QImage* image = cached_[look * 3 + piece];
      const QRect& r = rects_[look * 3 + piece];
      if (image && r.width() > 0) painter.drawImage(r, *image);
    }
  }
  QFontMetrics metrics(font());
  QString text = ToQString(caption_);
  int baseline = place_.CaptionTop + metrics.ascent();
  painter.setFont(font());
  if (enabled_) {
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(place_.CaptionLeft + shift, baseline + shift, text);
  } else {
    // The bright copy goes one pixel down and right, and the dark copy is drawn over it. This
    // gives the engraved disabled caption.
    painter.setPen(SkinColor(disabledBright_));
    painter.drawText(place_.CaptionLeft + 1, baseline + 1, text);
    painter.setPen(SkinColor(disabledDark_));
    painter.drawText(place_.CaptionLeft, baseline, text);
  }
  if (!glyph_.isNull() && glyph_.width() > 0 && (layout_ == blGlyphLeft || layout_ == blGlyphRight)) {
    QImage image = enabled_ ? EnabledGlyph(glyph_)
                            : EmbossedGlyph(glyph_, SkinColor(disabledDark_), SkinColor(disabledBright_));
    painter.drawImage(place_.GlyphLeft + shift, place_.GlyphTop + shift, image);
  }
  if (focused_) {
    QStyleOptionFocusRect option;
    option.initFrom(this);
    // The focus frame is inset by the two spacings. With the defaults of 2 on a 121x25 button it
    // spans (2,2) to (118,22).
    option.rect = QRect(QPoint(focusTopLeft_, focusTopLeft_),
                        QPoint(width() - focusBottomRight_ - 1, height() - focusBottomRight_ - 1));
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
  }
}

void TGlimButton2::Click() {
  if (OnGlimClick) SafeDispatch([this] { OnGlimClick(this); });
}

void TGlimButton2::mouseMoveEvent(QMouseEvent* event) {
  if (!enabled_) return;
  QPoint p = event->position().toPoint();
  // The test uses <= on width and height, so a point one pixel past the right or bottom edge still
  // counts as inside.
  bool inside = p.x() >= 0 && p.y() >= 0 && p.x() <= width() && p.y() <= height();
  if (inside) {
    // Only the normal state changes on entry. If the left button is held while entering, the
    // button shows as pressed at once.
    if (state_ == 1) {
      mouseInside_ = true;
      state_ = (event->buttons() & Qt::LeftButton) ? 3 : 2;
      update();
    }
  } else {
    // Leaving clears mouseInside_, so a release that follows gives no click.
    state_ = 1;
    update();
    mouseInside_ = false;
  }
}

void TGlimButton2::leaveEvent(QEvent*) {
  // Without a pressed button Qt reports leaving instead of a move outside.
  if (!enabled_ || state_ == 1) return;
  // While the left button is held, the state is kept. Moves then still arrive and decide inside or
  // outside.
  if (QApplication::mouseButtons() & Qt::LeftButton) return;
  state_ = 1;
  mouseInside_ = false;
  update();
}

void TGlimButton2::mousePressEvent(QMouseEvent* event) {
  if (!enabled_ || event->button() != Qt::LeftButton) return;
  // The button takes focus only while it is a tab stop, which is never while it is disabled.
  if (focusPolicy() != Qt::NoFocus) setFocus(Qt::MouseFocusReason);
  mouseInside_ = true;
  state_ = 3;
  update();
}

void TGlimButton2::mouseReleaseEvent(QMouseEvent* event) {
  if (!enabled_ || event->button() != Qt::LeftButton) return;
  // A press that left the control was let go outside: no click.
  bool click = mouseInside_;
  // The state is set again after Click, from mouseInside_ as it then stands.
  state_ = mouseInside_ ? 2 : 1;
  update();
  if (click) Click();
  state_ = mouseInside_ ? 2 : 1;
  update();
}

void TGlimButton2::keyPressEvent(QKeyEvent* event) {
  if (!enabled_) return;
  // Space shows the button pressed and clicks on release. Auto-repeat is ignored, so holding Space
  // clicks only once.
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
    state_ = 3;
    update();
  } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Return and Enter click on the press itself, with no pressed look.
    Click();
  } else {
    // Other keys go to QWidget, for example for focus moves.
    QWidget::keyPressEvent(event);
  }
}

void TGlimButton2::keyReleaseEvent(QKeyEvent* event) {
  if (!enabled_) return;
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
    state_ = 1;
    update();
    Click();
  } else {
    QWidget::keyReleaseEvent(event);
  }
}

void TGlimButton2::focusInEvent(QFocusEvent*) {
  focused_ = true;
  update();
}

void TGlimButton2::focusOutEvent(QFocusEvent*) {
  focused_ = false;
  update();
}

void TGlimButton2::resizeEvent(QResizeEvent*) { LayoutRects(); }

void TGlimButton2::changeEvent(QEvent* event) {
  // A new font changes the caption width and pixel height, so the caption is placed again.
  if (event->type() == QEvent::FontChange) Repaint();
  QWidget::changeEvent(event);
}
