// Picture bytes as the branding table, the service's category icons, banners and logos bring
// them, handed to the toolkit's image readers through the size check: whatever they say, a
// picture that is read has sides and a pixel count within the limits, and one whose header
// names a larger size is refused before it is decoded.
#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ui/main/picturereader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static QCoreApplication* app = [] {
    static int argc = 1;
    static char name[] = "fuzz_picture_bytes";
    static char* argv[] = {name, nullptr};
    return new QCoreApplication(argc, argv);
  }();
  (void)app;
  const QImage picture = PictureFromBytes(std::string(reinterpret_cast<const char*>(data), size));
  if (!picture.isNull() && !PictureSizeAllowed(picture.width(), picture.height())) std::abort();
  return 0;
}
