/*
 * Tests of TClientDataSet, an in-memory table. They cover field definitions and conversions,
 * cursor moves with append, insert and delete, event handlers, filters, Locate, sort orders,
 * bookmarks, master-detail links, nested dataset fields, the change log, file saves and loads,
 * calculated fields, blobs and Assign. DefineCustomer and DefineList build the two layouts most
 * tests share, and AddCustomer and AddRow post rows into them. Column reads one field over the
 * visible rows and puts the cursor back afterwards, so a test can check contents mid-walk. The
 * fixture gives every test a fresh temporary directory and resets the format settings the text
 * conversions depend on.
 */
#include "platform/clientdataset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/datetime.h"
#include "platform/formatsettings.h"
#include "platform/stream.h"

namespace {

namespace fs = std::filesystem;

// A profile table like the customer table: texts, flags with defaults, a date, nested addresses.
void DefineCustomer(TClientDataSet& t) {
  // The definitions are cleared first, so calling this twice on one table starts the layout over
  // instead of doubling the fields. The arguments of Add are name, type, size and a required flag,
  // as the file test later confirms through Size() and Required().
  TFieldDefs& d = t.FieldDefs();
  d.Clear();
  d.Add("CUSTOMER_ID", ftInteger);
  d.Add("EMAIL_ADDRESS", ftString, 20);
  // SetDefault returns the definition, so the value a new record starts with can be chained onto
  // Add.
  d.Add("CELL_PHONE_CONFIRMED", ftBoolean, 0, true).SetDefault(true);
  d.Add("HOME_PHONE_CODE", ftString, 10, true).SetDefault("49");
  d.Add("CREDITS", ftInteger, 0, true).SetDefault(0);
  d.Add("BIRTHDATE", ftDateTime);
  d.Add("RATE", ftFloat);
  d.Add("NOTE", ftMemo);
  d.Add("PICTURE", ftBlob);
  // The child definitions are the layout that a second table bound through SetDataSetField sees:
  // three fields for each address row.
  TFieldDef& addresses = d.Add("CUSTOMER_ADDRESSES", ftDataSet);
  addresses.ChildDefs().Add("ADDRESS_ID", ftInteger);
  addresses.ChildDefs().Add("NICK_NAME", ftString, 50);
  addresses.ChildDefs().Add("CITY", ftString, 200);
}

// Only the id and the email are set. The post succeeds because the three required fields take
// their defaults at Append (true, "49" and 0).
void AddCustomer(TClientDataSet& t, int id, const std::string& email) {
  t.Append();
  t.FieldByName("CUSTOMER_ID")->SetAsInteger(id);
  t.FieldByName("EMAIL_ADDRESS")->SetAsString(email);
  t.Post();
}

// A plain list table (address book like): id, name, type.
void DefineList(TClientDataSet& t) {
  // Clearing lets the same table be defined again, as in DefineCustomer.
  t.FieldDefs().Clear();
  t.FieldDefs().Add("CUSTOMER_ID", ftInteger);
  t.FieldDefs().Add("ID", ftInteger);
  t.FieldDefs().Add("NAME", ftString, 100);
  t.FieldDefs().Add("TYPE", ftString, 1);
}

// The default type "C" is what the filter cases match with TYPE = 'C'.
void AddRow(TClientDataSet& t, int customer, int id, const std::string& name, const std::string& type = "C") {
  t.Append();
  t.FieldByName("CUSTOMER_ID")->SetAsInteger(customer);
  t.FieldByName("ID")->SetAsInteger(id);
  t.FieldByName("NAME")->SetAsString(name);
  t.FieldByName("TYPE")->SetAsString(type);
  t.Post();
}

// The values of one field over the visible rows, in cursor order.
std::string Column(TClientDataSet& t, const std::string& field) {
  // The bookmark is taken before the walk and restored only when still valid. With no current
  // record, or a row removed meanwhile, the cursor stays where the walk ended, at Eof. Each value
  // gets a ";", so an empty view gives "" and the count of ";" equals the number of visible rows.
  std::string out;
  const TBookmark mark = t.GetBookmark();
  for (t.First(); !t.Eof(); t.Next()) out += t.FieldByName(field)->AsString() + ";";
  if (t.BookmarkValid(mark)) t.GotoBookmark(mark);
  return out;
}

class ClientDataSetTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Conversions below expect a decimal comma and day.month.year dates, so formats changed by one
    // test must not leak into the next.
    ResetFormatSettings();
    std::string pattern = (fs::temp_directory_path() / "clientdataset_test.XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer itself and returns that buffer, which is why a
    // writable std::string is passed.
    dir_ = ::mkdtemp(pattern.data());
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (fs::path(dir_) / name).string(); }
  static std::string Read(const std::string& path) {
    // A missing file gives an empty string here rather than an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void Write(const std::string& path, const std::string& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the caller reads or loads the file.
    std::ofstream(path, std::ios::binary) << bytes;
  }

  std::string dir_;
};

TEST_F(ClientDataSetTest, FieldsConvertBetweenKindsAndKeepNullApartFromEmpty) {
  TClientDataSet t("CDSCustomer");
  DefineCustomer(t);
  t.CreateDataSet();
  t.Append();
  // Lookup ignores case; the returned pointer is the same field object as index 1.
  TField* email = t.FieldByName("email_address");  // case ignored
  EXPECT_EQ(email, t.Fields(1));
  EXPECT_TRUE(email->IsNull());
  email->SetAsString("");
  EXPECT_FALSE(email->IsNull());  // empty text is a value
  email->SetAsString("a-very-long-address@example.com");
  // The field was defined as String(20), so the 31-character text keeps only its first 20
  // characters.
  EXPECT_EQ(email->AsString(), "a-very-long-address@");  // cut to String(20)

  TField* id = t.FieldByName("CUSTOMER_ID");
  id->SetAsString("42");
  EXPECT_EQ(id->AsInteger(), 42);
  EXPECT_THROW(id->SetAsString("4x2"), EConvertError);
  EXPECT_EQ(id->AsInteger(), 42);  // a failed conversion leaves the value
  // For an integer field the empty text means null, unlike the string field above, and a null
  // integer reads back as 0.
  id->SetAsString("");
  EXPECT_TRUE(id->IsNull());
  EXPECT_EQ(id->AsInteger(), 0);

  TField* rate = t.FieldByName("RATE");
  rate->SetAsString("1,5");  // regional decimal comma
  EXPECT_DOUBLE_EQ(rate->AsFloat(), 1.5);
  EXPECT_EQ(rate->AsString(), "1,5");
  // 2.5 lies exactly between 2 and 3; the even neighbour, 2, is kept.
  id->SetAsFloat(2.5);  // round half to even, as the framework does
  EXPECT_EQ(id->AsInteger(), 2);

  TField* flag = t.FieldByName("CELL_PHONE_CONFIRMED");
  flag->SetAsString("false");
  EXPECT_FALSE(flag->AsBoolean());
  // Booleans read back in capitalized form whatever spelling was written.
  EXPECT_EQ(flag->AsString(), "False");
  EXPECT_THROW(flag->SetAsString("maybe"), Exception);

  TField* birth = t.FieldByName("BIRTHDATE");
  birth->SetAsString("24.12.2001 18:30:00");
  EXPECT_DOUBLE_EQ(birth->AsDateTime(), EncodeDateTime(2001, 12, 24, 18, 30, 0, 0));
  EXPECT_EQ(birth->AsString(), "24.12.2001 18:30:00");
  // The text has a valid format but names a day February does not have, so the conversion fails.
  EXPECT_THROW(birth->SetAsString("31.02.2001"), EConvertError);

  // The memo and the blob keep every byte, zero bytes included.
  const std::string bytes("\x00\x01\xFF\x00z", 5);
  // The std::string is built with an explicit length of 5, so the zero bytes are part of the value
  // and not a terminator.
  t.FieldByName("PICTURE")->SetAsString(bytes);
  EXPECT_EQ(t.FieldByName("PICTURE")->AsString(), bytes);
  EXPECT_THROW(t.FieldByName("CUSTOMER_ADDRESSES")->AsInteger(), EDatabaseError);
  // FieldByName throws for an unknown name; FindField is the variant that returns null instead.
  EXPECT_THROW(t.FieldByName("NO_SUCH_FIELD"), EDatabaseError);
  EXPECT_EQ(t.FindField("NO_SUCH_FIELD"), nullptr);
  t.Post();
  EXPECT_THROW(email->SetAsString("x"), EDatabaseError);  // browse state
}

