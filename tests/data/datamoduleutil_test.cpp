#include "data/datamoduleutil.h"

#include "datatestsupport.h"
#include "platform/atomicfile.h"
#include "platform/clientdataset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string Caption = "\xDC" "bertrage Daten aus vorheriger Version...";

TEST(DatamoduleutilTest, VersionCodeOfFileName) {
  struct Case {
    const char* name;
    int code;
  } cases[] = {
      {"sms_address_book.0.98.cds", 98000},
      {"email_accounts.0.96.7.cds", 96007},
      {"sms_history.1.03.cds", 1003000},
      {"reminder_list.0.94.1cds", 94000},  // "1cds" is the extension, never a part
      {"sms_history.x.03.cds", 3000},      // a part that is no number counts 0
      {"a.1.2.3.4.cds", 1002003},
      {"customer.cds", 0},
      {"customer", 0},
      {"c.-1.5.cds", -995000},
      {"c.99999999999.cds", 0},  // out of range: no number
      {"c.4000.0.0.cds", 2147483647},
  };
  for (const auto& c : cases) EXPECT_EQ(VersionCodeOfFileName(c.name), c.code) << c.name;
}

TEST(DatamoduleutilTest, ListContainsTextIgnoresCase) {
  std::vector<std::string> list = {"CUSTOMER_ID", "Name"};
  EXPECT_TRUE(ListContainsText(list, "customer_id"));
  EXPECT_TRUE(ListContainsText(list, "NAME"));
  EXPECT_FALSE(ListContainsText(list, "NAMES"));
  EXPECT_FALSE(ListContainsText({}, ""));
}

// The layouts of one table in two program versions.
void OldLayout(TClientDataSet& t) {
  TFieldDefs& d = t.FieldDefs();
  d.Clear();
  d.Add("ID", ftInteger);
  d.Add("name", ftString, 20);     // renamed in case only
  d.Add("OLD_ONLY", ftString, 20);  // dropped by the new layout
  d.Add("COUNT", ftString, 10);     // became an integer
  d.Add("FLAG", ftBoolean);         // became required
}

void NewLayout(TClientDataSet& t) {
  TFieldDefs& d = t.FieldDefs();
  d.Clear();
  d.Add("CUSTOMER_ID", ftInteger);
  d.Add("ID", ftInteger);
  d.Add("NAME", ftString, 20);
  d.Add("COUNT", ftInteger).SetDefault(7);
  d.Add("FLAG", ftBoolean, 0, true).SetDefault(true);
  d.Add("NEW_ONLY", ftString, 20).SetDefault("neu");
}

struct OldRow {
  int id;
  const char* name;
  const char* count;
  int flag;  // -1 null
};

void WriteOld(const std::string& path, const std::vector<OldRow>& rows) {
  TClientDataSet t;
  OldLayout(t);
  t.CreateDataSet();
  for (const auto& r : rows) {
    t.Append();
    t.FieldByName("ID")->SetAsInteger(r.id);
    t.FieldByName("name")->SetAsString(r.name);
    t.FieldByName("OLD_ONLY")->SetAsString("alt");
    t.FieldByName("COUNT")->SetAsString(r.count);
    if (r.flag >= 0) t.FieldByName("FLAG")->SetAsBoolean(r.flag == 1);
    t.Post();
  }
  t.SaveToFile(path);
}

class TransferTest : public ::testing::Test {
protected:
  TTempDataDir dir;
  TProgressRecorder progress;
  TClientDataSet table{"CDSTest"};
  void SetUp() override {
    NewLayout(table);
    // As the data modules do: new per-user records belong to the customer logged on.
    table.AfterInsert = [](TClientDataSet* t) { t->FieldByName("CUSTOMER_ID")->SetAsInteger(42); };
  }
};

TEST_F(TransferTest, ANewLayoutTakesTheOlderFilesRecordsThroughRealFiles) {
  WriteOld(dir.File("test.0.98.cds"),
           {{1, "Anna", "12", 1}, {2, "Bert", "abc", 0}, {3, "Cleo", "", -1}, {4, "Dora", "3", 0},
            {5, "Emil", "5", 1}});
  const std::string path = dir.File("test.1.04.cds");
  int version = 0;
  ASSERT_TRUE(LoadTableFile(table, path, &version));
  EXPECT_EQ(version, 98000);
  ASSERT_EQ(table.RecordCount(), 5);

  struct Expected {
    const char* name;
    int count;
    bool flag;
  } expected[] = {{"Anna", 12, true}, {"Bert", 7, false}, {"Cleo", 0, true}, {"Dora", 3, false}, {"Emil", 5, true}};
  table.First();
  for (const auto& e : expected) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(table.FieldByName("NAME")->AsString(), e.name) << "names differing in case are one field";
    // "abc" cannot be an integer: the new field's default stays. "" is an integer's null.
    EXPECT_EQ(table.FieldByName("COUNT")->AsInteger(), e.count);
    // A null where the new layout requires a value keeps the default instead of failing the post.
    EXPECT_EQ(table.FieldByName("FLAG")->AsBoolean(), e.flag);
    EXPECT_EQ(table.FieldByName("NEW_ONLY")->AsString(), "neu");
    EXPECT_EQ(table.FieldByName("CUSTOMER_ID")->AsInteger(), 42) << "the after-insert handler ran";
    table.Next();
  }
  EXPECT_EQ(table.FindField("OLD_ONLY"), nullptr);
  EXPECT_EQ(progress.Calls,
            (std::vector<std::string>{"Start " + Caption + " 5", "Position 2", "Position 4", "Finish"}));

  // Saved under the new name, the next start loads it and transfers nothing.
  SaveTableFile(table, path);
  progress.Calls.clear();
  TClientDataSet next;
  NewLayout(next);
  EXPECT_FALSE(LoadTableFile(next, path));
  EXPECT_EQ(next.RecordCount(), 5);
  EXPECT_TRUE(progress.Calls.empty());
}

