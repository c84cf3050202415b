// Bar templates from the branding table: any bytes, painted into a picture as high as the
// template says (at most 64 rows) and 1 to 64 pixels wide, with and without mirroring. A
// template is painted only when its pixels are all there.
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ui/main/resellerci.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  int width = data[0] % 64 + 1;
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  int height = bytes.size() >= 4 ? (static_cast<unsigned char>(bytes[2]) << 8 | static_cast<unsigned char>(bytes[3])) : 1;
  if (height < 1 || height > 64) height = 1;
  for (bool mirror : {false, true}) {
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(0);
    bool painted = PaintBarTemplate(bytes, picture, mirror);
    if (painted) {
      std::size_t w = static_cast<unsigned char>(bytes[0]) << 8 | static_cast<unsigned char>(bytes[1]);
      if (w == 0 || bytes.size() < 8 + 3 * w * static_cast<std::size_t>(height)) std::abort();
    }
  }
  return 0;
}
