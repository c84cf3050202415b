// Text files as any program may have exported them: every delimiter and qualifier gives records
// whose fields, put back together, never hold more than the text did.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ui/account/importtextparser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const char delimiter = static_cast<char>(data[0]);
  const char qualifier = static_cast<char>(data[1] % 3 == 0 ? 0 : data[1] % 3 == 1 ? '"' : '\'');
  const std::string text = ImportTextFromFile(std::string(reinterpret_cast<const char*>(data + 2), size - 2));
  std::size_t total = 0;
  for (const auto& row : ParseImportText(text, delimiter, qualifier))
    for (const std::string& field : row) total += field.size();
  if (total > text.size()) std::abort();
  return 0;
}
