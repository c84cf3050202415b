/*
 * Reads and writes the BMP file header with little-endian helpers at fixed byte offsets.
 * ParseBmpHeader checks the signature, the size field, the info-header length and the plane count,
 * then copies the remaining fields without checking them against the data. WriteBmpHeader builds a
 * 1-bit header and a two-entry palette in a zeroed buffer and writes it to the stream in one call,
 * leaving the pixel rows to the caller.
 */
#include "foundation/bitmapfileio.h"

namespace {

constexpr std::size_t HeaderSize = 54;
constexpr std::uint32_t InfoHeaderSize = 40;

std::uint32_t Read32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint16_t Read16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

void Put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void Put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

}  // namespace

bool ParseBmpHeader(const std::uint8_t* data, std::size_t length, TBmpHeaderInfo& info) {
  if (!data || length < HeaderSize) return false;
  if (data[0] != 'B' || data[1] != 'M') return false;
  // The size field must equal the buffer length exactly, so a file with trailing bytes fails just
  // as a truncated one does.
  if (Read32(data + 2) != length) return false;
  if (Read32(data + 14) != InfoHeaderSize) return false;
  // The value is cast back to signed, so a negative height read from the file stays negative.
  info.Width = static_cast<std::int32_t>(Read32(data + 18));
  info.Height = static_cast<std::int32_t>(Read32(data + 22));
  if (Read16(data + 26) != 1) return false;
  info.BitsPerPixel = Read16(data + 28);
  info.Compression = Read32(data + 30);
  info.ImageSize = Read32(data + 34);
  info.ColorsUsed = Read32(data + 46);
  info.ColorsImportant = Read32(data + 50);
  info.PixelOffset = Read32(data + 10);
  return true;
}

bool WriteBmpHeader(TMemoryStream& stream, int width, int height, int colors, int bitsPerPixel) {
  stream.Clear();
  if (bitsPerPixel != 1) return false;
  // The palette always holds black and white, whatever count the caller gives (callers pass 2).
  constexpr std::uint32_t paletteEntries = 2;
  // Rows of 1-bit pixels are padded to whole 32-bit words: width 10 gives (10+31)/32*4 = 4 bytes,
  // and width 33 gives 8.
  const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) + 31) / 32 * 4;
  const std::uint32_t imageSize = rowBytes * static_cast<std::uint32_t>(height);
  // The pixels start after the 54-byte header and two four-byte palette entries, at offset 62.
  const std::uint32_t pixelOffset = HeaderSize + 4 * paletteEntries;
  // The buffer is zero-initialised, so compression at offset 30 and every field not set below stay
  // 0.
  std::uint8_t h[HeaderSize + 4 * paletteEntries] = {};
  h[0] = 'B';
  h[1] = 'M';
  Put32(h + 2, pixelOffset + imageSize);
  Put32(h + 10, pixelOffset);
  Put32(h + 14, InfoHeaderSize);
  Put32(h + 18, static_cast<std::uint32_t>(width));
  Put32(h + 22, static_cast<std::uint32_t>(height));
  Put16(h + 26, 1);
  Put16(h + 28, 1);
  Put32(h + 34, imageSize);
  Put32(h + 46, static_cast<std::uint32_t>(colors));
  Put32(h + 50, static_cast<std::uint32_t>(colors));
  // Entry 0 black (all zero), entry 1 white.
  h[58] = h[59] = h[60] = 0xFF;
  stream.WriteBuffer(h, sizeof h);
  return true;
}
