/*
 * Tests TCSParam, a named value held as escaped wire text in Value. Setters write that text,
 * escaping backslashes and angle brackets and, for streams, zero bytes; getters read it back.
 * AsString and AsTable undo one level of escapes and reject bare or unknown ones with ECSError
 * 1003, while the scalar getters parse the raw text leniently. Numbers are written regardless of
 * the C locale, date-times as fixed-width text without milliseconds, and Parse splits a name=value
 * line. A randomised test sends each setter's output through its getter.
 */
#include "protocol/csparam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "platform/exception.h"
#include "protocol/csexceptions.h"
#include "tests/protocol/cserrorcode.h"
#include "protocol/cstable.h"

namespace {

// Puts raw wire text into Value, bypassing the setters, so getters can be tried on any input.
TCSParam WithValue(const std::string& value) {
  TCSParam param("p");
  param.Value = value;
  return param;
}

// Builds a byte string from ints, so zero and high bytes can be listed.
std::string Bytes(std::initializer_list<int> values) {
  std::string result;
  for (int v : values) result += static_cast<char>(v);
  return result;
}

}  // namespace

TEST(TCSParam, SettersStoreTheWireText) {
  TCSParam p("p");
  // Each case calls one setter on the same parameter and gives the expected Value: a string is cut
  // at its first zero byte, doubles print as with %.17g, milliseconds are cut off without rounding
  // into the next day, and -1.25 is the day before the zero date at six in the morning.
  const std::vector<std::pair<std::function<void()>, std::string>> cases = {
      {[&] { p.SetString("a\\b<c>"); }, "a\\\\b\\<c\\>"},
      {[&] { p.SetString(std::string("ab\0cd", 5)); }, "ab"},
      {[&] { p.SetString("\xE4\xF6\xFC\xDF \"'="); }, "\xE4\xF6\xFC\xDF \"'="},
      {[&] { p.SetInteger(-5); }, "-5"},
      {[&] { p.SetInteger(std::numeric_limits<int>::min()); }, "-2147483648"},
      {[&] { p.SetDouble(0.1); }, "0.10000000000000001"},
      {[&] { p.SetDouble(2.5); }, "2.5"},
      {[&] { p.SetDouble(1e300); }, "1.0000000000000001e+300"},
      {[&] { p.SetDouble(-0.0); }, "-0"},
      {[&] { p.SetBool(true); }, "1"},
      {[&] { p.SetBool(false); }, "0"},
      {[&] { p.SetDateTime(EncodeDateTime(2004, 2, 29, 13, 5, 9, 0)); }, "2004-02-29 13:05:09"},
      {[&] { p.SetDateTime(EncodeDate(999, 1, 2)); }, "0999-01-02 00:00:00"},
      {[&] { p.SetDateTime(EncodeDateTime(2004, 2, 29, 23, 59, 59, 999)); }, "2004-02-29 23:59:59"},
      {[&] { p.SetDateTime(-1.25); }, "1899-12-29 06:00:00"},
      {[&] { p.SetStream(Bytes({0, '\\', '<', '>', 'a', 0xFF})); }, Bytes({'\\', '0', '\\', '\\', '\\', '<', '\\', '>', 'a', 0xFF})},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    cases[i].first();
    EXPECT_EQ(p.Value, cases[i].second) << "case " << i;
  }
}

TEST(TCSParam, NumbersIgnoreTheCLocale) {
  // Saves the numeric locale so it can be restored after switching to a German one, which uses a
  // decimal comma.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = previous ? previous : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE"))
    GTEST_SKIP() << "no German locale installed";
  TCSParam p("p");
  p.SetDouble(0.95);
  const std::string text = p.Value;
  const double back = p.AsDouble();
  // Restored before the expectations run, so a failing check cannot leave the locale switched.
  std::setlocale(LC_NUMERIC, saved.c_str());
  // 0.95 prints at 17 digits as 0.94999999999999996, with a point despite the locale.
  EXPECT_EQ(text, "0.94999999999999996");
  EXPECT_EQ(back, 0.95);
}

