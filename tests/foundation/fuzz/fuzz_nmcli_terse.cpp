// Lines of nmcli's terse output as the tool prints them: the fields, escaped again and joined,
// split into the same fields, and no field holds more bytes than the line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/nmclidialup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const std::string line(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> fields = SplitNmcliTerseLine(line);
  if (fields.empty()) std::abort();
  std::size_t total = 0;
  std::string joined;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    total += fields[i].size();
    if (i) joined += ':';
    for (char c : fields[i]) {
      if (c == ':' || c == '\\') joined += '\\';
      joined += c;
    }
  }
  if (total + fields.size() - 1 > size) std::abort();
  if (SplitNmcliTerseLine(joined) != fields) std::abort();
  return 0;
}
