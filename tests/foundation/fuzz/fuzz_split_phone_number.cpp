// Typed phone numbers with any home prefixes: input lines are the number, the home calling code,
// the home IDD list and the home NDD list. The prefixes are data of the country table: digits,
// and in the lists "," and blanks; other characters of those lines are dropped.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/phonenumber.h"

namespace {

std::string Line(const std::string& text, std::size_t& pos) {
  const std::size_t end = text.find('\n', pos);
  std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
  pos = end == std::string::npos ? text.size() : end + 1;
  return line;
}

std::string Keep(const std::string& text, const std::string& allowed) {
  std::string kept;
  for (char c : text)
    if (allowed.find(c) != std::string::npos) kept += c;
  return kept;
}

bool Digits(const std::string& text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::size_t pos = 0;
  const std::string number = Line(text, pos);
  const std::string home = Keep(Line(text, pos), "0123456789");
  const std::string idd = Keep(Line(text, pos), "0123456789, ");
  const std::string ndd = Keep(Line(text, pos), "0123456789, ");

  std::string code = "x", subscriber = "x";
  if (SplitPhoneNumber(number, home, idd, code, subscriber, ndd)) {
    if (code.empty() || code.size() > 3 || !Digits(code) || !Digits(subscriber)) std::abort();
  } else {
    if (!subscriber.empty() || code.size() > 2) std::abort();
  }
  return 0;
}
