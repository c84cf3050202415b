// The reminder page's rules: descriptions as stored, birthday keys, and the rows it numbers and
// drops.
#include "ui/messaging/reminderrules.h"

#include <gtest/gtest.h>

#include "data/birthday.h"
#include "data/datamodulereminder.h"
#include "tests/support/tempdir.h"

namespace {

// A CRLF pair, a lone CR and a lone LF each become one space, so two LFs give two spaces; the
// 202-character input below is cut to 200, ending with the space from its line break.
TEST(ReminderRulesTest, DescriptionIsOneLineOfAtMost200Characters) {
  const struct {
    const char* typed;
    std::string stored;
  } cases[] = {
      {"Zahnarzt\nKarte mitbringen", "Zahnarzt Karte mitbringen"},
      {"a\r\nb\rc\n\nd", "a b c  d"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(EventDescription(c.typed), c.stored) << c.typed;
  EXPECT_EQ(EventDescription(std::string(199, 'x') + "\nyz"), std::string(199, 'x') + " ");
}

// The expected keys read as months and days to the next birthday, 7 months 21 days to 31 December
// giving 0721, while birthdays already gone this year take 5000 minus the months and days back: 4
// months 9 days to 1 January gives 4591 and one day to 9 May gives 4999, so they sort last.
TEST(ReminderRulesTest, BirthdaysSortFromTodayOnAndThoseGoneLast) {
  // The 0.75 adds 18:00 to the day; a birthday on 10 May still keys 0000, so the time of day does
  // not count.
  const TDateTime today = EncodeDate(2024, 5, 10) + 0.75;
  const struct {
    TDateTime birthday;
    const char* key;
    const char* date;
  } cases[] = {
      {EncodeDate(1970, 5, 10), "0000", "10. 05."},
      {EncodeDate(9999, 5, 11), "0001", "11. 05."},  // year not known
      {EncodeDate(1980, 12, 31), "0721", "31. 12."},
      {EncodeDate(1990, 1, 1), "4591", "01. 01."},
      {EncodeDate(2000, 5, 9), "4999", "09. 05."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BirthdayKey(c.birthday, today), c.key) << c.date;
    EXPECT_EQ(BirthdayDateText(c.birthday), c.date);
  }
  // 29 February, also of an unknown year, is the 28th in other years.
  TDateTime leapDay = 0;
  ASSERT_TRUE(TryEncodeBirthday({29, 2, UnknownBirthYear}, leapDay));
  for (const TDateTime birthday : {leapDay, EncodeDate(1996, 2, 29)}) {
    // In 2025, which has no 29 February, the birthday falls on the 28th, so that day keys 0000; in
    // leap year 2024 the 28th is one day early.
    EXPECT_EQ(BirthdayKey(birthday, EncodeDate(2025, 2, 28)), "0000");
    EXPECT_EQ(BirthdayKey(birthday, EncodeDate(2024, 2, 28)), "0001");
    EXPECT_EQ(BirthdayKey(birthday, EncodeDate(2024, 2, 29)), "0000");
    EXPECT_EQ(BirthdayDateText(birthday), "29. 02.");
  }
}

class ReminderRowsTest : public ::testing::Test {
protected:
  void SetUp() override {
    module.LoadReminders();
    module.CurrentCustomerId = 7;
  }
  // remindWhen is in days before date; an id of 0 leaves REMINDER_ID unset, so the row counts as
  // one without an id.
  void Add(TDateTime date, double remindWhen, int id = 0) {
    TClientDataSet& t = module.CDSReminder;
    t.Append();
    t.FieldByName("REMIND_DATE")->SetAsDateTime(date);
    t.FieldByName("REMIND_WHEN")->SetAsFloat(remindWhen);
    if (id) t.FieldByName("REMINDER_ID")->SetAsInteger(id);
    t.Post();
  }
  std::vector<int> Ids() {
    std::vector<int> ids;
    TClientDataSet& t = module.CDSReminder;
    for (t.First(); !t.Eof(); t.Next()) ids.push_back(t.FieldByName("REMINDER_ID")->AsInteger());
    return ids;
  }
  TTestDir dir;
  TDataModuleReminder module{dir.Path(), nullptr};
};

TEST_F(ReminderRowsTest, RowsWithoutIdGetTheNextFreeOnes) {
  // An empty table starts numbering at 1.
  EXPECT_EQ(NextReminderId(module.CDSReminder), 1);
  Add(100, 0);
  Add(100, 0, 5);
  Add(100, 0);
  EXPECT_EQ(NumberEventsWithoutId(module.CDSReminder), 2);
  // Rows without an id are numbered after the highest id present, 5, in table order, giving 6 and
  // 7, while the row holding 5 keeps it.
  EXPECT_EQ(Ids(), (std::vector<int>{6, 5, 7}));
  // The next free id follows the highest, 7, and a second numbering pass finds nothing left to
  // number.
  EXPECT_EQ(NextReminderId(module.CDSReminder), 8);
  EXPECT_EQ(NumberEventsWithoutId(module.CDSReminder), 0);
}

// A reminder due now counts as past; the event itself may still be ahead.
TEST_F(ReminderRowsTest, DueRemindersGoEvenWhenNeighbours) {
  // The reminder time is REMIND_DATE minus REMIND_WHEN: row 1 falls exactly on now, row 3 lies 45
  // minutes ahead (1/24 minus 1/96 of a day), and row 4 lies a day back although its event is two
  // days ahead.
  const TDateTime now = 45422.5;
  Add(now + 1.0 / 24, 1.0 / 24, 1);   // due right now
  Add(now - 1, 0, 2);                 // past
  Add(now + 1.0 / 24, 1.0 / 96, 3);   // due in 45 minutes
  Add(now + 2, 3, 4);                 // due yesterday, event the day after tomorrow
  EXPECT_TRUE(HasPastEvents(module.CDSReminder, now));
  // Rows 1 and 2 stand next to each other, so a removal that skipped the row after a deleted one
  // would leave row 2; rows 1, 2 and 4 go, making 3, and row 3 alone stays.
  EXPECT_EQ(DeletePastEvents(module.CDSReminder, now), 3);
  EXPECT_EQ(Ids(), std::vector<int>{3});
  EXPECT_FALSE(HasPastEvents(module.CDSReminder, now));
}

}  // namespace
