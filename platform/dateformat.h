#pragma once
// The framework's date and time texts under the regional setting (formatsettings.h).
#include <string>

#include "platform/datetime.h"

// Format letters as the framework knows them: c d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy
// h hh n nn s ss z zzz t tt am/pm a/p ampm / : and quoted literals. "m" right after an hour
// means minutes.
std::string FormatDateTime(const std::string& format, TDateTime value);
std::string DateToStr(TDateTime value);
std::string TimeToStr(TDateTime value);
// Date and long time; the time is left out when it is midnight.
std::string DateTimeToStr(TDateTime value);

// Day, month and year in the order of the short date format, split by the date separator; a
// missing year is the current one, a two-digit year lies in the current century. Raise
// EConvertError for text they cannot read.
TDateTime StrToDate(const std::string& text);
TDateTime StrToTime(const std::string& text);
TDateTime StrToDateTime(const std::string& text);
bool TryStrToDate(const std::string& text, TDateTime& value);
bool TryStrToTime(const std::string& text, TDateTime& value);
bool TryStrToDateTime(const std::string& text, TDateTime& value);