TEST_F(ClientDataSetTest, NewRecordsTakeDefaultsAndRequiredFieldsStopThePost) {
  TClientDataSet t("CDSCustomer");
  DefineCustomer(t);
  t.CreateDataSet();
  t.Append();
  // Defaults are filled in at Append, before any handler or user code writes.
  EXPECT_TRUE(t.FieldByName("CELL_PHONE_CONFIRMED")->AsBoolean());
  EXPECT_EQ(t.FieldByName("HOME_PHONE_CODE")->AsString(), "49");
  EXPECT_EQ(t.FieldByName("CREDITS")->AsInteger(), 0);
  // Clear makes the value null, so the required check at Post has something to refuse.
  t.FieldByName("HOME_PHONE_CODE")->Clear();
  try {
    t.Post();
    FAIL() << "post without a required value";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("HOME_PHONE_CODE"), std::string::npos);
  }
  // A refused Post leaves the record in insert state with its values, so the caller can fix the
  // field and post again.
  EXPECT_EQ(t.State(), dsInsert);  // still editable
  t.FieldByName("HOME_PHONE_CODE")->SetAsString("43");
  t.Post();
  EXPECT_EQ(t.RecordCount(), 1);
  EXPECT_EQ(t.FieldByName("HOME_PHONE_CODE")->AsString(), "43");
}

TEST_F(ClientDataSetTest, LayoutsThatNoFileCouldHoldAreRefused) {
  const auto refused = [](const std::function<void(TFieldDefs&)>& define) {
    TClientDataSet t;
    define(t.FieldDefs());
    EXPECT_THROW(t.CreateDataSet(), Exception);
  };
  // Field names are compared without case, so NAME and name collide.
  refused([](TFieldDefs& d) {
    d.Add("NAME", ftString, 10);
    d.Add("name", ftMemo);
  });
  refused([](TFieldDefs& d) { d.Add("", ftInteger); });
  // A default that cannot convert to the field's type is refused when the table is created, not
  // later at Append.
  refused([](TFieldDefs& d) { d.Add("ID", ftInteger).SetDefault("twelve"); });
  // The same name check holds inside nested definitions.
  refused([](TFieldDefs& d) {
    TFieldDef& nested = d.Add("SUB", ftDataSet);
    nested.ChildDefs().Add("X", ftInteger);
    nested.ChildDefs().Add("x", ftInteger);
  });
  TClientDataSet none;
  // A table with no field definitions at all cannot be created.
  EXPECT_THROW(none.CreateDataSet(), EDatabaseError);
}

TEST_F(ClientDataSetTest, CursorWalksAppendsInsertsAndDeletes) {
  TClientDataSet t;
  DefineList(t);
  t.CreateDataSet();
  // An empty table is at both ends at once.
  EXPECT_TRUE(t.Eof() && t.Bof() && t.IsEmpty());
  EXPECT_EQ(t.FieldByName("NAME")->AsString(), "");  // no current record reads as null
  for (int i = 1; i <= 4; ++i) AddRow(t, 1, i, "n" + std::to_string(i));
  t.First();
  EXPECT_TRUE(t.Bof());
  EXPECT_EQ(t.RecNo(), 1);
  t.Next();
  t.Insert();  // before the current row
  t.FieldByName("ID")->SetAsInteger(10);
  // While inserting, the new record has no position yet; after Post it sits where it was inserted,
  // position 2.
  EXPECT_EQ(t.RecNo(), -1);
  t.Post();
  EXPECT_EQ(t.RecNo(), 2);
  EXPECT_EQ(Column(t, "ID"), "1;10;2;3;4;");
  // Here Last already sets Eof, without a Next past the end.
  t.Last();
  EXPECT_TRUE(t.Eof());
  t.Prior();
  EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 3);
  // From position 4 of 5, only three steps back are possible, so MoveBy returns the steps actually
  // taken, -3, and stops at the first row with Bof set.
  EXPECT_EQ(t.MoveBy(-10), -3);
  EXPECT_TRUE(t.Bof());
  // Positions count from 1, so 3 is the third row of 1;10;2;3;4, id 2.
  t.SetRecNo(3);
  EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 2);

  // The usual walk that deletes some rows ends, and deletes exactly those.
  t.First();
  // Delete moves the cursor onto the following row, so the loop advances only when nothing was
  // deleted; calling Next after a Delete would skip a row. From 1;10;2;3;4 this removes 10, 2 and
  // 4.
  while (!t.Eof()) {
    if (t.FieldByName("ID")->AsInteger() % 2 == 0) t.Delete();
    else t.Next();
  }
  EXPECT_EQ(Column(t, "ID"), "1;3;");
  // Deleting the last row moves the cursor back to the new last row, id 1, and Eof stays set.
  t.Last();
  t.Delete();
  EXPECT_TRUE(t.Eof());
  EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 1);
  t.Delete();
  EXPECT_TRUE(t.IsEmpty());
  EXPECT_THROW(t.Delete(), EDatabaseError);
  // Edit with no current record starts an insert instead, and Cancel throws that new record away.
  t.Edit();  // on an empty table: a new record
  EXPECT_EQ(t.State(), dsInsert);
  t.Cancel();
  EXPECT_TRUE(t.IsEmpty());
}

TEST_F(ClientDataSetTest, EditStaysOpenAcrossOtherWorkAndScrollingPostsIt) {
  TClientDataSet t, other;
  DefineList(t);
  DefineList(other);
  t.CreateDataSet();
  other.CreateDataSet();
  AddRow(t, 1, 1, "Anna");
  AddRow(t, 1, 2, "Bert");
  t.First();
  t.Edit();
  t.FieldByName("NAME")->SetAsString("Anne");
  // Work on another table does not post or cancel the open edit of t.
  AddRow(other, 1, 1, "x");  // other work meanwhile
  other.First();
  EXPECT_EQ(t.State(), dsEdit);
  t.Cancel();
  EXPECT_EQ(t.FieldByName("NAME")->AsString(), "Anna");
  t.Edit();
  t.FieldByName("NAME")->SetAsString("Anne");
  // Moving the cursor posts a pending edit first, so Anne is stored without an explicit Post.
  t.Next();  // posts
  EXPECT_EQ(t.State(), dsBrowse);
  EXPECT_EQ(Column(t, "NAME"), "Anne;Bert;");
}

