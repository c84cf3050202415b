/*
 * Converts between civil dates and times and TDateTime, a day count offset by kUnixEpochDays that
 * carries the time of day as its fraction. Encoding checks ranges, then goes through
 * DaysFromCivil. Decoding first rounds the value to whole milliseconds in Split, then
 * CivilFromDays recovers the date. Now reads a clock set with SetNowFunction, otherwise the local
 * system time.
 */
#include "platform/datetime.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/exception.h"

namespace {

// Days between 1970-01-01 and the civil date (proleptic Gregorian), after H. Hinnant.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Counting years from March puts the leap day at the end of each year; e.g. January 2024 becomes
  // the eleventh month of the year that starts in March 2023.
  y -= m <= 2;
  // The era division rounds down for negative years, so yoe stays within 0..399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // (153*mp+2)/5 gives the first day of each month in the March-based year, e.g. 0 for March and
  // 31 for April.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 days lie between 0000-03-01 and 1970-01-01, so the result is 0 at the Unix epoch.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Inverts DaysFromCivil; the corrections remove the leap days, so yoe stays within 0..399.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the next civil year in the March-based count.
  year = static_cast<int>(y + (month <= 2));
}

constexpr std::int64_t kUnixEpochDays = 25569;  // 1970-01-01 as a day count

std::function<TDateTime()>& Clock() {
  // Empty until SetNowFunction sets it; as a function-local static it is built on first call.
  static std::function<TDateTime()> clock;
  return clock;
}

TDateTime SystemNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t secs = system_clock::to_time_t(now);
  // The milliseconds come from the same time point as secs, so the two agree.
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&secs, &local);
  return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec, static_cast<int>(ms));
}

// The value as whole milliseconds split into day number and time of day.
void Split(TDateTime value, std::int64_t& days, std::int64_t& msecOfDay) {
  // Rounding to whole milliseconds first means a value a microsecond short of 2.5 days decodes as
  // day 2 at 12:00:00.000; days truncates toward zero and the time of day comes from the absolute
  // value.
  const std::int64_t total = std::llround(value * MSecsPerDay);
  days = total / MSecsPerDay;
  msecOfDay = std::llabs(total) % MSecsPerDay;
}

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
  // The range check runs before DaysFromCivil, which needs a valid month and day.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
  result = static_cast<TDateTime>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                                  kUnixEpochDays);
  return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
    return false;
  // The time becomes a fraction of MSecsPerDay; e.g. 06:00 is 21600000 ms over it.
  result = (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + msec) / MSecsPerDay;
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime result;
  if (!TryEncodeDate(year, month, day, result)) throw EConvertError("Ung\xFCltiges Argument zum Codieren des Datums");
  return result;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
  TDateTime result;
  if (!TryEncodeTime(hour, minute, second, msec, result))
    throw EConvertError("Ung\xFCltiges Argument zum Codieren der Uhrzeit");
  return result;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec) {
  const TDateTime date = EncodeDate(year, month, day);
  const TDateTime time = EncodeTime(hour, minute, second, msec);
  // A negative date carries its time with the same sign: one day before day 0 at 06:00 is -1 -
  // 0.25 = -1.25.
  return date >= 0 ? date + time : date - time;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
  std::int64_t days, msec;
  Split(value, days, msec);
  // days counts from the TDateTime origin, so the Unix offset is removed before CivilFromDays.
  CivilFromDays(days - kUnixEpochDays, year, month, day);
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec) {
  std::int64_t days, ms;
  Split(value, days, ms);
  hour = static_cast<int>(ms / 3600000);
  minute = static_cast<int>(ms / 60000 % 60);
  second = static_cast<int>(ms / 1000 % 60);
  msec = static_cast<int>(ms % 1000);
}

int DayOfWeek(TDateTime value) {
  std::int64_t days, ms;
  Split(value, days, ms);
  // 1899-12-30 was a Saturday.
  return static_cast<int>(((days + 6) % 7 + 7) % 7) + 1;
}

TDateTime DateOf(TDateTime value) {
  std::int64_t days, ms;
  Split(value, days, ms);
  return static_cast<TDateTime>(days);
}

TDateTime TimeOf(TDateTime value) {
  std::int64_t days, ms;
  Split(value, days, ms);
  return static_cast<TDateTime>(ms) / MSecsPerDay;
}

// Date, Time and the date parser's current year all go through Now, so a clock that has been set
// replaces the system time in each of them.
TDateTime Now() { return Clock() ? Clock()() : SystemNow(); }
TDateTime Date() { return DateOf(Now()); }
TDateTime Time() { return TimeOf(Now()); }
void SetNowFunction(std::function<TDateTime()> clock) { Clock() = std::move(clock); }

TDateTime UnixToDateTime(std::int64_t seconds) {
  // The seconds are read as local time; milliseconds are zero.
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&t, &local);
  return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec, 0);
}
