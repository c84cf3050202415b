#include "platform/cp1252.h"

#include <gtest/gtest.h>

#include "platform/qtext.h"

TEST(Cp1252, EveryByteSurvivesTheRoundTripThroughUnicode) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(FromQString(ToQString(all)), all);
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Cp1252, HighControlsAreTheWindowsCharacters) {
  EXPECT_EQ(ToQString("\x80"), QString(QChar(0x20AC)));
  EXPECT_EQ(ToQString("\x9F"), QString(QChar(0x0178)));
  EXPECT_EQ(ToQString("Best\xE4tigung"), QStringLiteral("Bestätigung"));
  EXPECT_EQ(Cp1252ToUtf8("\x80 \xDF"), "\xE2\x82\xAC \xC3\x9F");
}

TEST(Cp1252, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  EXPECT_EQ(FromQString(QStringLiteral("a\u4E2Db")), "a?b");
  EXPECT_EQ(FromQString(QString::fromUtf8("\xF0\x9F\x98\x80")), "?");  // one mark for a surrogate pair
  EXPECT_EQ(Utf8ToCp1252("x\xE4\xB8\xADy"), "x?y");
  EXPECT_EQ(Utf8ToCp1252("bad\xC3"), "bad?");  // cut sequence
  EXPECT_EQ(Utf8ToCp1252("\xFFok"), "?ok");
}

TEST(Cp1252, Utf16InEitherByteOrder) {
  struct Case {
    const char* what;
    std::string littleEndian;  // the bigEndian case is the same units swapped
    std::string text;
  };
  const Case cases[] = {
      {"umlauts and the euro sign", std::string("M\0\xFC\0\xAC\x20", 6), "M\xFC\x80"},
      {"no 1252 byte: replaced", std::string("\x41\x01\x0A\0", 4), "?\n"},
      {"a surrogate pair (an emoji)", std::string("\x3D\xD8\x00\xDE!\0", 6), "?!"},
      {"an unpaired surrogate", std::string("\x3D\xD8" "a\0", 4), "?a"},
      {"a last odd byte", std::string("a\0b", 3), "a?"},
      {"a NUL stays a character", std::string("\0\0", 2), std::string(1, '\0')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf16ToCp1252(c.littleEndian, false), c.text) << c.what;
    std::string big = c.littleEndian;
    for (std::size_t i = 0; i + 1 < big.size(); i += 2) std::swap(big[i], big[i + 1]);
    EXPECT_EQ(Utf16ToCp1252(big, true), c.text) << c.what;
  }
}
