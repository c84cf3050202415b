// Auto-start entries as the user's configuration folder may hold them, and program paths of any
// bytes written into an entry and read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/desktopentry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  DesktopEntryProgram(bytes);

  const std::string program(bytes);
  const std::optional<std::string> read = DesktopEntryProgram(DesktopEntryText("Quorvel", program));
  if (program.empty() ? read.has_value() : read != program) std::abort();
  return 0;
}
