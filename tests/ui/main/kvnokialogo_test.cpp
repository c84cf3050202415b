/*
 * Checks that TKvNokiaLogo shows each bitmap pixel as a 2 x 2 block, sizing itself to twice the
 * bitmap's sides, and paints clear pixels in DisplayColor.
 */
#include "ui/main/kvnokialogo.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

QImage Logo(int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(Qt::white);
  picture.setPixel(0, 0, qRgb(0, 0, 0));
  return picture;
}

TEST(KvNokiaLogo, SizeRuleAndPaint) {
  TKvNokiaLogo control;
  EXPECT_EQ(control.size(), QSize(144, 28));
  const struct {
    int width, height;
    QSize size;
  } cases[] = {{72, 14, {144, 28}}, {72, 28, {144, 56}}, {84, 48, {168, 96}}};
  for (const auto& c : cases) {
    control.SetBitmap(Logo(c.width, c.height));
    EXPECT_EQ(control.size(), c.size);
  }
  // A logo pixel is a 2 x 2 block; clear pixels let the green show.
  QImage shown = control.grab().toImage();
  EXPECT_EQ(shown.pixel(1, 1), qRgb(0, 0, 0));
  // Point (3, 1) falls in the block of logo pixel (1, 0), which is white.
  EXPECT_EQ(shown.pixel(3, 1), 0xFF000000u | TKvNokiaLogo::DisplayColor);

  control.Clear();
  EXPECT_EQ(control.size(), QSize(168, 96));  // until the next size rule
  shown = control.grab().toImage();
  EXPECT_EQ(shown.pixel(1, 1), 0xFF000000u | TKvNokiaLogo::DisplayColor);
  control.SetSize();
  EXPECT_EQ(control.size(), QSize(144, 28));
}

}  // namespace
