/*
 * Checks the manual SMS id, a time part followed by six hex digits taken from the random value's
 * low 24 bits. It also checks the random part, which stays the same within one second, and
 * UniqueManualSmsId, which moves it on past ids already taken.
 */
#include "ui/messaging/manualsmsid.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(ManualSmsIdTest, TimePartAndRandomPart) {
  struct Case {
    TDateTime now;
    std::uint32_t random;
    const char* id;
  };
  // Each id has sixteen hex digits and the random value supplies the last six, so 0x7ABCDEF and
  // 0xABCDEF give the same id.
  const Case cases[] = {
      {EncodeDateTime(2002, 1, 1, 12, 0, 0, 0), 0xABCDEF, "0091898000ABCDEF"},
      {EncodeDateTime(2002, 1, 1, 12, 0, 0, 0), 0x7ABCDEF, "0091898000ABCDEF"},  // low 24 bits only
      {0.0, 0, "0000000000000000"},
      {-1.5, 1, "00FFFE8000000001"},  // before 1899-12-30: the low 32 bits of the negative count
      {EncodeDateTime(2100, 1, 1, 0, 0, 0, 0), 0xFFFFFF, "001D5B0000FFFFFF"},  // 73051 days: past 32 bits
  };
  for (const Case& c : cases) EXPECT_EQ(ManualSmsId(c.now, c.random), c.id) << c.now;
}

TEST(ManualSmsIdTest, OneSecondSharesTheRandomPartAndTakenIdsAdvanceIt) {
  const TDateTime noon = EncodeDateTime(2024, 5, 10, 12, 0, 0, 0);
  // This is 0.4 seconds later, still inside the same second, so the random part must not change.
  const TDateTime laterInTheSecond = noon + 0.4 / 86400.0;
  EXPECT_EQ(ManualSmsRandomPart(noon), ManualSmsRandomPart(laterInTheSecond));
  EXPECT_LE(ManualSmsRandomPart(noon), 0xFFFFFFu);
  std::set<std::uint32_t> parts;
  for (int second = 0; second < 5; ++second) parts.insert(ManualSmsRandomPart(noon + second / 86400.0));
  EXPECT_EQ(parts.size(), 5u);

  std::set<std::string> taken;
  // The predicate reports an id as taken once it is in the set, so each call must give a new id.
  for (int i = 0; i < 3; ++i) taken.insert(UniqueManualSmsId(noon, [&](const std::string& id) { return taken.count(id) > 0; }));
  ASSERT_EQ(taken.size(), 3u);
  const std::uint32_t first = ManualSmsRandomPart(noon);
  // The three ids use the second's random part and its next two values, wrapped to 24 bits.
  for (std::uint32_t step = 0; step < 3; ++step)
    EXPECT_TRUE(taken.count(ManualSmsId(noon, (first + step) & 0xFFFFFF))) << step;
}

}  // namespace
