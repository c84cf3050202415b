/*
 * Tests the reminder backup transactions against the peer service. Running 50461 sends the local
 * reminder list and the customer's five reminder options. Running 50462 loads them back, replacing
 * both the local rows and the options, and saves both files. SetUp logs Max on and marks his
 * address confirmed, because the service keeps reminders only for a confirmed address. The helpers
 * append reminder rows, snapshot the list as strings, and set or read every field named by the
 * second entry of each ReminderOptions item.
 */
#include "transactions/comtasksetreminder.h"

#include "tests/transactions/accountfixture.h"
#include "tools/peersmscommands.h"
#include "transactions/comtaskgetreminder.h"

namespace {

class ReminderBackupTest : public AccountFixture {
protected:
  void SetUp() override {
    AccountFixture::SetUp();
    LogOnMax();
    // The service keeps reminders only for a confirmed address.
    peer.Store().WithLock([](TPeerStore& s) { s.FindByEmail("max@example.de")->confirmed = true; });
  }

  // Appends and posts one row to CDSReminder. A fractional remindWhen such as 0.25 is kept as a
  // float, and the upload test looks for that value in the table it sends.
  void AddReminder(TDateTime date, const std::string& description, double remindWhen) {
    TClientDataSet& r = reminder->CDSReminder;
    r.Append();
    r.FieldByName("REMIND_DATE")->SetAsDateTime(date);
    r.FieldByName("DESCRIPTION")->SetAsString(description);
    r.FieldByName("REMIND_WHEN")->SetAsFloat(remindWhen);
    r.Post();
  }

  // Walks from First to Eof, so it leaves the cursor past the last row. std::to_string prints
  // doubles with six decimals, so two snapshots compare equal only if dates and REMIND_WHEN match
  // to that precision.
  std::vector<std::string> List() {
    std::vector<std::string> rows;
    TClientDataSet& r = reminder->CDSReminder;
    for (r.First(); !r.Eof(); r.Next())
      rows.push_back(std::to_string(r.FieldByName("REMIND_DATE")->AsDateTime()) + " " +
                     r.FieldByName("DESCRIPTION")->AsString() + " " +
                     std::to_string(r.FieldByName("REMIND_WHEN")->AsFloat()));
    return rows;
  }

  // Puts the current customer record in edit mode once, sets every reminder option field to the
  // same value, and posts them all together.
  void SetOptions(bool value) {
    TClientDataSet& c = cust->CDSCustomer;
    c.Edit();
    for (const auto& option : ReminderOptions) c.FieldByName(option[1])->SetAsBoolean(value);
    c.Post();
  }