TEST_F(ClientDataSetTest, EventsRunInOrderAndHandlersMayUseOtherTables) {
  TClientDataSet t("CDSHistory"), log("Log");
  DefineList(t);
  DefineList(log);
  t.CreateDataSet();
  log.CreateDataSet();
  std::string order;
  int currentCustomer = 7;
  // AfterInsert fills the link value from a variable the test controls, so every new row gets
  // customer 7.
  t.AfterInsert = [&](TClientDataSet* ds) {
    order += "AfterInsert;";
    ds->FieldByName("CUSTOMER_ID")->SetAsInteger(currentCustomer);
  };
  t.AfterEdit = [&](TClientDataSet* ds) {
    order += "AfterEdit;";
    ds->FieldByName("TYPE")->SetAsString("E");
  };
  t.BeforePost = [&](TClientDataSet* ds) {
    order += "BeforePost;";
    // Throwing in BeforePost aborts the post; the record stays in edit state with the refused
    // value.
    if (ds->FieldByName("NAME")->AsString() == "refuse") throw Exception("refused");
  };
  t.AfterPost = [&](TClientDataSet* ds) {
    order += "AfterPost;";
    // A handler may post rows into another table while this one is in the middle of its own post.
    AddRow(log, 0, ds->FieldByName("ID")->AsInteger(), "posted");
  };
  t.BeforeDelete = [&](TClientDataSet* ds) {
    order += "BeforeDelete;";
    // Another table's records go first, and this table's filter may change meanwhile.
    log.Locate("ID", ds->FieldByName("ID")->AsInteger());
    log.Delete();
    ds->SetFilter("CUSTOMER_ID = 7");
    ds->SetFiltered(true);
  };
  t.Append();
  t.FieldByName("ID")->SetAsInteger(1);
  t.FieldByName("NAME")->SetAsString("one");
  t.Post();
  EXPECT_EQ(t.FieldByName("CUSTOMER_ID")->AsInteger(), 7);
  t.Edit();
  EXPECT_EQ(t.FieldByName("TYPE")->AsString(), "E");
  t.FieldByName("NAME")->SetAsString("refuse");
  // Only the first post reached AfterPost, so the log holds one row. The refused post logged
  // nothing.
  EXPECT_THROW(t.Post(), Exception);
  EXPECT_EQ(t.State(), dsEdit);
  t.Cancel();
  EXPECT_EQ(t.FieldByName("NAME")->AsString(), "one");
  EXPECT_EQ(log.RecordCount(), 1);
  t.Delete();
  // Cancel fires none of the handlers set here, and AfterPost is missing after the refused
  // BeforePost.
  EXPECT_EQ(order, "AfterInsert;BeforePost;AfterPost;AfterEdit;BeforePost;BeforeDelete;");
  EXPECT_TRUE(t.IsEmpty());
  EXPECT_TRUE(log.IsEmpty());
}

TEST_F(ClientDataSetTest, FiltersShowMatchingRowsAndCanBeRestored) {
  TClientDataSet t("CDSAddressBook");
  DefineList(t);
  t.CreateDataSet();
  AddRow(t, 1, 1, "Anna");
  AddRow(t, 1, 2, "Johanna", "L");
  AddRow(t, 2, 3, "O'Neill");
  AddRow(t, 1, 4, "Bert");
  struct Case {
    const char* filter;
    const char* ids;
  };
  const Case cases[] = {
      {"CUSTOMER_ID = 1", "1;2;4;"},
      {"CUSTOMER_ID = 1 AND TYPE='L'", "2;"},
      {"CUSTOMER_ID = 1and TYPE = 'C'", "1;4;"},  // joined without a blank
      {"customer_id = 1 and Lower(NAME) like '%ann%'", "1;2;"},
      {"NAME = 'O''Neill'", "3;"},
      {"Lower(NAME) LIKE 'b%'", "4;"},
      {"CUSTOMER_ID = -1", ""},
  };
  // Filtering is switched on before any text is set; each SetFilter then applies at once.
  t.SetFiltered(true);
  for (const Case& c : cases) {
    t.SetFilter(c.filter);
    EXPECT_EQ(Column(t, "ID"), c.ids) << c.filter;
    // RecordCount counts only the rows the filter lets through, checked against the number of ";"
    // in the expected list.
    EXPECT_EQ(t.RecordCount(), static_cast<int>(std::count(c.ids, c.ids + std::strlen(c.ids), ';')));
  }
  t.SetFilter("CUSTOMER_ID = 1");
  const std::string saved = t.Filter();
  // Comparisons other than those in the cases, and unknown fields, are refused at SetFilter.
  EXPECT_THROW(t.SetFilter("CUSTOMER_ID > 1"), EDatabaseError);
  EXPECT_THROW(t.SetFilter("NOPE = 1"), EDatabaseError);
  EXPECT_EQ(t.Filter(), saved);  // a refused text leaves the filter in force
  // While filtered, RecordCount and Delete see only customer 2's row, id 3, so the loop removes
  // just that row.
  t.SetFilter("CUSTOMER_ID = 2");
  while (t.RecordCount() >= 1) t.Delete();
  t.SetFilter(saved);
  // The saved text brings back the earlier view minus the deleted row.
  EXPECT_EQ(Column(t, "ID"), "1;2;4;");
  t.SetFiltered(false);
  EXPECT_EQ(t.RecordCount(), 3);
}

TEST_F(ClientDataSetTest, LocateComparesRawValuesOnOneOrSeveralFields) {
  TClientDataSet t;
  DefineList(t);
  t.CreateDataSet();
  AddRow(t, 1, 1, "o'neill@example.com");
  // Row 2 holds an explicitly empty TYPE, while row 4 below never sets TYPE and keeps it null.
  AddRow(t, 1, 2, "Anna", "");
  AddRow(t, 1, 3, "Anna", "L");
  t.Append();  // an older record without TYPE
  t.FieldByName("ID")->SetAsInteger(4);
  t.FieldByName("NAME")->SetAsString("Bert");
  t.Post();
  EXPECT_TRUE(t.Locate("NAME", "O'NEILL@example.com", loCaseInsensitive));
  EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 1);
  // A failed Locate leaves the cursor on the row it was on.
  EXPECT_FALSE(t.Locate("NAME", "O'NEILL@example.com"));  // case counts without the option
  EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 1);          // and the cursor stays
  // Several fields are named with ";" and get one value each, in the same order.
  EXPECT_TRUE(t.Locate("TYPE;NAME", std::vector<Variant>{"L", "anna"}, loCaseInsensitive));
  EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 3);
  // The empty value matches row 4's null TYPE. Row 2 has an empty TYPE too but is named Anna, so
  // only row 4 matches both fields.
  EXPECT_TRUE(t.Locate("TYPE;NAME", std::vector<Variant>{"", "bert"}, loCaseInsensitive));
  EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 4);  // a missing text counts as empty
  // The text "3" is converted to the integer field's type before comparing; "three" cannot convert
  // and simply does not match.
  EXPECT_TRUE(t.Locate("ID", "3"));
  EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 3);
  EXPECT_FALSE(t.Locate("ID", "three"));
  // A partial key matches a value that starts with the given text.
  EXPECT_TRUE(t.Locate("NAME", "o'n", loPartialKey));
  EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 1);
  // Two field names with a single value cannot be paired, so Locate throws instead of returning
  // false.
  EXPECT_THROW(t.Locate("ID;NAME", 1), EDatabaseError);
}

