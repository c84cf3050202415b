/*
 * Tests the address data module against its file, the customer module, phone prefixes, pickers and
 * dialogs. The fixture gives the module its own temporary directory, five receiver fields, fake
 * German home prefixes and fake pickers, then loads the book. Type and Fill drive typed text
 * through ResolveReceiverText and FillReceivers into a send table shaped like the SMS module's.
 * Global pointers (prefix source, MsgBox, DataModuleAddresses) are swapped in SetUp. They are put
 * back in TearDown, in the fixture's destructor or by the test that changed them.
 */
#include "data/datamoduleaddresses.h"

#include <gtest/gtest.h>

#include <map>

#include "data/datamodulecust.h"
#include "data/datamoduleutil.h"
#include "addressbooktestsupport.h"
#include "datatestsupport.h"
#include "foundation/appparam.h"
#include "foundation/msgbox.h"
#include "foundation/phonenumber.h"
#include "foundation/fileutil.h"
#include "tests/support/testdialogs.h"

namespace {

// Fixed prefixes for a German home; only code 43 has a trunk prefix, so Austrian numbers lose
// their leading 0 when normalized, e.g. 0043 0664 3333333 gives 436643333333.
class TFakePrefixes : public TPhonePrefixSource {
public:
  std::string HomeCountryCode() const override { return "49"; }
  std::string HomeIddPrefix() const override { return "00"; }
  std::string HomeNddPrefix() const override { return "0"; }
  std::string CountryNddPrefix(const std::string& code) const override { return code == "43" ? "0" : ""; }
};

class TFakePickers : public TReceiverPickers {
public:
  std::function<int()> AddressBook;  // unset: cancelled
  int Choice = -1;
  std::vector<std::string> Labels;
  std::vector<TReceiverList> Offered;
  int SelectFromAddressBook() override { return AddressBook ? AddressBook() : 2; }
  // Records each label and candidate list offered and returns Choice; the default -1 makes sending
  // fail, as AnAmbiguousNameIsChosenAtSending shows.
  int SelectReceiver(const std::string& label, const TReceiverList& candidates) override {
    Labels.push_back(label);
    Offered.push_back(candidates);
    return Choice;
  }
};

// The module of the fixture replaced by one on a data directory of its own, with five fields.
class DataModuleAddressesTest : public ::testing::Test, public TAddressBookFixture {
protected:
  void SetUp() override {
    // Remembers the previous prefix source so TearDown can put it back.
    previousPrefixes_ = SetPhonePrefixSource(&prefixes_);
    MsgBox = &box_;
    // Replaces the fixture's module with one on the temporary directory; DataModuleAddresses still
    // points at the destroyed one until it is reset two lines down.
    Module = std::make_unique<TDataModuleAddresses>(dir.Path(), nullptr);
    module = Module.get();
    DataModuleAddresses = module;
    // All five fields are wired so tests can check that a change resolved in one is copied to
    // each.
    for (int i = 0; i < 5; ++i) module->ReceiverFields[i] = &fields[i];
    module->Pickers = &pickers;
    // LoadAddressBook runs last, after fields and pickers are set, so every test starts from an
    // empty book.
    module->LoadAddressBook();
  }
  void TearDown() override {
    MsgBox = nullptr;
    SetPhonePrefixSource(previousPrefixes_);
  }
  // Anna 1, Johanna 2, Bernd 3 (no cell phone), Carl 4, the list Team 5 (Carl, Bernd, Anna).
  void AddPeople() {
    Add(1, "C", "Anna", "0171 1111111");
    Add(2, "C", "Johanna", "+49 (172) 2222222");
    Add(3, "C", "Bernd", "");
    Add(4, "C", "Carl", "0043 0664 3333333");
    // A list's elements are member ids, each followed by a semicolon.
    Add(5, "L", "Team", "", "4;3;1;");
  }
  // The receivers as "id name number" lines.
  std::vector<std::string> ReceiverLines() const {
    std::vector<std::string> lines;
    for (const auto& r : module->Receivers)
      lines.push_back(std::to_string(r.Id) + (r.IsList ? " L " : " ") + r.Name + " " + r.Number);
    return lines;
  }
  void Type(const std::string& text) {
    fields[0].SetText(text);
    // Clearing the flag forces a fresh resolve; a valid list would not read the text again.
    module->ReceiverListValid = false;
    module->ResolveReceiverText(fields[0]);
  }

