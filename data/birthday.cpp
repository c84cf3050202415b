#include "data/birthday.h"

#include <cstdio>

namespace {

// The leap year that stands in for the unknown year on 29 February.
constexpr int LeapDayStandIn = 9996;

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
  day = b.Month == 2 && b.Day == 29 && !IsLeapYear(year) ? 28 : b.Day;
}

std::string BirthdayWireText(TDateTime value) {
  const TBirthday b = DecodeBirthday(value);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d 00:00:00", b.Year, b.Month, b.Day);
  return text;
}

bool BirthdayFromWire(const std::string& text, TDateTime& value) {
  if ((text.size() != 10 && text.size() != 19) || text[4] != '-' || text[7] != '-') return false;
  TBirthday b;
  b.Year = Digits(text, 0, 4);
  b.Month = Digits(text, 5, 2);
  b.Day = Digits(text, 8, 2);
  if (b.Year < 1 || b.Month < 0 || b.Day < 0) return false;
  if (b.Year == LeapDayStandIn && b.Month == 2 && b.Day == 29) b.Year = UnknownBirthYear;
  return TryEncodeBirthday(b, value);
}
