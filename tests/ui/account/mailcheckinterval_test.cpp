// The interval list of the e-mail checker page and the check timer an interval arms.
#include "ui/account/mailcheckinterval.h"

#include <gtest/gtest.h>

namespace {

// Fifteen codes, each a unit (MM, HH or DD) followed by a count, and every code ends in ";".
constexpr const char* kCodes = "MM1;MM2;MM3;MM4;MM5;MM10;MM15;MM20;MM30;HH1;HH2;HH3;HH5;HH10;DD1;";

TEST(MailCheckIntervalTest, TheCodeListGivesTextsAndSeconds) {
  const auto intervals = ParseMailCheckIntervals(kCodes);
  ASSERT_EQ(15u, intervals.size());
  EXPECT_EQ("1 Minute", intervals[0].Text);
  EXPECT_EQ(60, intervals[0].Seconds);
  EXPECT_EQ("5 Minuten", intervals[4].Text);
  EXPECT_EQ("1 Stunde", intervals[9].Text);
  EXPECT_EQ("10 Stunden", intervals[13].Text);
  EXPECT_EQ(36000, intervals[13].Seconds);
  EXPECT_EQ("1 Tag", intervals[14].Text);
  EXPECT_EQ(86400, intervals[14].Seconds);

  // The test expects the unknown units, the missing or non-numeric counts, HH0 and DD99999 to be
  // dropped, leaving no gap, so only SS1, SS30, DD2 and MM7 remain.
  const auto odd = ParseMailCheckIntervals("SS1;SS30;DD2;XX5;MM;MMx;HH0;DD99999;MM7");
  ASSERT_EQ(4u, odd.size());
  EXPECT_EQ("1 Sekunde", odd[0].Text);
  EXPECT_EQ("30 Sekunden", odd[1].Text);
  EXPECT_EQ("2 Tage", odd[2].Text);
  EXPECT_EQ("7 Minuten", odd[3].Text);  // the last entry needs no ";"
}

TEST(MailCheckIntervalTest, TheStoredIntervalSelectsItsItem) {
  const auto intervals = ParseMailCheckIntervals(kCodes);
  const struct {
    int seconds;
    int item;
  } cases[] = {{300, 5}, {86400, 15}, {60, 1}, {7, 1}, {0, 1}, {-1, 0}, {-5, 1}, {36000, 14}};
  for (const auto& c : cases) EXPECT_EQ(c.item, MailCheckIntervalItem(intervals, c.seconds)) << c.seconds;
  // Two entries with the same seconds: the last one.
  EXPECT_EQ(2, MailCheckIntervalItem(ParseMailCheckIntervals("MM60;HH1;"), 3600));
}

TEST(MailCheckIntervalTest, TheTimerNeverRunsFasterThanOnceASecond) {
  const struct {
    int seconds;
    int milliseconds;
  } cases[] = {{-1, 0}, {300, 300000}, {1, 1000}, {0, 60000}, {-7, 60000}, {86400, 86400000}, {2000000000, 2147483000}};
  for (const auto& c : cases) EXPECT_EQ(c.milliseconds, MailCheckTimerInterval(c.seconds)) << c.seconds;
}

}  // namespace