  // The SMS module's table of numbers to send to.
  static void DefineSendReceivers(TClientDataSet& t) {
    // Defines the columns FillReceivers writes; the tests expect ERROR_CODE to start at -1 in each
    // row.
    t.FieldDefs().Add("RECEIVER_ID", ftInteger);
    t.FieldDefs().Add("RECEIVER_NAME", ftString, 200);
    t.FieldDefs().Add("RECEIVER_NUMBER", ftString, 50);
    t.FieldDefs().Add("ERROR_CODE", ftInteger);
    t.FieldDefs().Add("ERROR_MSG", ftString, 200);
    t.FieldDefs().Add("QUEUE_IDS", ftMemo);
    t.CreateDataSet();
  }
  std::vector<std::string> SendRows() {
    std::vector<std::string> rows;
    for (send.First(); !send.Eof(); send.Next())
      rows.push_back(send.FieldByName("RECEIVER_ID")->AsString() + " " + send.FieldByName("RECEIVER_NAME")->AsString() +
                     " " + send.FieldByName("RECEIVER_NUMBER")->AsString() + " " +
                     send.FieldByName("ERROR_CODE")->AsString());
    return rows;
  }
  bool Fill(const std::string& text) {
    Type(text);
    // False means sending must not go ahead, e.g. after a cancelled choice or a refused number.
    return module->FillReceivers(send, module->Receivers);
  }