TEST(TCSParam, ConstructorsPickTheSetterOfTheirType) {
  EXPECT_EQ(TCSParam("s", "a<b").Value, "a\\<b");
  EXPECT_EQ(TCSParam("s", std::string("x>")).Value, "x\\>");
  EXPECT_EQ(TCSParam("i", 42).Value, "42");
  EXPECT_EQ(TCSParam("b", true).Value, "1");
  EXPECT_EQ(TCSParam("d", EncodeDate(2020, 1, 31)).Value, "2020-01-31 00:00:00");
  TMemoryStream stream;
  stream.WriteBuffer("\0<", 2);
  EXPECT_EQ(TCSParam("x", stream).Value, "\\0\\<");
  TCSTable table;
  table.SetColumnCount(1);
  table.GetColumnName(0) = "C";
  // A table value is the table's own text escaped once more, and AsText puts the name and an
  // equals sign before it.
  EXPECT_EQ(TCSParam("t", table).Value, "\\<TBL ROWS=\"0\" COLS=\"1\"\\>C\\\\;\\</TBL\\>");
  EXPECT_EQ(TCSParam("t", table).AsText(), "t=\\<TBL ROWS=\"0\" COLS=\"1\"\\>C\\\\;\\</TBL\\>");
}

TEST(TCSParam, AsStringUndoesOneLevelOfEscapes) {
  struct TCase {
    std::string Value;
    std::optional<std::string> Text;  // none: ECSError 1003
  };
  // A lone trailing backslash is dropped, while bare brackets, backslash-zero and the backslash-p
  // separator are rejected; three backslashes give one backslash plus a dropped trailing one.
  const std::vector<TCase> cases = {
      {"a\\\\b\\<c\\>", "a\\b<c>"}, {"abc\\", "abc"},       {"\\", ""},       {"", ""},
      {"a<b", std::nullopt},        {"a>b", std::nullopt}, {"\\0", std::nullopt}, {"a\\pb", std::nullopt},
      {"\\\\\\", "\\"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Value);
    const TCSParam p = WithValue(c.Value);
    if (c.Text) {
      EXPECT_EQ(p.AsString(), *c.Text);
    } else {
      EXPECT_EQ(CSErrorCode([&] { p.AsString(); }), 1003);
    }
  }
}

TEST(TCSParam, StreamKeepsEveryByteAndItsLength) {
  const std::string bytes = Bytes({0, '\\', '<', '>', 0, 'z', 0x80});
  TMemoryStream source;
  source.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  TCSParam p("logo", source);
  TMemoryStream back = p.AsStream();
  ASSERT_EQ(back.Size(), static_cast<std::int64_t>(bytes.size()));
  EXPECT_EQ(back.Position(), 0);
  EXPECT_EQ(std::memcmp(back.Memory(), bytes.data(), bytes.size()), 0);
  EXPECT_EQ(p.AsBytes(), bytes);
  // Stream text contains escaped zero bytes, which AsString rejects.
  EXPECT_EQ(CSErrorCode([&] { p.AsString(); }), 1003);
}

TEST(TCSParam, ScalarGettersReadTheRawValue) {
  // AsInteger skips leading spaces, reads a leading number, ignores the rest and clamps to the int
  // limits, with 0 for empty text; AsBool is true only for the exact text 1.
  EXPECT_EQ(WithValue("").AsInteger(), 0);
  EXPECT_EQ(WithValue("12abc").AsInteger(), 12);
  EXPECT_EQ(WithValue("  -7").AsInteger(), -7);
  EXPECT_EQ(WithValue("99999999999").AsInteger(), std::numeric_limits<int>::max());
  EXPECT_EQ(WithValue("-99999999999").AsInteger(), std::numeric_limits<int>::min());
  EXPECT_EQ(WithValue("0.95").AsDouble(), 0.95);
  EXPECT_EQ(WithValue("1e3x").AsDouble(), 1000.0);
  EXPECT_EQ(WithValue("abc").AsDouble(), 0.0);
  EXPECT_TRUE(WithValue("1").AsBool());
  EXPECT_FALSE(WithValue("true").AsBool());
  EXPECT_FALSE(WithValue("01").AsBool());
  EXPECT_FALSE(WithValue("").AsBool());
}

TEST(TCSParam, AsDateTimeReadsDateOrDateAndTime) {
  EXPECT_EQ(WithValue("2004-02-29").AsDateTime(), EncodeDate(2004, 2, 29));
  EXPECT_EQ(WithValue("2004-02-29 13:05:09").AsDateTime(), EncodeDateTime(2004, 2, 29, 13, 5, 9, 0));
  // Month and day need two digits and a time needs seconds, otherwise the result is 0.
  EXPECT_EQ(WithValue("2004-2-29").AsDateTime(), 0.0);
  EXPECT_EQ(WithValue("").AsDateTime(), 0.0);
  EXPECT_EQ(WithValue("2004-02-29 13:05").AsDateTime(), 0.0);
  // Before 1899-12-30 the time stays on its own day.
  EXPECT_EQ(WithValue("1899-12-29 06:00:00").AsDateTime(), -1.25);
  // Dates and times that cannot exist throw EConvertError instead of returning 0.
  EXPECT_THROW(WithValue("2003-02-29").AsDateTime(), EConvertError);
  EXPECT_THROW(WithValue("2004-02-29 24:00:00").AsDateTime(), EConvertError);
  EXPECT_THROW(WithValue("abcd-ef-gh").AsDateTime(), EConvertError);
}