TEST_F(ClientDataSetTest, IndexFieldNamesSortAndCanBeRestored) {
  TClientDataSet t;
  DefineList(t);
  t.CreateDataSet();
  AddRow(t, 2, 1, "bert");
  AddRow(t, 1, 2, "Anna");
  AddRow(t, 2, 3, "Carl");
  AddRow(t, 1, 4, "anton");
  t.Locate("ID", 3);
  // A new sort order keeps the same row current, here id 3.
  t.SetIndexFieldNames("NAME");
  EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 3);  // the current row stays current
  // Case does not decide the order first: anton comes after Anna and before bert.
  EXPECT_EQ(Column(t, "NAME"), "Anna;anton;bert;Carl;");
  {
    // Alphabetical as a German reader expects it: accents and case only break ties.
    TClientDataSet names;
    DefineList(names);
    names.CreateDataSet();
    // Every row gets the same customer and id, so only NAME decides the order. The literal is
    // split in two so the hex escape ends before the letter that follows it, rather than taking
    // that letter as a further hex digit.
    for (const char* name : {"\xD6zil", "Zoe", "Oz", "\xC4gypten", "Ahmed", "agypten", "Ozil", "Stra\xDF" "e", "Strasse"})
      AddRow(names, 1, 1, name);
    names.SetIndexFieldNames("NAME");
    EXPECT_EQ(Column(names, "NAME"), "agypten;\xC4gypten;Ahmed;Oz;Ozil;\xD6zil;Stra\xDF" "e;Strasse;Zoe;");
  }
  t.SetIndexFieldNames("CUSTOMER_ID;NAME");
  // Customer 1's rows (Anna id 2, anton id 4) come before customer 2's (bert id 1, Carl id 3).
  EXPECT_EQ(Column(t, "ID"), "2;4;1;3;");
  AddRow(t, 1, 5, "Bea");
  // Bea sorts after Anna and anton within customer 1, so the posted row lands on position 3.
  EXPECT_EQ(t.RecNo(), 3);  // a new row goes to its place in the order
  const std::string saved = t.IndexFieldNames();
  // An empty order shows the rows in the order they were added.
  t.SetIndexFieldNames("");
  EXPECT_EQ(Column(t, "ID"), "1;2;3;4;5;");
  t.SetIndexFieldNames(saved);
  EXPECT_EQ(Column(t, "ID"), "2;4;5;1;3;");
  // An unknown field name in the order is refused.
  EXPECT_THROW(t.SetIndexFieldNames("NOPE"), EDatabaseError);
}

TEST_F(ClientDataSetTest, BookmarksFindRowsAcrossSortingAndFail) {
  TClientDataSet t;
  DefineList(t);
  t.CreateDataSet();
  AddRow(t, 1, 1, "b");
  AddRow(t, 1, 2, "a");
  t.Locate("ID", 1);
  const TBookmark mark = t.GetBookmark();
  t.SetIndexFieldNames("NAME");
  t.First();
  // The bookmark finds its row again after the order changed and the cursor moved away.
  t.GotoBookmark(mark);
  EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 1);
  t.Delete();
  // Once its row is deleted the bookmark is no longer valid, and going to it throws.
  EXPECT_FALSE(t.BookmarkValid(mark));
  EXPECT_THROW(t.GotoBookmark(mark), EDatabaseError);
}

TEST_F(ClientDataSetTest, DetailFollowsItsMasterAlsoThroughAPartialLink) {
  TClientDataSet accounts("CDSEMailAccounts"), mails("CDSIncomingMail");
  accounts.FieldDefs().Add("CUSTOMER_ID", ftInteger);
  accounts.FieldDefs().Add("ACCOUNT_ID", ftInteger);
  mails.FieldDefs().Add("CUSTOMER_ID", ftInteger);
  mails.FieldDefs().Add("ACCOUNT_ID", ftInteger);
  mails.FieldDefs().Add("MAIL_UNIQUE_ID", ftString, 200);
  accounts.CreateDataSet();
  mails.CreateDataSet();
  // The detail's sort fields decide which link fields are compared with the master's current
  // values.
  mails.SetIndexFieldNames("CUSTOMER_ID;ACCOUNT_ID");
  mails.SetMasterSource(&accounts, "CUSTOMER_ID;ACCOUNT_ID");
  EXPECT_TRUE(mails.IsEmpty());  // an empty master shows nothing
  // With no master row the link fields stay unset, so the posted orphan never matches any master
  // and stays hidden.
  mails.Append();
  mails.FieldByName("MAIL_UNIQUE_ID")->SetAsString("orphan");
  mails.Post();
  EXPECT_TRUE(mails.IsEmpty());  // not even a row posted meanwhile
  for (int account : {1, 2}) {
    accounts.Append();
    accounts.FieldByName("CUSTOMER_ID")->SetAsInteger(5);
    accounts.FieldByName("ACCOUNT_ID")->SetAsInteger(account);
    accounts.Post();
    for (int m = 0; m < account; ++m) {
      mails.Append();  // the link values come from the master
      EXPECT_EQ(mails.FieldByName("ACCOUNT_ID")->AsInteger(), account);
      mails.FieldByName("MAIL_UNIQUE_ID")->SetAsString("u" + std::to_string(account) + std::to_string(m));
      mails.Post();
    }
  }
  accounts.First();
  // The first account has one mail and the second two, as the loop above posted them.
  EXPECT_EQ(Column(mails, "MAIL_UNIQUE_ID"), "u10;");
  accounts.Next();
  EXPECT_EQ(Column(mails, "MAIL_UNIQUE_ID"), "u20;u21;");
  // With only CUSTOMER_ID in the sort order, only that link field is compared. All three linked
  // mails belong to customer 5, while the orphan stays out.
  mails.SetIndexFieldNames("CUSTOMER_ID");  // only the customer is compared now
  EXPECT_EQ(mails.RecordCount(), 3);
  mails.SetIndexFieldNames("CUSTOMER_ID;ACCOUNT_ID");
  EXPECT_EQ(mails.RecordCount(), 2);
  // Deleting the second account moves the master to the first, so the detail shows that account's
  // mail.
  accounts.Delete();
  EXPECT_EQ(Column(mails, "MAIL_UNIQUE_ID"), "u10;");
}