TEST_F(TransferTest, TheSourcesOwnCustomerIdWinsOverTheHandlers) {
  TClientDataSet old;
  old.FieldDefs().Add("CUSTOMER_ID", ftInteger);
  old.FieldDefs().Add("ID", ftInteger);
  old.CreateDataSet();
  old.Append();
  old.FieldByName("CUSTOMER_ID")->SetAsInteger(7);
  old.FieldByName("ID")->SetAsInteger(1);
  old.Post();
  old.SaveToFile(dir.File("test.1.03.cds"));
  ASSERT_TRUE(LoadTableFile(table, dir.File("test.1.04.cds")));
  EXPECT_EQ(table.FieldByName("CUSTOMER_ID")->AsInteger(), 7);
}

TEST_F(TransferTest, TheGreatestNameWinsAndEmptyOrForeignEntriesAreSkipped) {
  WriteOld(dir.File("test.0.98.cds"), {{1, "aus 0.98", "1", 1}});
  WriteOld(dir.File("test.1.03.cds"), {{1, "aus 1.03", "1", 1}, {2, "zwei", "2", 1}});
  dir.Write("test.1.03.dcs", "");                           // empty: skipped
  dir.Write(".test.1.04.cds.k3Jx9Q", "QVTABLE");            // left by an interrupted save
  std::filesystem::create_directory(dir.File("test.2.0"));  // a directory: skipped
  WriteOld(dir.File("other.9.99.cds"), {{1, "fremd", "1", 1}});
  dir.Write("test.1.04.cds", "");  // the current file, present but empty: treated as missing
  int version = -1;
  ASSERT_TRUE(LoadTableFile(table, dir.File("test.1.04.cds"), &version));
  EXPECT_EQ(version, 1003000);
  EXPECT_EQ(table.RecordCount(), 2);
  table.First();
  EXPECT_EQ(table.FieldByName("NAME")->AsString(), "aus 1.03");
}

TEST_F(TransferTest, NothingToTransferFrom) {
  dir.Write("test.1.04.cds", "");
  int version = -1;
  EXPECT_FALSE(LoadTableFile(table, dir.File("test.1.04.cds"), &version));
  EXPECT_TRUE(table.Active());
  EXPECT_EQ(table.RecordCount(), 0);
  EXPECT_EQ(version, -1);
  EXPECT_TRUE(progress.Calls.empty()) << "no progress window was shown";
  // A path without a dot or a directory that does not exist: nothing either.
  EXPECT_FALSE(TransferFromPreviousVersionText(dir.File("nodot"), table, "x"));
  EXPECT_FALSE(TransferFromPreviousVersionText(dir.File("missing/test.1.04.cds"), table, "x"));
  // A current file with content is never replaced by an older one.
  WriteOld(dir.File("test.0.98.cds"), {{1, "alt", "1", 1}});
  dir.Write("test.1.05.cds", "x");
  EXPECT_FALSE(TransferFromPreviousVersionText(dir.File("test.1.05.cds"), table, "x"));
}

TEST_F(TransferTest, ADamagedOlderFileRaisesAndTheProgressWindowIsGone) {
  WriteOld(dir.File("test.1.03.cds"), {{1, "Anna", "1", 1}});
  std::string bytes;
  {
    TClientDataSet t;
    OldLayout(t);
    t.CreateDataSet();
    bytes = t.SaveToBytes();
  }
  dir.Write("test.1.03.cds", bytes.substr(0, bytes.size() / 2));
  table.CreateDataSet();
  EXPECT_THROW(TransferFromPreviousVersion(dir.File("test.1.04.cds"), table, MsgTransferFromPreviousVersion),
               EDBClient);
  EXPECT_TRUE(progress.Calls.empty());
}

