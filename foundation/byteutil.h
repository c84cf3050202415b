#pragma once
// Byte order of the picture headers and logo files.
#include <cstdint>
#include <string>

class TStream;

std::uint32_t ReadLE32(const std::uint8_t* bytes);
std::uint16_t ReadLE16(const std::uint8_t* bytes);
void WriteLE32(TStream& stream, std::uint32_t value);
void WriteLE16(TStream& stream, std::uint16_t value);
void WriteBE32(TStream& stream, std::uint32_t value);
// The bytes only: no length, no terminator.
void WriteString(TStream& stream, const std::string& text);
