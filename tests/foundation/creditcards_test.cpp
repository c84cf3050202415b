/*
 * Checks the card helpers: normalizing drops blanks and rejects any other separator, and the
 * card-type choice maps between list index and code in both directions.
 */
#include "foundation/creditcards.h"

#include <gtest/gtest.h>

TEST(CreditCards, NormalizeCardNumber) {
  struct Case {
    const char* text;
    const char* result;
  };
  // Only blanks are removed; a dash or dot anywhere, even at the end, makes the whole result
  // empty.
  const Case cases[] = {
      {"4111 1111 1111 1111", "4111111111111111"},
      {"3782 822463 10005", "378282246310005"},
      {"", ""},
      {"4111-1111 1111 1111", ""},
      {"4111 1111 1111 111-", ""},
      {"4111.1111", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizeCardNumber(c.text), c.result) << c.text;
}

TEST(CreditCards, CardTypeCodesAndItems) {
  EXPECT_EQ(CardTypeNames(), (std::vector<std::string>{"VISA", "Mastercard/Eurocard", "American Express"}));
  const char* const codes[] = {"VISA", "MC", "AMEX"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(CardTypeIndexOfCode(codes[i]), i);
    EXPECT_EQ(CardTypeCodeOfIndex(i), codes[i]);
  }
  // Codes match exactly: a different case, a trailing blank or an unknown code gives -1.
  for (const char* other : {"visa", "Mc", "", "DINERS", "VISA "}) EXPECT_EQ(CardTypeIndexOfCode(other), -1) << other;
  // Nothing selected, or an index the choice does not have, reads as VISA.
  for (int index : {-1, 3, 100}) EXPECT_EQ(CardTypeCodeOfIndex(index), "VISA") << index;
}
