/*
 * Tests saving the local address book to the peer service and loading it back, also into a fresh
 * data directory as a second PC would. AddEntry builds local entries, the save and load run by
 * status id, and Book renders each row's wire fields as one string so that whole books can be
 * compared. EditBookTable rewrites the load answer's address_book table to inject bad birthdays or
 * ids, and each unreadable answer must fail with 2002 and leave the book untouched. Further checks
 * cover renumbering of duplicate ids, the next-id counter, birthdays with an unknown year and the
 * peer's own date checks.
 */
#include "transactions/comtasksavesmsaddressbook.h"

#include <functional>
#include <map>
#include <limits>

#include "data/birthday.h"
#include "protocol/cstable.h"
#include "tests/transactions/accountfixture.h"
#include "transactions/comtaskloadsmsaddressbook.h"

namespace {

class AddressBookBackupTest : public AccountFixture {
protected:
  // Every test starts logged on as the profile 4711 that the peer holds.
  void SetUp() override {
    AccountFixture::SetUp();
    LogOnMax();
  }

  // A birthday of 0 means none and leaves BIRTHDAY null; the cell phone ends in the id, so rows
  // differ.
  void AddEntry(int id, const std::string& type, const std::string& name, TDateTime birthday = 0,
                const std::string& members = "") {
    TClientDataSet& b = addresses->CDSAddressBook;
    b.Append();
    b.FieldByName("ADDRESS_BOOK_ID")->SetAsInteger(id);
    b.FieldByName("TYPE")->SetAsString(type);
    b.FieldByName("NAME")->SetAsString(name);
    b.FieldByName("EMAIL_ADDRESS")->SetAsString(name + "@example.de");
    b.FieldByName("HOME_PHONE")->SetAsString("0221 1");
    b.FieldByName("WORK_PHONE")->SetAsString("0221 2");
    b.FieldByName("CELL_PHONE")->SetAsString("0171 " + std::to_string(id));
    if (birthday != 0) b.FieldByName("BIRTHDAY")->SetAsDateTime(birthday);
    b.FieldByName("DIST_LIST_ELEMENTS")->SetAsString(members);
    b.Post();
  }

  // The peer's answers carry the book's table changed by the edit.
  void EditBookTable(std::function<void(TCSTable&)> edit) {
    // Takes the answer's table out, edits it, drops the old parameter and adds the edited table
    // under the same name, so the load reads the changed table.
    EditAnswers("LOAD_SMS_ADDRESS_BOOK", [edit](int result, TCSDataString& answer) {
      TCSTable table = answer.GetParam("address_book").AsTable();
      edit(table);
      DropParam(answer, "address_book");
      TCSParam param("address_book");
      param.SetTable(table);
      answer.AddParam(param);
      return result;
    });
  }

  // Every entry of the book in NAME order, all wire fields.
  std::vector<std::string> Book() {
    std::vector<std::string> rows;
    TClientDataSet& b = addresses->CDSAddressBook;
    for (b.First(); !b.Eof(); b.Next()) {
      std::string row;
      for (const char* f : {"ADDRESS_BOOK_ID", "TYPE", "NAME", "EMAIL_ADDRESS", "HOME_PHONE", "WORK_PHONE",
                            "CELL_PHONE", "BIRTHDAY", "DIST_LIST_ELEMENTS"})
        row += (b.FieldByName(f)->IsNull() ? std::string("<null>") : b.FieldByName(f)->AsString()) + "|";
      rows.push_back(row);
    }
    return rows;
  }
};

TEST_F(AddressBookBackupTest, SavedBookLoadsBackIdenticalWithDuplicateIdsRenumbered) {
  AddEntry(1, "C", "Anna", EncodeDate(1985, 3, 14));
  AddEntry(1, "C", "Bernd");  // no birthday, and the id of Anna
  AddEntry(2, "L", "Freunde", 0, "1;");
  // The counter says 3, so the duplicate id gets 3 and the counter moves on to 4.
  addresses->NextAddressBookId = 3;
  ASSERT_EQ(Run(50442), 0);
  EXPECT_EQ(Names(LastParams()), (std::vector<std::string>{"email_address", "password", "address_book", "my_version"}));
  EXPECT_EQ(addresses->NextAddressBookId, 4);
  const std::vector<std::string> sent = Book();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].substr(0, 2), "1|");
  EXPECT_EQ(sent[1].substr(0, 2), "3|");  // Bernd renumbered
  // Bernd, entered without a birthday, still has a null birthday after the save.
  EXPECT_NE(sent[1].find("|<null>|"), std::string::npos);
  const std::string table = Value(LastParams(), "address_book");
  // Birthdays travel as "YYYY-MM-DD hh:mm:ss".
  EXPECT_NE(table.find("1985-03-14 00:00:00"), std::string::npos);

  // Another PC loads it.
  SwitchToFreshDataDirectory("second");
  AddProfile(4711, "max@example.de", "geheim");
  cust->SetCurrentCustomer("max@example.de");
  ASSERT_EQ(Run(50443), 0);
  EXPECT_EQ(Names(LastParams()), (std::vector<std::string>{"email_address", "password", "my_version"}));
  // The loaded book matches the saved one, renumbered id included, and the counter is again one
  // above the greatest id.
  EXPECT_EQ(Book(), sent);
  EXPECT_EQ(addresses->NextAddressBookId, 4);
  // Saved at once.
  TDataModuleAddresses reread((dir / "second").string(), nullptr);
  reread.LoadAddressBook();
  EXPECT_EQ(reread.CDSAddressBook.RecordCount(), 3);
}

