/*
 * Converts hex text to raw bytes, either as a string or written into a memory stream. Nibble maps
 * one digit to its value, and each output byte is built from two of them.
 */
#include "foundation/hexstring.h"

#include "platform/stream.h"

namespace {

std::uint8_t Nibble(char c) {
  std::uint8_t v = static_cast<std::uint8_t>(static_cast<unsigned char>(c) - '0');
  // Digits map straight, e.g. '3' gives 3. Anything past '9' drops by 7 more, so 'F' gives 22 - 7
  // = 15, and "3F" becomes 3 * 16 + 15 = 63.
  if (v > 9) v = static_cast<std::uint8_t>(v - 7);
  return v;
}

}  // namespace

std::string HexToBytes(const std::string& hex) {
  std::string out(hex.size() / 2, '\0');
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char>(static_cast<std::uint8_t>(Nibble(hex[2 * i]) << 4) + Nibble(hex[2 * i + 1]));
  return out;
}

void HexToStream(const std::string& hex, TMemoryStream& stream) {
  stream.Clear();
  const std::string bytes = HexToBytes(hex);
  stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}
