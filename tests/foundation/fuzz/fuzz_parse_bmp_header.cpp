// BMP file bytes of any kind: the header reader must stay inside them, and whatever it accepts
// must carry a size field equal to their length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/bitmapfileio.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TBmpHeaderInfo info;
  if (ParseBmpHeader(data, size, info)) {
    const std::uint32_t fileSize = data[2] | data[3] << 8 | data[4] << 16 | std::uint32_t(data[5]) << 24;
    if (fileSize != size) std::abort();
  }
  return 0;
}
