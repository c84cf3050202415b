/*
 * Checks that DigitsOnly drops blanks only and returns "error" for any other non-digit, including
 * a tab, a hyphen, letters, high bytes and an embedded NUL; empty or all-blank text gives empty
 * text.
 */
#include "foundation/bankeinzugutil.h"

#include <gtest/gtest.h>

TEST(BankeinzugUtil, DigitsOnly) {
  struct Case {
    const char* text;
    const char* result;
  };
  const Case cases[] = {
      {"1234 5678 90", "1234567890"},
      {"  370 100 50 ", "37010050"},
      {"", ""},
      {"   ", ""},
      {"1234-5678", "error"},
      {"12a4", "error"},
      {"12\t34", "error"},   // only the blank is skipped
      {"12\xB2" "4", "error"},  // superscript two is no digit
      {"-", "error"},
  };
  for (const Case& c : cases) EXPECT_EQ(DigitsOnly(c.text), c.result) << c.text;
  EXPECT_EQ(DigitsOnly(std::string("12\0" "3", 4)), "error");
}
