#include "platform/datetime.h"

#include <gtest/gtest.h>

#include <clocale>

#include "platform/dateformat.h"
#include "platform/exception.h"
#include "platform/formatsettings.h"

TEST(DateTime, DayCountStartsAt30December1899) {
  EXPECT_DOUBLE_EQ(EncodeDate(1899, 12, 30), 0.0);
  EXPECT_DOUBLE_EQ(EncodeDate(1900, 1, 1), 2.0);
  EXPECT_DOUBLE_EQ(EncodeDate(2002, 2, 3), 37290.0);
  EXPECT_DOUBLE_EQ(EncodeDate(1899, 12, 29), -1.0);
  EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0), 0.25);
  EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
}

TEST(DateTime, DecodeUndoesEncodeAndRoundsToTheMillisecond) {
  const TDateTime v = EncodeDateTime(2024, 2, 29, 23, 59, 59, 999);
  int y, m, d, h, n, s, ms;
  DecodeDate(v, y, m, d);
  DecodeTime(v, h, n, s, ms);
  EXPECT_EQ((std::vector<int>{y, m, d, h, n, s, ms}), (std::vector<int>{2024, 2, 29, 23, 59, 59, 999}));
  // Half a millisecond before midnight rounds into the next day.
  DecodeDate(EncodeDate(2024, 3, 1) - 0.4 / MSecsPerDay, y, m, d);
  EXPECT_EQ(d, 1);
  DecodeDate(-1.25, y, m, d);
  DecodeTime(-1.25, h, n, s, ms);
  EXPECT_EQ((std::vector<int>{y, m, d, h}), (std::vector<int>{1899, 12, 29, 6}));
  EXPECT_EQ(DayOfWeek(EncodeDate(2002, 2, 3)), 1);  // a Sunday
}

TEST(DateTime, InvalidDatesRaise) {
  EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  TDateTime v;
  EXPECT_FALSE(TryEncodeDate(2000, 13, 1, v));
}

TEST(DateTime, NowFollowsTheInjectedClock) {
  SetNowFunction([] { return 12345.5; });
  EXPECT_DOUBLE_EQ(Now(), 12345.5);
  EXPECT_DOUBLE_EQ(Date(), 12345.0);
  EXPECT_DOUBLE_EQ(Time(), 0.5);
  SetNowFunction(nullptr);
  EXPECT_GT(Now(), EncodeDate(2020, 1, 1));
}

TEST(DateFormat, GermanTextsOfDatesAndTimes) {
  const TDateTime v = EncodeDateTime(2002, 2, 3, 9, 4, 5, 7);
  EXPECT_EQ(DateToStr(v), "03.02.2002");
  EXPECT_EQ(TimeToStr(v), "09:04:05");
  EXPECT_EQ(DateTimeToStr(v), "03.02.2002 09:04:05");
  EXPECT_EQ(DateTimeToStr(EncodeDate(2002, 2, 3)), "03.02.2002");
  EXPECT_EQ(FormatDateTime("dddd, d. mmmm yyyy", v), "Sonntag, 3. Februar 2002");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", v), "2002-02-03 09:04:05.007");
  EXPECT_EQ(FormatDateTime("hh:mm 'Uhr'", v), "09:04 Uhr");  // "mm" after hours means minutes
  EXPECT_EQ(FormatDateTime("mmm", EncodeDate(2002, 3, 1)), "M\xE4r");
}

TEST(DateFormat, ReadsGermanDatesAndTimes) {
  struct Case {
    const char* text;
    bool ok;
    TDateTime expected;
  };
  SetNowFunction([] { return EncodeDate(2026, 6, 1); });
  const Case cases[] = {
      {"03.02.2002", true, EncodeDate(2002, 2, 3)},
      {" 3.2.2002 ", true, EncodeDate(2002, 2, 3)},
      {"3.2.02", true, EncodeDate(2002, 2, 3)},
      {"3.2", true, EncodeDate(2026, 2, 3)},
      {"03.02.2002 09:04:05", true, EncodeDateTime(2002, 2, 3, 9, 4, 5, 0)},
      {"03.02.2002 09:04", true, EncodeDateTime(2002, 2, 3, 9, 4, 0, 0)},
      {"31.02.2002", false, 0},
      {"2002-02-03", false, 0},
      {"", false, 0},
      {"03.02.2002 25:00", false, 0},
  };
  for (const Case& c : cases) {
    TDateTime v = -1;
    EXPECT_EQ(TryStrToDateTime(c.text, v), c.ok) << c.text;
    if (c.ok) EXPECT_DOUBLE_EQ(v, c.expected) << c.text;
  }
  EXPECT_THROW(StrToDate("kein Datum"), EConvertError);
  EXPECT_DOUBLE_EQ(StrToTime("09:04:05"), EncodeTime(9, 4, 5, 0));
}
