#pragma once
// The header of uncompressed Windows BMP files (little-endian, 54 bytes, then the palette), as
// the 1-bit logo pictures use it.
#include <cstdint>

#include "platform/stream.h"

struct TBmpHeaderInfo {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  int BitsPerPixel = 0;
  std::uint32_t Compression = 0;
  std::uint32_t ImageSize = 0;
  std::uint32_t ColorsUsed = 0;
  std::uint32_t ColorsImportant = 0;
  std::uint32_t PixelOffset = 0;  // where the pixel rows begin in the file
};

// False when the data are shorter than 54 bytes, the signature is not "BM", the file-size field
// differs from length, the info header is not 40 bytes long or the planes are not 1 (width and
// height are already set then); otherwise the header's values and true.
bool ParseBmpHeader(const std::uint8_t* data, std::size_t length, TBmpHeaderInfo& info);

// Empties the stream; for 1 bit per pixel writes the header and the palette black, white (the
// caller appends the pixel rows, each padded to 4 bytes) and returns true; any other depth
// writes nothing and returns false.
bool WriteBmpHeader(TMemoryStream& stream, int width, int height, int colors, int bitsPerPixel);
