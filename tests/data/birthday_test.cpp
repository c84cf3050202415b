/*
 * Checks that birthdays with or without a year round-trip through the stored date value, the
 * display text and the wire text. It also checks that days the calendar lacks and malformed wire
 * strings are refused without touching the output. Finally it checks that a leap-day birthday of
 * an unknown year falls on 28 February in years without one.
 */
#include "data/birthday.h"

#include <gtest/gtest.h>

namespace {

TEST(BirthdayTest, EveryDayOfAnUnknownYearSurvivesTextAndWire) {
  struct Case {
    TBirthday birthday;
    const char* text;
    const char* wire;
  };
  // For each case the value must give back the same day, month and year, the given text and wire
  // forms, and reading the wire form must give the identical value.
  const Case cases[] = {
      // 9999 has no 29 February: that day travels with the leap year it is kept in.
      {{29, 2, UnknownBirthYear}, "29.02.", "9996-02-29 00:00:00"},
      {{28, 2, UnknownBirthYear}, "28.02.", "9999-02-28 00:00:00"},
      {{1, 3, UnknownBirthYear}, "01.03.", "9999-03-01 00:00:00"},
      {{31, 12, UnknownBirthYear}, "31.12.", "9999-12-31 00:00:00"},
      {{29, 2, 2000}, "29.02.2000", "2000-02-29 00:00:00"},
      {{5, 7, 1961}, "05.07.1961", "1961-07-05 00:00:00"},
  };
  for (const Case& c : cases) {
    TDateTime value = 0;
    ASSERT_TRUE(TryEncodeBirthday(c.birthday, value)) << c.text;
    const TBirthday back = DecodeBirthday(value);
    EXPECT_EQ(back.Day, c.birthday.Day) << c.text;
    EXPECT_EQ(back.Month, c.birthday.Month) << c.text;
    EXPECT_EQ(back.Year, c.birthday.Year) << c.text;
    EXPECT_EQ(BirthdayText(value), c.text);
    EXPECT_EQ(BirthdayWireText(value), c.wire);
    TDateTime read = 0;
    ASSERT_TRUE(BirthdayFromWire(c.wire, read)) << c.wire;
    EXPECT_EQ(read, value) << c.wire;
  }
  // 28 February and the leap day of an unknown year stay two days.
  TDateTime leap = 0, before = 0;
  TryEncodeBirthday({29, 2, UnknownBirthYear}, leap);
  TryEncodeBirthday({28, 2, UnknownBirthYear}, before);
  EXPECT_NE(leap, before);
  // A zero value stands for no birthday and gives empty text.
  EXPECT_EQ(BirthdayText(0), "");
}

TEST(BirthdayTest, DaysTheCalendarLacksAreRefused) {
  TDateTime value = 0;
  // 2001 is no leap year, and 30 February exists in no year, known or not.
  EXPECT_FALSE(TryEncodeBirthday({29, 2, 2001}, value));
  EXPECT_FALSE(TryEncodeBirthday({30, 2, UnknownBirthYear}, value));
  const char* refused[] = {
      "9999-02-29 00:00:00", "9999-02-29", "2023-02-29 00:00:00", "2001-02-29", "1900-02-29",
      "9999-02-30",          "1990-13-01", "1990-00-10",          "1990-01-00", "1990-04-31",
      "0000-01-01",          "19x0-01-01", "1990-1a-01",          "1990-01-01 24:00:00",
      "1990-01-01 12:60:00", "1990-01-01 12:00:60", "1990/01/01",  "1990-01-01T00:00:00",
      "1990-01-01 00:00",    "",            "garbage",             "-990-01-01",
  };
  for (const char* wire : refused) {
    // The sentinel 12345 shows that a refused string leaves the output unchanged.
    value = 12345;
    EXPECT_FALSE(BirthdayFromWire(wire, value)) << wire;
    EXPECT_EQ(value, 12345) << wire;
  }
  // A date without a time part is accepted as well.
  ASSERT_TRUE(BirthdayFromWire("1990-01-02", value));
  EXPECT_EQ(value, EncodeDate(1990, 1, 2));
  ASSERT_TRUE(BirthdayFromWire("1990-01-02 23:59:59", value));
  EXPECT_EQ(value, EncodeDate(1990, 1, 2)) << "a birthday keeps no time of day";
}

TEST(BirthdayTest, TheLeapDayFallsOnThe28thInOtherYears) {
  TDateTime leap = 0;
  TryEncodeBirthday({29, 2, UnknownBirthYear}, leap);
  int month = 0, day = 0;
  BirthdayInYear(leap, 2024, month, day);
  // month * 100 + day packs both into one number: 229 is 29 February, 228 is 28 February.
  EXPECT_EQ(month * 100 + day, 229);
  BirthdayInYear(leap, 2025, month, day);
  EXPECT_EQ(month * 100 + day, 228);
  TDateTime other = 0;
  TryEncodeBirthday({14, 3, 1980}, other);
  BirthdayInYear(other, 2025, month, day);
  EXPECT_EQ(month * 100 + day, 314);
}

}  // namespace
