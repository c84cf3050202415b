/*
 * Tests TSortedListView. It covers sorting by column clicks with the direction toggling on
 * repeated clicks, equal texts keeping their order, and a date column compared as dates. It also
 * tests the CompareSortTexts function itself, turning off click sorting, and info tips built from
 * a row. The clock is fixed so date comparisons do not depend on the day the test runs.
 */
#include "ui/main/sortedlistview.h"

#include <gtest/gtest.h>

#include <QHeaderView>

#include "platform/datetime.h"

namespace {

std::vector<std::string> Column(const TSortedListView& list, int column) {
  std::vector<std::string> out;
  for (int i = 0; i < list.topLevelItemCount(); ++i)
    out.push_back(TSortedListView::Text(list.topLevelItem(i), column));
  return out;
}

class SortedListViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Today is fixed as 15.06.2003.
    SetNowFunction([] { return EncodeDate(2003, 6, 15); });
    list.SetColumns({"Name", "Datum", "Nummer"});
    // The last column tells the rows apart once sorting is done.
    list.AddItem({"bert", "01.01.2002", "1"});
    list.AddItem({"", "31.12.2001", "2"});
    list.AddItem({"Anna", "kein Datum", "3"});
    list.AddItem({"anna", "", "4"});
    list.AddItem({"Carl", "15.03.2002", "5"});
  }
  TSortedListView list;
};

TEST_F(SortedListViewTest, ClicksSortEachColumnAndToggleDirection) {
  list.ColumnClick(0);
  // Empty first; "Anna" and "anna" are equal and keep their order.
  EXPECT_EQ(Column(list, 2), (std::vector<std::string>{"2", "3", "4", "1", "5"}));
  list.ColumnClick(0);
  EXPECT_TRUE(list.SortDec);
  // Descending reverses the order, but the equal Anna (3) and anna (4) keep their insertion order.
  EXPECT_EQ(Column(list, 2), (std::vector<std::string>{"5", "1", "3", "4", "2"}));
  list.ColumnClick(2);
  // Clicking another column starts ascending again.
  EXPECT_FALSE(list.SortDec);
  EXPECT_EQ(Column(list, 2), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  // Through the header, as the user clicks.
  emit list.header()->sectionClicked(2);
  EXPECT_EQ(Column(list, 2), (std::vector<std::string>{"5", "4", "3", "2", "1"}));
}

TEST_F(SortedListViewTest, DateColumnSortsByDateAndFallsBackToText) {
  list.SetDateColumn(1);
  list.SortByColumn(1);
  // "kein Datum" compares as text against the dates ("k" after the digits).
  EXPECT_EQ(Column(list, 1),
            (std::vector<std::string>{"", "31.12.2001", "01.01.2002", "15.03.2002", "kein Datum"}));
  EXPECT_EQ(list.SortColumn(), 1);
}

TEST(SortedListViewCompare, Cases) {
  struct Case {
    const char* a;
    const char* b;
    bool date;
    TDateColumnType type;
    int expected;
  } cases[] = {
      {"", "", false, dctDate, 0},
      {"", "x", false, dctDate, -1},
      {"x", "", false, dctDate, 1},
      {"abc", "ABC", false, dctDate, 0},
      {"\xE4pfel", "Birne", false, dctDate, -1},
      {"31.12.2001", "01.01.2002", true, dctDate, -1},
      {"01.01.2002", "01.01.2002", true, dctDate, 0},
      {"24.12.", "01.03.", true, dctDateWithoutYear, 1},
      {"24.12.1970", "01.03.2001", true, dctDateWithoutYear, 1},
      {"01.01.2002 10:00:00", "01.01.2002 09:00:00", true, dctDateTime, 1},
      {"31.12.2001", "01.01.2002", false, dctDate, 1},  // not the date column: text
  };
  SetNowFunction([] { return EncodeDate(2003, 6, 15); });
  for (const auto& c : cases)
    EXPECT_EQ(CompareSortTexts(c.a, c.b, c.date, c.type), c.expected) << c.a << " / " << c.b;
}

TEST_F(SortedListViewTest, WithoutSortOnColumnClickTheOrderStays) {
  list.SetSortOnColumnClick(false);
  list.ColumnClick(0);
  list.SortByColumn(2);
  // Both calls leave the rows in their insertion order.
  EXPECT_EQ(Column(list, 2), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
}

TEST_F(SortedListViewTest, InfoTipListsVisibleNonEmptyColumns) {
  // Each non-empty column gives "caption: text", and the lines are joined with CR LF.
  EXPECT_EQ(list.InfoTip(list.topLevelItem(0)), "Name: bert\r\nDatum: 01.01.2002\r\nNummer: 1");
  EXPECT_EQ(list.InfoTip(list.topLevelItem(1)), "Datum: 31.12.2001\r\nNummer: 2");
  // A tag of 1 on column 2 drops it from the tip. Row 3 also has an empty date, so only its name
  // is left.
  list.SetColumnTag(2, 1);
  EXPECT_EQ(list.InfoTip(list.topLevelItem(3)), "Name: anna");
  QTreeWidgetItem* empty = list.AddItem({"", "", ""});
  // A row with no text gives an empty tip.
  EXPECT_EQ(list.InfoTip(empty), "");
}

}  // namespace
