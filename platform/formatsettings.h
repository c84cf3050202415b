#pragma once
// The one regional setting of the program: German. Every date, time and float shown to the user
// or kept in the settings file goes through it; wire numbers never do (see wirenumber.h).
#include <array>
#include <string>

struct TFormatSettings {
  char DecimalSeparator = ',';
  char ThousandSeparator = '.';
  char DateSeparator = '.';
  char TimeSeparator = ':';
  std::string ShortDateFormat = "dd.mm.yyyy";
  std::string LongDateFormat = "dddd, d. mmmm yyyy";
  std::string ShortTimeFormat = "hh:nn";
  std::string LongTimeFormat = "hh:nn:ss";
  std::string TimeAMString;
  std::string TimePMString;
  std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "M\xE4r", "Apr", "Mai", "Jun",
                                              "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
  std::array<std::string, 12> LongMonthNames{"Januar",  "Februar", "M\xE4rz",    "April",
                                             "Mai",     "Juni",    "Juli",       "August",
                                             "September", "Oktober", "November", "Dezember"};
  std::array<std::string, 7> ShortDayNames{"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
  std::array<std::string, 7> LongDayNames{"Sonntag",    "Montag",  "Dienstag", "Mittwoch",
                                          "Donnerstag", "Freitag", "Samstag"};
};

// The program's setting; tests may change it and restore it with ResetFormatSettings.
extern TFormatSettings FormatSettings;
void ResetFormatSettings();
