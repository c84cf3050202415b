// NOL and NGG logo files of any kind: the reader must stay inside them, and a picture it accepts
// must turn back into exactly width x height pixel characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/nokialogo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (bool isNol : {true, false}) {
    TMemoryStream file;
    if (size) file.WriteBuffer(data, static_cast<std::int64_t>(size));
    TNokiaLogo logo;
    logo.ReadLogoStream(file, isNol);
    const std::string text = logo.AsText(0, 0);
    if (text.size() != static_cast<std::size_t>(logo.Width()) * static_cast<std::size_t>(logo.Height())) std::abort();
  }
  return 0;
}
