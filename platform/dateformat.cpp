/*
 * Formats TDateTime values through format strings and parses date and time texts, both following
 * the global FormatSettings. FormatDateTime decodes the value into Parts once. Append walks the
 * format, handling literals, am/pm markers and separators itself and passing letters to
 * AppendToken, which may call Append again one level deeper for the short date, long date and time
 * formats. Parsing splits text into numbers with ReadNumbers, orders the date fields after the
 * short date format and builds the result with TryEncodeDate and TryEncodeTime. The Str functions
 * throw EConvertError where their Try functions return false.
 */
#include "platform/dateformat.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "platform/exception.h"
#include "platform/formatsettings.h"

namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Compares prefix with s from pos, ignoring case; running past the end of s fails the match.
bool StartsWithNoCase(const std::string& s, std::size_t pos, const char* prefix) {
  for (std::size_t k = 0; prefix[k]; ++k)
    if (pos + k >= s.size() || Lower(s[pos + k]) != Lower(prefix[k])) return false;
  return true;
}

// Zero-pads to width digits, e.g. Pad(7, 2) gives "07"; wider values keep all their digits.
std::string Pad(int value, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", width, value);
  return buf;
}

// Fields decoded once so that nested formats reuse them; dayOfWeek is 1..7 and indexes the day
// name arrays after subtracting 1.
struct Parts {
  int year, month, day, hour, minute, second, msec, dayOfWeek;
};

void Append(std::string& out, const std::string& format, const Parts& p, TDateTime value, int depth);

void AppendToken(std::string& out, const std::string& format, std::size_t& i, const Parts& p, TDateTime value,
                 int depth, bool& lastWasHour) {
  const TFormatSettings& fs = FormatSettings;
  const char c = Lower(format[i]);
  // run counts repeats of the same letter, ignoring case; each case consumes what it uses and
  // leaves the rest for the next call, e.g. "ddddddd" gives the long date and then a one-digit
  // day.
  std::size_t run = 1;
  while (i + run < format.size() && Lower(format[i + run]) == c) ++run;
  auto consume = [&](std::size_t n) { i += n; };
  switch (c) {
    case 'c':
      consume(1);
      Append(out, fs.ShortDateFormat, p, value, depth + 1);
      // The time is left out only when every time part is zero.
      if (p.hour || p.minute || p.second || p.msec) {
        out += ' ';
        Append(out, fs.LongTimeFormat, p, value, depth + 1);
      }
      lastWasHour = false;
      return;
    case 'd':
      if (run >= 6) { consume(6); Append(out, fs.LongDateFormat, p, value, depth + 1); }
      else if (run == 5) { consume(5); Append(out, fs.ShortDateFormat, p, value, depth + 1); }
      else if (run == 4) { consume(4); out += fs.LongDayNames[p.dayOfWeek - 1]; }
      else if (run == 3) { consume(3); out += fs.ShortDayNames[p.dayOfWeek - 1]; }
      else { consume(run); out += Pad(p.day, static_cast<int>(run)); }
      lastWasHour = false;
      return;
    case 'm':
      // After an h token, m or mm means minutes: "hh:mm" prints minutes because Append handles the
      // ':' itself and leaves lastWasHour set.
      if (lastWasHour && run <= 2) {
        consume(run);
        out += Pad(p.minute, static_cast<int>(run));
      } else if (run >= 4) { consume(4); out += fs.LongMonthNames[p.month - 1]; }
      else if (run == 3) { consume(3); out += fs.ShortMonthNames[p.month - 1]; }
      else { consume(run); out += Pad(p.month, static_cast<int>(run)); }
      lastWasHour = false;
      return;
    case 'y':
      consume(run);
      // One or two y give the last two digits, e.g. 2024 as 24; three or more give four digits.
      out += run <= 2 ? Pad(p.year % 100, 2) : Pad(p.year, 4);
      lastWasHour = false;
      return;
    case 'h': {
      const std::size_t n = run >= 2 ? 2 : 1;
      consume(n);
      int hour = p.hour;
      // A 12-hour clock when an am/pm marker follows somewhere in the format.
      std::string rest = format.substr(i);
      for (auto& ch : rest) ch = Lower(ch);
      if (rest.find("am/pm") != std::string::npos || rest.find("a/p") != std::string::npos ||
          rest.find("ampm") != std::string::npos) {
        // e.g. hour 0 becomes 12 and 15 becomes 3; the search looks at the whole rest of the
        // format as plain text.
        hour %= 12;
        if (hour == 0) hour = 12;
      }
      out += Pad(hour, static_cast<int>(n));
      lastWasHour = true;
      return;
    }
    case 'n': {
      const std::size_t n = run >= 2 ? 2 : 1;
      consume(n);
      out += Pad(p.minute, static_cast<int>(n));
      lastWasHour = false;
      return;
    }
    case 's': {
      const std::size_t n = run >= 2 ? 2 : 1;
      consume(n);
      out += Pad(p.second, static_cast<int>(n));
      lastWasHour = false;
      return;
    }
    case 'z': {
      // One or two z print the milliseconds at width 1 and consume both letters; three or more
      // print three digits and consume three.
      const std::size_t n = run >= 3 ? 3 : 1;
      consume(run >= 3 ? 3 : run);
      out += Pad(p.msec, static_cast<int>(n));
      lastWasHour = false;
      return;
    }
    case 't':
      if (run >= 2) { consume(2); Append(out, fs.LongTimeFormat, p, value, depth + 1); }
      else { consume(1); Append(out, fs.ShortTimeFormat, p, value, depth + 1); }
      lastWasHour = false;
      return;
    default:
      break;
  }
  // Any other character, including digits and unhandled letters, is copied as it stands.
  out += format[i];
  ++i;
}

