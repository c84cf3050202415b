#pragma once
// Birthdays of address-book contacts. A birthday whose year is not known is kept with the year
// 9999. That year has no 29 February, so the leap day of an unknown year is kept as 29.02.9996
// instead: a day no contact was born on, whose day and month every date routine reads back. The
// wire carries the day as it is kept ("9996-02-29" for that leap day, "9999-mm-dd" for the other
// days of an unknown year), so every date sent is one the format's date reader accepts.
#include <string>

#include "platform/datetime.h"

constexpr int UnknownBirthYear = 9999;

struct TBirthday {
  int Day = 0;
  int Month = 0;
  int Year = 0;  // UnknownBirthYear when not known
  bool YearKnown() const { return Year != UnknownBirthYear; }
};

// False for a day that does not exist; an unknown year has every day of a leap year.
bool TryEncodeBirthday(const TBirthday& birthday, TDateTime& value);
// The birthday a stored value stands for (a non-zero value).
TBirthday DecodeBirthday(TDateTime value);
// "dd.mm.yyyy", or "dd.mm." without a known year; "" for 0 (none).
std::string BirthdayText(TDateTime value);
// The day and month the birthday falls on in the year: 29.02. is the 28th in other years.
void BirthdayInYear(TDateTime value, int year, int& month, int& day);

// The wire form "yyyy-mm-dd hh:nn:ss" and back. Reading is strict: a text of another shape, a field
// that is not all digits, or a day or time the calendar lacks (such as 9999-02-29) gives false.
std::string BirthdayWireText(TDateTime value);
bool BirthdayFromWire(const std::string& text, TDateTime& value);