  TTempDataDir dir;
  TProgressRecorder progress;
  TFakePrefixes prefixes_;
  TPhonePrefixSource* previousPrefixes_ = nullptr;
  TMsgBox box_{1, 3, 2, 4};
  TTextEditControl fields[5];
  TFakePickers pickers;
  TDataModuleAddresses* module = nullptr;
  TClientDataSet send{"CDSSMSReceiver"};

public:
  // The send table is created once per test, before SetUp runs.
  DataModuleAddressesTest() { DefineSendReceivers(send); }
};

using Lines = std::vector<std::string>;

// ---- Table, files, customers ------------------------------------------------------------------

TEST_F(DataModuleAddressesTest, CalculatedFieldsAreKeptInTheFileAndTheOrderIsByName) {
  EXPECT_GT(GetFileSize(module->FileName), 0);  // a missing file is saved at once
  EXPECT_EQ(module->NextAddressBookId, 1);
  AddPeople();
  module->SaveAddressBook();

  TClientDataSet raw;  // the file as it is, without the module's handlers
  raw.LoadFromFile(module->FileName);
  std::map<std::string, std::pair<std::string, std::string>> calc;
  for (raw.First(); !raw.Eof(); raw.Next())
    calc[raw.FieldByName("NAME")->AsString()] = {raw.FieldByName("NAME_LOW_CASE")->AsString(),
                                                  raw.FieldByName("CELL_PHONE_NORMALIZED")->AsString()};
  // NAME_LOW_CASE is the lowered name; CELL_PHONE_NORMALIZED keeps only the digits in
  // international form, without + or 00, e.g. +49 (172) 2222222 gives 491722222222.
  EXPECT_EQ(calc["Johanna"], std::make_pair(std::string("johanna"), std::string("491722222222")));
  EXPECT_EQ(calc["Carl"], std::make_pair(std::string("carl"), std::string("436643333333")));
  EXPECT_EQ(calc["Bernd"].second, "");

  TDataModuleAddresses again(dir.Path(), nullptr);
  again.LoadAddressBook();
  // The next id is one past the highest stored id, here 5, so 6.
  EXPECT_EQ(again.NextAddressBookId, 6);
  Lines names;
  for (again.CDSAddressBook.First(); !again.CDSAddressBook.Eof(); again.CDSAddressBook.Next())
    names.push_back(again.CDSAddressBook.FieldByName("NAME")->AsString());
  EXPECT_EQ(names, (Lines{"Anna", "Bernd", "Carl", "Johanna", "Team"}));
}

TEST_F(DataModuleAddressesTest, AfterPostNotesTheChangeInTheSettings) {
  TAppParam settings(dir.File("quorvel"));
  AppParam = &settings;
  // A fixed clock makes the stored change time predictable.
  SetNowFunction([] { return 45000.5; });
  Add(1, "C", "Anna", "0171 1111111");
  // Reset right after the post so later tests see neither the settings nor the clock.
  AppParam = nullptr;
  SetNowFunction(nullptr);
  EXPECT_EQ(settings.dtLastAddrBookChange, 45000.5);
}

TEST_F(DataModuleAddressesTest, CustomersSelectAndRemoveTheirOwnEntries) {
  TDataModuleCust customers(dir.Path());
  TDataModuleAddresses book(dir.Path(), &customers);
  book.LoadAddressBook();
  auto add = [&](int customer, int id, const char* type, const char* name) {
    // Each post is owned by the current customer at that moment, which the counts below rely on.
    book.CurrentCustomerId = customer;
    book.CDSAddressBook.Append();
    book.CDSAddressBook.FieldByName("ADDRESS_BOOK_ID")->SetAsInteger(id);
    book.CDSAddressBook.FieldByName("TYPE")->SetAsString(type);
    book.CDSAddressBook.FieldByName("NAME")->SetAsString(name);
    book.CDSAddressBook.Post();
  };
  add(7, 1, "C", "Anna");
  add(7, 2, "L", "Team");
  add(7, 3, "L", "Club");
  add(8, 1, "C", "Otto");
  add(8, 2, "L", "Chor");

  // The module hears the customer module as the main window wires them.
  customers.CDSCustomer.CreateDataSet();
  customers.CDSCustomer.Append();
  customers.CDSCustomer.FieldByName("CUSTOMER_ID")->SetAsInteger(7);
  customers.CDSCustomer.FieldByName("EMAIL_ADDRESS")->SetAsString("a@b.de");
  customers.CDSCustomer.Post();
  // Selecting the customer sets the book's current customer, filters the table to its three
  // entries and gathers its list ids.
  customers.SelectCustomerByEmail("a@b.de");
  EXPECT_EQ(book.CurrentCustomerId, 7);
  EXPECT_EQ(book.ListIds, (Lines{"3", "2"}));  // Club, Team by name
  EXPECT_EQ(book.CDSAddressBook.RecordCount(), 3);

  book.CDSAddressBook.SetFilter("CUSTOMER_ID = 8");
  // Removing customer 7 deletes its three entries and keeps the filter text set above; the
  // unfiltered count of 2 shows only customer 8's entries remain.
  customers.RemoveCustomer("a@b.de");
  EXPECT_EQ(book.CDSAddressBook.Filter(), "CUSTOMER_ID = 8");
  EXPECT_EQ(book.CDSAddressBook.RecordCount(), 2);
  book.CDSAddressBook.SetFiltered(false);
  EXPECT_EQ(book.CDSAddressBook.RecordCount(), 2);
}

// The normalized numbers follow the home country of whoever is logged on: a start loads the file
// before the log-on, and the log-on (and every later one) computes them for its profile.
TEST_F(DataModuleAddressesTest, CalculatedFieldsFollowTheLoggedOnProfile) {
  TDataModuleCust customers(dir.Path());
  // The customer module itself serves as prefix source, so normalization uses the logged-on
  // profile's home code.
  SetPhonePrefixSource(&customers);
  customers.LoadCustomer();
  auto profile = [&](int id, const char* email, const char* home) {
    customers.CDSCustomer.Append();
    customers.CDSCustomer.FieldByName("CUSTOMER_ID")->SetAsInteger(id);
    customers.CDSCustomer.FieldByName("EMAIL_ADDRESS")->SetAsString(email);
    customers.CDSCustomer.FieldByName("HOME_PHONE_CODE")->SetAsString(home);
    customers.CDSCustomer.Post();
  };
  profile(7, "de@b.de", "49");
  profile(8, "at@b.de", "43");
  customers.SaveCustomer();
  {
    // Saved while the Austrian profile was logged on: the file holds its normalization.
    TDataModuleAddresses writer(dir.Path(), nullptr);
    writer.LoadAddressBook();
    // Logged on as the Austrian profile while writing, yet the entry is owned by customer 7.
    customers.SetCurrentCustomer("at@b.de");
    writer.CurrentCustomerId = 7;
    writer.CDSAddressBook.Append();
    writer.CDSAddressBook.FieldByName("ADDRESS_BOOK_ID")->SetAsInteger(1);
    writer.CDSAddressBook.FieldByName("TYPE")->SetAsString("C");
    writer.CDSAddressBook.FieldByName("NAME")->SetAsString("\xC4NNE M\xFCLLER");
    writer.CDSAddressBook.FieldByName("CELL_PHONE")->SetAsString("0171 1111111");
    writer.CDSAddressBook.Post();
    writer.SaveAddressBook();
    // Logs off before the writer goes out of scope.
    customers.SetCurrentCustomer("");
  }

  TDataModuleAddresses book(dir.Path(), &customers);
  DataModuleAddresses = &book;
  TClientDataSet& t = book.CDSAddressBook;
  const auto calc = [&] {
    t.First();
    return t.FieldByName("NAME_LOW_CASE")->AsString() + " " + t.FieldByName("CELL_PHONE_NORMALIZED")->AsString();
  };
  book.LoadAddressBook();  // as at a start, before anybody is logged on
  customers.SetCurrentCustomer("de@b.de");
  // The log-on recomputes the file's 43-based value as 491711111111, so a German-form number is
  // found.
  EXPECT_EQ(calc(), "\xE4nne m\xFCller 491711111111");
  EXPECT_TRUE(book.LocateByCellPhone("+49 171 1111111"));

  customers.SetCurrentCustomer("");
  customers.SetCurrentCustomer("at@b.de");
  // Customer 8 owns no entry, so the filter is dropped to read customer 7's record.
  t.SetFiltered(false);
  EXPECT_EQ(calc(), "\xE4nne m\xFCller 431711111111");
  // Under the Austrian home code the stored value starts with 43, so the German number no longer
  // matches.
  EXPECT_FALSE(book.LocateByCellPhone("+49 171 1111111"));

  customers.SetCurrentCustomer("de@b.de");
  EXPECT_EQ(calc(), "\xE4nne m\xFCller 491711111111");
  // Saved and loaded again by the next start, the values are the ones of the last log-on.
  book.SaveAddressBook();
  customers.SetCurrentCustomer("");
  TClientDataSet raw;
  raw.LoadFromFile(book.FileName);
  EXPECT_EQ(raw.FieldByName("CELL_PHONE_NORMALIZED")->AsString(), "491711111111");
  // Restores the globals this test changed, for TearDown and the fixture's destructor.
  DataModuleAddresses = module;
  SetPhonePrefixSource(&prefixes_);
}

// An address book of the format before lists were entries of their own: memberships are names
// in the contacts' DISTRIBUTION_LIST.
class OldAddressBook : public DataModuleAddressesTest {
protected:
  void WriteOldFile(const std::string& name) {
    TClientDataSet old;
    old.FieldDefs().Add("CUSTOMER_ID", ftInteger);
    old.FieldDefs().Add("ADDRESS_BOOK_ID", ftInteger);
    old.FieldDefs().Add("NAME", ftString, 100);
    old.FieldDefs().Add("CELL_PHONE", ftString, 50);
    old.FieldDefs().Add("DISTRIBUTION_LIST", ftMemo);
    old.CreateDataSet();
    struct Row {
      int customer;
      const char* name;
      const char* lists;
    };
    const Row rows[] = {{7, "Zoe", "Team;Club;"},
                        {7, "Anna", "Team;"},
                        {8, "Otto", "Team;rest"},  // text after the last ";" is no list
                        {7, "Max", ""}};
    for (const Row& r : rows) {
      old.Append();
      old.FieldByName("CUSTOMER_ID")->SetAsInteger(r.customer);
      // All old records carry id 0; the conversion gives them their numbers.
      old.FieldByName("ADDRESS_BOOK_ID")->SetAsInteger(0);
      old.FieldByName("NAME")->SetAsString(r.name);
      old.FieldByName("CELL_PHONE")->SetAsString("0171 1234567");
      old.FieldByName("DISTRIBUTION_LIST")->SetAsString(r.lists);
      old.Post();
    }
    // The file name carries the older format's version; the loader falls back to it when the
    // current file is missing.
    old.SaveToFile(dir.File(name));
  }
  // "customer id type name elements" of every record, in table order.
  static Lines Records(TClientDataSet& t) {
    Lines lines;
    t.SetFiltered(false);
    for (t.First(); !t.Eof(); t.Next())
      lines.push_back(t.FieldByName("CUSTOMER_ID")->AsString() + " " + t.FieldByName("ADDRESS_BOOK_ID")->AsString() +
                      " " + t.FieldByName("TYPE")->AsString() + " " + t.FieldByName("NAME")->AsString() + " " +
                      t.FieldByName("DIST_LIST_ELEMENTS")->AsString() + t.FieldByName("DISTRIBUTION_LIST")->AsString());
    return lines;
  }
};

TEST_F(OldAddressBook, ListsBecomeEntriesWithTheIdsOfTheirMembers) {
  // Removing the current file makes loading fall back to the old one.
  std::filesystem::remove(module->FileName);
  WriteOldFile("sms_address_book.0.90.cds");
  TDataModuleAddresses book(dir.Path(), nullptr);
  // Logged on as customer 7: every record is converted all the same, and 7 stays the owner of
  // new entries.
  book.CurrentCustomerId = 7;
  book.CDSAddressBook.SetFilter("CUSTOMER_ID = 7");
  book.CDSAddressBook.SetFiltered(true);
  // Clears progress calls recorded earlier, so only this load's calls are checked.
  progress.Calls.clear();
  book.LoadAddressBook();

  EXPECT_EQ(book.CurrentCustomerId, 7);
  EXPECT_TRUE(book.CDSAddressBook.Filtered());
  // Contacts take 1 to 4 in name order (Anna, Max, Otto, Zoe), and lists follow as they first
  // appear going through the contacts in that order: Team of 7 is 5, Team of 8 is 6 and Club is 7.
  // That makes the next id 8.
  EXPECT_EQ(book.NextAddressBookId, 8);
  // Contacts numbered in name order, then the lists in order of first appearance.
  EXPECT_EQ(Records(book.CDSAddressBook), (Lines{"7 1 C Anna ", "7 7 L Club 4;", "7 2 C Max ", "8 3 C Otto ",
                                                 "7 5 L Team 1;4;", "8 6 L Team 3;", "7 4 C Zoe "}));
  EXPECT_EQ(book.ListIds, (Lines{"5", "6", "7"}));
  // The progress bar is started with 4, the number of old records.
  EXPECT_NE(std::find(progress.Calls.begin(), progress.Calls.end(), "Start Aktualisiere Adressbuch in neues Format... 4"),
            progress.Calls.end());
  EXPECT_EQ(progress.Calls.back(), "Finish");

  // Saved under the current name: the next start loads it without converting.
  TDataModuleAddresses next(dir.Path(), nullptr);
  next.LoadAddressBook();
  EXPECT_EQ(next.NextAddressBookId, 8);
  EXPECT_EQ(Records(next.CDSAddressBook).size(), 7u);
}

TEST_F(OldAddressBook, ANewerOldFileIsTakenAsItIsAndTheNextIdFollowsIt) {
  std::filesystem::remove(module->FileName);
  TClientDataSet previous;
  previous.FieldDefs().Add("ADDRESS_BOOK_ID", ftInteger);
  previous.FieldDefs().Add("TYPE", ftString, 1);
  previous.FieldDefs().Add("NAME", ftString, 100);
  previous.CreateDataSet();
  for (int id : {4, 9}) {
    previous.Append();
    previous.FieldByName("ADDRESS_BOOK_ID")->SetAsInteger(id);
    previous.FieldByName("TYPE")->SetAsString("C");
    previous.FieldByName("NAME")->SetAsString("N" + std::to_string(id));
    previous.Post();
  }
  // A file of the version in between already has TYPE and ids, so it is taken without conversion.
  previous.SaveToFile(dir.File("sms_address_book.0.95.cds"));
  TDataModuleAddresses book(dir.Path(), nullptr);
  book.LoadAddressBook();
  // The next id follows the highest stored id, 9, not the record count.
  EXPECT_EQ(book.NextAddressBookId, 10);
  // Records without a CUSTOMER_ID column read -1.
  EXPECT_EQ(Records(book.CDSAddressBook), (Lines{"-1 4 C N4 ", "-1 9 C N9 "}));
  EXPECT_GT(GetFileSize(book.FileName), 0);
}

// ---- Lookups and lists ------------------------------------------------------------------------

TEST_F(DataModuleAddressesTest, LocatesCompareNamesRawIgnoringCase) {
  AddPeople();
  // A list sharing a contact's name shows that the contact lookup skips lists.
  Add(6, "L", "Anna", "");
  Add(7, "", "O'Neill", "0171 7777777");  // of an older file: no TYPE
  using Locate = bool (TDataModuleAddresses::*)(const std::string&);
  struct Case {
    Locate locate;
    const char* key;
    int found;  // ADDRESS_BOOK_ID of the entry made current; 0: none
  };
  // LocateByCellPhone compares normalized numbers, so the +49 172 and 0043 forms match stored
  // numbers, and a name never matches.
  const Case cases[] = {
      {&TDataModuleAddresses::LocateContactByName, "ANNA", 1},  // the contact, not the list
      {&TDataModuleAddresses::LocateContactByName, "o'neill", 7},
      {&TDataModuleAddresses::LocateContactByName, "Team", 0},
      {&TDataModuleAddresses::LocateByName, "team", 5},
      {&TDataModuleAddresses::LocateByName, "O'NEILL", 7},
      {&TDataModuleAddresses::LocateByCellPhone, "+49 172 2222222", 2},
      {&TDataModuleAddresses::LocateByCellPhone, "0043 664 3333333", 4},
      {&TDataModuleAddresses::LocateByCellPhone, "0172 2222223", 0},
      {&TDataModuleAddresses::LocateByCellPhone, "Anna", 0},
  };
  for (const Case& c : cases) {
    // Each lookup starts from the last record, so a hit must move the cursor.
    module->CDSAddressBook.Last();
    EXPECT_EQ((module->*c.locate)(c.key), c.found != 0) << c.key;
    if (c.found) EXPECT_EQ(module->CDSAddressBook.FieldByName("ADDRESS_BOOK_ID")->AsInteger(), c.found) << c.key;
  }
  EXPECT_TRUE(module->IsDistributionList(5));
  EXPECT_FALSE(module->IsDistributionList(1));
  EXPECT_FALSE(module->IsDistributionList(99));
}

TEST_F(DataModuleAddressesTest, ListMembersAndTheirRemoval) {
  AddPeople();
  Add(12, "C", "Zwoelf", "0171 1212121");
  Add(6, "L", "Zahlen", "", "12;1;99;");  // 99 no longer exists
  module->ListIds = {"5", "6"};
  Lines ids, cells, names;
  module->GetListMembers(6, ids, cells, names);
  // Members come in element order, and an id without a record is skipped.
  EXPECT_EQ(ids, (Lines{"12", "1"}));
  EXPECT_EQ(names, (Lines{"Zwoelf", "Anna"}));
  EXPECT_EQ(cells, (Lines{"0171 1212121", "0171 1111111"}));
  module->GetListNonMembers(5, ids, cells, names);
  // Non-members are contacts only, in name order; lists 5 and 6 are left out.
  EXPECT_EQ(names, (Lines{"Johanna", "Zwoelf"}));
  module->GetListMembers(1, ids, cells, names);  // no list
  EXPECT_TRUE(ids.empty());

  // Member 1 leaves; member 12 stays member 12.
  module->RemoveListMember(6, 1);
  // IsDistributionList also moves the cursor to the list, so its elements can be read.
  module->IsDistributionList(6);
  EXPECT_EQ(module->CDSAddressBook.FieldByName("DIST_LIST_ELEMENTS")->AsString(), "12;99;");
  module->RemoveListMember(6, 2);  // not a member: unchanged
  EXPECT_EQ(module->CDSAddressBook.FieldByName("DIST_LIST_ELEMENTS")->AsString(), "12;99;");

  // A deleted contact leaves every list; a deleted list leaves the list ids.
  module->DeleteEntry(12);
  module->IsDistributionList(6);
  EXPECT_EQ(module->CDSAddressBook.FieldByName("DIST_LIST_ELEMENTS")->AsString(), "99;");
  module->DeleteEntry(4);
  module->IsDistributionList(5);
  // Deleting Carl, 4, strips him from Team's 4;3;1;.
  EXPECT_EQ(module->CDSAddressBook.FieldByName("DIST_LIST_ELEMENTS")->AsString(), "3;1;");
  module->DeleteEntry(6);
  EXPECT_EQ(module->ListIds, (Lines{"5"}));
  EXPECT_FALSE(module->LocateByName("Zahlen"));
}

// ---- Resolving the receiver text -----------------------------------------------------------

TEST_F(DataModuleAddressesTest, TypedReceiversResolveIntoContactsListsAndNumbers) {
  AddPeople();
  struct Case {
    const char* typed;
    Lines receivers;
    const char* shown;
    bool valid;
  };
  // A name is matched as part of names, ignoring case, so "Anna" also hits Johanna and stays
  // unresolved, lowered, with id -1. A typed number becomes international, or the contact holding
  // it. Any unresolved item, including a too-short +12, leaves the list invalid, while empty items
  // are dropped.
  const Case cases[] = {
      {"Carl, 0171 5555555", {"4 Carl 0043 0664 3333333", "-1 +491715555555 +491715555555"}, "Carl; +491715555555", true},
      {"0172/2222222", {"2 Johanna +49 (172) 2222222"}, "Johanna", true},  // a contact's number
      {"ann", {"-1 ann "}, "ann", false},                                  // Anna and Johanna
      {"Anna", {"-1 anna "}, "anna", false},                               // Johanna too
      {"team;CARL", {"5 L Team ", "4 Carl 0043 0664 3333333"}, "Team; Carl", true},
      {"bernd", {"-1 bernd "}, "bernd", false},  // no cell phone: not a typed receiver
      {"xyz; +12", {"-1 xyz ", "-1 +12 "}, "xyz; +12", false},
      {" ;; , ", {}, "", true},
  };
  for (const Case& c : cases) {
    Type(c.typed);
    EXPECT_EQ(ReceiverLines(), c.receivers) << c.typed;
    // Every field shows the same resolved text.
    for (const TTextEditControl& f : fields) EXPECT_EQ(f.Text(), c.shown) << c.typed;
    EXPECT_EQ(module->ReceiverListValid, c.valid) << c.typed;
  }
  // No dialog may have been shown for any of these inputs.
  EXPECT_TRUE(TestDialogs().History().empty());
}

TEST_F(DataModuleAddressesTest, ReceiverTypedTwiceIsReportedAndDropped) {
  AddPeople();
  TestDialogs().Expect(IDOK, "mehrmals den gleichen Empf\xE4nger");
  // Carl is typed by name and by number, and 0171 5555555 in two forms; the repeats are reported
  // and dropped, keeping first occurrences.
  Type("Carl; 0043 664 3333333, carl; 01715555555; +49 171 5555555");
  EXPECT_EQ(ReceiverLines(), (Lines{"4 Carl 0043 0664 3333333", "-1 +491715555555 +491715555555"}));
  // The number entry, 13 characters, is longer than Carl.
  EXPECT_EQ(module->LongestReceiverName, "+491715555555");
  EXPECT_EQ(fields[3].Text(), "Carl; +491715555555");
}

TEST_F(DataModuleAddressesTest, TheListFollowsTheFieldsUntilOneIsEdited) {
  AddPeople();
  Type("Carl");
  EXPECT_TRUE(module->ReceiverListValid);
  // Valid: the text is not read again.
  fields[0].OnChange()(nullptr);  // handlers are attached to every field
  EXPECT_FALSE(module->ReceiverListValid);
  module->ReceiverListValid = true;
  fields[2].SetText("Team");
  EXPECT_FALSE(module->ReceiverListValid);
  // Resolving from field 2 copies its text to every field.
  module->ResolveReceiverText(fields[2]);
  EXPECT_EQ(ReceiverLines(), (Lines{"5 L Team "}));
  EXPECT_EQ(fields[0].Text(), "Team");
  module->ResolveReceiverText(fields[2]);  // valid now: nothing changes
  // The list's members get the message: its longest member name with a number (Bernd has none).
  EXPECT_EQ(module->LongestReceiverName, "Carl");

  // An empty field empties all five.
  fields[4].SetText("");
  module->ResolveReceiverText(fields[4]);
  EXPECT_TRUE(module->Receivers.empty());
  for (const TTextEditControl& f : fields) EXPECT_EQ(f.Text(), "");
}

TEST_F(DataModuleAddressesTest, SelectReceiversRunsTheAddressBookPicker) {
  AddPeople();
  fields[1].SetText("Carl");
  pickers.AddressBook = [&] {
    module->AddReceiver({4, false, "Carl", "0043 0664 3333333"});  // already there: dropped
    module->AddReceiver({5, true, "Team", ""});
    return 1;
  };
  // The typed text is resolved first, then the picker's additions are appended and all fields
  // rewritten.
  module->SelectReceivers(fields[1]);
  EXPECT_EQ(fields[0].Text(), "Carl; Team");
  EXPECT_EQ(ReceiverLines(), (Lines{"4 Carl 0043 0664 3333333", "5 L Team "}));

  pickers.AddressBook = nullptr;  // cancelled: the fields stay
  fields[1].SetText("Carl; Team; Johanna");
  module->SelectReceivers(fields[1]);
  EXPECT_EQ(fields[0].Text(), "Carl; Team; Johanna");  // resolved before the picker showed

  // From an empty field, OK without a choice leaves the list out of date.
  fields[1].SetText("");
  pickers.AddressBook = [] { return 1; };
  module->SelectReceivers(fields[1]);
  EXPECT_FALSE(module->ReceiverListValid);
}

TEST_F(DataModuleAddressesTest, ParseReceiverListTakesTheStoredText) {
  TReceiverList list;
  // Splits on semicolons, trims and skips empty items; a number-like item gets id -1 and no
  // number.
  TDataModuleAddresses::ParseReceiverList(" Anna; +491715555555;; Team ", list);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[2].Name, "Team");
  EXPECT_EQ(list[1].Id, -1);
  EXPECT_TRUE(list[1].Number.empty());
  module->Receivers = list;
  EXPECT_EQ(module->ReceiverText(), "Anna; +491715555555; Team");
}