TEST(TCSParam, ParseSplitsAtTheFirstEquals) {
  TCSParam p;
  // Only the first equals sign splits; the rest belongs to the value, which may be empty.
  p.Parse("a=b=c");
  EXPECT_EQ(p.Name, "a");
  EXPECT_EQ(p.Value, "b=c");
  p.Parse("name=");
  EXPECT_EQ(p.Name, "name");
  EXPECT_EQ(p.Value, "");
  EXPECT_EQ(CSErrorCode([&] { p.Parse("abc"); }), 1001);
  EXPECT_EQ(CSErrorCode([&] { p.Parse(""); }), 1001);
  EXPECT_EQ(CSErrorCode([&] { p.Parse("=x"); }), 1002);
}

TEST(TCSParam, AsTableRaisesTheDecodersCodeWithoutDetail) {
  // The table decoder's code passes through unchanged, with an empty DetailString.
  const std::vector<std::pair<std::string, int>> cases = {
      {"<TBL ROWS=\"1\" COLS=\"1\">C\\;</TBL>", 3002},
      {"<TBL>abc</TBX>", 4003},
      {"<TBL", 4001},
  };
  for (const auto& [text, code] : cases) {
    // The string constructor escapes the text, so AsTable sees it unchanged after undoing that
    // escape.
    TCSParam p("t", std::string_view(text));
    try {
      p.AsTable();
      ADD_FAILURE() << text;
    } catch (const ECSError& e) {
      EXPECT_EQ(e.Code, code) << text;
      EXPECT_EQ(e.DetailString, "");
    }
  }
  // A bare "<" in the value fails before the table is read.
  EXPECT_EQ(CSErrorCode([] { WithValue("<TBL></TBL>").AsTable(); }), 1003);
}

TEST(TCSParam, EverySetterRoundTripsThroughItsGetter) {
  std::mt19937 random(20261212);
  auto byte = [&] { return static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random)); };
  for (int round = 0; round < 300; ++round) {
    const int length = std::uniform_int_distribution<int>(0, 40)(random);
    std::string bytes;
    for (int i = 0; i < length; ++i) bytes += byte();
    std::string text = bytes;
    // Zeros are replaced for SetString, which would cut the text at them; SetStream gets the bytes
    // unchanged.
    std::replace(text.begin(), text.end(), '\0', '0');

    TCSParam p("p");
    p.SetString(text);
    EXPECT_EQ(p.AsString(), text);
    p.SetStream(bytes);
    EXPECT_EQ(p.AsBytes(), bytes);

    const int number = static_cast<int>(random());
    p.SetInteger(number);
    EXPECT_EQ(p.AsInteger(), number);

    double real;
    // Random 64-bit patterns reach every range of double; NaN and the infinities are skipped.
    const std::uint64_t bits = (std::uint64_t{random()} << 32) | random();
    std::memcpy(&real, &bits, sizeof real);
    if (std::isfinite(real)) {
      p.SetDouble(real);
      EXPECT_EQ(p.AsDouble(), real) << p.Value;
    }

    const bool flag = random() % 2 == 0;
    p.SetBool(flag);
    EXPECT_EQ(p.AsBool(), flag);

    // Whole seconds from the year 1 to 9999; the text keeps no milliseconds.
    const auto seconds = std::uniform_int_distribution<std::int64_t>(-693593LL * 86400, 2958465LL * 86400 - 1)(random);
    // Floor division, so secondOfDay stays between 0 and 86399: -1 second gives day -1 and second
    // 86399.
    const std::int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    const std::int64_t secondOfDay = seconds - days * 86400;
    // For negative days the fraction is subtracted, since the time counts forward within its own
    // day: day -1 at second 21600 gives -1.25.
    const TDateTime when = static_cast<double>(days) + (days >= 0 ? 1 : -1) * (secondOfDay / 86400.0);
    p.SetDateTime(when);
    const TDateTime back = p.AsDateTime();
    TCSParam again("p");
    again.SetDateTime(back);
    // Writing the read value again must give the same text, and that value must lie within 1e-6 of
    // the original, since the text keeps only whole seconds.
    EXPECT_EQ(again.Value, p.Value);
    EXPECT_NEAR(back, when, 1e-6) << p.Value;
  }
}
