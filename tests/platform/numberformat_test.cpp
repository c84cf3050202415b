/*
 * Checks the number conversions. FloatToStr, StrToFloat and FormatFixed use the decimal separator
 * from FormatSettings, which is a comma here. TryStrToInt takes decimal and hex text within the
 * 32-bit range. The Wire functions write and read a point whatever the C locale says. Tests that
 * change FormatSettings or the locale put them back at their end, so later tests see the defaults.
 */
#include "platform/numberformat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

#include "platform/exception.h"
#include "platform/formatsettings.h"
#include "platform/wirenumber.h"

TEST(NumberFormat, FloatsUseTheDecimalComma) {
  EXPECT_EQ(FloatToStr(1.5), "1,5");
  EXPECT_EQ(FloatToStr(-0.25), "-0,25");
  EXPECT_EQ(FloatToStr(3), "3");
  EXPECT_EQ(FloatToStr(0.1), "0,1");
  EXPECT_EQ(FloatToStr(1.5e20), "1,5E20");
  EXPECT_EQ(FloatToStr(1e-7), "1E-7");
  EXPECT_DOUBLE_EQ(StrToFloat(" 1,5 "), 1.5);
  EXPECT_DOUBLE_EQ(StrToFloat("-2"), -2.0);
  double v;
  EXPECT_FALSE(TryStrToFloat("1.5", v));
  // With the third argument set, a point is read as the separator as well; without it "1.5" is
  // refused.
  EXPECT_TRUE(TryStrToFloat("1.5", v, true));
  EXPECT_DOUBLE_EQ(v, 1.5);
  EXPECT_FALSE(TryStrToFloat("1,5x", v));
  EXPECT_THROW(StrToFloat(""), EConvertError);
}

TEST(NumberFormat, FixedDecimalsRoundLikeFormatAndUseTheSetting) {
  // 10 / 1.16 is 8.6206..., so two places give 8,62.
  EXPECT_EQ(FormatFixed(10 / 1.16, 2), "8,62");
  EXPECT_EQ(FormatFixed(525, 1), "525,0");
  EXPECT_EQ(FormatFixed(0.075, 4), "0,0750");
  EXPECT_EQ(FormatFixed(-1.25, 1), "-1,2");  // the binary value lies below the half
  // 2.5 is exact in binary, so the expected "2" shows a tie going to the even digit, as printf's
  // %.0f does.
  EXPECT_EQ(FormatFixed(2.5, 0), "2");
  // This global setting is what FormatFixed reads; ResetFormatSettings restores the comma for
  // other tests.
  FormatSettings.DecimalSeparator = '.';
  EXPECT_EQ(FormatFixed(5, 2), "5.00");
  ResetFormatSettings();
}

TEST(NumberFormat, IntegersInDecimalAndHex) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  };
  // Hex past INT_MAX keeps the 32-bit pattern ($FFFFFFFF is -1), while decimal 2147483648 fails. A
  // leading space is allowed, a trailing one is not.
  const Case cases[] = {
      {"42", true, 42},          {" -17", true, -17},       {"$1F", true, 31},   {"0x10", true, 16},
      {"$FFFFFFFF", true, -1},   {"2147483647", true, 2147483647}, {"2147483648", false, 0},
      {"-2147483648", true, -2147483647 - 1}, {"12a", false, 0}, {"", false, 0}, {"4 ", false, 0},
      {"-$80000000", true, -2147483647 - 1}, {"-0x1", true, -1},
  };
  for (const Case& c : cases) {
    int v = 0;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(v, c.value) << c.text;
  }
  EXPECT_EQ(StrToIntDef("x", 7), 7);
  EXPECT_THROW(StrToInt("x"), EConvertError);
  EXPECT_EQ(IntToStr(-5), "-5");
}

TEST(WireNumber, FormatsIndependentOfTheCLocale) {
  // The toolkit sets the C locale from the environment; a German one must not change the wire.
  const char* german = nullptr;
  // Locale names differ between systems, so several spellings are tried; with none installed only
  // the printf check is left out.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
    if (std::setlocale(LC_ALL, name)) {
      german = name;
      break;
    }
  char printed[32];
  std::snprintf(printed, sizeof printed, "%.17g", 0.1);
  if (german) EXPECT_STREQ(printed, "0,10000000000000001");  // what printf would have sent
  EXPECT_EQ(WireFormatDouble(0.1), "0.10000000000000001");
  EXPECT_EQ(WireFormatDouble(37290.5), "37290.5");
  EXPECT_EQ(WireFormatDouble(1e300), "1.0000000000000001e+300");
  // Leading blanks and trailing text are passed over; text with no number gives 0.
  EXPECT_DOUBLE_EQ(WireParseDouble(" 37290.25xyz"), 37290.25);
  EXPECT_DOUBLE_EQ(WireParseDouble("+2.5"), 2.5);
  EXPECT_DOUBLE_EQ(WireParseDouble("abc"), 0.0);
  EXPECT_EQ(WireParseLong("  -42abc"), -42);
  // Values beyond the int range are clamped to INT_MAX or INT_MIN.
  EXPECT_EQ(WireParseLong("99999999999999999999"), 2147483647);
  EXPECT_EQ(WireParseLong("-99999999999"), -2147483647 - 1);
  EXPECT_EQ(WireParseLong("x"), 0);
  // FloatToStr follows FormatSettings, not the C locale.
  EXPECT_EQ(FloatToStr(0.5), "0,5");
  std::setlocale(LC_ALL, "C");
}