TEST_F(ClientDataSetTest, ThreeLevelDetailsCascadeThroughBeforeDeleteHandlers) {
  TClientDataSet accounts("A"), mails("M"), attachments("T");
  for (TClientDataSet* t : {&accounts, &mails, &attachments}) {
    t->FieldDefs().Add("CUSTOMER_ID", ftInteger);
    t->FieldDefs().Add("ACCOUNT_ID", ftInteger);
  }
  mails.FieldDefs().Add("MAIL_UNIQUE_ID", ftString, 200);
  attachments.FieldDefs().Add("MAIL_UNIQUE_ID", ftString, 200);
  attachments.FieldDefs().Add("ATTACH_NAME", ftString, 100);
  for (TClientDataSet* t : {&accounts, &mails, &attachments}) t->CreateDataSet();
  mails.SetIndexFieldNames("CUSTOMER_ID;ACCOUNT_ID");
  mails.SetMasterSource(&accounts, "CUSTOMER_ID;ACCOUNT_ID");
  attachments.SetIndexFieldNames("CUSTOMER_ID;ACCOUNT_ID;MAIL_UNIQUE_ID");
  attachments.SetMasterSource(&mails, "CUSTOMER_ID;ACCOUNT_ID;MAIL_UNIQUE_ID");
  // Each mails.Delete here fires mails.BeforeDelete, which first empties that mail's attachments,
  // so one account delete cascades down all three levels.
  accounts.BeforeDelete = [&](TClientDataSet*) {
    while (!mails.IsEmpty()) mails.Delete();
  };
  mails.BeforeDelete = [&](TClientDataSet*) {
    while (!attachments.IsEmpty()) attachments.Delete();
  };
  for (int account = 1; account <= 2; ++account) {
    accounts.Append();
    accounts.FieldByName("CUSTOMER_ID")->SetAsInteger(1);
    accounts.FieldByName("ACCOUNT_ID")->SetAsInteger(account);
    accounts.Post();
    for (const char* uid : {"a", "b"}) {
      mails.Append();
      mails.FieldByName("MAIL_UNIQUE_ID")->SetAsString(std::to_string(account) + uid);
      mails.Post();
      // The just-posted mail is current, so the new attachment takes its customer, account and
      // mail id.
      attachments.Append();  // all three link values come from the current mail
      attachments.FieldByName("ATTACH_NAME")->SetAsString(std::to_string(account) + uid + ".txt");
      attachments.Post();
    }
  }
  accounts.First();
  EXPECT_EQ(Column(attachments, "ATTACH_NAME"), "1a.txt;");
  // Moving the middle table moves the attachments view with it.
  mails.Last();
  EXPECT_EQ(Column(attachments, "ATTACH_NAME"), "1b.txt;");
  accounts.Delete();  // takes its mails and their attachments along
  // After the delete the master sits on the remaining account.
  EXPECT_EQ(accounts.FieldByName("ACCOUNT_ID")->AsInteger(), 2);
  EXPECT_EQ(Column(mails, "MAIL_UNIQUE_ID"), "2a;2b;");
  // Unlinked, both tables show every row they hold; only the second account's rows remain, so the
  // cascade removed the first account's mails and attachments.
  mails.SetMasterSource(nullptr, "");
  attachments.SetMasterSource(nullptr, "");
  EXPECT_EQ(Column(mails, "MAIL_UNIQUE_ID"), "2a;2b;");
  EXPECT_EQ(Column(attachments, "ATTACH_NAME"), "2a.txt;2b.txt;");
}

TEST_F(ClientDataSetTest, NestedRowsLiveInTheirParentsRecordAndFile) {
  const std::string path = Path("customer.1.04.cds");
  {
    TClientDataSet customers("CDSCustomer"), addresses("CDSCustAddr");
    DefineCustomer(customers);
    customers.CreateDataSet();
    // The addresses table reads and writes the nested rows stored in the current customer record.
    addresses.SetDataSetField(customers.FieldByName("CUSTOMER_ADDRESSES"));
    AddCustomer(customers, 1, "a@x.de");
    for (const char* nick : {"home", "work"}) {
      addresses.Append();
      addresses.FieldByName("NICK_NAME")->SetAsString(nick);
      addresses.Post();
    }
    // A new parent record takes nested rows before it is posted.
    customers.Append();
    customers.FieldByName("CUSTOMER_ID")->SetAsInteger(2);
    // The new parent record starts with no nested rows.
    EXPECT_TRUE(addresses.IsEmpty());
    addresses.Append();
    addresses.FieldByName("NICK_NAME")->SetAsString("holiday");
    // Posting the parent also posts its pending nested row, which then belongs to customer 2.
    customers.Post();  // posts the nested row first
    EXPECT_EQ(Column(addresses, "NICK_NAME"), "holiday;");
    customers.First();
    EXPECT_EQ(Column(addresses, "NICK_NAME"), "home;work;");
    // Locate works inside the nested rows of the current parent as in any table.
    EXPECT_TRUE(addresses.Locate("NICK_NAME", "WORK", loCaseInsensitive));
    customers.MergeChangeLog();
    customers.SaveToFile(path);
  }
  TClientDataSet loaded, nested;
  loaded.LoadFromFile(path);  // no design: the file's layout, nested definitions included
  // The nested table gets its layout from the loaded field, the three child definitions saved in
  // the file.
  nested.SetDataSetField(loaded.FieldByName("CUSTOMER_ADDRESSES"));
  EXPECT_EQ(nested.FieldCount(), 3);
  EXPECT_EQ(Column(nested, "NICK_NAME"), "home;work;");
  // Moving the parent switches the nested view to the second customer's rows.
  loaded.Next();
  EXPECT_EQ(Column(nested, "NICK_NAME"), "holiday;");
}

TEST_F(ClientDataSetTest, ChangeLogRevertsToTheSavePointWithNestedChanges) {
  TClientDataSet customers("CDSCustomer"), addresses("CDSCustAddr");
  DefineCustomer(customers);
  customers.CreateDataSet();
  addresses.SetDataSetField(customers.FieldByName("CUSTOMER_ADDRESSES"));
  AddCustomer(customers, 1, "a@x.de");
  addresses.Append();
  addresses.FieldByName("NICK_NAME")->SetAsString("home");
  addresses.Post();
  AddCustomer(customers, 2, "b@x.de");
  // After the merge no changes are pending; this state is what SetSavePoint(0) goes back to.
  customers.MergeChangeLog();
  EXPECT_EQ(customers.ChangeCount(), 0);

  customers.First();
  customers.Edit();
  customers.FieldByName("EMAIL_ADDRESS")->SetAsString("changed@x.de");
  customers.Post();
  addresses.Edit();
  addresses.FieldByName("NICK_NAME")->SetAsString("renamed");
  addresses.Post();
  addresses.Append();
  addresses.FieldByName("NICK_NAME")->SetAsString("extra");
  addresses.Post();
  customers.Last();
  customers.Delete();
  AddCustomer(customers, 3, "c@x.de");
  EXPECT_GT(customers.ChangeCount(), 0);

  // The email edit, both nested changes, the delete of customer 2 and the new customer 3 are all
  // undone together.
  customers.SetSavePoint(0);  // everything since the last save
  EXPECT_EQ(Column(customers, "EMAIL_ADDRESS"), "a@x.de;b@x.de;");
  customers.First();
  EXPECT_EQ(Column(addresses, "NICK_NAME"), "home;");

  // One change back at a time, and one record's changes.
  customers.Edit();
  // Two logged edits follow, customer 1's credits and then customer 2's, so the two undo calls
  // below each have a change to remove.
  customers.FieldByName("CREDITS")->SetAsInteger(5);
  customers.Post();
  customers.Next();
  customers.Edit();
  customers.FieldByName("CREDITS")->SetAsInteger(6);
  customers.Post();
  customers.First();
  // RevertRecord undoes only the current record's changes, here customer 1's credits.
  EXPECT_TRUE(customers.RevertRecord());
  EXPECT_EQ(customers.FieldByName("CREDITS")->AsInteger(), 0);
  EXPECT_TRUE(customers.UndoLastChange(true));
  EXPECT_EQ(customers.FieldByName("EMAIL_ADDRESS")->AsString(), "b@x.de");
  EXPECT_EQ(customers.FieldByName("CREDITS")->AsInteger(), 0);
  // With both edits undone, nothing is left to take back.
  EXPECT_FALSE(customers.UndoLastChange(true));

  customers.EmptyDataSet();
  EXPECT_TRUE(customers.IsEmpty());
  // Emptying is itself a logged change, so CancelUpdates brings back both rows.
  customers.CancelUpdates();
  EXPECT_EQ(customers.RecordCount(), 2);
}

