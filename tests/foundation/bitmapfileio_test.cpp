/*
 * Tests writing and parsing BMP headers for 1-bit, two-colour pictures; an 8-bit, 256-colour
 * request is refused. Picture builds a whole file from a header plus zeroed rows, so that
 * ParseBmpHeader sees a length that matches the size field.
 */
#include "foundation/bitmapfileio.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Reads a little-endian 32-bit value. The top byte is widened before the shift by 24, so a byte of
// 0x80 or more cannot overflow int.
std::uint32_t At32(const std::vector<std::uint8_t>& b, std::size_t i) {
  return b[i] | b[i + 1] << 8 | b[i + 2] << 16 | std::uint32_t(b[i + 3]) << 24;
}

// A whole 1-bit picture: header, palette and zeroed pixel rows.
std::vector<std::uint8_t> Picture(int width, int height) {
  TMemoryStream stream;
  EXPECT_TRUE(WriteBmpHeader(stream, width, height, 2, 1));
  std::vector<std::uint8_t> bytes = stream.Bytes();
  // Bytes 2 to 5 hold the total file size, so resizing to it appends the zeroed pixel rows.
  bytes.resize(At32(bytes, 2), 0);
  return bytes;
}

TEST(BitmapFileIo, HeaderOfASeventyTwoByFourteenLogo) {
  TMemoryStream stream;
  // Bytes already in the stream are replaced, not appended to: afterwards the stream holds only
  // the 62-byte header.
  stream.WriteBuffer("old", 3);
  ASSERT_TRUE(WriteBmpHeader(stream, 72, 14, 2, 1));
  const std::vector<std::uint8_t>& b = stream.Bytes();
  ASSERT_EQ(b.size(), 62u);
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(At32(b, 2), 230u);   // 62 + 12 x 14
  EXPECT_EQ(At32(b, 10), 62u);   // pixel offset
  EXPECT_EQ(At32(b, 14), 40u);
  EXPECT_EQ(At32(b, 18), 72u);
  EXPECT_EQ(At32(b, 22), 14u);
  EXPECT_EQ(b[26] | b[27] << 8, 1);
  EXPECT_EQ(b[28] | b[29] << 8, 1);
  EXPECT_EQ(At32(b, 34), 168u);  // 12 row bytes x 14
  EXPECT_EQ(At32(b, 46), 2u);
  EXPECT_EQ(At32(b, 50), 2u);
  EXPECT_EQ(At32(b, 54), 0u);           // black
  EXPECT_EQ(At32(b, 58), 0x00FFFFFFu);  // white
}

TEST(BitmapFileIo, OtherDepthsWriteNothing) {
  TMemoryStream stream;
  stream.WriteBuffer("old", 3);
  EXPECT_FALSE(WriteBmpHeader(stream, 72, 14, 256, 8));
  // A refused depth leaves the stream empty, its old bytes included.
  EXPECT_EQ(stream.Size(), 0);
}

TEST(BitmapFileIo, ParseReadsBackWhatWasWritten) {
  const std::vector<std::uint8_t> b = Picture(33, 5);  // rows of 8 bytes
  TBmpHeaderInfo info;
  ASSERT_TRUE(ParseBmpHeader(b.data(), b.size(), info));
  EXPECT_EQ(info.Width, 33);
  EXPECT_EQ(info.Height, 5);
  EXPECT_EQ(info.BitsPerPixel, 1);
  EXPECT_EQ(info.Compression, 0u);
  // 33 bits need 5 bytes, padded to 8 per row: 8 x 5 = 40.
  EXPECT_EQ(info.ImageSize, 40u);
  EXPECT_EQ(info.ColorsUsed, 2u);
  EXPECT_EQ(info.ColorsImportant, 2u);
}

TEST(BitmapFileIo, ParseRefusesMalformedHeaders) {
  const std::vector<std::uint8_t> good = Picture(72, 14);
  struct Case {
    const char* what;
    std::size_t offset;
    std::uint8_t value;
  };
  const Case cases[] = {{"signature", 1, 'X'}, {"info header size", 14, 12}, {"planes", 26, 2}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> b = good;
    b[c.offset] = c.value;
    TBmpHeaderInfo info;
    EXPECT_FALSE(ParseBmpHeader(b.data(), b.size(), info)) << c.what;
  }
  TBmpHeaderInfo info;
  // The size field one byte off the real length.
  EXPECT_FALSE(ParseBmpHeader(good.data(), good.size() - 1, info));
  std::vector<std::uint8_t> longer = good;
  longer.push_back(0);
  EXPECT_FALSE(ParseBmpHeader(longer.data(), longer.size(), info));
  // 53 bytes are fewer than the 14-byte file header and 40-byte info header together.
  EXPECT_FALSE(ParseBmpHeader(good.data(), 53, info));
  // Width and height are already set when the planes are wrong.
  std::vector<std::uint8_t> planes = good;
  planes[26] = 3;
  TBmpHeaderInfo partial;
  EXPECT_FALSE(ParseBmpHeader(planes.data(), planes.size(), partial));
  // Fields read before the failing check stay written, so info is not to be used after a failed
  // parse.
  EXPECT_EQ(partial.Width, 72);
  EXPECT_EQ(partial.Height, 14);
}

}  // namespace
