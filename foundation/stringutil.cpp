/*
 * General text helpers on byte strings. Trim and IsBlankOrControl serve SplitString only; the
 * others stand alone.
 */
#include "foundation/stringutil.h"

#include <cstdlib>

#include "platform/stream.h"

namespace {

// The unsigned cast keeps bytes from 0x80 up, letters in code page 1252, from counting as blanks.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string Trim(const std::string& text) {
  std::size_t b = 0, e = text.size();
  while (b < e && IsBlankOrControl(text[b])) ++b;
  while (e > b && IsBlankOrControl(text[e - 1])) --e;
  return text.substr(b, e - b);
}

}  // namespace

std::string ReplaceAll(const std::string& text, const std::string& search, const std::string& replacement) {
  if (search.empty()) return text;
  std::string out;
  std::size_t from = 0;
  // Each search starts after the last match in the source text, while replacements go only into
  // out, so ReplaceAll("a'b", "'", "''") gives "a''b" without rescanning the inserted apostrophes.
  for (std::size_t at = text.find(search); at != std::string::npos; at = text.find(search, from)) {
    out.append(text, from, at - from);
    out += replacement;
    from = at + search.size();
  }
  out.append(text, from, std::string::npos);
  return out;
}

void ReplaceChar(std::string& text, char oldChar, char newChar) {
  for (char& c : text)
    if (c == oldChar) c = newChar;
}

std::vector<std::string> SplitString(const std::string& text, char delimiter, bool trim, char quote) {
  // The appended delimiter closes the last item, so the loop needs no separate tail step.
  const std::string work = text + delimiter;
  std::vector<std::string> items;
  bool inQuotes = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < work.size(); ++i) {
    const char c = work[i];
    const bool isQuote = quote != 0 && c == quote;
    // Items end at every quote character and at every delimiter outside quotes; e.g. "a,'b,c',,d"
    // with ',' and '\'' gives "a", "b,c" and "d", the empty pieces beside the quotes and between
    // the commas dropped.
    if (!isQuote && !(c == delimiter && !inQuotes)) continue;
    std::string item = work.substr(start, i - start);
    if (trim && !inQuotes) item = Trim(item);
    if (!item.empty() || inQuotes) items.push_back(item);
    start = i + 1;
    if (isQuote) inQuotes = !inQuotes;
  }
  return items;
}

std::string JoinStrings(const std::vector<std::string>& items, const std::string& separator) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += separator;
    out += items[i];
  }
  return out;
}

std::string FormatTenths(int tenths, bool plusSign) {
  // Integer arithmetic gives exactly what "%.1f" of value * 0.1 gives, without the C locale.
  const long long v = tenths;
  // Taking the magnitude in long long keeps the minimum int from overflowing; -5 gives "-0.5", 123
  // gives "12.3".
  const long long magnitude = std::llabs(v);
  std::string out = (v < 0 ? "-" : "") + std::to_string(magnitude / 10) + "." + std::to_string(magnitude % 10);
  if (plusSign && tenths > 0) out = "+" + out;
  return out;
}

std::string PadString(const std::string& text, int width) {
  // The negation is done in long long for the same reason, so the minimum int still gives its
  // width.
  const std::size_t target = static_cast<std::size_t>(width < 0 ? -static_cast<long long>(width) : width);
  if (text.size() >= target) return text;
  const std::string blanks(target - text.size(), ' ');
  return width < 0 ? blanks + text : text + blanks;
}

std::string StreamToString(TStream& stream) {
  std::string out(static_cast<std::size_t>(stream.Size()), '\0');
  stream.SetPosition(0);
  // An empty stream skips the read, so no zero-length buffer is read.
  if (!out.empty()) stream.ReadBuffer(out.data(), static_cast<std::int64_t>(out.size()));
  return out;
}