TEST_F(ClientDataSetTest, FilesRoundTripEveryKindAtOwnerOnlyMode) {
  const std::string path = Path("all.cds");
  TClientDataSet t("CDSCustomer");
  DefineCustomer(t);
  t.CreateDataSet();
  t.Append();
  t.FieldByName("CUSTOMER_ID")->SetAsInteger(-5);
  // The length 7 keeps the zero byte inside the value; the test checks that such bytes survive the
  // file.
  t.FieldByName("EMAIL_ADDRESS")->SetAsString(std::string("m\xFC\0ller", 7));
  t.FieldByName("BIRTHDATE")->SetAsDateTime(EncodeDateTime(1970, 1, 2, 3, 4, 5, 6));
  t.FieldByName("RATE")->SetAsFloat(0.1);
  t.FieldByName("NOTE")->SetAsString("line\r\nline");
  t.FieldByName("PICTURE")->SetAsString(std::string(1000, '\0'));
  t.Post();
  // The second row leaves most fields null but holds an empty email text, so the file must keep
  // null apart from empty.
  AddCustomer(t, 2, "");  // nulls and an empty text
  t.SaveToFile(path);
  struct stat info{};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The saved file can be read and written by its owner only.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  TClientDataSet u;
  u.LoadFromFile(path);
  ASSERT_EQ(u.FieldCount(), t.FieldCount());
  // The loaded layout lives in the fields alone; no definitions are created from the file.
  EXPECT_TRUE(u.FieldDefs().Count() == 0);  // the layout came from the file
  EXPECT_EQ(u.FieldByName("EMAIL_ADDRESS")->AsString(), std::string("m\xFC\0ller", 7));
  EXPECT_EQ(u.FieldByName("CUSTOMER_ID")->AsInteger(), -5);
  EXPECT_EQ(u.FieldByName("BIRTHDATE")->AsDateTime(), EncodeDateTime(1970, 1, 2, 3, 4, 5, 6));
  // Exact equality holds because the double is stored without conversion through text.
  EXPECT_EQ(u.FieldByName("RATE")->AsFloat(), 0.1);
  EXPECT_EQ(u.FieldByName("NOTE")->AsString(), "line\r\nline");
  EXPECT_EQ(u.FieldByName("PICTURE")->AsString(), std::string(1000, '\0'));
  // Index 3 is HOME_PHONE_CODE with size 10 and index 2 is CELL_PHONE_CONFIRMED, defined as
  // required.
  EXPECT_EQ(u.Fields(3)->Size(), 10);
  EXPECT_TRUE(u.Fields(2)->Required());
  u.Next();
  EXPECT_TRUE(u.FieldByName("BIRTHDATE")->IsNull());
  EXPECT_FALSE(u.FieldByName("EMAIL_ADDRESS")->IsNull());
  u.Append();  // the defaults travelled with the layout
  EXPECT_EQ(u.FieldByName("HOME_PHONE_CODE")->AsString(), "49");
  u.Cancel();
  // Saving the loaded table gives the same bytes as saving the original.
  EXPECT_EQ(u.SaveToBytes(), t.SaveToBytes());
}

TEST_F(ClientDataSetTest, DamagedTruncatedEmptyOrForeignFilesAreRefused) {
  const std::string path = Path("t.cds");
  TClientDataSet t("T");
  DefineList(t);
  t.CreateDataSet();
  AddRow(t, 1, 1, "kept");
  t.SaveToFile(path);
  const std::string good = Read(path);

  std::string flipped = good;
  // A single bit changed near the end must be caught on load.
  flipped[flipped.size() - 3] ^= 0x20;
  std::string versioned = good;
  versioned[8] = 9;
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"damaged", flipped},
      {"truncated", good.substr(0, good.size() - 1)},
      {"header only", good.substr(0, 20)},
      {"empty", ""},
      {"foreign", "[user]\nname=x\n"},
      {"other format version", versioned},
      {"trailing bytes", good + "x"},
  };
  // Every bad file throws EDBClient and the table keeps the one row it had before the load.
  for (const auto& c : cases) {
    Write(Path("bad.cds"), c.bytes);
    EXPECT_THROW(t.LoadFromFile(Path("bad.cds")), EDBClient) << c.what;
    EXPECT_EQ(Column(t, "NAME"), "kept;") << c.what;  // the table is as it was
  }
  EXPECT_THROW(t.LoadFromFile(Path("missing.cds")), EDBClient);

  // A save that cannot be written leaves the old file.
  fs::create_directory(Path("ro"));
  // The save succeeds while the directory is writable; then write permission is taken away and a
  // new row added, so a second save would change the file.
  const std::string inRo = Path("ro/t.cds");
  t.SaveToFile(inRo);
  fs::permissions(Path("ro"), fs::perms::owner_read | fs::perms::owner_exec);
  AddRow(t, 1, 2, "new");
  // Root ignores the directory permissions and the save would succeed, so the refusal is checked
  // only for other users.
  if (::geteuid() != 0) {  // root writes anyway
    EXPECT_THROW(t.SaveToFile(inRo), EDBClient);
  }
  fs::permissions(Path("ro"), fs::perms::owner_all);
  // The old file is untouched and still holds the same single row as the first saved file.
  EXPECT_EQ(Read(inRo), good);
  // A target that cannot be replaced (a directory) fails even for root, leaving no temporary.
  fs::create_directory(Path("dir.cds"));
  EXPECT_THROW(t.SaveToFile(Path("dir.cds")), EDBClient);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++entries;
  // The four entries are the ones the test made itself, so a failed save left no temporary file
  // behind.
  EXPECT_EQ(entries, 4);  // t.cds, bad.cds, ro, dir.cds
}

