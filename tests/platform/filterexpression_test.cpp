#include "platform/filterexpression.h"

#include <gtest/gtest.h>

namespace {

TFieldDefs Layout() {
  TFieldDefs d;
  d.Add("CUSTOMER_ID", ftInteger);
  d.Add("NAME", ftString, 100);
  d.Add("TYPE", ftString, 1);
  d.Add("ACTIVE", ftBoolean);
  d.Add("RATE", ftFloat);
  d.Add("NOTE", ftMemo);
  d.Add("ADDRESSES", ftDataSet);
  return d;
}

TRow Row(int id, const char* name, const char* type, bool active) {
  TRow r;
  r.Cells = {std::int32_t{id}, std::string(name), std::string(type), active, 2.0, TCell{}, TCell{}};
  return r;
}

TEST(FilterExpression, MatchesTheLanguageOfTheDataModules) {
  const TFieldDefs defs = Layout();
  const TRow anna = Row(5, "Anna O'Hara", "L", true);
  struct Case {
    const char* text;
    bool matches;
  };
  const Case cases[] = {
      {"CUSTOMER_ID = 5", true},
      {"CUSTOMER_ID=5", true},
      {"5 = CUSTOMER_ID", true},
      {"CUSTOMER_ID = -5", false},
      {"CUSTOMER_ID = '5'", true},
      {"customer_id = 5 and TYPE='L'", true},
      {"CUSTOMER_ID = 5AND TYPE = 'C'", false},
      {"CUSTOMER_ID = 5and TYPE = 'L' AND RATE = 2", true},
      {"NAME = 'Anna O''Hara'", true},
      {"NAME = 'anna o''hara'", false},
      {"Lower(NAME) = 'anna o''hara'", true},
      {"LOWER(NAME) like '%o''h%'", true},
      {"Lower(NAME) LIKE '%ann%'", true},
      {"NAME LIKE 'ann%'", false},
      {"NAME LIKE '%'", true},
      {"NAME LIKE 'Anna%Hara'", true},
      {"ACTIVE = 'true'", true},
      {"ACTIVE = 0", false},
      {"NOTE = ''", false},  // null matches nothing
      {"NOTE LIKE '%'", false},
      {"TYPE = NAME", false},
      {"'a' = 'a'", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TFilterExpression::Parse(c.text, defs)->Matches(anna), c.matches);
  }
}

TEST(FilterExpression, RefusesEverythingElseWithAClearError) {
  const TFieldDefs defs = Layout();
  const char* bad[] = {
      "",  "CUSTOMER_ID", "CUSTOMER_ID > 5", "CUSTOMER_ID = 5 OR TYPE = 'L'", "CUSTOMER_ID = 5 AND",
      "NAME = 'open", "(CUSTOMER_ID = 5)", "NOPE = 1", "Lower(CUSTOMER_ID) = '5'", "CUSTOMER_ID = 'x'",
      "CUSTOMER_ID = NAME", "CUSTOMER_ID LIKE '5'", "NAME LIKE TYPE", "ADDRESSES = 1", "CUSTOMER_ID = 99999999999",
      "NAME = \"x\"", "Lower(NAME = 'x'", "ACTIVE = 'maybe'", "CUSTOMER_ID = 5 5",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    EXPECT_THROW(TFilterExpression::Parse(text, defs), EDatabaseError);
  }
  try {
    TFilterExpression::Parse("CUSTOMER_ID > 5", defs);
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("Position 13"), std::string::npos) << e.what();
  }
}

TEST(FilterExpression, LikeTakesPercentAsAnyRun) {
  struct Case {
    const char* text;
    const char* pattern;
    bool match;
  };
  const Case cases[] = {
      {"", "", true},         {"", "%", true},          {"abc", "abc", true},   {"abc", "ab", false},
      {"abc", "%c", true},    {"abc", "a%", true},      {"abc", "%b%", true},   {"abc", "%d%", false},
      {"aXbXc", "a%c", true}, {"abcbc", "%bc", true},   {"ab_c", "ab_c", true}, {"abxc", "ab_c", false},
      {"a%b", "a%%b", true},  {"mississippi", "%iss%ppi", true},
  };
  for (const Case& c : cases) EXPECT_EQ(LikeMatch(c.text, c.pattern), c.match) << c.text << " / " << c.pattern;
}

}  // namespace
