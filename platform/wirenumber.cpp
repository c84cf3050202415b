/*
 * Formats and parses the numbers of the wire texts without touching any locale. Formatting goes
 * through std::to_chars. Long parsing reads the digits by hand and double parsing goes through
 * std::from_chars, both after the same blank skipping. ParsePort checks a port typed by a user
 * more strictly than the atol-like readers do.
 */
#include "platform/wirenumber.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view SkipBlanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return text.substr(i);
}

}  // namespace

std::string WireFormatDouble(double value) {
  char buf[64];
  // Seventeen significant digits let every double read back unchanged, and 64 bytes hold the
  // longest such text.
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 17);
  return std::string(buf, res.ptr);
}

std::string WireFormatInt(std::int64_t value) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

std::int32_t WireParseLong(std::string_view text) {
  text = SkipBlanks(text);
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    // Stopping once past 2^32 keeps value * 10 far from the int64 limit, and any digits skipped
    // could only push the value further out of range, so the clamp below gives the same result.
    // Example: "-99999999999" stops after ten nines at 9999999999, is negated and clamps to
    // INT32_MIN.
    if (value > (std::int64_t{1} << 32)) break;  // already beyond either limit
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

double WireParseDouble(std::string_view text) {
  text = SkipBlanks(text);
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);  // from_chars takes no plus sign
  double value = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    // atof gives +-HUGE_VAL or 0 here; keep the sign of what stood there.
    bool negative = !text.empty() && text[0] == '-';
    // An exponent with a minus sign somewhere after it counts as an underflow, so "1e-400" gives a
    // zero carrying the sign. Any other out-of-range text, such as "-1e400", gives an infinity.
    bool tiny = text.find_first_of("eE") != std::string_view::npos &&
                text.find('-', text.find_first_of("eE")) != std::string_view::npos;
    if (tiny) return negative ? -0.0 : 0.0;
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  return res.ec == std::errc() ? value : 0.0;
}

bool ParsePort(std::string_view text, int& port) {
  // Five digits at most keep value below 100000, so the sum cannot overflow; leading zeros pass,
  // so "08080" gives 8080.
  if (text.empty() || text.size() > 5) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > 65535) return false;
  port = value;
  return true;
}
