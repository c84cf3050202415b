/*
 * Converts between code page 1252 and UTF-16 through the cp1252 tables, one character per byte.
 */
#include "platform/qtext.h"

#include "platform/cp1252.h"

QString ToQString(const std::string& cp1252) {
  QString out;
  out.reserve(static_cast<qsizetype>(cp1252.size()));
  for (char c : cp1252) out += QChar(static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(c))));
  return out;
}

std::string FromQString(const QString& text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  for (QChar ch : text) {
    // A high surrogate gets -1 and writes the '?'.
    const int byte = ch.isSurrogate() ? -1 : UnicodeToCp1252(ch.unicode());
    if (ch.isLowSurrogate()) continue;  // one "?" for the pair
    out += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return out;
}
