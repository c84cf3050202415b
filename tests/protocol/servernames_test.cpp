/*
 * Tests TServerNames, a list of servers written as semicolon-separated names in which a trailing
 * star marks the current one. The tests cover how SetList parses text, how AsText writes it back
 * sorted without regard to case, how the current name is chosen, and the failover walk. In that
 * walk GetCurrent yields the current server, and each GetNext yields another until it returns
 * empty. SetList, SetCurrent and GetCurrent all restart the walk.
 */
#include "protocol/servernames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

bool Listed(const TServerNames& servers, const std::string& name) {
  const auto& names = servers.Names();
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Everything GetCurrent and then GetNext give until the walk is over.
std::vector<std::string> FailoverPass(TServerNames& servers) {
  std::vector<std::string> order{servers.GetCurrent()};
  // GetNext returns an empty name once every other server has been tried. The cap of 100 turns a
  // walk that never ends into a failed test instead of a hang.
  for (std::string next = servers.GetNext(); !next.empty(); next = servers.GetNext()) {
    order.push_back(next);
    if (order.size() > 100) break;
  }
  return order;
}

TEST(ServerNamesTest, TextWithACurrentNameReadsBackSortedWithoutRegardToCase) {
  struct Case {
    const char* text;
    const char* written;
  };
  // Blanks around names are trimmed and empty names dropped. Names differing only in case merge,
  // keeping the star and the list's spelling, and the last starred name stays current.
  const Case cases[] = {
      {"B;a*;c", "a*;B;c;"},
      {"x*;x;", "x*;"},
      {"x;X*;", "x*;"},  // the list's spelling carries the mark
      {" b ; ;a* ;;c; ", "a*;b;c;"},
      {"a*;b*;c", "a;b*;c;"},  // a later star wins
      {"a;b *;c", "a;b*;c;"},
      {"*;a*;", "a*;"},  // a lone star adds no empty name
      {"a**;b", "a*;b;"},
      {"a * *", "a*;"},
      {"a*", "a*;"},
  };
  for (const Case& c : cases) {
    TServerNames servers;
    servers.SetList(c.text, false);
    EXPECT_EQ(servers.AsText(), c.written) << c.text;
    TServerNames again;
    // Reading the written text again must give the same text, so AsText output survives a round
    // trip.
    again.SetList(servers.AsText(), false);
    EXPECT_EQ(again.AsText(), c.written) << c.text;
  }
}

TEST(ServerNamesTest, WithoutAStarOrWithRandomizeEveryNameCanBecomeCurrent) {
  for (const char* text : {"a;b;c;", "a;b*;c;"}) {
    // Only the starred list is read with randomize. So both a list without a star and a randomized
    // list with one must be able to make any name current. Three hundred draws make missing one of
    // three names unlikely.
    const bool randomize = std::string(text).find('*') != std::string::npos;
    std::set<std::string> drawn;
    for (int i = 0; i < 300; ++i) {
      TServerNames servers;
      servers.SetList(text, randomize);
      ASSERT_TRUE(Listed(servers, servers.Current())) << text;
      drawn.insert(servers.Current());
    }
    EXPECT_EQ(drawn, (std::set<std::string>{"a", "b", "c"})) << text;
  }
}

TEST(ServerNamesTest, EmptyTextGivesNoServerAtAll) {
  TServerNames servers;
  servers.SetList(" ; ;", true);
  EXPECT_TRUE(servers.Names().empty());
  EXPECT_EQ(servers.AsText(), "");
  EXPECT_EQ(servers.GetCurrent(), "");
  EXPECT_EQ(servers.GetNext(), "");
}

TEST(ServerNamesTest, FailoverTriesTheCurrentServerThenEveryOtherOnce) {
  struct Case {
    const char* text;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {"a;b*;c;", {"b", "a", "c"}},
      {"a*;b;c;", {"a", "b", "c"}},
      {"a;b;c*;", {"c", "a", "b"}},
      {"a*", {"a"}},
  };
  for (const Case& c : cases) {
    TServerNames servers;
    servers.SetList(c.text, false);
    // The walk starts with the current server, then takes the others in list order, skipping the
    // current one.
    EXPECT_EQ(FailoverPass(servers), c.order) << c.text;
    EXPECT_EQ(servers.GetNext(), "") << "the pass stays over: " << c.text;
  }
}

TEST(ServerNamesTest, GetCurrentChoosesTheFirstNameWhenNoneIsCurrentAndRestartsTheWalk) {
  TServerNames servers;
  servers.SetCurrent("m");
  // An empty name clears the current one but keeps "m" in the list. GetCurrent then falls back to
  // the first name.
  servers.SetCurrent("");  // the answering server was unknown
  EXPECT_EQ(servers.Current(), "");
  EXPECT_EQ(servers.GetCurrent(), "m");

  servers.SetList("a;b*;c;", false);
  // SetList restarted the walk from "b", so GetNext gives "a" and then "c". GetCurrent restarts it
  // again, so "a" comes next once more.
  EXPECT_EQ(servers.GetNext(), "a");
  EXPECT_EQ(servers.GetNext(), "c");
  EXPECT_EQ(servers.GetCurrent(), "b");
  EXPECT_EQ(servers.GetNext(), "a");
}

TEST(ServerNamesTest, SetCurrentAddsANewNameAndRestartsTheWalk) {
  TServerNames servers;
  servers.SetList("a;b*;c;", false);
  servers.GetNext();
  // An unknown name is appended and made current, and the walk restarts at index 0. "C" then
  // matches "c" without regard to case, and the list keeps its own spelling.
  servers.SetCurrent("d");
  EXPECT_EQ(servers.AsText(), "a;b;c;d*;");
  EXPECT_EQ(servers.FailoverIndex(), 0);
  servers.SetCurrent("C");
  EXPECT_EQ(servers.AsText(), "a;b;c*;d;");
}

}  // namespace
