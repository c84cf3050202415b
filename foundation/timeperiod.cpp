/*
 * Decides whether two date-times fall in the same period by comparing their fields from the year
 * down to the unit the code names; codes outside 1 to 7 always match.
 */
#include "foundation/timeperiod.h"

namespace {

struct Decoded {
  int year, month, day, hour, minute, second, msec;
  int week;
};

Decoded Decode(TDateTime value) {
  Decoded d{};
  DecodeDate(value, d.year, d.month, d.day);
  DecodeTime(value, d.hour, d.minute, d.second, d.msec);
  // Whole days since 1 January divided by 7, e.g. 8 January gives 7 / 7 = 1; the week ignores the
  // month, so code 5 is settled before months are compared.
  d.week = static_cast<int>(DateOf(value) - EncodeDate(d.year, 1, 1)) / 7;
  return d;
}

}  // namespace

bool SamePeriod(TDateTime a, TDateTime b, int periodCode) {
  if (periodCode < 1 || periodCode > 7) return true;
  const Decoded x = Decode(a), y = Decode(b);
  if (x.year != y.year) return false;
  if (periodCode == 7) return true;
  if (periodCode == 5) return x.week == y.week;
  if (x.month != y.month) return false;
  if (periodCode == 6) return true;
  if (x.day != y.day) return false;
  if (periodCode == 4) return true;
  if (x.hour != y.hour) return false;
  if (periodCode == 3) return true;
  if (x.minute != y.minute) return false;
  if (periodCode == 2) return true;
  return x.second == y.second;
}
