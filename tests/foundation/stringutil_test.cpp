/*
 * Checks the string helpers by their results: replacement that never rescans inserted text,
 * splitting with trimming and quotes, joining, tenths written as decimals, padding by a signed
 * width, and reading a whole stream whatever its position.
 */
#include "foundation/stringutil.h"

#include <gtest/gtest.h>

#include "foundation/oracleutil.h"
#include "platform/stream.h"

// The search resumes after each inserted replacement, so "aaa" with "aa" gives one replacement and
// the trailing "a"; an empty pattern leaves the text as it was.
TEST(StringUtil, ReplaceAllNeverSearchesTheReplacement) {
  EXPECT_EQ(ReplaceAll("aa", "a", "aa"), "aaaa");
  EXPECT_EQ(ReplaceAll("Hallo %n, %n!", "%n", "Max"), "Hallo Max, Max!");
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
  EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");
  std::string s = "a.b.c";
  ReplaceChar(s, '.', ',');
  EXPECT_EQ(s, "a,b,c");
  EXPECT_EQ(EscapeSqlQuotes("o'neill''s"), "o''neill''''s");
}

TEST(StringUtil, SplitString) {
  struct Case {
    std::string text;
    char delimiter;
    bool trim;
    char quote;
    std::vector<std::string> items;
  };
  // Unquoted empty items are dropped even with trimming off, while a quoted empty item stays as an
  // empty string and quotes keep the delimiter inside an item.
  const Case cases[] = {
      {" a, ,b ,", ',', true, 0, {"a", "b"}},
      {"", ',', true, 0, {}},
      {"a;;b", ';', false, 0, {"a", "b"}},
      {" a ;b", ';', false, 0, {" a ", "b"}},
      {"x\t,\ny", ',', true, 0, {"x", "y"}},
      {"\"a,b\",c,\"\"", ',', true, '"', {"a,b", "c", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitString(c.text, c.delimiter, c.trim, c.quote), c.items) << c.text;
  EXPECT_EQ(JoinStrings({"a", "b", "c"}, ", "), "a, b, c");
  EXPECT_EQ(JoinStrings({}, ", "), "");
}

// The sign flag adds "+" only to positive values, so 0 stays "0.0"; the largest int must not
// overflow. A negative width pads on the left, and longer text is never cut.
TEST(StringUtil, FormatTenthsAndPadString) {
  EXPECT_EQ(FormatTenths(15, true), "+1.5");
  EXPECT_EQ(FormatTenths(0, true), "0.0");
  EXPECT_EQ(FormatTenths(-5, true), "-0.5");
  EXPECT_EQ(FormatTenths(-123, false), "-12.3");
  EXPECT_EQ(FormatTenths(2147483647, false), "214748364.7");
  EXPECT_EQ(PadString("ab", 4), "ab  ");
  EXPECT_EQ(PadString("ab", -4), "  ab");
  EXPECT_EQ(PadString("abcde", 3), "abcde");
  EXPECT_EQ(PadString("abcde", -3), "abcde");
}

TEST(StringUtil, StreamToStringReadsTheWholeStreamWithZeroBytes) {
  TMemoryStream stream;
  const std::string bytes("a\0b\xFF", 4);
  stream.WriteBuffer(bytes.data(), 4);  // the position is now at the end
  EXPECT_EQ(StreamToString(stream), bytes);
}