  // Reads the options in ReminderOptions order, so two snapshots compare field by field.
  std::vector<bool> Options() {
    std::vector<bool> values;
    for (const auto& option : ReminderOptions) values.push_back(cust->CDSCustomer.FieldByName(option[1])->AsBoolean());
    return values;
  }
};

TEST_F(ReminderBackupTest, ListAndOptionsLoadBackIdentical) {
  AddReminder(EncodeDate(2027, 1, 15) + EncodeTime(18, 30, 0, 0), "Zahnarzt", 0.25);
  AddReminder(EncodeDate(2027, 3, 1), "Geburtstag <Oma>", 7);
  TClientDataSet& c = cust->CDSCustomer;
  c.Edit();
  c.FieldByName("REMIND_BIRTHDAYS")->SetAsBoolean(false);
  c.FieldByName("REMIND_WITH_SMS")->SetAsBoolean(true);
  c.FieldByName("REMIND_WITH_EMAIL")->SetAsBoolean(false);
  c.FieldByName("REMIND_BIRTHDAY_WITH_SMS")->SetAsBoolean(true);
  c.FieldByName("REMIND_BIRTHDAY_WITH_EMAIL")->SetAsBoolean(false);
  c.Post();
  // The snapshots are taken before the upload; the later comparison shows that the server's copy
  // replaces the local edits made in between.
  const std::vector<std::string> list = List();
  const std::vector<bool> options = Options();
  ASSERT_EQ(Run(50461), 0);
  EXPECT_EQ(Names(LastParams()),
            (std::vector<std::string>{"email_address", "password", "remind_birthdays", "remind_with_sms",
                                      "remind_with_email", "remind_birthday_with_sms", "remind_birthday_with_email",
                                      "reminder_list", "my_version"}));
  // The fraction reaches the sent table, so REMIND_WHEN is not rounded to a whole number.
  EXPECT_NE(Value(LastParams(), "reminder_list").find("0.25"), std::string::npos);

  // Changed locally, then loaded back from the server.
  AddReminder(EncodeDate(2028, 1, 1), "neu", 1);
  // After the upload there is a third local row and every option is true; loading back must undo
  // both.
  SetOptions(true);
  ASSERT_EQ(Run(50462), 0);
  EXPECT_EQ(List(), list);
  EXPECT_EQ(Options(), options);
  reminder->CDSReminder.First();
  // First is needed because List left the cursor at Eof.
  EXPECT_EQ(reminder->CDSReminder.FieldByName("REMIND_WHEN")->AsFloat(), 0.25);
  // Both files saved.
  TDataModuleReminder rereadList(collection->DataDir, nullptr);
  rereadList.LoadReminders();
  // A fresh module reads the saved file and finds 2 rows, not the 3 that were in memory before the
  // load.
  EXPECT_EQ(rereadList.CDSReminder.RecordCount(), 2);
  TDataModuleCust rereadCust(collection->DataDir);
  rereadCust.LoadCustomer();
  EXPECT_FALSE(rereadCust.CDSCustomer.FieldByName("REMIND_BIRTHDAYS")->AsBoolean());
}

TEST_F(ReminderBackupTest, AnEmptyListIsSentWithItsColumnsAndEmptiesTheLocalOne) {
  ASSERT_EQ(Run(50461), 0);
  const std::string table = Value(LastParams(), "reminder_list");
  // Even with no rows, the sent table carries the three column names.
  for (const char* column : {"datetime", "description", "remind_when"})
    EXPECT_NE(table.find(column), std::string::npos) << column;
  AddReminder(EncodeDate(2027, 1, 15), "lokal", 1);
  // The server's empty list replaces the one local row rather than leaving it in place.
  ASSERT_EQ(Run(50462), 0);
  EXPECT_TRUE(List().empty());
}

// Like sending: nothing is kept for an unconfirmed address (5), nor SMS reminders of an account
// without credits (86); e-mail reminders need no credits.
TEST_F(ReminderBackupTest, TheServiceKeepsNothingItCannotRemindOf) {
  AddReminder(EncodeDate(2027, 1, 15), "Zahnarzt", 1);
  // confirmed and credits are set at the peer; bySms sets REMIND_BIRTHDAY_WITH_SMS; result is the
  // expected run code.
  struct Case {
    const char* what;
    bool confirmed;
    int credits;
    bool bySms;
    int result;
  } cases[] = {
      {"not confirmed", false, 1000, false, 5},
      {"no credits, SMS reminders", true, 0, true, 86},
      {"no credits, e-mail only", true, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    peer.Store().WithLock([&](TPeerStore& s) {
      s.FindByEmail("max@example.de")->confirmed = c.confirmed;
      // Cleared before each run, so a list stored by an earlier case cannot decide this case's
      // emptiness check.
      s.FindByEmail("max@example.de")->reminderList.clear();
      PeerSmsService(s).Account(4711).credits = c.credits;
    });
    // All options are switched off first, so only bySms decides whether SMS reminders are
    // requested.
    SetOptions(false);
    TClientDataSet& customer = cust->CDSCustomer;
    customer.Edit();
    customer.FieldByName("REMIND_BIRTHDAY_WITH_SMS")->SetAsBoolean(c.bySms);
    customer.Post();
    EXPECT_EQ(Run(50461), c.result);
    peer.Store().WithLock([&](TPeerStore& s) {
      // The stored list is empty exactly when the run failed: 5 or 86 leaves it empty, 0 stores
      // it.
      EXPECT_EQ(s.FindByEmail("max@example.de")->reminderList.empty(), c.result != 0);
    });
  }
}

TEST_F(ReminderBackupTest, AnAnswerWithoutAnOptionChangesNothing) {
  AddReminder(EncodeDate(2027, 1, 15), "lokal", 1);
  SetOptions(true);
  EditAnswers("LOAD_REMINDER_LIST", [](int result, TCSDataString& answer) {
    // The LOAD_REMINDER_LIST answer loses one option but keeps its result code.
    DropParam(answer, "remind_birthday_with_email");
    return result;
  });
  EXPECT_EQ(Run(50462), 2002);
  // The incomplete answer is rejected as a whole: the one local row and all five true options are
  // unchanged.
  EXPECT_EQ(List().size(), 1u);
  EXPECT_EQ(Options(), std::vector<bool>(5, true));
}

}  // namespace
