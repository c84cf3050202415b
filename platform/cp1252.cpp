/*
 * Converts between Windows-1252 bytes and Unicode, as UTF-8 or UTF-16. Every conversion goes one
 * character at a time through Cp1252ToUnicode or UnicodeToCp1252, which share the 32-entry table
 * for 0x80..0x9F; every other byte equals its code point. The UTF-8 and UTF-16 decoders emit the
 * replacement for malformed input and for characters outside the code page. IsValidUtf8 applies
 * stricter rules than Utf8ToCp1252 does.
 */
#include "platform/cp1252.h"

#include <array>

namespace {

// 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes one code point as one to four UTF-8 bytes, chosen by its size; e.g. U+00E9 is below
// 0x800, so it becomes 0xC0|3 and 0x80|0x29, the bytes C3 A9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

char32_t Cp1252ToUnicode(unsigned char byte) {
  // Only the 32 bytes 0x80..0x9F need the table, indexed by byte minus 0x80.
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

int UnicodeToCp1252(char32_t codePoint) {
  // Code points below 0x80 and in 0xA0..0xFF are their own byte; all others are looked up by
  // linear search, and a hit's index plus 0x80 is the byte.
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<int>(codePoint);
  for (std::size_t i = 0; i < kHighControls.size(); ++i)
    if (kHighControls[i] == codePoint) return static_cast<int>(0x80 + i);
  return -1;
}

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  // Reserves a quarter extra for bytes that widen; longer output still grows as needed.
  out.reserve(text.size() + text.size() / 4);
  for (char c : text) AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

std::string Utf8ToCp1252(std::string_view text, char replacement) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    // The lead byte's top bits give the number of continuation bytes: 110xxxxx one, 1110xxxx two,
    // 11110xxx three; a stray continuation byte or 0xF8 and above gives -1.
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    if (extra < 0) {
      out += replacement;
      ++i;
      continue;
    }
    // Keeps the payload bits of the lead: 0x3F>>1 is 0x1F for two-byte leads, 0x0F for three, 0x07
    // for four.
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= text.size()) { ok = false; break; }
      unsigned char cont = static_cast<unsigned char>(text[i + k]);
      if ((cont & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (cont & 0x3F);
    }
    // On a bad sequence only the lead is consumed and the following bytes are read again as leads;
    // a sequence cut off at the end yields one replacement per remaining byte.
    if (!ok) {
      out += replacement;
      ++i;
      continue;
    }
    i += extra + 1;
    int byte = UnicodeToCp1252(cp);
    out += byte < 0 ? replacement : static_cast<char>(byte);
  }
  return out;
}

std::string Utf16ToCp1252(std::string_view bytes, bool bigEndian, char replacement) {
  std::string out;
  out.reserve(bytes.size() / 2 + 1);
  // Builds one 16-bit unit from two bytes in the chosen order; callers keep at+1 inside the bytes.
  const auto unit = [&](std::size_t at) -> char32_t {
    const auto first = static_cast<unsigned char>(bytes[at]), second = static_cast<unsigned char>(bytes[at + 1]);
    return bigEndian ? (first << 8 | second) : (second << 8 | first);
  };
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    char32_t cp = unit(i);
    // A high surrogate joins the next unit only when that is a low surrogate; e.g. D83D DE00 gives
    // 0x10000 + (0x3D<<10) + 0x200 = 0x1F600.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    // An unpaired surrogate goes straight to the replacement.
    const int byte = cp >= 0xD800 && cp <= 0xDFFF ? -1 : UnicodeToCp1252(cp);
    out += byte < 0 ? replacement : static_cast<char>(byte);
  }
  // The loop leaves i below the size only when one odd byte remains.
  if (i < bytes.size()) out += replacement;
  return out;
}

std::optional<std::string> MarkedUtf16ToCp1252(std::string_view bytes) {
  // Input shorter than two bytes gives a short mark that matches neither order.
  const std::string_view mark = bytes.substr(0, 2);
  if (mark != "\xFF\xFE" && mark != "\xFE\xFF") return std::nullopt;
  // FE FF marks big-endian; conversion starts after the two mark bytes.
  return Utf16ToCp1252(bytes.substr(2), mark == "\xFE\xFF");
}

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = lead, least = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    }
    if ((lead >> 5) == 0x6) extra = 1, cp = lead & 0x1F, least = 0x80;
    else if ((lead >> 4) == 0xE) extra = 2, cp = lead & 0x0F, least = 0x800;
    else if ((lead >> 3) == 0x1E) extra = 3, cp = lead & 0x07, least = 0x10000;
    else return false;
    // The lead needs extra bytes after it; size minus i is at least 1 here, so the subtraction
    // cannot wrap.
    if (text.size() - i <= static_cast<std::size_t>(extra)) return false;
    for (int k = 1; k <= extra; ++k) {
      const unsigned char cont = static_cast<unsigned char>(text[i + k]);
      if ((cont & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cont & 0x3F);
    }
    // least rejects overlong forms: C0 80 decodes to 0, which is below 0x80, and fails.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}
