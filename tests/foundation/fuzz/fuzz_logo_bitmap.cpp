// BMP files of any kind taken as a logo picture: neither taking it nor its text form may read
// outside the bytes, and an accepted picture gives width x height pixel characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/nokialogo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TMemoryStream file;
  if (size) file.WriteBuffer(data, static_cast<std::int64_t>(size));
  TNokiaLogo logo;
  const int result = logo.LoadFromBitmapStream(file);
  const std::string text = logo.AsText(84, 48);
  if (result == LogoOk &&
      text.size() < static_cast<std::size_t>(logo.Width()) * static_cast<std::size_t>(logo.Height()))
    std::abort();
  return 0;
}