TEST_F(AddressBookBackupTest, UnknownYearBirthdaysGoOutAsDatesTheFormatReadsAndComeBackTheSame) {
  const auto birthday = [](int day, int month, int year) {
    TDateTime value = 0;
    // Each birthday must encode, or the test fails at this point.
    EXPECT_TRUE(TryEncodeBirthday({day, month, year}, value));
    return value;
  };
  AddEntry(1, "C", "Anna", birthday(29, 2, UnknownBirthYear));
  AddEntry(2, "C", "Bernd", birthday(28, 2, UnknownBirthYear));
  AddEntry(3, "C", "Carla", birthday(31, 12, UnknownBirthYear));
  AddEntry(4, "C", "Dora", birthday(29, 2, 2000));
  // The peer reads every birthday as the format's date reader does, so 9999-02-29 would be refused.
  ASSERT_EQ(Run(50442), 0);
  TCSParam sentTable("address_book");
  sentTable.Value = Value(LastParams(), "address_book");
  TCSTable table = sentTable.AsTable();
  std::map<std::string, std::string> cells;
  table.First();
  for (int r = 0; r < table.RowCount(); ++r, table.Next())
    cells[table.GetCellByName("name").AsString()] = table.GetCellByName("birthday").AsString();
  // A year of UnknownBirthYear goes out as 9999 where that day exists; 29 February, which 9999
  // lacks, goes out as 9996, a leap year; a known year goes out as it stands.
  EXPECT_EQ(cells, (std::map<std::string, std::string>{{"Anna", "9996-02-29 00:00:00"},
                                                       {"Bernd", "9999-02-28 00:00:00"},
                                                       {"Carla", "9999-12-31 00:00:00"},
                                                       {"Dora", "2000-02-29 00:00:00"}}));
  const std::vector<std::string> sent = Book();

  SwitchToFreshDataDirectory("second");
  AddProfile(4711, "max@example.de", "geheim");
  cust->SetCurrentCustomer("max@example.de");
  ASSERT_EQ(Run(50443), 0);
  EXPECT_EQ(Book(), sent);
  std::vector<std::string> shown;
  TClientDataSet& b = addresses->CDSAddressBook;
  for (b.First(); !b.Eof(); b.Next()) shown.push_back(BirthdayText(b.FieldByName("BIRTHDAY")->AsDateTime()));
  // Both 9996 and 9999 read back as an unknown year and show as day and month only; a known year
  // is shown in full.
  EXPECT_EQ(shown, (std::vector<std::string>{"29.02.", "28.02.", "31.12.", "29.02.2000"}));
}

TEST_F(AddressBookBackupTest, ThePeerRefusesABookWithADayTheCalendarLacks) {
  // The peer refuses a day that the calendar lacks (9999 and 2023 are not leap years), month 13
  // and hour 24; an empty cell is accepted as no birthday.
  const std::pair<const char*, int> cases[] = {
      {"9999-02-29 00:00:00", TPeerStore::ResultFailed}, {"2023-02-29 00:00:00", TPeerStore::ResultFailed},
      {"1990-13-01 00:00:00", TPeerStore::ResultFailed}, {"1990-01-01 24:00:00", TPeerStore::ResultFailed},
      {"9996-02-29 00:00:00", TPeerStore::ResultOk},     {"9999-02-28 00:00:00", TPeerStore::ResultOk},
      {"", TPeerStore::ResultOk},
  };
  for (const auto& [cell, expected] : cases) {
    TCSTable book;
    book.SetColumnCount(2);
    book.GetColumnName(0) = "address_book_id";
    book.GetColumnName(1) = "birthday";
    book.AddRow();
    book.GetCell(0).SetInteger(1);
    book.GetCell(1).SetString(cell);
    TCSDataString request;
    request.Name = "SAVE_SMS_ADDRESS_BOOK";
    request.AddParam(TCSParam("email_address", "max@example.de"));
    request.AddParam(TCSParam("password", "geheim"));
    request.AddParam(TCSParam("address_book", book));
    TCSDataString answer;
    // Calls the peer's store directly, without the client, so only the peer's own date check
    // decides the result.
    peer.Store().Handle(request, answer);
    EXPECT_EQ(answer.GetParam("rslt").AsInteger(), expected) << cell;
  }
}

