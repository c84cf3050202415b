// What a table knows about the file it last loaded or saved: saves that would write the file's
// own bytes write nothing, and reloading that file gives what a load gives without decoding it.
#include "platform/clientdataset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/atomicfile.h"

namespace {

namespace fs = std::filesystem;

class ClientDataSetDiskTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "clientdatasetdisk_test.XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (fs::path(dir_) / name).string(); }
  static TFileStamp Stamp(const std::string& path) {
    TFileStamp stamp;
    EXPECT_TRUE(StampOfFile(path, stamp)) << path;
    return stamp;
  }
  std::string dir_;
};

// Names with a calculated lower-case copy whose result depends on a setting outside the table,
// as the address book's normalised numbers depend on the profile's home country.
struct Names {
  TClientDataSet Table{"T"};
  std::string Suffix;
  int Calculations = 0;
  Names() {
    Table.FieldDefs().Add("ID", ftInteger);
    Table.FieldDefs().Add("NAME", ftString, 50);
    Table.FieldDefs().Add("KEY", ftString, 60).SetKind(fkInternalCalc);
    Table.OnCalcFields = [this](TClientDataSet* t) {
      ++Calculations;
      t->FieldByName("KEY")->SetAsString(t->FieldByName("NAME")->AsString() + Suffix);
    };
  }
  void Add(int id, const std::string& name) {
    Table.Append();
    Table.FieldByName("ID")->SetAsInteger(id);
    Table.FieldByName("NAME")->SetAsString(name);
    Table.Post();
  }
  std::string Keys() {
    std::string out;
    for (Table.First(); !Table.Eof(); Table.Next()) out += Table.FieldByName("KEY")->AsString() + ";";
    return out;
  }
};

TEST_F(ClientDataSetDiskTest, ASaveThatWouldWriteTheFilesOwnBytesWritesNothing) {
  const std::string path = Path("t.cds");
  Names a;
  a.Table.CreateDataSet();
  a.Add(1, "Bert");
  a.Add(2, "anna");
  a.Table.SaveToFile(path);
  const TFileStamp written = Stamp(path);
  a.Table.SaveToFile(path);
  EXPECT_EQ(Stamp(path), written);

  // Another table that loaded the file leaves it too, also after only moving and filtering.
  Names b;
  b.Table.CreateDataSet();
  b.Table.LoadFromFile(path);
  b.Table.SetFilter("ID = 2");
  b.Table.SetFiltered(true);
  b.Table.SaveToFile(path);
  EXPECT_EQ(Stamp(path), written);

  // A change is written, and the file then stands for the new rows.
  b.Table.Edit();
  b.Table.FieldByName("NAME")->SetAsString("Anna");
  b.Table.Post();
  b.Table.SaveToFile(path);
  const TFileStamp changed = Stamp(path);
  EXPECT_NE(changed.Inode, written.Inode);
  b.Table.SaveToFile(path);
  EXPECT_EQ(Stamp(path), changed);

  // The first table's rows are no longer the file's: its save writes them back.
  a.Table.SaveToFile(path);
  Names c;
  c.Table.CreateDataSet();
  c.Table.LoadFromFile(path);
  c.Table.SetFiltered(false);
  EXPECT_EQ(c.Keys(), "Bert;anna;");

  // A file given other permissions, or removed, is written again.
  const TFileStamp before = Stamp(path);
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  c.Table.SaveToFile(path);
  EXPECT_EQ(Stamp(path).Mode, 0600u);
  EXPECT_NE(Stamp(path).Inode, before.Inode);
  fs::remove(path);
  c.Table.SaveToFile(path);
  EXPECT_TRUE(fs::exists(path));

  // Calculated values that came out otherwise than the file has them are written; once they
  // are the file's again nothing is.
  c.Suffix = "!";
  c.Table.LoadFromFile(path);
  c.Table.SaveToFile(path);
  const TFileStamp recalculated = Stamp(path);
  EXPECT_NE(recalculated.Inode, before.Inode);
  Names d;
  d.Suffix = "!";
  d.Table.CreateDataSet();
  d.Table.LoadFromFile(path);
  EXPECT_EQ(d.Keys(), "Bert!;anna!;");
  d.Table.SaveToFile(path);
  EXPECT_EQ(Stamp(path), recalculated);
}

TEST_F(ClientDataSetDiskTest, ReloadingTheFileTheRowsHoldGivesWhatALoadGives) {
  const std::string path = Path("t.cds");
  Names a;
  a.Table.SetIndexFieldNames("NAME");
  a.Table.CreateDataSet();
  a.Add(1, "Bert");
  a.Add(2, "anna");
  a.Table.SaveToFile(path);
  a.Table.Last();
  const TBookmark mark = a.Table.GetBookmark();

  a.Suffix = "?";
  a.Calculations = 0;
  a.Table.LoadFromFile(path);
  EXPECT_EQ(a.Calculations, 2);  // computed afresh for every row
  EXPECT_EQ(a.Table.RecNo(), 1);
  EXPECT_FALSE(a.Table.BookmarkValid(mark));
  EXPECT_EQ(a.Keys(), "anna?;Bert?;");
  EXPECT_EQ(a.Table.ChangeCount(), 0);

  // Changes the file does not have are dropped by a reload, logged or not, saved elsewhere or not.
  a.Table.First();
  a.Table.Edit();
  a.Table.FieldByName("NAME")->SetAsString("Carl");
  a.Table.Post();
  a.Table.SaveToFile(Path("other.cds"));
  a.Table.MergeChangeLog();
  a.Table.LoadFromFile(path);
  EXPECT_EQ(a.Keys(), "anna?;Bert?;");
  a.Table.Delete();
  a.Table.LoadFromFile(path);
  EXPECT_EQ(a.Keys(), "anna?;Bert?;");

  // A file written by someone else meanwhile is loaded, not taken for the rows.
  Names b;
  b.Table.CreateDataSet();
  b.Add(3, "Dora");
  b.Table.SaveToFile(path);
  a.Table.LoadFromFile(path);
  EXPECT_EQ(a.Keys(), "Dora?;");
}

}  // namespace
