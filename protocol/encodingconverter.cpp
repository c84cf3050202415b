/*
 * Converts between bytes and standard Base64 text a group at a time: three input bytes become four
 * characters, and four characters give back one to three bytes. Decoding looks each character up
 * in a 256-entry table built at compile time from the alphabet.
 */
#include "protocol/encodingconverter.h"

#include <array>
#include <cstdint>

#include "platform/exception.h"

namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::uint8_t, 256> MakeValues() {
  std::array<std::uint8_t, 256> values{};  // outside the alphabet: 0
  for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(Alphabet[i])] = static_cast<std::uint8_t>(i);
  // Decode checks the '=' character itself, not this value, to decide which bytes to drop.
  values['='] = 64;
  return values;
}

constexpr std::array<std::uint8_t, 256> Values = MakeValues();

}  // namespace

void EncodingConverter::Base64Encode(const std::string& input, std::string& output) {
  output.clear();
  // Four characters per started group of three: 4 bytes reserve (6 / 3) * 4 = 8.
  output.reserve((input.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < input.size(); i += 3) {
    const std::size_t left = input.size() - i;
    std::uint32_t group = static_cast<std::uint8_t>(input[i]) << 16;
    if (left > 1) group |= static_cast<std::uint8_t>(input[i + 1]) << 8;
    if (left > 2) group |= static_cast<std::uint8_t>(input[i + 2]);
    output += Alphabet[group >> 18];
    output += Alphabet[(group >> 12) & 63];
    // Example: the single byte "M" (0x4D) gives indexes 19 and 16 and then two pads, "TQ==".
    output += left > 1 ? Alphabet[(group >> 6) & 63] : '=';
    output += left > 2 ? Alphabet[group & 63] : '=';
  }
}

void EncodingConverter::Base64Decode(const std::string& input, std::string& output) {
  output.clear();
  if (input.size() % 4 != 0) {
    // The last group would be read past the end of the text.
    throw ERangeError("Base64 text of " + std::to_string(input.size()) +
                      " characters is not made of groups of four");
  }
  output.reserve(input.size() / 4 * 3);
  for (std::size_t i = 0; i < input.size(); i += 4) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(input[i + k]); };
    const std::uint32_t a = Values[at(0)], b = Values[at(1)], c = Values[at(2)], d = Values[at(3)];
    // Example: "TQ==" gives a = 19 and b = 16, so (76 | 1) = 77, "M"; both later bytes are skipped
    // for the pads.
    output += static_cast<char>(((a << 2) | (b >> 4)) & 0xFF);
    if (input[i + 2] != '=') output += static_cast<char>(((b << 4) | (c >> 2)) & 0xFF);
    if (input[i + 3] != '=') output += static_cast<char>(((c << 6) | d) & 0xFF);
  }
}
