/*
 * Sends mouse and key events straight to a TGlimButton2 and checks its state number, the clicks
 * reported through OnGlimClick, how its tab stop survives disabling, where its picture pieces go
 * and when it repaints. The helpers build each event in widget coordinates and deliver it at once
 * with sendEvent, so every check sees the result of the event before it. Caption placement is
 * tested apart through PlaceGlimCaption, with no widget. Only the last test shows the button and
 * turns the event loop.
 */
#include "ui/main/glimbutton2.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// The global position is mapped from the same local point, so the event agrees with itself
// wherever the widget sits.
void Mouse(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(at), w.mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(&w, &event);
}
void Move(QWidget& w, QPoint at, bool leftDown = false) {
  // Passing the left button in the held mask while the event names no button is how a drag into or
  // out of the button is simulated.
  Mouse(w, QEvent::MouseMove, at, Qt::NoButton, leftDown ? Qt::LeftButton : Qt::NoButton);
}
void Press(QWidget& w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
  Mouse(w, QEvent::MouseButtonPress, at, b, b);
}
void Release(QWidget& w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
  // The event names the button released, but the mask is empty because nothing is held once it is
  // up.
  Mouse(w, QEvent::MouseButtonRelease, at, b, Qt::NoButton);
}
void Key(QWidget& w, QEvent::Type type, int key) {
  QKeyEvent event(type, key, Qt::NoModifier);
  QApplication::sendEvent(&w, &event);
}

class GlimButton2Test : public ::testing::Test {
protected:
  void SetUp() override {
    // Each click must come from the fixture's own button; the counter lets the tests tell a
    // finished click from a mere press.
    button.OnGlimClick = [this](TGlimButton2* sender) {
      EXPECT_EQ(sender, &button);
      ++clicks;
    };
  }
  TGlimButton2 button;
  int clicks = 0;
};

TEST_F(GlimButton2Test, MouseStates) {
  EXPECT_EQ(button.size(), QSize(121, 25));
  // State 1 is the resting state before any event; the sequence below shows 2 while the pointer is
  // over the button and 3 while it is pressed.
  EXPECT_EQ(button.State(), 1);
  Move(button, {10, 10});
  EXPECT_EQ(button.State(), 2);
  Press(button, {10, 10});
  EXPECT_EQ(button.State(), 3);
  Release(button, {10, 10});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button.State(), 2);
  // x = 200 lies past the 121-pixel width, so the pointer has left.
  Move(button, {200, 10});
  EXPECT_EQ(button.State(), 1);
  // Entering with the button held goes straight to pressed.
  Move(button, {5, 5}, true);
  EXPECT_EQ(button.State(), 3);
}

TEST_F(GlimButton2Test, PressLeaveReleaseOutsideFiresNoClick) {
  Move(button, {10, 10});
  Press(button, {10, 10});
  // y = 100 is below the 25-pixel height: leaving with the button held drops to 1, and the release
  // outside then fires nothing.
  Move(button, {10, 100}, true);
  EXPECT_EQ(button.State(), 1);
  Release(button, {10, 100});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(button.State(), 1);
}

TEST_F(GlimButton2Test, OtherButtonsAndDisabledChangeNothing) {
  Press(button, {10, 10}, Qt::RightButton);
  Release(button, {10, 10}, Qt::RightButton);
  EXPECT_EQ(button.State(), 1);
  EXPECT_EQ(clicks, 0);
  button.SetEnabled(false);
  Move(button, {10, 10});
  Press(button, {10, 10});
  Release(button, {10, 10});
  Key(button, QEvent::KeyPress, Qt::Key_Return);
  EXPECT_EQ(button.State(), 1);
  EXPECT_EQ(clicks, 0);
}

TEST_F(GlimButton2Test, Keys) {
  // Space clicks only on release, after showing pressed; Return below clicks on the press alone.
  Key(button, QEvent::KeyPress, Qt::Key_Space);
  EXPECT_EQ(button.State(), 3);
  EXPECT_EQ(clicks, 0);
  Key(button, QEvent::KeyRelease, Qt::Key_Space);
  EXPECT_EQ(button.State(), 1);
  EXPECT_EQ(clicks, 1);
  Key(button, QEvent::KeyPress, Qt::Key_Return);
  EXPECT_EQ(clicks, 2);
}

