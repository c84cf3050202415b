#pragma once
// The framework's date-time: days since 1899-12-30 as a double, the fraction being the time of
// day, in local time. Negative values carry the time as a positive fraction below the day
// (-1.25 is 29.12.1899 06:00), as the framework counts them.
#include <cstdint>
#include <functional>

using TDateTime = double;

constexpr int MSecsPerDay = 24 * 60 * 60 * 1000;

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

bool TryEncodeDate(int year, int month, int day, TDateTime& result);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result);
// Raise EConvertError for a date or time that does not exist.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
// The date plus the time, kept on the correct side for days before 1899-12-30.
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec);

// Both round the value to the millisecond first, as the framework does.
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec);
// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime value);

// The whole days and the time of day of a value.
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);

// Current local date-time. Tests replace the clock; nullptr restores the system clock.
TDateTime Now();
TDateTime Date();
TDateTime Time();
void SetNowFunction(std::function<TDateTime()> clock);

// Seconds since 1970-01-01 00:00 local time, for file times and the like.
TDateTime UnixToDateTime(std::int64_t seconds);
