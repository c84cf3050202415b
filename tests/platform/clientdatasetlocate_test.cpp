// Locate, LocateAll and LookupText through the hash index give what a walk over the visible rows
// gives, across posts, deletes, undo, filters, sort orders and master links.
#include "platform/clientdataset.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/fieldvalue.h"

namespace {

// The record numbers of every match a walk from the first visible row finds.
std::vector<int> WalkedRecNos(TClientDataSet& t, const std::string& value, bool ignoreCase) {
  std::vector<int> recNos;
  int n = 0;
  // The cursor's bookmark is taken before the walk and restored afterwards, but only when
  // BookmarkValid still accepts it, so the caller's position survives the walk.
  const TBookmark mark = t.GetBookmark();
  for (t.First(); !t.Eof(); t.Next()) {
    // n counts visible rows from 1 in the current order and filter, so each entry is a record
    // number that SetRecNo accepts.
    ++n;
    const std::string cell = t.FieldByName("NAME")->AsString();
    // With ignoreCase both sides go through LowerCase1252, so "anna", "Anna" and "ANNA" all match
    // the key "anna".
    if (ignoreCase ? LowerCase1252(cell) == LowerCase1252(value) : cell == value) recNos.push_back(n);
  }
  if (t.BookmarkValid(mark)) t.GotoBookmark(mark);
  return recNos;
}

// The record number of the first match a walk finds, or 0.
int WalkedRecNo(TClientDataSet& t, const std::string& value, bool ignoreCase) {
  const std::vector<int> recNos = WalkedRecNos(t, value, ignoreCase);
  // 0 can mean "no match" because record numbers start at 1.
  return recNos.empty() ? 0 : recNos.front();
}

// The name of the visible row with that record number.
std::string NameAt(TClientDataSet& t, int recNo) {
  const TBookmark mark = t.GetBookmark();
  t.SetRecNo(recNo);
  const std::string name = t.FieldByName("NAME")->AsString();
  if (t.BookmarkValid(mark)) t.GotoBookmark(mark);
  return name;
}

TEST(ClientDataSetLocate, TheIndexFindsTheFirstVisibleMatchAsAWalkDoes) {
  TClientDataSet t("T");
  t.FieldDefs().Add("GROUP", ftInteger);
  t.FieldDefs().Add("NAME", ftMemo);
  t.CreateDataSet();
  const char* const names[] = {"anna", "Anna", "ANNA", "b\xE4r", "B\xC4R", "", "carl"};
  // A fixed seed of 5 makes every run perform the same sequence of changes, so a failing round
  // number points to the same table state each time.
  std::mt19937 random(5);
  auto add = [&] {
    t.Append();
    t.FieldByName("GROUP")->SetAsInteger(static_cast<int>(random() % 3));
    const int k = static_cast<int>(random() % 8);
    if (k < 7) t.FieldByName("NAME")->SetAsString(names[k]);  // 7: null, found as ""
    t.Post();
  };
  for (int i = 0; i < 60; ++i) add();
  const std::string keys[] = {"anna", "ANNA", "b\xE4r", "", "carl", "dora"};
  // round % 8 picks one of eight kinds of change; 7 changes nothing, so the lookups also run on a
  // table left exactly as the last round left it.
  for (int round = 0; round < 40; ++round) {
    switch (round % 8) {
      case 0: add(); break;
      case 1:
        t.SetRecNo(1 + static_cast<int>(random() % t.RecordCount()));
        t.Edit();
        t.FieldByName("NAME")->SetAsString(names[random() % 7]);
        t.Post();
        break;
      case 2:
        if (!t.IsEmpty()) {
          t.SetRecNo(1 + static_cast<int>(random() % t.RecordCount()));
          t.Delete();
        }
        break;
      case 3: t.UndoLastChange(false); break;
      case 4:
        t.SetFilter("GROUP = " + std::to_string(random() % 3));
        // Each time this case comes round the filter is switched on or off, and its group number
        // is drawn again.
        t.SetFiltered(!t.Filtered());
        break;
      // Alternates between a sort on NAME;GROUP and the table's unsorted order.
      case 5: t.SetIndexFieldNames(t.IndexFieldNames().empty() ? "NAME;GROUP" : ""); break;
      case 6:
        t.SetRecNo(1);
        t.Insert();
        t.FieldByName("NAME")->SetAsString("anna");
        t.Post();
        break;
      default: break;
    }
    for (const std::string& key : keys) {
      for (bool ignoreCase : {false, true}) {
        const int expected = WalkedRecNo(t, key, ignoreCase);
        // The cursor is put on the last visible row (or 1 when empty), away from most matches, so
        // the checks below can see whether it moved.
        t.SetRecNo(t.IsEmpty() ? 1 : t.RecordCount());
        const int before = t.RecNo();
        // Every match, and the first one's value, without moving the cursor.
        const TLocateOption option = ignoreCase ? loCaseInsensitive : loNone;
        // LocateAll must return the same record numbers, in the same order, as the walk.
        ASSERT_EQ(t.LocateAll("NAME", key, option), WalkedRecNos(t, key, ignoreCase)) << round << " " << key;
        const std::optional<std::string> looked = t.LookupText("NAME", key, "NAME", option);
        ASSERT_EQ(looked.has_value(), expected != 0) << round << " " << key << " " << ignoreCase;
        if (looked) ASSERT_EQ(*looked, NameAt(t, expected)) << round << " " << key << " " << ignoreCase;
        ASSERT_EQ(t.RecNo(), before);
        const bool found = t.Locate("NAME", Variant(key), ignoreCase ? loCaseInsensitive : loNone);
        ASSERT_EQ(found, expected != 0) << round << " " << key << " " << ignoreCase;
        // A found Locate lands on the first match the walk saw; a failed one leaves the cursor
        // where it was.
        ASSERT_EQ(t.RecNo(), found ? expected : before) << round << " " << key << " " << ignoreCase;
      }
    }
  }
}

TEST(ClientDataSetLocate, ADetailLocatesOnlyAmongItsMastersRows) {
  TClientDataSet master("M"), detail("D");
  master.FieldDefs().Add("ID", ftInteger);
  master.CreateDataSet();
  detail.FieldDefs().Add("MASTER_ID", ftInteger);
  detail.FieldDefs().Add("UIDL", ftString, 70);
  detail.CreateDataSet();
  for (int m = 1; m <= 2; ++m) {
    master.Append();
    master.FieldByName("ID")->SetAsInteger(m);
    master.Post();
    detail.Append();
    detail.FieldByName("MASTER_ID")->SetAsInteger(m);
    detail.FieldByName("UIDL")->SetAsString(m == 1 ? "only-in-one" : "abc");
    detail.Post();
  }
  detail.SetIndexFieldNames("MASTER_ID");
  detail.SetMasterSource(&master, "ID");
  // With master on ID 1, the linked detail shows only rows whose MASTER_ID is 1, so "abc", held by
  // master 2's row, is not found until master.Next().
  master.First();
  EXPECT_TRUE(detail.Locate("UIDL", Variant("ONLY-IN-ONE"), loCaseInsensitive));
  EXPECT_FALSE(detail.Locate("UIDL", Variant("abc")));
  master.Next();
  EXPECT_FALSE(detail.Locate("UIDL", Variant("only-in-one")));
  EXPECT_TRUE(detail.Locate("UIDL", Variant("abc")));
}

}  // namespace