void Append(std::string& out, const std::string& format, const Parts& p, TDateTime value, int depth) {
  // Each nested format adds one level; expansion stops at depth 3 and adds nothing there.
  if (depth > 2) return;  // a format naming itself
  bool lastWasHour = false;
  std::size_t i = 0;
  while (i < format.size()) {
    const char ch = format[i];
    if (ch == '"' || ch == '\'') {
      // A quote opens a literal that runs to the same quote character; without a closing quote the
      // rest of the format is literal.
      const std::size_t end = format.find(ch, i + 1);
      const std::size_t stop = end == std::string::npos ? format.size() : end;
      out.append(format, i + 1, stop - i - 1);
      i = stop == format.size() ? stop : stop + 1;
      continue;
    }
    // Markers are matched before letters, so their a, m and p never reach AppendToken; am/pm and
    // a/p print fixed lower-case text, and only ampm uses the setting's strings.
    if (StartsWithNoCase(format, i, "am/pm")) {
      out += p.hour < 12 ? "am" : "pm";
      i += 5;
      continue;
    }
    if (StartsWithNoCase(format, i, "a/p")) {
      out += p.hour < 12 ? "a" : "p";
      i += 3;
      continue;
    }
    if (StartsWithNoCase(format, i, "ampm")) {
      out += p.hour < 12 ? FormatSettings.TimeAMString : FormatSettings.TimePMString;
      i += 4;
      continue;
    }
    if (ch == '/') {
      out += FormatSettings.DateSeparator;
      ++i;
      continue;
    }
    if (ch == ':') {
      out += FormatSettings.TimeSeparator;
      ++i;
      continue;
    }
    AppendToken(out, format, i, p, value, depth, lastWasHour);
  }
}

// Splits text into numbers separated by one separator character; blanks around are allowed.
bool ReadNumbers(const std::string& text, char separator, std::vector<int>& numbers, std::size_t maxCount) {
  numbers.clear();
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::size_t end = text.size();
  while (end > i && text[end - 1] == ' ') --end;
  // Text of blanks only gives no numbers and fails.
  if (i == end) return false;
  while (i < end) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    long value = 0;
    std::size_t digits = 0;
    while (i < end && std::isdigit(static_cast<unsigned char>(text[i]))) {
      // A fifth digit fails the read, which keeps each value within 9999.
      if (++digits > 4) return false;
      value = value * 10 + (text[i] - '0');
      ++i;
    }
    numbers.push_back(static_cast<int>(value));
    if (numbers.size() > maxCount) return false;
    if (i < end) {
      if (text[i] != separator) return false;
      ++i;
      if (i == end && separator != '.') return false;  // "1.2." is a date with a trailing dot
    }
  }
  return true;
}

// The order of day, month and year in the short date format: 'D', 'M', 'Y'.
std::string DateOrder() {
  std::string order;
  for (char ch : FormatSettings.ShortDateFormat) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if ((c == 'D' || c == 'M' || c == 'Y') && order.find(c) == std::string::npos) order += c;
  }
  // A format naming fewer than three of the letters falls back to day, month, year; e.g.
  // "yyyy-mm-dd" gives "YMD".
  return order.size() == 3 ? order : "DMY";
}

int CurrentYear() {
  int y, m, d;
  DecodeDate(Now(), y, m, d);
  return y;
}

}  // namespace

std::string FormatDateTime(const std::string& format, TDateTime value) {
  Parts p{};
  DecodeDate(value, p.year, p.month, p.day);
  DecodeTime(value, p.hour, p.minute, p.second, p.msec);
  p.dayOfWeek = DayOfWeek(value);
  std::string out;
  Append(out, format.empty() ? std::string("c") : format, p, value, 0);
  return out;
}

std::string DateToStr(TDateTime value) { return FormatDateTime("ddddd", value); }
std::string TimeToStr(TDateTime value) { return FormatDateTime("tt", value); }
std::string DateTimeToStr(TDateTime value) { return FormatDateTime("c", value); }