// ---- Expanding the receivers for sending ------------------------------------------------------

TEST_F(DataModuleAddressesTest, AnAmbiguousNameIsChosenAtSending) {
  AddPeople();
  // The picker will return index 1 of the two offered, Johanna.
  pickers.Choice = 1;
  EXPECT_TRUE(Fill("ann"));
  ASSERT_EQ(pickers.Labels, (Lines{"Empf\xE4nger f\xFCr \"ann\" ausw\xE4hlen:"}));
  ASSERT_EQ(pickers.Offered[0].size(), 2u);
  EXPECT_EQ(pickers.Offered[0][0].Name, "Anna");
  // Send rows are numbered from 1 in RECEIVER_ID, not by address book id, and ERROR_CODE starts at
  // -1.
  EXPECT_EQ(SendRows(), (Lines{"1 Johanna +491722222222 -1"}));

  pickers.Choice = -1;
  // Choice -1 means nothing was picked, so sending fails.
  EXPECT_FALSE(Fill("ann"));
}

TEST_F(DataModuleAddressesTest, SendRowsAreNumberedAndInternational) {
  AddPeople();
  Add(6, "C", "Dora", "0175 6666666");
  send.Append();  // a row of the last message goes
  send.FieldByName("RECEIVER_ID")->SetAsInteger(9);
  send.Post();
  EXPECT_TRUE(Fill("dora, 0043 1 2345678; Carl"));
  // Dora's 0175 gains +49, the typed Austrian number turns 0043 into +43, and Carl's stored 0664
  // loses its 0.
  EXPECT_EQ(SendRows(), (Lines{"1 Dora +491756666666 -1", "2 +4312345678 +4312345678 -1", "3 Carl +436643333333 -1"}));
}

