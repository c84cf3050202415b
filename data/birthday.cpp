#include "data/birthday.h"

#include <cstdio>

namespace {

// The leap year that stands in for the unknown year on 29 February.
constexpr int LeapDayStandIn = 9996;

// Reads count digits starting at at. A position past the end or holding a non-digit makes the
// result -1: "2a" gives -1, "07" gives 7.
int Digits(const std::string& text, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

bool TryEncodeBirthday(const TBirthday& b, TDateTime& value) {
  if (!b.YearKnown() && b.Month == 2 && b.Day == 29) return TryEncodeDate(LeapDayStandIn, 2, 29, value);
  return TryEncodeDate(b.Year, b.Month, b.Day, value);
}

TBirthday DecodeBirthday(TDateTime value) {
  TBirthday b;
  DecodeDate(value, b.Year, b.Month, b.Day);
  if (b.Year == LeapDayStandIn && b.Month == 2 && b.Day == 29) b.Year = UnknownBirthYear;
  return b;
}

std::string BirthdayText(TDateTime value) {
  if (value == 0) return {};
  const TBirthday b = DecodeBirthday(value);
  char text[16];
  if (b.YearKnown())
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", b.Day, b.Month, b.Year);
  else
    std::snprintf(text, sizeof text, "%02d.%02d.", b.Day, b.Month);
  return text;
}

void BirthdayInYear(TDateTime value, int year, int& month, int& day) {
  const TBirthday b = DecodeBirthday(value);
  month = b.Month;
  // A leap-day birthday falls on the 28th in a non-leap year such as 2023 and stays on the 29th in
  // 2024.
  day = b.Month == 2 && b.Day == 29 && !IsLeapYear(year) ? 28 : b.Day;
}

std::string BirthdayWireText(TDateTime value) {
  int year = 0, month = 0, day = 0;
  DecodeDate(value, year, month, day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d 00:00:00", year, month, day);
  return text;
}

bool BirthdayFromWire(const std::string& text, TDateTime& value) {
  if (text.size() != 10 && text.size() != 19) return false;
  if (text[4] != '-' || text[7] != '-') return false;
  const int year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
  TDateTime date = 0;
  if (!TryEncodeDate(year, month, day, date)) return false;
  if (text.size() == 19) {
    if (text[10] != ' ' || text[13] != ':' || text[16] != ':') return false;
    TDateTime time = 0;
    // The time is encoded only to check that it exists; the encoded value is dropped.
    if (!TryEncodeTime(Digits(text, 11, 2), Digits(text, 14, 2), Digits(text, 17, 2), 0, time)) return false;
  }
  // A birthday is a day: a time of day the text may carry is not kept.
  value = date;
  return true;
}