TEST_F(GlimButton2Test, DisablingRestoresTabStop) {
  button.SetEnabled(false);
  EXPECT_FALSE(button.TabStop());
  button.SetEnabled(true);
  EXPECT_TRUE(button.TabStop());
  button.SetTabStop(false);
  button.SetEnabled(false);
  button.SetEnabled(true);
  EXPECT_FALSE(button.TabStop());
}

TEST(GlimButton2Layout, CaptionPlaces) {
  struct Case {
    TGlyphLayout layout;
    int glyphWidth, captionLeft, glyphLeft;
  } cases[] = {
      {blGlyphLeft, 16, 52, 32},     // (121 - 37 - 20) / 2 = 32, caption after glyph and spacing
      {blGlyphLeft, 0, 42, 42},      // no glyph: caption centred
      {blGlyphRight, 16, 32, 73},    // caption first, glyph after caption + spacing
      {blNoGlyphCaptionLeft, 16, 7, 0},
      {blNoGlyphCaptionCenter, 16, 42, 0},
  };
  for (const auto& c : cases) {
    // Worked case for blGlyphRight: (121 - 37 - 20) / 2 = 32 puts the caption at 32, and the glyph
    // follows at 32 + 37 + 4 = 73.
    TGlimCaptionPlace p = PlaceGlimCaption(c.layout, 121, 25, 37, c.glyphWidth, 16, 4, 7, 11);
    EXPECT_EQ(p.CaptionLeft, c.captionLeft) << c.layout << " " << c.glyphWidth;
    // Only the two glyph layouts place a glyph, so the caption-only rows leave GlyphLeft
    // unchecked.
    if (c.layout <= blGlyphRight) EXPECT_EQ(p.GlyphLeft, c.glyphLeft) << c.layout;
    EXPECT_EQ(p.GlyphTop, 5);
    EXPECT_EQ(p.CaptionTop, 6);
  }
}

TEST_F(GlimButton2Test, PicturesLayOutPiecesAndOutlineWithout) {
  EXPECT_EQ(button.PaintLook(), glDefault);
  QImage left(4, 29, QImage::Format_RGB32), middle(1, 29, QImage::Format_RGB32), right(5, 29, QImage::Format_RGB32);
  button.SetImagePointer(glDefault, gpLeft, &left);
  button.SetImagePointer(glDefault, gpMiddle, &middle);
  button.SetImagePointer(glDefault, gpRight, &right);
  // The pieces take the button's 25-pixel height, not the pictures' 29: left 4 wide at 0, right 5
  // wide at 121 - 5 = 116, and the middle fills 121 - 4 - 5 = 112.
  EXPECT_EQ(button.PieceRect(glDefault, gpLeft), QRect(0, 0, 4, 25));
  EXPECT_EQ(button.PieceRect(glDefault, gpMiddle), QRect(4, 0, 112, 25));
  EXPECT_EQ(button.PieceRect(glDefault, gpRight), QRect(116, 0, 5, 25));
  // A picture emptied behind the button's back counts as missing after UpdatePointers.
  right = QImage();
  button.UpdatePointers();
  // With no right picture, that piece shrinks to zero width at the right edge.
  EXPECT_EQ(button.PieceRect(glDefault, gpRight), QRect(121, 0, 0, 25));
}

TEST_F(GlimButton2Test, FocusSpacingDoesNotRepaint) {
  button.show();
  QApplication::processEvents();
  int painted = button.PaintCount();
  // processEvents lets any queued paint run, so an unchanged count shows that the spacing change
  // asked for none, while the caption change does.
  button.SetFocusSpacingTopLeft(5);
  QApplication::processEvents();
  EXPECT_EQ(button.PaintCount(), painted);
  button.SetCaption("OK");
  QApplication::processEvents();
  EXPECT_GT(button.PaintCount(), painted);
}

}  // namespace
