/*
 * Checks the statement rules as free functions, with no window or data module. It covers which
 * months a statement can cover, the month keys (yyyymm integers) and their arithmetic, the German
 * reason text for each service code, and the fixed-width text of a saved statement.
 */
#include "ui/account/statementrules.h"

#include <gtest/gtest.h>

namespace {

TEST(StatementRules, MonthsFromTheRegistrationUpToNowNewestFirst) {
  const TDateTime now = EncodeDateTime(2002, 2, 14, 9, 0, 0, 0);
  // A registration on 2001-12-20, with now in February 2002, gives three keys, newest first. The
  // day within the month plays no part.
  EXPECT_EQ(StatementMonths(EncodeDate(2001, 12, 20), now), (std::vector<int>{200202, 200201, 200112}));
  EXPECT_EQ(StatementMonths(EncodeDate(2002, 2, 1), now), (std::vector<int>{200202}));
  // Without a registration date the current month alone; a registration after now, none.
  EXPECT_EQ(StatementMonths(0, now), (std::vector<int>{200202}));
  EXPECT_TRUE(StatementMonths(EncodeDate(2002, 3, 1), now).empty());
  // From January 1999 to February 2002 inclusive: 36 months of 1999 to 2001, plus two of 2002,
  // gives 38.
  EXPECT_EQ(StatementMonths(EncodeDate(1999, 1, 1), now).size(), 38u);

  // The key rolls from month 12 to month 1 of the next year, so 200112 becomes 200201 and not
  // 200113.
  EXPECT_EQ(NextMonthKey(200112), 200201);
  EXPECT_EQ(NextMonthKey(200111), 200112);
  EXPECT_EQ(MonthCaption(200201), "2002 / 01");
  // 2004 is a leap year and gives 29 days; 2003 gives 28.
  EXPECT_EQ(DaysOfMonth(200402), 29);
  EXPECT_EQ(DaysOfMonth(200302), 28);
  EXPECT_EQ(DaysOfMonth(200412), 31);
}

TEST(StatementRules, ReasonsInGermanAndUnknownCodesAsReceived) {
  const std::pair<const char*, const char*> cases[] = {
      {"SMS", "SMS versendet"},
      {"sms sent", "SMS versendet"},
      {"SendSMS/Web", "SMS \xFC" "ber Web-Interface versendet"},
      {"<0190-5E>", "90 Credits per 0190-Nummer gekauft"},
      {"<cc2>", "Credits per Kreditkarte erworben"},
      {"own_pictmsg", "Bildmitteilung versendet."},
      {"bank-wire", "Credits per \xDC" "berweisung erworben"},
      {"<Recommend>", "Anmeldung eines geworbenen Kunden"},
      {"Gutschrift", "Gutschrift"},
      {"", ""},
  };
  // The code is streamed with each failure so the failing case is named. An unknown code such as
  // Gutschrift comes back unchanged, and an empty one stays empty.
  for (const auto& [code, text] : cases) EXPECT_EQ(ReasonText(code), text) << code;
}

TEST(StatementRules, TheSavedFileLinesUpItsColumns) {
  const std::string text = StatementFileText({
      {"03.05.2024", "10:00:00", "Credits per Kreditkarte erworben", "+525.0"},
      {"09.05.2024", "08:15:30", std::string(50, 'x'), "-1.5"},
  });
  // The reason column is 44 characters wide plus a two-space gap. The 32-character reason is
  // padded with 14 spaces to reach 46, a 50-character reason is cut to 44, and every line ends
  // with CR LF.
  EXPECT_EQ(text,
            "Quorvel Kontoauszug\r\n"
            "=======================\r\n"
            "\r\n"
            "Datum       Uhrzeit   Grund                                         \xC4nderung\r\n"
            "----------------------------------------------------------------------------\r\n"
            "03.05.2024  10:00:00  Credits per Kreditkarte erworben              +525.0\r\n"
            "09.05.2024  08:15:30  " + std::string(44, 'x') + "  -1.5\r\n");
}

}  // namespace
