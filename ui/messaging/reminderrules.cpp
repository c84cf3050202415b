/*
 * Implements the reminder page's rules over the reminder table's cursor, reading the current row's
 * REMIND_DATE, REMIND_WHEN and REMINDER_ID fields. The walks run from First to Eof, so they leave
 * the cursor at the end, except HasPastEvents, which stops on the first due row.
 * NumberEventsWithoutId calls NextReminderId, which walks the table again, so it collects
 * bookmarks first and goes back to them afterwards.
 */
#include "ui/messaging/reminderrules.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "data/birthday.h"
#include "data/datamodulereminder.h"
#include "platform/clientdataset.h"

std::string EventDescription(const std::string& text) {
  std::string line;
  line.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // the LF makes the blank
    line += text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
  }
  // The cut comes after breaks become blanks, so each blank counts toward the limit: "a\r\nb"
  // gives "a b", three characters.
  if (line.size() > MaxEventDescription) line.resize(MaxEventDescription);
  return line;
}

namespace {

int MonthDay(TDateTime date) {
  int year, month, day;
  DecodeDate(date, year, month, day);
  // Gives a number that sorts by calendar order within a year: 3 March is 303 and 31 December is
  // 1231.
  return month * 100 + day;
}

bool Due(const TClientDataSet& reminders, TDateTime now) {
  return TDataModuleReminder::ReminderDue(reminders.FieldByName("REMIND_DATE")->AsDateTime(),
                                          reminders.FieldByName("REMIND_WHEN")->AsFloat(), now);
}

}  // namespace

std::string BirthdayKey(TDateTime birthday, TDateTime today) {
  // A birthday on 29 February falls on the 28th in a year without that day.
  int year, month, day;
  DecodeDate(today, year, month, day);
  BirthdayInYear(birthday, year, month, day);
  // Today 15 March (315) and a birthday on 20 March give 5, "0005". A birthday on 1 February gives
  // 201 - 315 = -114, then 4886. Coming keys are at most 1231 - 101 = 1130, so every past key
  // sorts after them.
  int key = month * 100 + day - MonthDay(today);
  if (key < 0) key += 5000;
  char text[16];
  // Zero padding makes text order match number order; keys stay below 5000, so they fit in four
  // digits.
  std::snprintf(text, sizeof text, "%04d", key);
  return text;
}

std::string BirthdayDateText(TDateTime birthday) {
  int year, month, day;
  DecodeDate(birthday, year, month, day);
  char text[16];
  std::snprintf(text, sizeof text, "%02d. %02d.", day, month);
  return text;
}

TDateTime ReminderTime(const TClientDataSet& reminders) {
  // The lead time is subtracted in the date's own day units, so a REMIND_WHEN of 0.5 moves the
  // time twelve hours earlier.
  return reminders.FieldByName("REMIND_DATE")->AsDateTime() - reminders.FieldByName("REMIND_WHEN")->AsFloat();
}

bool HasPastEvents(TClientDataSet& reminders, TDateTime now) {
  for (reminders.First(); !reminders.Eof(); reminders.Next())
    if (Due(reminders, now)) return true;
  return false;
}

int DeletePastEvents(TClientDataSet& reminders, TDateTime now) {
  int deleted = 0;
  reminders.First();
  while (!reminders.Eof()) {
    if (Due(reminders, now)) {
      // Only the else branch calls Next: calling it here as well would skip the row that moved up.
      reminders.Delete();  // the cursor moves on to the row after it
      ++deleted;
    } else {
      reminders.Next();
    }
  }
  return deleted;
}

int NextReminderId(TClientDataSet& reminders) {
  int largest = 0;
  for (reminders.First(); !reminders.Eof(); reminders.Next())
    largest = std::max(largest, reminders.FieldByName("REMINDER_ID")->AsInteger());
  return largest + 1;
}

int NumberEventsWithoutId(TClientDataSet& reminders) {
  // The ids are given only after the walk, because NextReminderId has to see every row and moves
  // the cursor itself.
  std::vector<TBookmark> unnumbered;
  for (reminders.First(); !reminders.Eof(); reminders.Next())
    if (reminders.FieldByName("REMINDER_ID")->IsNull()) unnumbered.push_back(reminders.GetBookmark());
  if (unnumbered.empty()) return 0;
  // If the largest id is 7 and two rows have none, they get 8 and 9 in table order.
  int id = NextReminderId(reminders);
  for (const TBookmark& row : unnumbered) {
    reminders.GotoBookmark(row);
    reminders.Edit();
    reminders.FieldByName("REMINDER_ID")->SetAsInteger(id++);
    reminders.Post();
  }
  return static_cast<int>(unnumbered.size());
}