TEST_F(DataModuleAddressesTest, AContactAndAListHoldingItAreSentOnce) {
  AddPeople();
  Add(6, "C", "Dora", "0175 6666666");
  module->CDSAddressBook.Locate("ADDRESS_BOOK_ID", 5);
  module->CDSAddressBook.Edit();
  // Team now holds Carl and Anna.
  module->CDSAddressBook.FieldByName("DIST_LIST_ELEMENTS")->SetAsString("4;1;");
  module->CDSAddressBook.Post();

  // Carl is typed and also in Team: the user is asked, and yes sends him once.
  TestDialogs().Expect(IDYES, "Folgende Mitglieder sind mehrfach vorhanden:\n\nCarl\n\n");
  EXPECT_TRUE(Fill("Carl; Team"));
  // Carl is sent once, in the place of his typed entry, then Anna from the list.
  EXPECT_EQ(SendRows(), (Lines{"1 Carl +436643333333 -1", "2 Anna +491711111111 -1"}));

  TestDialogs().Expect(IDNO, "mehrfach");
  EXPECT_FALSE(Fill("Carl; Team"));
}

TEST_F(DataModuleAddressesTest, AShortInternationalNumberStopsSending) {
  AddPeople();
  TestDialogs().Expect(IDOK, "nicht korrekt:\n\n+4312345; 0171 123 Anna");
  module->Receivers = {{-1, false, "+4312345", "+4312345"}, {1, false, "Anna", "0171 123"}};
  // Both numbers are reported together, and no row is written.
  EXPECT_FALSE(module->FillReceivers(send, module->Receivers));
  EXPECT_EQ(send.RecordCount(), 0);  // a subscriber number of 6 digits is too short as well
  TestDialogs().Expect(IDOK, "nicht korrekt:\n\n+4312345");
  // Carl's number is fine, so only the short number is reported.
  EXPECT_FALSE(Fill("0043 12345, carl"));
  // An unknown name is no member without a number: it is reported as unknown too.
  TestDialogs().Expect(IDOK, "nicht korrekt:\n\nxyz");
  EXPECT_FALSE(Fill("xyz"));
}

TEST_F(DataModuleAddressesTest, AListMemberWithoutCellPhoneIsAskedAbout) {
  AddPeople();
  TestDialogs().Expect(IDYES, "keine Handynummern gefunden werden:\n\nBernd\n\n");
  // Yes sends the list without Bernd.
  EXPECT_TRUE(Fill("Team"));
  EXPECT_EQ(SendRows(), (Lines{"1 Carl +436643333333 -1", "2 Anna +491711111111 -1"}));

  TestDialogs().Expect(IDNO, "Bernd");
  EXPECT_FALSE(Fill("Team"));

  // The name found again at sending: a contact without a number.
  module->Receivers = {{-1, false, "bernd", ""}};
  TestDialogs().Expect(IDYES, "\n\nbernd\n\n");
  TestDialogs().Expect(IDOK, "keine g\xFCltigen Empf\xE4nger mehr");
  // Yes to the missing number leaves no receiver at all, which is reported, and sending fails.
  EXPECT_FALSE(module->FillReceivers(send, module->Receivers));
  EXPECT_EQ(send.RecordCount(), 0);
}

}  // namespace