TEST_F(AddressBookBackupTest, LoadSetsTheNextIdAboveTheGreatestAndAnEmptyBookEmptiesTheLocalOne) {
  AddEntry(3, "C", "A");
  AddEntry(17, "C", "B");
  AddEntry(5, "C", "C");
  ASSERT_EQ(Run(50442), 0);
  addresses->NextAddressBookId = 1;
  ASSERT_EQ(Run(50443), 0);
  // The next id lands one above the greatest loaded id: 17 + 1 = 18, whatever the counter held
  // before.
  EXPECT_EQ(addresses->NextAddressBookId, 18);

  // An empty book on the peer empties the local book, resets the counter to 1 and is saved that
  // way.
  peer.Store().WithLock([](TPeerStore& s) { s.FindById(4711)->addressBook.clear(); });
  ASSERT_EQ(Run(50443), 0);
  EXPECT_TRUE(Book().empty());
  EXPECT_EQ(addresses->NextAddressBookId, 1);
  TDataModuleAddresses reread(collection->DataDir, nullptr);
  reread.LoadAddressBook();
  EXPECT_EQ(reread.CDSAddressBook.RecordCount(), 0);
}

TEST_F(AddressBookBackupTest, AnUnreadableAnswerLeavesTheBookAsItWas) {
  AddEntry(1, "C", "Anna");
  AddEntry(2, "C", "Bernd", EncodeDate(1990, 1, 1));
  ASSERT_EQ(Run(50442), 0);
  const std::vector<std::string> before = Book();
  const TPeerStore::THandler plain = peer.Store().Handler("LOAD_SMS_ADDRESS_BOOK");
  // The second row's birthday is a day the calendar lacks: nothing may be replaced.
  for (const char* day : {"2001-02-30 00:00:00", "9999-02-29 00:00:00", "2023-02-29 00:00:00", "1990-13-01 00:00:00",
                          "1990-01-01 24:00:00"}) {
    // Brings back the unwrapped handler before each round, so each edit starts from the plain
    // answer.
    peer.Store().SetHandler("LOAD_SMS_ADDRESS_BOOK", plain);
    // Row 1, column 7 is the second entry's birthday cell.
    EditBookTable([day](TCSTable& table) { table.GetCellAt(1, 7).SetString(day); });
    EXPECT_EQ(Run(50443), 2002) << day;
    EXPECT_EQ(Book(), before) << day;
  }
  // A missing table too.
  EditAnswers("LOAD_SMS_ADDRESS_BOOK", [](int result, TCSDataString& answer) {
    DropParam(answer, "address_book");
    return result;
  });
  EXPECT_EQ(Run(50443), 2002);
  EXPECT_EQ(Book(), before);
  // An id after which no id is left for the next contact made here.
  peer.Store().SetHandler("LOAD_SMS_ADDRESS_BOOK", plain);
  // With the greatest int as an id, no next id is left above it, so the answer is refused as a
  // whole.
  EditBookTable([](TCSTable& table) { table.GetCellAt(1, 0).SetInteger(std::numeric_limits<int>::max()); });
  EXPECT_EQ(Run(50443), 2002);
  EXPECT_EQ(Book(), before);
}

TEST_F(AddressBookBackupTest, ABirthdayOfAnotherShapeMakesTheAnswerUnreadable) {
  AddEntry(1, "C", "Anna");
  AddEntry(2, "C", "Bernd", EncodeDate(1990, 1, 1));
  ASSERT_EQ(Run(50442), 0);
  const std::vector<std::string> before = Book();
  const TPeerStore::THandler plain = peer.Store().Handler("LOAD_SMS_ADDRESS_BOOK");
  // Only the exact shapes "YYYY-MM-DD" and "YYYY-MM-DD hh:mm:ss" are read; a T separator, missing
  // seconds, unpadded fields, other separators, stray spaces or letters all make the answer
  // unreadable.
  for (const char* day : {"1990/01/02", "1990-01-02T10:00:00", "1990-01-02 10:00", "19900102", "1990-1-2",
                          "02.01.1990", "1990-01-02 10:00:00 ", " 1990-01-02", "1990-01-02 1a:00:00", "x"}) {
    peer.Store().SetHandler("LOAD_SMS_ADDRESS_BOOK", plain);
    EditBookTable([day](TCSTable& table) { table.GetCellAt(1, 7).SetString(day); });
    EXPECT_EQ(Run(50443), 2002) << day;
    EXPECT_EQ(Book(), before) << day;
  }
  // Both wire shapes of a real day load it, without a time of day.
  for (const char* day : {"1990-01-02", "1990-01-02 10:00:00"}) {
    peer.Store().SetHandler("LOAD_SMS_ADDRESS_BOOK", plain);
    EditBookTable([day](TCSTable& table) { table.GetCellAt(1, 7).SetString(day); });
    ASSERT_EQ(Run(50443), 0) << day;
    TClientDataSet& b = addresses->CDSAddressBook;
    ASSERT_TRUE(b.Locate("NAME", std::string("Bernd"))) << day;
    // The time of day is dropped, so both shapes give the bare date.
    EXPECT_EQ(b.FieldByName("BIRTHDAY")->AsDateTime(), EncodeDate(1990, 1, 2)) << day;
  }
}

}  // namespace
