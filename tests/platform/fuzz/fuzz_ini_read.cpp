// Settings files as anything may have left them: any bytes read, and a write keeps every other
// key as it read before.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/inifile.h"

namespace {

const char* const Sections[] = {"user", "internet", "prices/discounts", "a", ""};
const char* const Keys[] = {"sDefaultUser", "bPromptForUser", "x", "X", ""};

std::string Read(std::string_view text, const char* section, const char* key) {
  std::string value;
  return ReadProfileString(text, section, key, value) ? "=" + value : "<missing>";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string before[5][5];
  for (int s = 0; s < 5; ++s) {
    for (int k = 0; k < 5; ++k) before[s][k] = Read(text, Sections[s], Keys[k]);
  }

  // The written value: the first bytes of the input, without blanks at its ends.
  std::string value(text.substr(0, 16));
  for (char& c : value) {
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  }
  while (!value.empty() && value.front() == ' ') value.erase(0, 1);
  while (!value.empty() && value.back() == ' ') value.pop_back();
  const int ws = static_cast<int>(size % 4);  // a named section; keys x and X are one key
  const int wk = static_cast<int>(size / 4 % 3);
  const std::string after = WriteProfileString(text, Sections[ws], Keys[wk], value);

  if (Read(after, Sections[ws], Keys[wk]) != "=" + value) std::abort();
  for (int s = 0; s < 5; ++s) {
    for (int k = 0; k < 5; ++k) {
      const bool sameKey = s == ws && (k == wk || (wk >= 2 && k >= 2 && k <= 3));
      if (!sameKey && Read(after, Sections[s], Keys[k]) != before[s][k]) std::abort();
    }
  }
  return 0;
}
