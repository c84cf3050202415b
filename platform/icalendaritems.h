#pragma once
// iCalendar text (through libical) as Outlook calendar items. An event ("IPM.Appointment")
// starts at its DTSTART in local time (an all-day event at midnight, a recurring one at its
// first start; TZID from the file's own time zones, else the system's), has its SUMMARY as
// subject, and its first VALARM whose trigger lies at or before the start as the reminder in
// minutes; without one the reminder cannot be read. To-dos and journal entries are items of
// other classes; an event without a usable start is an unreadable item. Changed occurrences of
// a recurring event (RECURRENCE-ID) are left out where the event itself is in the calendar and
// stands for them; without it, each is the single appointment it describes.
#include <string_view>
#include <vector>

#include "platform/exception.h"
#include "platform/outlookstore.h"

class EICalendarError : public Exception {
public:
  using Exception::Exception;
};

// Raises EICalendarError for text that is no calendar.
std::vector<TOutlookItem> AppointmentItemsFromICalendar(std::string_view bytes);
