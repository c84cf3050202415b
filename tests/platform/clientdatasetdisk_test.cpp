// What a table knows about the file it last loaded or saved: saves that would write the file's
// own bytes write nothing, and reloading that file gives what a load gives without decoding it.
#include "platform/clientdataset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/atomicfile.h"
#include "platform/datetime.h"
#include "platform/largeblock.h"
#include "platform/tablereadahead.h"

namespace {

namespace fs = std::filesystem;

class ClientDataSetDiskTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "clientdatasetdisk_test.XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
  }
  void TearDown() override {
    SetFileClockForTests(nullptr);
    fs::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return (fs::path(dir_) / name).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
    ::chmod(path.c_str(), 0600);
  }
  // The rows a file holds, encoded whole: equal for equal tables.
  static std::string Loaded(const std::string& path) {
    TClientDataSet t;
    t.LoadFromFile(path);
    return t.SaveToBytes();
  }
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
  // Opened with the two rows most cases start from.
  void CreateWithTwo() {
    Table.CreateDataSet();
    Add(1, "Bert");
    Add(2, "anna");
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
  a.CreateWithTwo();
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
  const TFileStamp plain = Stamp(path);
  c.Table.LoadFromFile(path);
  c.Table.SaveToFile(path);
  const TFileStamp recalculated = Stamp(path);
  EXPECT_NE(recalculated, plain);
  Names d;
  d.Suffix = "!";
  d.Table.CreateDataSet();
  d.Table.LoadFromFile(path);
  EXPECT_EQ(d.Keys(), "Bert!;anna!;");
  d.Table.SaveToFile(path);
  EXPECT_EQ(Stamp(path), recalculated);
}

