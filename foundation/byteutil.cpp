/*
 * Converts integers to and from fixed byte orders. Reads take four or two bytes from a raw
 * pointer, least significant first. Writes build a small array in the chosen order and hand it to
 * the stream in one WriteBuffer call.
 */
#include "foundation/byteutil.h"

#include "platform/stream.h"

std::uint32_t ReadLE32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::uint16_t ReadLE16(const std::uint8_t* bytes) {
  // The bytes are promoted to int before shifting, so bytes[1] << 8 loses no bits; {0x34, 0x12}
  // gives 0x1234.
  return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

void WriteLE32(TStream& stream, std::uint32_t value) {
  const std::uint8_t b[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                             static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
  stream.WriteBuffer(b, 4);
}

void WriteLE16(TStream& stream, std::uint16_t value) {
  const std::uint8_t b[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
  stream.WriteBuffer(b, 2);
}

// This is the only big-endian writer: 0x01020304 goes out as 01 02 03 04, whereas WriteLE32 writes
// 04 03 02 01.
void WriteBE32(TStream& stream, std::uint32_t value) {
  const std::uint8_t b[4] = {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                             static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
  stream.WriteBuffer(b, 4);
}

void WriteString(TStream& stream, const std::string& text) {
  // The size is passed as a signed 64-bit count and the data as the string's bytes.
  stream.WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
}
