/*
 * Checks TCSTable's text form and its cursor. A table encodes as a TBL element: its ROWS and COLS
 * attributes give the counts, and its content lists the column names and then each row's cells,
 * with each item closed by backslash-semicolon. Decoding checks the counts against the items it
 * finds. Cells are read at the current row, which AddRow, First, Next and Prior move.
 */
#include "protocol/cstable.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "protocol/csexceptions.h"
#include "tests/protocol/cserrorcode.h"

namespace {

// Column names are written through the reference GetColumnName returns. AddRow makes the new row
// current, so GetCell fills that row.
TCSTable MakeTable(const std::vector<std::string>& columns, const std::vector<std::vector<std::string>>& rows) {
  TCSTable table;
  table.SetColumnCount(static_cast<int>(columns.size()));
  for (std::size_t i = 0; i < columns.size(); ++i) table.GetColumnName(static_cast<int>(i)) = columns[i];
  for (const auto& row : rows) {
    table.AddRow();
    for (std::size_t i = 0; i < row.size(); ++i) table.GetCell(static_cast<int>(i)).SetString(row[i]);
  }
  return table;
}

}  // namespace

TEST(TCSTable, EncodesNamesThenCells) {
  TCSTable empty = MakeTable({"a", "b"}, {});
  empty.Encode();
  // With no rows the two names are still written. One row of one column adds its cell after the
  // name.
  EXPECT_EQ(empty.CodedText, "<TBL ROWS=\"0\" COLS=\"2\">a\\;b\\;</TBL>");

  TCSTable table = MakeTable({"C"}, {{"V"}});
  table.Encode();
  EXPECT_EQ(table.CodedText, "<TBL ROWS=\"1\" COLS=\"1\">C\\;V\\;</TBL>");
}

TEST(TCSTable, TableWithoutRowsDecodesButHasNoCurrentRow) {
  TCSTable table;
  table.DecodeFrom("<TBL ROWS=\"0\" COLS=\"2\">a\\;b\\;</TBL>");
  EXPECT_EQ(table.RowCount(), 0);
  EXPECT_EQ(table.ColumnCount(), 2);
  EXPECT_EQ(table.GetColumnName(1), "b");
  try {
    // Column a exists, but with no rows there is no current row, so the lookup raises 3004 with
    // the name as its detail.
    table.GetCellByName("a");
    FAIL() << "no exception";
  } catch (const ECSError& e) {
    EXPECT_EQ(e.Code, 3004);
    EXPECT_EQ(e.DetailString, "a");
  }
}

TEST(TCSTable, DecodingChecksTheCountsAgainstTheContent) {
  // The content must hold COLS names plus ROWS times COLS cells. For 1 by 2 that is 4 items, so 3
  // items raise 3002 and 5 raise 3003. Counts may be bare or quoted. The 4xxx codes come from the
  // element parser.
  const std::vector<std::pair<std::string, int>> cases = {
      {"<TBL ROWS=\"1\" COLS=\"2\">a\\;b\\;x\\;y\\;</TBL>", 0},
      {"<TBL ROWS=1 COLS=2 >a\\;b\\;x\\;y\\;</TBL>", 0},
      {"<TBL ROWS=\"1\" COLS=\"2\">a\\;b\\;x\\;</TBL>", 3002},           // one cell too few
      {"<TBL ROWS=\"1\" COLS=\"2\">a\\;b\\;x\\;y\\;z\\;</TBL>", 3003},   // one too many
      {"<TBL ROWS=\"1\" COLS=\"2\">a\\;b\\;x\\;y\\;z</TBL>", 0},         // text after the last cell is dropped
      {"<TBL ROWS=\"1\" COLS=\"2\">a\\;b\\;x\\;y\\;\\</TBL>", 3002},     // ends in an escape
      {"<TBL COLS=\"1\">a\\;</TBL>", 0},                                // missing ROWS counts 0
      {"<TBL ROWS=\"0\" COLS=\"0\"></TBL>", 3002},
      {"<TBL ROWS=\"0\" COLS=\"0\">a\\;</TBL>", 3003},
      // Counts from the network that no content could hold are refused before any allocation.
      {"<TBL ROWS=\"-1\" COLS=\"0\"></TBL>", 3002},
      {"<TBL ROWS=\"0\" COLS=\"-1\"></TBL>", 3002},
      {"<TBL ROWS=\"2147483647\" COLS=\"1\">a\\;</TBL>", 3002},
      {"<TBL ROWS=\"99999999999\" COLS=\"99999999999\">a\\;</TBL>", 3002},
      {"<TBL ROWS=\"2147483647\" COLS=\"0\"></TBL>", 3002},
      {"<TBL ROWS=\"1\" COLS=\"2147483647\">a\\;b\\;x\\;y\\;</TBL>", 3002},
      {"<TBL ROWS=\"1\" COLS=\"2\" BAD></TBL>", 3002},
      {"<TBL ROWS=\"1\" COLS=\"2\" -></TBL>", 4005},
      {"<Kv ROWS=\"1\"></Kv>", 4002},
  };
  // An expected 0 marks text that must decode without an ECSError.
  for (const auto& [text, code] : cases) {
    TCSTable table;
    EXPECT_EQ(CSErrorCode([&] { table.DecodeFrom(text); }), code) << text;
  }
}

