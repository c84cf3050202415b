/*
 * Turns an import file's bytes into 1252 text with LF line ends, then splits that text into
 * records of fields. ImportTextFromFile runs first and its result is what ParseImportText reads;
 * the parser keeps the position of the current field's start and the field count of the current
 * record while it walks the text once.
 */
#include "ui/account/importtextparser.h"

#include "platform/cp1252.h"

std::string ImportTextFromFile(std::string_view bytes) {
  std::string text;
  // UTF-16 with a mark is tried first; otherwise a UTF-8 mark is dropped, and UTF-8 conversion is
  // used only with that mark or with bytes of 0x80 and up, since pure ASCII is the same in both.
  if (std::optional<std::string> utf16 = MarkedUtf16ToCp1252(bytes)) {
    text = std::move(*utf16);
  } else {
    const bool bom = bytes.substr(0, 3) == "\xEF\xBB\xBF";
    if (bom) bytes.remove_prefix(3);
    bool ascii = true;
    for (unsigned char c : bytes) ascii = ascii && c < 0x80;
    text = (bom || !ascii) && IsValidUtf8(bytes) ? Utf8ToCp1252(bytes) : std::string(bytes);
  }
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only CR directly before LF is dropped; a lone CR stays in the text.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

TImportRows ParseImportText(std::string_view text, char delimiter, char qualifier) {
  TImportRows rows;
  std::size_t start = 0, column = 0;
  bool inside = false;
  // Each field runs from start to the current delimiter; column 0 opens a new record, and start
  // moves past the delimiter.
  const auto endField = [&](std::size_t end) {
    std::string field(text.substr(start, end - start));
    if (qualifier && field.size() >= 2 && field.front() == qualifier && field.back() == qualifier)
      field = field.substr(1, field.size() - 2);
    if (column == 0) rows.emplace_back();
    rows.back().push_back(std::move(field));
    ++column;
    start = end + 1;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Qualifier characters stay in the field, so a doubled qualifier toggles twice and the field
    // remains outside.
    if (qualifier && c == qualifier) {
      inside = !inside;
    } else if (!inside && (c == delimiter || c == '\n')) {
      endField(i);
      if (c == '\n') column = 0;
    }
  }
  // Closes text after the last line feed, or a last record ending in a delimiter: "a," gives ["a",
  // ""], while "a,b\n" ends at column 0 with start at the end and adds nothing.
  if (start < text.size() || column > 0) endField(text.size());
  return rows;
}
