/*
 * Checks the account pages' purchase rules as plain functions, each test walking a table of cases.
 * The tests cover which payment methods are enabled and where they sit, when the price list is
 * reloaded, how many credits an amount buys, how amount text is read, and how a discount row is
 * shown gross or net.
 */
#include "ui/account/purchaserules.h"

#include <gtest/gtest.h>

#include "platform/formatsettings.h"

namespace {

// Tops start at 90 and step 18 per accepted method in the page's fixed order, and the next button
// sits 34 below the last top, or at 90 when none is accepted. Text outside the angle brackets is
// ignored and matching is case-sensitive, so "<CC2>" enables nothing. Selected is the first
// enabled method, or -1.
TEST(PurchaseRules, AcceptedMethodsArePlacedInTheirOrder) {
  struct Case {
    const char* accepted;
    std::vector<int> tops;  // per method, 0 where disabled
    int next, selected;
  };
  const Case cases[] = {
      {"", {0, 0, 0, 0, 0}, 90, -1},
      {"<cc2><paybox>", {0, 0, 0, 90, 108}, 142, pmCreditCard},
      {"<paybox><cc2>", {0, 0, 0, 90, 108}, 142, pmCreditCard},  // the page's order, not the service's
      {"<0190-5E><0190-20E><pre-wire><cc2><paybox>", {90, 108, 126, 144, 162}, 196, pmPremium5},
      {"x<pre-wire>y<0190-20E>", {0, 90, 108, 0, 0}, 126, pmPremium20},
      {"<CC2>", {0, 0, 0, 0, 0}, 90, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.accepted);
    const TPaymentLayout layout = LayoutPaymentMethods(c.accepted);
    for (int m = 0; m < PaymentMethodCount; ++m) {
      EXPECT_EQ(layout.Methods[m].Enabled, c.tops[m] != 0) << m;
      if (c.tops[m] != 0) EXPECT_EQ(layout.Methods[m].Top, c.tops[m]) << m;
    }
    EXPECT_EQ(layout.NextButtonTop, c.next);
    EXPECT_EQ(layout.Selected, c.selected);
  }
}

// Due only when strictly more than one day old: 1.0 / 86400000 of a day is one millisecond past
// the day, which tips it, and a zero time is due.
TEST(PurchaseRules, ThePriceListIsReloadedWhenMoreThanADayOld) {
  const TDateTime now = 45422.5;
  EXPECT_FALSE(PriceListDue(now, now - 1.0));
  EXPECT_TRUE(PriceListDue(now, now - 1.0 - 1.0 / 86400000));
  EXPECT_FALSE(PriceListDue(now, now));
  EXPECT_TRUE(PriceListDue(now, 0));
}

// Each euro buys 200 credits. The percentage comes from the highest row whose amount is at most
// the euros, so 49 takes 5 % and 50 takes 10 %. Bonus is base times percentage over 100,
// truncated.
TEST(PurchaseRules, CreditsForAnAmountWithTheVolumeDiscount) {
  const std::vector<TDiscountRow> discounts = {{25, 5.0}, {50, 10.0}};
  struct Case {
    int euros;
    std::vector<TDiscountRow> discounts;
    int base;
    double percentage;
    int bonus, total;
  };
  const Case cases[] = {
      {5, discounts, 1000, 0.0, 0, 1000},
      {25, discounts, 5000, 5.0, 250, 5250},
      {49, discounts, 9800, 5.0, 490, 10290},
      {50, discounts, 10000, 10.0, 1000, 11000},
      {7, {{5, 3.3}}, 1400, 3.3, 46, 1446},  // 46.2 truncated
      {100, {}, 20000, 0.0, 0, 20000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.euros);
    const TCreditsForAmount credits = CreditsForAmount(c.euros, c.discounts);
    EXPECT_EQ(credits.Base, c.base);
    EXPECT_DOUBLE_EQ(credits.Percentage, c.percentage);
    EXPECT_EQ(credits.Bonus, c.bonus);
    EXPECT_EQ(credits.Total, c.total);
  }
  // Whatever cannot be read is invalid, never 0.
  for (const char* text : {"", "abc", "4", "0", "-5", "5x"}) EXPECT_EQ(ReadPurchaseAmount(text), -1) << text;
  EXPECT_EQ(ReadPurchaseAmount("5"), 5);
  EXPECT_EQ(ReadPurchaseAmount("100"), 100);
}

// Shown credits include the row's percentage: 25 at 5 % gives 525, and 100 at 15 % gives 2300.
TEST(PurchaseRules, VolumeDiscountRowsGrossAndNet) {
  struct Case {
    TDiscountRow row;
    bool net;
    TMassDiscountLine line;
  };
  const Case cases[] = {
      {{10, 0.0}, false, {"10,00 \x80", "0 %", "200", "0,0750 \x80"}},
      {{10, 0.0}, true, {"8,62 \x80", "0 %", "200", "0,0647 \x80"}},
      {{25, 5.0}, false, {"25,00 \x80", "5 %", "525", "0,0714 \x80"}},
      {{100, 15.0}, true, {"86,21 \x80", "15 %", "2300", "0,0562 \x80"}},
      // A row that buys nothing has no price per SMS.
      {{0, 5.0}, false, {"0,00 \x80", "5 %", "0", "---"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row.Amount);
    const TMassDiscountLine line = MassDiscountLine(c.row, 15, 16.0, c.net);
    EXPECT_EQ(line.Amount, c.line.Amount);
    EXPECT_EQ(line.Percentage, c.line.Percentage);
    EXPECT_EQ(line.Credits, c.line.Credits);
    EXPECT_EQ(line.PricePerSms, c.line.PricePerSms);
  }
}

}  // namespace