// Right after a write the file system's clock may not have left the tick the file's times show,
// so another change in that tick would keep the stamp: the file's checksums decide then.
TEST_F(ClientDataSetDiskTest, StampsThatCannotVouchForTheFileAreCheckedByItsChecksums) {
  SetFileClockForTests([] { return 0LL; });  // every stamp may miss changes
  const std::string path = Path("t.cds");
  Names a;
  a.CreateWithTwo();
  a.Table.SaveChangesToFile(path);
  const TFileStamp written = Stamp(path);
  EXPECT_TRUE(written.MayMissChanges);
  a.Table.SaveToFile(path);
  a.Table.SaveChangesToFile(path);
  EXPECT_EQ(Stamp(path), written);

  // Appends go on, and the file is then known by its last segment too.
  a.Add(3, "Carl");
  a.Table.SaveChangesToFile(path);
  const TFileStamp appended = Stamp(path);
  EXPECT_EQ(appended.Inode, written.Inode);
  a.Table.SaveChangesToFile(path);
  a.Table.SaveToFile(path);
  EXPECT_EQ(Stamp(path), appended);
  a.Table.LoadFromFile(path);
  EXPECT_EQ(a.Keys(), "Bert;anna;Carl;");

  // Another writer's bytes of the same length in the same file are written over.
  Names b;
  b.Table.CreateDataSet();
  b.Add(1, "Bart");
  b.Add(2, "anne");
  b.Add(3, "Cora");
  b.Table.SaveToFile(Path("b.cds"));
  std::string other = Read(Path("b.cds"));
  other.resize(static_cast<std::size_t>(appended.Size), '\0');
  Write(path, other);
  a.Table.SaveChangesToFile(path);
  EXPECT_TRUE(Loaded(path) == a.Table.SaveToBytes());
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

TEST_F(ClientDataSetDiskTest, SavesOfChangesAppendToTheFileAndLoadAsAWholeSaveWould) {
  const std::string path = Path("history.cds");
  Names a;
  a.Table.CreateDataSet();
  for (int i = 1; i <= 20; ++i) a.Add(i, "Name " + std::to_string(i));
  a.Table.SaveChangesToFile(path);
  const TFileStamp first = Stamp(path);

  const std::function<void()> steps[] = {
      [&] { a.Add(21, "appended"); },
      [&] {
        a.Table.SetRecNo(3);
        a.Table.Edit();
        a.Table.FieldByName("NAME")->SetAsString("edited");
        a.Table.Post();
      },
      [&] {
        a.Table.Last();
        a.Table.Delete();
        a.Add(22, "after a delete at the end");
      },
      [&] {
        a.Table.SetRecNo(10);
        a.Table.Insert();
        a.Table.FieldByName("ID")->SetAsInteger(23);
        a.Table.Post();
        a.Table.SetRecNo(2);
        a.Table.Delete();
      },
      [&] {
        a.Table.SetRecNo(5);
        a.Table.Edit();
        a.Table.FieldByName("NAME")->SetAsString("undone");
        a.Table.Post();
        a.Table.UndoLastChange(false);
      },
      [&] { a.Table.EmptyDataSet(); },
  };
  std::uint64_t size = first.Size;
  for (std::size_t k = 0; k < std::size(steps); ++k) {
    steps[k]();
    a.Table.SaveChangesToFile(path);
    const TFileStamp now = Stamp(path);
    EXPECT_EQ(now.Inode, first.Inode) << k;  // appended, not replaced
    EXPECT_GT(now.Size, size) << k;
    EXPECT_EQ(now.Mode, 0600u);
    size = now.Size;
    EXPECT_TRUE(Loaded(path) == a.Table.SaveToBytes()) << k;
  }

  // A table that loaded the file goes on appending to it.
  Names b;
  b.Table.CreateDataSet();
  b.Table.LoadFromFile(path);
  b.Add(30, "next start");
  b.Table.SaveChangesToFile(path);
  EXPECT_EQ(Stamp(path).Inode, first.Inode);
  EXPECT_TRUE(Loaded(path) == b.Table.SaveToBytes());

  // Once the appended parts outgrow the file it is written whole again.
  TClientDataSet wide("W");
  wide.FieldDefs().Add("TEXT", ftMemo);
  wide.CreateDataSet();
  wide.SaveChangesToFile(Path("wide.cds"));
  const TFileStamp wideFirst = Stamp(Path("wide.cds"));
  for (int i = 0; i < 5; ++i) {
    wide.Append();
    wide.FieldByName("TEXT")->SetAsString(std::string(20000, static_cast<char>('a' + i)));
    wide.Post();
    wide.SaveChangesToFile(Path("wide.cds"));
  }
  EXPECT_NE(Stamp(Path("wide.cds")).Inode, wideFirst.Inode);
  EXPECT_TRUE(Loaded(Path("wide.cds")) == wide.SaveToBytes());
}

TEST_F(ClientDataSetDiskTest, AnAppendCutOffLeavesTheSaveBeforeAndDamageBeforeTheEndIsRefused) {
  const std::string path = Path("t.cds");
  Names a;
  a.Table.CreateDataSet();
  a.Add(1, "one");
  a.Table.SaveChangesToFile(path);
  a.Add(2, "two");
  a.Table.SaveChangesToFile(path);
  const std::string before = Read(path);
  const std::string rowsBefore = a.Table.SaveToBytes();
  a.Table.First();
  a.Table.Edit();
  a.Table.FieldByName("NAME")->SetAsString("ONE");
  a.Table.Post();
  a.Add(3, "three");
  a.Table.SaveChangesToFile(path);
  const std::string after = Read(path);
  ASSERT_GT(after.size(), before.size());

  const std::string cut = Path("cut.cds");
  for (std::size_t n = before.size() + 1; n < after.size(); ++n) {
    Write(cut, after.substr(0, n));
    ASSERT_TRUE(Loaded(cut) == rowsBefore) << n;
  }
  // Blocks that got their length but never their data read as zeros.
  Write(cut, before + std::string(after.size() - before.size(), '\0'));
  EXPECT_TRUE(Loaded(cut) == rowsBefore);

  // The next save of a table that loaded a cut file writes it whole, without the cut part.
  Names b;
  b.Table.CreateDataSet();
  Write(cut, after.substr(0, after.size() - 3));
  b.Table.LoadFromFile(cut);
  b.Add(4, "four");
  b.Table.SaveChangesToFile(cut);
  EXPECT_TRUE(Read(cut) == b.Table.SaveToBytes());

  // Damage in an appended part that is not the last, or bytes that are no part, refuse the file.
  std::string flipped = after;
  flipped[before.size() - 5] ^= 0x01;
  std::string stranger = after;
  stranger[before.size()] = 'X';
  for (const std::string& bytes : {flipped, stranger, after + "x"}) {
    Write(cut, bytes);
    EXPECT_THROW(Loaded(cut), EDBClient);
  }
}

TEST_F(ClientDataSetDiskTest, AFileOfTheFirstFormatStillLoads) {
  // Written by the format's first version, before parts could be appended.
  TClientDataSet t;
  t.LoadFromFile(QV_PLATFORM_FIXTURES "/table_format1.cds");
  ASSERT_EQ(t.RecordCount(), 3);
  EXPECT_EQ(t.FieldByName("SMS_TEXT")->AsString(), "Gr\xFC\xDF" "e Nr. 1");
  EXPECT_EQ(t.FieldByName("PICTURE")->AsString(), std::string("\0\1\2\xFF", 4));
  EXPECT_EQ(t.FieldByName("SENT_DATE")->AsDateTime(), EncodeDateTime(2003, 4, 1, 12, 30, 0, 0));
  TClientDataSet parts;
  parts.SetDataSetField(t.FieldByName("PARTS"));
  EXPECT_EQ(parts.RecordCount(), 2);
  t.Next();
  EXPECT_TRUE(t.FieldByName("RECEIVED")->AsBoolean());
  EXPECT_TRUE(t.FieldByName("SENT_DATE")->IsNull());
  t.Next();
  EXPECT_EQ(t.FieldByName("SMS_SENDER")->AsString(), "");
  EXPECT_FALSE(t.FieldByName("SMS_SENDER")->IsNull());
  EXPECT_EQ(t.FieldByName("RATE")->AsFloat(), 0.75);
}

// A file of more than a megabyte is read ahead into large pages and its rows decoded into large
// blocks: the load opens the same rows a load of its own would.
TEST_F(ClientDataSetDiskTest, ALargeFileReadAheadLoadsTheSameRows) {
  const std::string path = Path("large.cds");
  Names a;
  a.Table.CreateDataSet();
  for (int i = 0; i < 25000; ++i) a.Add(i, "Kontakt " + std::to_string(i) + std::string(30, static_cast<char>('a' + i % 26)));
  a.Table.SaveToFile(path);
  ASSERT_GE(Stamp(path).Size, LargeBlockBytes / 2);
  const std::string plain = Loaded(path);
  Names b;
  b.Table.CreateDataSet();
  {
    const TTableReadAhead ahead({path});
    b.Table.LoadFromFile(path);
    TReadAheadTable taken;
    EXPECT_FALSE(TakeReadAheadTable(path, taken));  // the load took it
  }
  EXPECT_EQ(b.Table.RecordCount(), 25000);
  EXPECT_TRUE(b.Table.SaveToBytes() == plain);
}

// A file read ahead on another thread is opened as a load of it would open it, provided it is
// still the file that was read; otherwise the load reads it itself.
TEST_F(ClientDataSetDiskTest, AFileReadAheadLoadsAsItsOwnLoadWouldWhileItIsTheFileThatWasRead) {
  const std::string path = Path("t.cds");
  Names a;
  a.CreateWithTwo();
  a.Table.SaveChangesToFile(path);
  a.Add(3, "Carl");
  a.Table.SaveChangesToFile(path);  // a file with a segment appended
  const TFileStamp written = Stamp(path);
  const std::string rows = Loaded(path);
  TReadAheadTable taken;
  {
    Names b;
    b.Table.CreateDataSet();
    const TTableReadAhead ahead({path});
    b.Calculations = 0;
    b.Table.LoadFromFile(path);
    EXPECT_FALSE(TakeReadAheadTable(path, taken));  // the load took it
    EXPECT_EQ(b.Calculations, 3);
    EXPECT_EQ(b.Keys(), "Bert;anna;Carl;");
    // The table knows the file as after a load of its own: a save of its rows appends only them.
    b.Table.SetFiltered(false);
    b.Add(4, "Dora");
    b.Table.SaveChangesToFile(path);
    EXPECT_EQ(Stamp(path).Inode, written.Inode);
    EXPECT_GT(Stamp(path).Size, written.Size);
  }

  // The file changed after it was read: replaced, appended to, damaged.
  Names other;
  other.Table.CreateDataSet();
  other.Add(9, "Erik");
  const std::vector<std::pair<std::string, std::function<void()>>> changes = {
      {"replaced", [&] { other.Table.SaveToFile(path); }},
      {"appended", [&] {
         other.Add(10, "Finn");
         other.Table.SaveChangesToFile(path);
       }},
      {"damaged", [&] { Write(path, Read(path) + "x"); }},
  };
  for (const auto& [what, change] : changes) {
    Names c;
    c.Table.CreateDataSet();
    a.Table.SaveToFile(path);
    if (what == "appended") other.Table.SaveToFile(path);
    const TTableReadAhead ahead({path});
    ASSERT_TRUE(TakeReadAheadTable(path, taken)) << what;  // let the read end first
    const TTableReadAhead again({path});
    change();
    if (what == "damaged") {
      EXPECT_THROW(c.Table.LoadFromFile(path), EDBClient) << what;
      continue;
    }
    c.Table.LoadFromFile(path);
    EXPECT_TRUE(c.Table.SaveToBytes() == Loaded(path)) << what;
    EXPECT_NE(c.Table.SaveToBytes(), a.Table.SaveToBytes()) << what;
  }

  // A read that failed leaves the load to report the file as it would without it.
  Write(path, "not a table");
  std::string plainError, aheadError;
  try {
    Loaded(path);
  } catch (const EDBClient& e) {
    plainError = e.Message;
  }
  {
    const TTableReadAhead ahead({path, Path("missing.cds")});
    try {
      Loaded(path);
    } catch (const EDBClient& e) {
      aheadError = e.Message;
    }
    EXPECT_THROW(Loaded(Path("missing.cds")), EDBClient);
  }
  EXPECT_FALSE(plainError.empty());
  EXPECT_EQ(aheadError, plainError);

  // A read nobody takes is given up with its owner.
  a.Table.SaveToFile(path);
  { const TTableReadAhead ahead({path}); }
  EXPECT_FALSE(TakeReadAheadTable(path, taken));
}

}  // namespace