TEST(TCSTable, CellEscapesSurviveBothLevels) {
  const std::vector<std::string> values = {";", "\\;", "\\", "a<b>c", "", "\\p", "x\\"};
  TCSTable table = MakeTable({"v"}, {});
  for (const std::string& v : values) {
    table.AddRow();
    table.GetCell(0).SetString(v);
  }
  // Reading the table back from a parameter passes each cell through both the table's escaping and
  // the parameter's, so every value must survive both.
  TCSParam param("t", table);
  TCSTable back = param.AsTable();
  ASSERT_EQ(back.RowCount(), static_cast<int>(values.size()));
  back.First();
  for (const std::string& v : values) {
    // The column is named v, so looking it up by V shows that names are compared without regard to
    // letter case.
    EXPECT_EQ(back.GetCellByName("V").AsString(), v);
    back.Next();
  }
}

TEST(TCSTable, NavigationStaysInsideTheRows) {
  TCSTable table = MakeTable({"n"}, {{"0"}, {"1"}, {"2"}});
  EXPECT_EQ(table.CurrentRow(), 2);
  EXPECT_TRUE(table.IsLast());
  // Next on the last of three rows keeps the cursor at 2. The three Prior calls below likewise
  // stop at row 0.
  table.Next();
  EXPECT_EQ(table.CurrentRow(), 2);
  table.Prior();
  table.Prior();
  table.Prior();
  EXPECT_EQ(table.CurrentRow(), 0);
  EXPECT_FALSE(table.IsLast());
  table.Next();
  EXPECT_EQ(table.GetCellByName("N").AsInteger(), 1);
  table.First();
  EXPECT_EQ(table.GetCell(0).AsInteger(), 0);
  EXPECT_TRUE(TCSTable().IsLast());
}

TEST(TCSTable, IndexesOutsideTheTableRaise3003And3004) {
  TCSTable table = MakeTable({"Gr\xF6\xDF" "e", "x"}, {{"1", "2"}});
  EXPECT_EQ(CSErrorCode([&] { table.GetColumnName(2); }), 3003);
  EXPECT_EQ(CSErrorCode([&] { table.GetColumnName(-1); }), 3003);
  EXPECT_EQ(CSErrorCode([&] { table.GetCell(2); }), 3003);
  // With one row and two columns, only a first argument of 1 lies outside the table, so GetCellAt
  // takes the row first.
  EXPECT_EQ(CSErrorCode([&] { table.GetCellAt(1, 0); }), 3003);
  EXPECT_EQ(CSErrorCode([&] { table.GetCellByName("y"); }), 3004);
  // ANSI upper-casing: the accented letters match, sharp s has no capital.
  EXPECT_EQ(table.GetCellByName("GR\xD6\xDF" "E").AsString(), "1");
  EXPECT_EQ(CSErrorCode([&] { table.GetCellByName("GROSSE"); }), 3004);
  table.Clear();
  EXPECT_EQ(table.ColumnCount(), -1);
  EXPECT_EQ(table.RowCount(), 0);
}

TEST(TCSTable, RandomTablesRoundTrip) {
  std::mt19937 random(7);
  // The alphabet holds the separator, escape, bracket and quote characters plus a control byte and
  // a high byte, so cells need escaping.
  const std::string alphabet = "ab;\\<>p=\" \x01\xE4";
  auto text = [&] {
    std::string s;
    const int length = static_cast<int>(random() % 6);
    for (int i = 0; i < length; ++i) s += alphabet[random() % alphabet.size()];
    return s;
  };
  for (int round = 0; round < 200; ++round) {
    const int cols = 1 + static_cast<int>(random() % 4);
    const int rows = static_cast<int>(random() % 5);
    std::vector<std::string> names;
    for (int c = 0; c < cols; ++c) names.push_back("c" + std::to_string(c));
    std::vector<std::vector<std::string>> cells(static_cast<std::size_t>(rows));
    for (auto& row : cells)
      for (int c = 0; c < cols; ++c) row.push_back(text());
    TCSTable table = MakeTable(names, cells);
    table.Encode();

    TCSTable back;
    back.DecodeFrom(table.CodedText);
    ASSERT_EQ(back.RowCount(), rows);
    ASSERT_EQ(back.ColumnCount(), cols);
    back.First();
    for (int r = 0; r < rows; ++r, back.Next())
      for (int c = 0; c < cols; ++c) EXPECT_EQ(back.GetCellByName(names[static_cast<std::size_t>(c)]).AsString(), cells[r][c]);
  }
}
