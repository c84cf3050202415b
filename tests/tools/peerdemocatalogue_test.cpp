// The stand-alone peer's catalogue: every type has categories with icons, items whose files are
// of the kind the program shows, a top list of its own items, and the items of the day.
#include "tools/peerdemocatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "foundation/bitmapfileio.h"
#include "tools/peercontentcommands.h"

namespace {

// Records a test failure when the bytes are not a BMP header; the info is returned either way.
TBmpHeaderInfo Bmp(const std::string& bytes) {
  TBmpHeaderInfo info;
  EXPECT_TRUE(ParseBmpHeader(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), info));
  return info;
}

// An MPEG audio frame begins with eleven set bits.
bool IsMp3(const std::string& bytes) {
  // More than 1000 bytes, a first byte of 0xFF and the top three bits of the second byte set:
  // eleven set bits in all.
  return bytes.size() > 1000 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
         (static_cast<unsigned char>(bytes[1]) & 0xE0) == 0xE0;
}

TEST(PeerDemoCatalogue, EveryTypeHasCategoriesItemsOfItsKindAndATopList) {
  TPeerContentService s;
  FillDemoCatalogue(s);
  std::map<int, std::string> categoryType;
  for (const TPeerContentCategory& c : s.categories) {
    categoryType[c.id] = c.type;
    EXPECT_EQ(Bmp(c.icon).Width, 16) << c.name;
  }
  std::map<int, const TPeerContentItem*> items;
  std::set<std::string> logoSizes;
  for (const TPeerContentItem& i : s.items) {
    SCOPED_TRACE(i.name);
    items[i.id] = &i;
    // categoryType is filled from all categories first, so an item whose category id is unknown
    // maps to an empty type and fails here.
    ASSERT_EQ(categoryType[i.category], i.type);
    if (i.type == "LOGO" || i.type == "PICTMSG") {
      const TBmpHeaderInfo info = Bmp(i.data);
      EXPECT_EQ(info.BitsPerPixel, 1);
      const std::string size = std::to_string(info.Width) + "x" + std::to_string(info.Height);
      // Logo sizes are gathered and compared as a set after the loop; each picture message must be
      // 72x28.
      if (i.type == "LOGO") logoSizes.insert(size);
      else EXPECT_EQ(size, "72x28");
    } else if (i.type == "RINGT") {
      EXPECT_TRUE(IsMp3(i.data));
    } else {
      EXPECT_EQ(i.type, "SCRNSVR");
      EXPECT_FALSE(i.data.empty());
    }
  }
  EXPECT_EQ(logoSizes, (std::set<std::string>{"72x14", "78x21"}));

  std::map<std::string, int> categories, topEntries;
  for (const auto& [id, type] : categoryType) ++categories[type];
  for (const TPeerTopEntry& e : s.topList) {
    ASSERT_TRUE(items.count(e.id)) << e.id;
    const std::string type = items[e.id]->type;
    // Position 1000 marks an item of the day, whose content type carries the suffix _D.
    if (e.pos == 1000) EXPECT_EQ(e.contentType, type + "_D");
    else EXPECT_EQ(e.contentType, type);
    ++topEntries[e.contentType];
  }
  for (const char* type : {"LOGO", "PICTMSG", "RINGT", "SCRNSVR"}) {
    // Every type needs at least two categories and three plain top-list entries; on top of that,
    // ringtones have exactly five, and logos and ringtones each have one item of the day.
    EXPECT_GE(categories[type], 2) << type;
    EXPECT_GE(topEntries[type], 3) << type;
  }
  EXPECT_EQ(topEntries["RINGT"], 5);
  EXPECT_EQ(topEntries["LOGO_D"], 1);
  EXPECT_EQ(topEntries["RINGT_D"], 1);
}

}  // namespace
