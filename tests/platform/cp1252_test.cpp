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
