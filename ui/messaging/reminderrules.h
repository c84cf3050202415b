#pragma once
// The reminder page's rules, apart from its controls: how an event description is stored, how a
// birthday is keyed and shown in the birthday list, and what the page does to the rows of the
// reminder table (past events, ids).
#include <cstddef>
#include <string>

#include "platform/datetime.h"

class TClientDataSet;

// The longest description the reminder table holds.
constexpr std::size_t MaxEventDescription = 200;

// The memo's text as one line: each line break (CR LF, a bare LF or CR) becomes one blank; cut
// to MaxEventDescription characters.
std::string EventDescription(const std::string& text);

// The birthday list sorts by this key: today's and the coming birthdays of this year first in
// calendar order ("0000" is today), then those already past (5000 and more).
std::string BirthdayKey(TDateTime birthday, TDateTime today);
// "dd. mm." of the birthday.
std::string BirthdayDateText(TDateTime birthday);

// When the reminder of the current row is due (the event minus its lead time).
TDateTime ReminderTime(const TClientDataSet& reminders);
// True when some visible row's reminder is due at now or earlier.
bool HasPastEvents(TClientDataSet& reminders, TDateTime now);
// Deletes every visible row whose reminder is due at now or earlier; how many went.
int DeletePastEvents(TClientDataSet& reminders, TDateTime now);
// The largest REMINDER_ID of the visible rows plus one; 1 for none.
int NextReminderId(TClientDataSet& reminders);
// Gives every visible row without a REMINDER_ID the next free one, in table order; how many.
int NumberEventsWithoutId(TClientDataSet& reminders);
