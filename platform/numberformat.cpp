/*
 * Converts numbers to and from text as the framework does, reading the decimal separator from
 * FormatSettings at each call. Integer parsing takes one sign and a "$" or "0x" hex prefix and
 * checks that the result fits 32 bits. Float output comes from std::to_chars with its point and
 * exponent rewritten. Float input maps the separator to a point before std::from_chars. The Try
 * forms report failure as false, StrToInt and StrToFloat raise EConvertError, and StrToIntDef
 * returns the default.
 */
#include "platform/numberformat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/exception.h"
#include "platform/formatsettings.h"
#include "platform/wirenumber.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trimmed(const std::string& text) {
  std::size_t b = 0, e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  return text.substr(b, e - b);
}

}  // namespace

std::string IntToStr(std::int64_t value) { return WireFormatInt(value); }

// Trailing blanks are not skipped, because the parse must reach the end of the text, so "12 "
// fails. A second sign fails too, since from_chars takes no sign for an unsigned value.
bool TryStrToInt(const std::string& text, int& value) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;  // leading blanks only, as the framework reads
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // A bare sign or prefix such as "-", "$" or "0x" leaves no digits and fails here.
  if (i >= text.size()) return false;
  std::uint64_t magnitude = 0;
  auto res = std::from_chars(text.data() + i, text.data() + text.size(), magnitude, base);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return false;
  if (base == 16) {
    // Hexadecimal spells the 32 bits: $FFFFFFFF is -1.
    if (magnitude > 0xFFFFFFFFull) return false;
    // Negated in 32 unsigned bits, so that -$80000000 gives the lowest integer and not an
    // overflow.
    const std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
    value = static_cast<std::int32_t>(negative ? 0u - bits : bits);
    return true;
  }
  const std::int64_t signedValue = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  // The magnitude bound comes first, so a huge magnitude is rejected before its conversion to 64
  // bits could wrap. Example: "-2147483648" has magnitude 0x80000000 and gives the lowest int;
  // "2147483648" passes the bound but is above the maximum and fails.
  if (magnitude > 0x80000000ull || signedValue > std::numeric_limits<int>::max() ||
      signedValue < std::numeric_limits<int>::min())
    return false;
  value = static_cast<int>(signedValue);
  return true;
}

int StrToInt(const std::string& text) {
  int value;
  if (!TryStrToInt(text, value)) throw EConvertError("'" + text + "' ist kein g\xFCltiger Integerwert");
  return value;
}

int StrToIntDef(const std::string& text, int defaultValue) {
  int value;
  return TryStrToInt(text, value) ? value : defaultValue;
}

std::string FloatToStr(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  std::string s(buf, res.ptr);
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '.') {
      out += FormatSettings.DecimalSeparator;
    } else if (c == 'e') {
      // "1.5e+20" is written "1,5E20", "1e-07" as "1E-7".
      out += 'E';
      std::size_t k = i + 1;
      if (k < s.size() && s[k] == '-') out += '-';
      if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
      while (k + 1 < s.size() && s[k] == '0') ++k;
      out.append(s, k, std::string::npos);
      break;
    } else {
      out += c;
    }
  }
  return out;
}

std::string FormatFixed(double value, int decimals) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  std::string out(buf, res.ptr);
  for (char& c : out)
    if (c == '.') c = FormatSettings.DecimalSeparator;
  return out;
}

// Example with "," as the separator: "1,5" gives 1.5; "1.5" fails unless acceptPoint is set;
// "1,5.0" always fails, because only one separator or point may occur.
bool TryStrToFloat(const std::string& text, double& value, bool acceptPoint) {
  std::string t = Trimmed(text);
  if (t.empty()) return false;
  const char sep = FormatSettings.DecimalSeparator;
  std::string plain;
  plain.reserve(t.size());
  bool sawSeparator = false;
  for (char c : t) {
    if (c == sep || (acceptPoint && c == '.')) {
      if (sawSeparator) return false;
      sawSeparator = true;
      plain += '.';
    } else if (c == '.') {
      return false;  // a point that is not the separator is no part of a number here
    } else {
      plain += c;
    }
  }
  const char* begin = plain.data();
  // from_chars rejects a leading "+", so it is stepped over; a "-" is read by from_chars itself.
  // Text written by FloatToStr, such as "1,5E20", reads back through this path.
  if (*begin == '+') ++begin;
  auto res = std::from_chars(begin, plain.data() + plain.size(), value, std::chars_format::general);
  return res.ec == std::errc() && res.ptr == plain.data() + plain.size();
}

double StrToFloat(const std::string& text) {
  double value;
  if (!TryStrToFloat(text, value)) throw EConvertError("'" + text + "' ist kein g\xFCltiger Gleitkommawert");
  return value;
}
