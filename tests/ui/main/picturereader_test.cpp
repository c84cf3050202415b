/*
 * Checks that PictureFromBytes and PictureFromFile decode PNG, ICO and BMP data. A null image
 * comes back for empty or non-picture bytes, a missing file, and pictures larger than
 * MaxPictureSide in either direction or larger than the pixel limit. Pictures are made in memory
 * by Filled and Encoded, so each case has a known size.
 */
#include "ui/main/picturereader.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <fstream>

#include "tests/support/tempdir.h"

namespace {

// Encodes the picture in the given format into memory and returns the raw bytes; a failed save
// fails the test.
std::string Encoded(const QImage& picture, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(picture.save(&buffer, format));
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QImage Filled(int width, int height, QImage::Format format) {
  QImage picture(width, height, format);
  // Every pixel gets the value 1, which is valid for both the one-bit and the colour formats.
  picture.fill(1);
  return picture;
}

TEST(PictureReaderTest, ReadsWhatTheLimitsAllowAndRefusesLargerPicturesBeforeDecoding) {
  struct Case {
    const char* what;
    std::string bytes;
    QSize expected;  // empty: refused
  } cases[] = {
      {"PNG", Encoded(Filled(20, 10, QImage::Format_RGB32), "PNG"), {20, 10}},
      {"icon", Encoded(Filled(16, 16, QImage::Format_ARGB32), "ICO"), {16, 16}},
      {"longest side", Encoded(Filled(MaxPictureSide, 1, QImage::Format_RGB888), "BMP"), {MaxPictureSide, 1}},
      {"one column too wide", Encoded(Filled(MaxPictureSide + 1, 1, QImage::Format_RGB888), "BMP"), {}},
      {"one row too many", Encoded(Filled(1, MaxPictureSide + 1, QImage::Format_Mono), "BMP"), {}},
      {"too many pixels", Encoded(Filled(2049, 2048, QImage::Format_Mono), "BMP"), {}},
      {"empty", "", {}},
      {"no picture", "BM but nothing else", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QImage picture = PictureFromBytes(c.bytes);
    // An empty expected size means the bytes must be refused.
    if (c.expected.isEmpty()) {
      EXPECT_TRUE(picture.isNull());
    } else {
      EXPECT_EQ(picture.size(), c.expected);
    }
  }
}

TEST(PictureReaderTest, AFileIsCheckedAlike) {
  TTestDir dir;
  const std::string small = dir / "small.bmp", wide = dir / "wide.bmp";
  std::ofstream(small, std::ios::binary) << Encoded(Filled(72, 14, QImage::Format_Mono), "BMP");
  std::ofstream(wide, std::ios::binary) << Encoded(Filled(MaxPictureSide + 1, 1, QImage::Format_RGB888), "BMP");
  EXPECT_EQ(PictureFromFile(small).size(), QSize(72, 14));
  EXPECT_TRUE(PictureFromFile(wide).isNull());
  // A missing file gives a null image, the same as refused bytes.
  EXPECT_TRUE(PictureFromFile(dir / "missing.bmp").isNull());
}

}  // namespace