bool TryStrToDate(const std::string& text, TDateTime& value) {
  std::vector<int> n;
  if (!ReadNumbers(text, FormatSettings.DateSeparator, n, 3) || n.size() < 2) return false;
  const std::string order = DateOrder();
  int day = 0, month = 0, year = 0;
  if (n.size() == 2) {
    // Without a year: day and month in the format's order, the current year.
    std::size_t k = 0;
    // Y is skipped, so the two numbers fill day and month in their relative order: with "YMD",
    // "3/14" is month 3, day 14.
    for (char c : order) {
      if (c == 'D') day = n[k++];
      else if (c == 'M') month = n[k++];
    }
    year = CurrentYear();
  } else {
    for (std::size_t k = 0; k < 3; ++k) {
      if (order[k] == 'D') day = n[k];
      else if (order[k] == 'M') month = n[k];
      else year = n[k];
    }
    // e.g. 24 read in a year of 2031 becomes 2024; "0024" reads as 24 too, since only digits are
    // counted.
    if (year < 100) year += CurrentYear() / 100 * 100;
  }
  // Day and month ranges, 29 February included, are checked by TryEncodeDate.
  return TryEncodeDate(year, month, day, value);
}

bool TryStrToTime(const std::string& text, TDateTime& value) {
  std::string t = text;
  int offset = -1;  // -1: 24-hour clock
  // Trailing blanks are skipped before matching; a marker found at the end is cut off with the
  // blanks after it and sets the hour offset, 0 for a and 12 for p.
  for (auto [marker, add] : {std::pair<const char*, int>{"am", 0}, {"pm", 12}, {"a", 0}, {"p", 12}}) {
    std::size_t end = t.size();
    while (end > 0 && t[end - 1] == ' ') --end;
    const std::size_t len = std::char_traits<char>::length(marker);
    if (end >= len && StartsWithNoCase(t, end - len, marker)) {
      t.erase(end - len);
      offset = add;
      break;
    }
  }
  // Milliseconds after a decimal separator of the seconds.
  int msec = 0;
  const std::size_t dot = t.find_first_of(".,");
  // When the time separator is itself '.', a dot cannot mark milliseconds, so this step is skipped
  // and a ',' then fails in ReadNumbers.
  if (dot != std::string::npos && FormatSettings.TimeSeparator != '.') {
    std::string frac = t.substr(dot + 1);
    while (!frac.empty() && frac.back() == ' ') frac.pop_back();
    if (frac.empty() || frac.size() > 3) return false;
    for (char c : frac) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
      msec = msec * 10 + (c - '0');
    }
    // Scales by the digits given: ".5" gives 500 and ".05" gives 50.
    for (std::size_t k = frac.size(); k < 3; ++k) msec *= 10;
    t.erase(dot);
  }
  std::vector<int> n;
  if (!ReadNumbers(t, FormatSettings.TimeSeparator, n, 3) || n.empty()) return false;
  int hour = n[0], minute = n.size() > 1 ? n[1] : 0, second = n.size() > 2 ? n[2] : 0;
  if (offset >= 0) {
    if (hour < 1 || hour > 12) return false;
    // 12 am becomes hour 0 and 12 pm hour 12 (12 % 12 + 12); 1 pm gives 13.
    hour = hour % 12 + offset;
  }
  return TryEncodeTime(hour, minute, second, msec, value);
}

bool TryStrToDateTime(const std::string& text, TDateTime& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  // Only the first blank after the leading blanks splits date from time; a text without one is
  // tried as a date, then as a time.
  const std::size_t blank = text.find(' ', i);
  if (blank == std::string::npos) {
    if (TryStrToDate(text, value)) return true;
    return TryStrToTime(text, value);
  }
  TDateTime date, time;
  if (!TryStrToDate(text.substr(i, blank - i), date)) return false;
  std::string rest = text.substr(blank + 1);
  bool onlyBlanks = rest.find_first_not_of(' ') == std::string::npos;
  if (onlyBlanks) {
    value = date;
    return true;
  }
  if (!TryStrToTime(rest, time)) return false;
  // Same combination as EncodeDateTime: for negative dates the time counts away from zero.
  value = date >= 0 ? date + time : date - time;
  return true;
}

TDateTime StrToDate(const std::string& text) {
  TDateTime v;
  // Each Str function throws EConvertError, with the text quoted in the message, when its Try
  // function fails.
  if (!TryStrToDate(text, v)) throw EConvertError("'" + text + "' ist kein g\xFCltiges Datum");
  return v;
}

TDateTime StrToTime(const std::string& text) {
  TDateTime v;
  if (!TryStrToTime(text, v)) throw EConvertError("'" + text + "' ist keine g\xFCltige Zeit");
  return v;
}

TDateTime StrToDateTime(const std::string& text) {
  TDateTime v;
  if (!TryStrToDateTime(text, v)) throw EConvertError("'" + text + "' ist kein g\xFCltiges Datum und Uhrzeit");
  return v;
}