TEST_F(TransferTest, CopyWithoutSharedNamesLeavesTheTarget) {
  table.CreateDataSet();
  table.Append();
  table.FieldByName("ID")->SetAsInteger(99);
  table.Post();
  TClientDataSet source;
  source.FieldDefs().Add("OTHER", ftString, 5);
  source.CreateDataSet();
  source.Append();
  source.FieldByName("OTHER")->SetAsString("x");
  source.Post();
  CopyRecordsByFieldName(source, table, "c");
  EXPECT_EQ(table.RecordCount(), 1);
  EXPECT_EQ(table.FieldByName("ID")->AsInteger(), 99);
  EXPECT_EQ(progress.Calls, (std::vector<std::string>{"Start c 1", "Finish"}));
}

TEST_F(TransferTest, AFailedPostCancelsTheRecordAndClosesTheProgressWindow) {
  table.FieldDefs().Add("MUST", ftInteger, 0, true);  // required, no default, not in the source
  table.CreateDataSet();
  TClientDataSet source;
  source.FieldDefs().Add("ID", ftInteger);
  source.CreateDataSet();
  source.Append();
  source.FieldByName("ID")->SetAsInteger(1);
  source.Post();
  EXPECT_THROW(CopyRecordsByFieldName(source, table, "c"), EDatabaseError);
  EXPECT_EQ(table.State(), dsBrowse);
  EXPECT_EQ(progress.Calls.back(), "Finish");
}

TEST(DatamoduleutilTest, EmptyDataSetDeletesTheVisibleRecordsOnly) {
  TClientDataSet t;
  t.FieldDefs().Add("CUSTOMER_ID", ftInteger);
  t.CreateDataSet();
  for (int id : {1, 2, 1, 3, 1}) {
    t.Append();
    t.FieldByName("CUSTOMER_ID")->SetAsInteger(id);
    t.Post();
  }
  t.SetFilter("CUSTOMER_ID = 1");
  t.SetFiltered(true);
  int deletes = 0;
  t.BeforeDelete = [&](TClientDataSet*) { ++deletes; };
  EmptyDataSet(t);
  EXPECT_EQ(deletes, 3);
  t.SetFiltered(false);
  EXPECT_EQ(t.RecordCount(), 2);
}

}  // namespace

namespace {

// Sets the file's modification time, in nanoseconds since the epoch.
void SetModified(const std::string& path, long long when) {
  timespec times[2];
  times[0].tv_sec = times[1].tv_sec = when / 1000000000LL;
  times[0].tv_nsec = times[1].tv_nsec = when % 1000000000LL;
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

}  // namespace

// Only the hidden temporaries of table saves that were there before the start go.
TEST(DatamoduleutilTest, LeftoverTableSavesGoAndNothingElse) {
  TTempDataDir dir;
  const long long started = FileClockNow();
  const long long hourAgo = started - 3600LL * 1000000000LL;
  // A temporary as the table save names it: "." + the file's name + "." + what mkstemp fills in.
  std::string made = dir.File(".sms_history.1.04.cds.XXXXXX");
  const int fd = ::mkstemp(made.data());
  ASSERT_GE(fd, 0);
  ::close(fd);
  const std::vector<std::pair<std::string, bool>> files = {
      {std::filesystem::path(made).filename().string(), true},
      {".reminder_list.0.94.1cds.a1B2c3", true},       // the reminder list's own name
      {".sms_address_book.0.98.cds.Zz9Yy8", true},
      {".sms_history.1.04.cds.AbC12", false},           // five characters: not mkstemp's
      {".sms_history.1.04.cds.AbC1-3", false},
      {".temp_banner.bmp.AbC123", false},               // not a table file
      {"sms_history.1.04.cds.AbC123", false},           // not hidden
      {"sms_history.1.04.cds", false},
      {".cds.AbC123", false},
  };
  for (const auto& [name, goes] : files) {
    if (!std::filesystem::exists(dir.File(name))) dir.Write(name, "x");
    SetModified(dir.File(name), hourAgo);
  }
  dir.Write(".customer.1.04.cds.Rn4Rn4", "being written");  // a save of this run
  SetModified(dir.File(".customer.1.04.cds.Rn4Rn4"), started);
  std::filesystem::create_directory(dir.File(".sms_tree.1.03.cds.Dir123"));
  std::filesystem::create_symlink(dir.File("sms_history.1.04.cds"), dir.File(".templates.0.98.cds.Lnk123"));
  SetModified(dir.File(".templates.0.98.cds.Lnk123"), hourAgo);

  EXPECT_EQ(RemoveLeftoverTableSaves(dir.Path(), started), 3);
  for (const auto& [name, goes] : files) EXPECT_EQ(std::filesystem::exists(dir.File(name)), !goes) << name;
  EXPECT_TRUE(std::filesystem::exists(dir.File(".customer.1.04.cds.Rn4Rn4")));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File(".sms_tree.1.03.cds.Dir123")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File(".templates.0.98.cds.Lnk123")));
  EXPECT_EQ(RemoveLeftoverTableSaves(dir.File("missing"), started), 0);
}
