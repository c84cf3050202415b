#include "protocol/encodingconverter.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/exception.h"

namespace {

std::string Encode(const std::string& bytes) {
  std::string text;
  EncodingConverter::Base64Encode(bytes, text);
  return text;
}

std::string Decode(const std::string& text) {
  std::string bytes = "stale";
  EncodingConverter::Base64Decode(text, bytes);
  return bytes;
}

TEST(EncodingConverterTest, KnownTexts) {
  const struct {
    std::string Bytes, Text;
  } cases[] = {
      {"", ""},
      {std::string("\xFF\xFE"), "//4="},
      {std::string(1, '\0'), "AA=="},
      {"abc", "YWJj"},
      {"abcd", "YWJjZA=="},
      {std::string("\xFB\xEF\xBE"), "++++"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Encode(c.Bytes), c.Text);
    EXPECT_EQ(Decode(c.Text), c.Bytes) << c.Text;
  }
}

TEST(EncodingConverterTest, DecodingIsLenient) {
  // Characters outside the alphabet, line breaks included, count as 0; a "=" ends its group
  // early and the output holds only the bytes produced.
  EXPECT_EQ(Decode("AA\nA"), std::string(3, '\0'));
  // "=" in the third place drops the second byte; the fourth still gives (64 << 6 | 35) & 0xFF.
  EXPECT_EQ(Decode("YW=jYWJj"), "a#abc");
  EXPECT_EQ(Decode("Y*Jj"), Decode("YAJj"));
}

TEST(EncodingConverterTest, LengthNotAMultipleOfFourRaises) {
  for (const char* text : {"AAA", "A", "YWJjZ", "YWJjZA="}) {
    std::string bytes;
    EXPECT_THROW(EncodingConverter::Base64Decode(text, bytes), ERangeError) << text;
  }
}

TEST(EncodingConverterTest, RoundTripsRandomBytes) {
  std::mt19937 random(7);
  for (std::size_t length = 0; length < 300; ++length) {
    std::string bytes(length, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    const std::string text = Encode(bytes);
    ASSERT_EQ(text.size(), (length + 2) / 3 * 4);
    ASSERT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    ASSERT_EQ(Decode(text), bytes) << length;
  }
}

}  // namespace