TEST_F(ClientDataSetTest, ASaveWritesItsTemporaryUnderAHiddenName) {
  // A crash before the rename leaves the temporary behind; it must not look like a table file
  // of the same base name, or the search for an older version would take it.
  TClientDataSet t("T");
  DefineList(t);
  t.CreateDataSet();
  AddRow(t, 1, 1, "x");
  // The watch records every file created in or renamed into the temporary directory during the
  // save.
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, dir_.c_str(), IN_CREATE | IN_MOVED_TO), 0);
  t.SaveToFile(Path("sms_history.1.04.cds"));
  std::vector<std::string> created;
  alignas(inotify_event) char buffer[4096];
  // The descriptor is non-blocking, so read fails once no events are left and the loop ends.
  for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
    for (char* at = buffer; at < buffer + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      created.push_back(std::string(event->mask & IN_CREATE ? "create " : "rename to ") + event->name);
      // Each event is a fixed header followed by a name of event->len bytes, so the next event
      // starts after both.
      at += sizeof(inotify_event) + event->len;
    }
  }
  ::close(watch);
  // Exactly two events: the temporary is created, then renamed over the target.
  ASSERT_EQ(created.size(), 2u);
  // rfind with position 0 tests for a prefix: a dot, the target's name and a further dot followed
  // by a suffix.
  EXPECT_EQ(created[0].rfind("create .sms_history.1.04.cds.", 0), 0u) << created[0];
  EXPECT_EQ(created[1], "rename to sms_history.1.04.cds");
}

TEST_F(ClientDataSetTest, FilesOfAnotherLayoutLoadIntoDesignByName) {
  const std::string path = Path("old.cds");
  TClientDataSet old;
  // The file has a differently cased, longer NAME, reordered fields, and a field the design lacks.
  old.FieldDefs().Add("name", ftString, 200);  // other case, longer
  old.FieldDefs().Add("ID", ftInteger);
  old.FieldDefs().Add("CUSTOMER_ID", ftInteger);
  old.FieldDefs().Add("DROPPED", ftMemo);
  old.FieldDefs().Add("TYPE", ftString, 1);
  old.CreateDataSet();
  old.Append();
  old.FieldByName("NAME")->SetAsString(std::string(150, 'n'));
  old.FieldByName("DROPPED")->SetAsString("gone");
  old.Post();
  old.SaveToFile(path);

  TClientDataSet designed;
  DefineList(designed);
  designed.CreateDataSet();
  TField* name = designed.FieldByName("NAME");
  // Loading into a designed table matches file fields to designed ones by name, ignoring case: 150
  // characters are cut to NAME's 100, and DROPPED is discarded.
  designed.LoadFromFile(path);
  // The same field objects remain, so pointers taken before the load stay usable.
  EXPECT_EQ(designed.FieldByName("NAME"), name);  // field objects stay
  EXPECT_EQ(designed.FieldByName("NAME")->AsString(), std::string(100, 'n'));
  EXPECT_EQ(designed.FindField("DROPPED"), nullptr);

  designed.FieldDefs().Add("NEW_FIELD", ftInteger);
  // A designed field the file does not hold makes the load fail.
  EXPECT_THROW(designed.LoadFromFile(path), EDBClient);
}

TEST_F(ClientDataSetTest, CalculatedFieldsAreComputedOnPostAndLoadAndStored) {
  const std::string path = Path("calc.cds");
  auto define = [](TClientDataSet& t) {
    t.FieldDefs().Add("NAME", ftString, 100);
    // The internally calculated field is stored with the row, so a loader without a handler can
    // read it.
    t.FieldDefs().Add("NAME_LOW_CASE", ftString, 100).SetKind(fkInternalCalc);
    t.OnCalcFields = [](TClientDataSet* ds) {
      std::string s = ds->FieldByName("NAME")->AsString();
      for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      ds->FieldByName("NAME_LOW_CASE")->SetAsString(s);
    };
  };
  TClientDataSet t;
  define(t);
  t.CreateDataSet();
  t.Append();
  t.FieldByName("NAME")->SetAsString("Anna");
  // OnCalcFields runs during Post, so the value is there right after posting.
  t.Post();
  EXPECT_EQ(t.FieldByName("NAME_LOW_CASE")->AsString(), "anna");
  t.SaveToFile(path);

  TClientDataSet plain;  // without a handler the stored value is read
  plain.LoadFromFile(path);
  EXPECT_EQ(plain.FieldByName("NAME_LOW_CASE")->AsString(), "anna");

  TClientDataSet other;
  define(other);
  // Replacing the handler after define means the load computes with the new one rather than
  // reading the stored value.
  other.OnCalcFields = [](TClientDataSet* ds) { ds->FieldByName("NAME_LOW_CASE")->SetAsString("recomputed"); };
  other.LoadFromFile(path);
  EXPECT_EQ(other.FieldByName("NAME_LOW_CASE")->AsString(), "recomputed");
}

// Names with two calculated fields, a plain note and nested items; the rows are written with
// the calculated values given, as a file from an older run holds them.
struct CalcTable {
  // The table has no handler while rows are written, so the calculated fields keep exactly the
  // values Add gives them.
  TClientDataSet Table{"T"};
  TClientDataSet Items;
  CalcTable() {
    TFieldDefs& d = Table.FieldDefs();
    d.Add("ID", ftInteger);
    d.Add("NAME", ftString, 50);
    d.Add("KEY", ftString, 50).SetKind(fkInternalCalc);
    d.Add("LEN", ftInteger).SetKind(fkInternalCalc);
    d.Add("NOTE", ftString, 50);
    d.Add("ITEMS", ftDataSet).ChildDefs().Add("X", ftInteger);
  }
  void Add(int id, const std::string& name, const std::string& key, int len, std::vector<int> items = {}) {
    Table.Append();
    Table.FieldByName("ID")->SetAsInteger(id);
    Table.FieldByName("NAME")->SetAsString(name);
    Table.FieldByName("KEY")->SetAsString(key);
    Table.FieldByName("LEN")->SetAsInteger(len);
    Table.FieldByName("NOTE")->SetAsString("stored");
    Table.Post();
    for (int x : items) {
      Items.Append();
      Items.FieldByName("X")->SetAsInteger(x);
      Items.Post();
    }
  }
  void Write(const std::string& path) {
    Table.CreateDataSet();
    // The nested table can be bound only after the table is created, since the field comes from
    // CreateDataSet.
    Items.SetDataSetField(Table.FieldByName("ITEMS"));
    Add(1, "Anna", "anna", 4);               // the calculated values come out as stored
    // The handler later computes key bert and length 4, so both stored values differ.
    Add(2, "Bert", "stale", 5);              // both come out otherwise
    Add(3, "Carl", "stale", 4, {7, 8});      // with nested rows
    Table.SaveToFile(path);
  }
};

