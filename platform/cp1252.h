#pragma once
// Windows-1252 text. Core strings hold these bytes; conversion happens only at the UI edge.
#include <optional>
#include <string>
#include <string_view>

// The Unicode code point of one 1252 byte. The five bytes Windows leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same value, as Windows itself
// does, so that every byte survives a round trip.
char32_t Cp1252ToUnicode(unsigned char byte);

// The 1252 byte of a code point, or -1 when the code page has none.
int UnicodeToCp1252(char32_t codePoint);

std::string Cp1252ToUtf8(std::string_view text);
// Characters without a 1252 byte become the replacement; malformed UTF-8 bytes too.
std::string Utf8ToCp1252(std::string_view text, char replacement = '?');
// UTF-16 bytes (without their byte-order mark) in the given byte order. Characters without a 1252
// byte, unpaired surrogates and a last odd byte become the replacement.
std::string Utf16ToCp1252(std::string_view bytes, bool bigEndian, char replacement = '?');
// A file's text that starts with a UTF-16 byte-order mark (either order), converted as
// Utf16ToCp1252 without the mark; nothing for bytes without such a mark.
std::optional<std::string> MarkedUtf16ToCp1252(std::string_view bytes);
// True when the bytes are well-formed UTF-8 (shortest forms, no surrogates, at most U+10FFFF).
bool IsValidUtf8(std::string_view text);
