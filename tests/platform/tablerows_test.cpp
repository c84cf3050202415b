#include "platform/tablerows.h"

#include "platform/largeblock.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<TRowStore> OneRow(const char* text) {
  auto store = std::make_shared<TRowStore>();
  store->Rows.push_back(TRow::Make(TCells{std::string(text)}));
  return store;
}

// Every kind reads back from a packed row as it went in, whatever the width of the offsets
// (values under 256 bytes, under 64 KiB, and beyond).
TEST(TableRows, PackedValuesReadBackAsTheCells) {
  const auto nested = OneRow("inner");
  for (std::size_t textSize : {0u, 3u, 300u, 70000u}) {
    SCOPED_TRACE(textSize);
    const TCells cells{TCell{},
                       std::int32_t{-7},
                       true,
                       false,
                       -1.5,
                       std::string(textSize, 'x'),
                       nested,
                       std::shared_ptr<TRowStore>(),
                       std::string("\0\xFF", 2),
                       std::int32_t{2147483647}};
    const auto row = TRow::Make(cells);
    ASSERT_TRUE(row->Cells.Packed());
    ASSERT_EQ(row->Cells.size(), cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) EXPECT_TRUE(SameCell(row->Cells[i], cells[i])) << i;
    EXPECT_EQ(row->Cells[5].Text.size(), textSize);

    // A copy is packed too and shares the nested rows; a deep copy has its own.
    const TCells copy = row->Cells;
    EXPECT_TRUE(copy.Packed());
    for (std::size_t i = 0; i < cells.size(); ++i) EXPECT_TRUE(SameCell(copy[i], cells[i])) << i;
    const TCells deep = row->Cells.DeepCopy();
    EXPECT_NE(deep[6].Rows->get(), nested.get());
    EXPECT_EQ((*deep[6].Rows)->Rows.front()->Cells[0].Text, "inner");
  }
  EXPECT_EQ(nested.use_count(), 1);  // every packed row gave its share back
}

// Changing a stored row: one value replaced in place, or the row unpacked for editing and
// packed again into its own storage.
TEST(TableRows, ChangedPackedRowsKeepTheirOtherValues) {
  auto row = TRow::Make(TCells{std::int32_t{1}, std::string("Anna"), 2.5});
  row->Cells.Set(1, std::string(400, 'b'));  // wider offsets than the row had
  EXPECT_TRUE(row->Cells.Packed());
  EXPECT_EQ(row->Cells[0].Integer, 1);
  EXPECT_EQ(row->Cells[1].Text, std::string(400, 'b'));
  EXPECT_EQ(row->Cells[2].Double, 2.5);

  TCells edited = row->Cells;
  edited.Edit(0) = std::int32_t{2};
  edited.Edit(2) = TCell{};
  EXPECT_FALSE(edited.Packed());
  edited.Pack();
  row->Cells = std::move(edited);
  EXPECT_EQ(row->Cells[0].Integer, 2);
  EXPECT_EQ(row->Cells[1].Text.size(), 400u);
  EXPECT_EQ(row->Cells[2].Kind, TCellKind::Null);

  TCells grown = row->Cells;
  grown.push_back(true);
  ASSERT_EQ(grown.size(), 4u);
  EXPECT_TRUE(grown[3].Boolean);
  EXPECT_EQ(grown[0].Integer, 2);
}

// Rows cut from an arena: they outlive it, fill several chunks and then large blocks, a row too
// big for a chunk gets a block of its own, a row that grows moves its values out, and rows go in
// any order; the large blocks are given back with their last rows.
TEST(TableRows, ArenaRowsOutliveTheArenaAndGoInAnyOrder) {
  const std::size_t blocksBefore = LargeBlockBytesInUse();
  TRowStore store;
  {
    TRowArena arena;
    TCells::Packer packer;
    for (int i = 0; i < 60000; ++i) {
      packer.Start(2);
      packer.Integer(i);
      packer.Text(std::string(i == 1501 ? 20000 : 40, static_cast<char>('a' + i % 26)));
      store.Rows.push_back(TRow::Make(packer, &arena));
    }
  }
  EXPECT_GE(LargeBlockBytesInUse(), blocksBefore + 2 * LargeBlockBytes);
  store.Rows[7]->Cells.Set(1, std::string(500, 'z'));
  const TRow copy(*store.Rows[8]);
  for (std::size_t i = 0; i < store.Rows.size(); i += 2) store.Rows[i].reset();
  for (std::size_t i = 1; i < store.Rows.size(); i += 2) {
    ASSERT_EQ(store.Rows[i]->Cells[0].Integer, static_cast<int>(i));
    EXPECT_EQ(store.Rows[i]->Cells[1].Text.size(), i == 7 ? 500u : (i == 1501 ? 20000u : 40u)) << i;
  }
  EXPECT_EQ(store.Rows[7]->Cells[1].Text, std::string(500, 'z'));
  EXPECT_EQ(store.Rows[59999]->Cells[1].Text, std::string(40, 'a' + 59999 % 26));
  EXPECT_EQ(copy.Cells[1].Text, std::string(40, 'i'));
  // The last half freed from the back: a block outlives the arena until its last row goes.
  while (!store.Rows.empty()) store.Rows.pop_back();
  EXPECT_EQ(LargeBlockBytesInUse(), blocksBefore);
}

}  // namespace
