// A stored receiver text as a file or an older version may have left it: every receiver is a
// non-empty name without the separator, nothing is made up, and the receivers joined again read
// back as the same list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/datamoduleaddresses.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  TReceiverList list;
  TDataModuleAddresses::ParseReceiverList(text, list);
  std::size_t total = 0;
  std::string joined;
  for (const TDisplayedReceiver& r : list) {
    if (r.Name.empty() || r.Name.find(';') != std::string::npos || r.Id != -1 || r.IsList ||
        !r.Number.empty())
      std::abort();
    total += r.Name.size();
    if (!joined.empty()) joined += ';';
    joined += r.Name;
  }
  if (total > size) std::abort();
  TReceiverList again;
  TDataModuleAddresses::ParseReceiverList(joined, again);
  if (again.size() != list.size()) std::abort();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (again[i].Name != list[i].Name) std::abort();
  }
  return 0;
}
