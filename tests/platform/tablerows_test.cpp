#include "platform/tablerows.h"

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

}  // namespace