TEST_F(ClientDataSetTest, CalculatedFieldsAtLoadSeeTheirOwnWritesAndKeepOtherWritesOnlyInChangedRows) {
  const std::string path = Path("calc.cds");
  CalcTable{}.Write(path);

  CalcTable t;
  int calls = 0;
  // The handler runs once per loaded row and writes KEY twice, then LEN and NOTE.
  t.Table.OnCalcFields = [&calls](TClientDataSet* ds) {
    ++calls;
    TField* key = ds->FieldByName("KEY");
    key->SetAsString(ds->FieldByName("NAME")->AsString());
    std::string lower = key->AsString();  // the value just written, not the stored one
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    key->SetAsString(lower);
    ds->FieldByName("LEN")->SetAsInteger(static_cast<int>(key->AsString().size()));
    // A plain field written here is kept where the row is stored anew, i.e. where a
    // calculated value changed.
    ds->FieldByName("NOTE")->SetAsString(ds->FieldByName("ITEMS")->IsNull() ? "touched" : "touched, has items");
  };
  t.Table.CreateDataSet();
  t.Items.SetDataSetField(t.Table.FieldByName("ITEMS"));
  t.Table.LoadFromFile(path);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(Column(t.Table, "KEY"), "anna;bert;carl;");
  // The lengths come from the lowered names: Anna, Bert and Carl all have 4 characters.
  EXPECT_EQ(Column(t.Table, "LEN"), "4;4;4;");
  // Row 1's calculated values came out as stored, so the row is not stored anew and its NOTE keeps
  // the file's value. Rows 2 and 3 changed and keep the handler's NOTE; only row 3 has nested
  // rows, so ITEMS is not null there.
  EXPECT_EQ(Column(t.Table, "NOTE"), "stored;touched;touched, has items;");
  // Calculation during a load adds nothing to the change log.
  EXPECT_EQ(t.Table.ChangeCount(), 0);
  t.Table.Last();
  // Storing row 3 anew kept its nested rows.
  EXPECT_EQ(Column(t.Items, "X"), "7;8;");

  // The rows stored anew are whole: saved and loaded without a handler they read the same.
  const std::string again = Path("again.cds");
  // The table is saved with the values the load computed.
  t.Table.SaveToFile(again);
  TClientDataSet plain;
  TClientDataSet plainItems;
  plain.LoadFromFile(again);
  plainItems.SetDataSetField(plain.FieldByName("ITEMS"));
  EXPECT_EQ(Column(plain, "KEY"), "anna;bert;carl;");
  EXPECT_EQ(Column(plain, "NOTE"), "stored;touched;touched, has items;");
  plain.Last();
  EXPECT_EQ(Column(plainItems, "X"), "7;8;");
}

TEST_F(ClientDataSetTest, AHandlerThatThrowsAtLoadLeavesTheTableWorking) {
  const std::string path = Path("calc.cds");
  CalcTable{}.Write(path);

  CalcTable t;
  // The handler writes KEY for every row it reaches but throws on the second.
  t.Table.OnCalcFields = [](TClientDataSet* ds) {
    ds->FieldByName("KEY")->SetAsString("computed");
    if (ds->FieldByName("ID")->AsInteger() == 2) throw EDatabaseError("calculation failed");
  };
  t.Table.CreateDataSet();
  // The throw leaves the load incomplete; the exception passes through LoadFromFile.
  EXPECT_THROW(t.Table.LoadFromFile(path), EDatabaseError);
  // The rows before the failing one were computed; the failing row keeps what it held.
  EXPECT_EQ(Column(t.Table, "KEY"), "computed;stale;stale;");

  // Records are read and written as the table's own again, and the next load computes afresh.
  t.Table.OnCalcFields = [](TClientDataSet* ds) {
    // The new handler sets only LEN, so KEY keeps whatever the file holds.
    ds->FieldByName("LEN")->SetAsInteger(static_cast<int>(ds->FieldByName("NAME")->AsString().size()));
  };
  t.Table.Append();
  t.Table.FieldByName("ID")->SetAsInteger(4);
  t.Table.FieldByName("NAME")->SetAsString("Dora-Maria");
  t.Table.Post();
  // "Dora-Maria" has 10 characters, so the handler ran on this post after the failed load.
  EXPECT_EQ(t.Table.FieldByName("LEN")->AsInteger(), 10);
  // The load replaces the table's rows: the appended row is gone, and row 1's KEY is the file's
  // anna again, not the earlier computed value.
  t.Table.LoadFromFile(path);
  EXPECT_EQ(Column(t.Table, "KEY"), "anna;stale;stale;");
  EXPECT_EQ(Column(t.Table, "LEN"), "4;4;4;");
}

TEST_F(ClientDataSetTest, BlobsGoToAndFromStreamsAndFiles) {
  TClientDataSet t;
  t.FieldDefs().Add("BANNER", ftBlob);
  t.FieldDefs().Add("ID", ftInteger);
  t.CreateDataSet();
  TMemoryStream in;
  // The length 5 keeps the zero byte in the picture.
  const std::string picture("BM\x00\x10\xFF", 5);
  in.WriteBuffer(picture.data(), 5);
  // The stream is rewound after writing, so LoadFromStream reads from its start.
  in.SetPosition(0);
  t.Append();
  t.FieldByName("BANNER")->LoadFromStream(in);
  t.Post();
  TMemoryStream out;
  t.FieldByName("BANNER")->SaveToStream(out);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.Memory()), out.Size()), picture);
  const std::string file = Path("banner.bmp");
  t.FieldByName("BANNER")->SaveToFile(file);
  EXPECT_EQ(Read(file), picture);
  t.Edit();
  // Loading the field from a file needs the record in edit state, hence Edit before it.
  t.FieldByName("BANNER")->LoadFromFile(file);
  t.Post();
  EXPECT_EQ(t.FieldByName("BANNER")->AsString(), picture);
  EXPECT_THROW(t.FieldByName("ID")->LoadFromStream(in), EDatabaseError);
}

TEST_F(ClientDataSetTest, AssignCopiesValuesAndNestedTablesByName) {
  TClientDataSet source("S"), target("T"), targetAddresses, sourceAddresses;
  DefineCustomer(source);
  source.CreateDataSet();
  sourceAddresses.SetDataSetField(source.FieldByName("CUSTOMER_ADDRESSES"));
  AddCustomer(source, 9, "s@x.de");
  sourceAddresses.Append();
  sourceAddresses.FieldByName("NICK_NAME")->SetAsString("home");
  sourceAddresses.FieldByName("CITY")->SetAsString("Bonn");
  sourceAddresses.Post();

  TFieldDefs& d = target.FieldDefs();
  // The target's types differ from the source: CUSTOMER_ID is a String(5) and EMAIL_ADDRESS an
  // integer.
  d.Add("CUSTOMER_ID", ftString, 5);
  d.Add("EMAIL_ADDRESS", ftInteger);
  TFieldDef& nested = d.Add("CUSTOMER_ADDRESSES", ftDataSet);
  // The nested nick_name differs in case and holds only 2 characters, and ZIP has no source field
  // of that name.
  nested.ChildDefs().Add("nick_name", ftString, 2);
  nested.ChildDefs().Add("ZIP", ftString, 5);
  target.CreateDataSet();
  targetAddresses.SetDataSetField(target.FieldByName("CUSTOMER_ADDRESSES"));
  target.Append();
  // Every target field is looked up in the source by name; each name here exists in the source.
  for (int i = 0; i < target.FieldCount(); ++i) {
    TField* to = target.Fields(i);
    try {
      // The email text cannot become an integer, so Assign throws and the field stays null. The
      // nested field copies its rows by child name.
      to->Assign(*source.FieldByName(to->FieldName()));
    } catch (const Exception&) {
      // a value that does not convert keeps the target's default
    }
  }
  target.Post();
  // The integer 9 converts to the text "9".
  EXPECT_EQ(target.FieldByName("CUSTOMER_ID")->AsString(), "9");
  EXPECT_TRUE(target.FieldByName("EMAIL_ADDRESS")->IsNull());
  // "home" is cut to nick_name's size of 2.
  EXPECT_EQ(Column(targetAddresses, "NICK_NAME"), "ho;");
  // ZIP matches no source field, so it stays null; the source's CITY is not copied.
  EXPECT_TRUE(targetAddresses.FieldByName("ZIP")->IsNull());
}

}  // namespace
