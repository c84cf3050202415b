// Integer, float and date-time values of a settings file, read under the regional setting (the
// first byte picks the program's own or one with other separators, a month-first date and a
// 12-hour clock). A value that reads, written back the way the file stores it, reads as the same
// (a date-time to the second).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/dateformat.h"
#include "platform/formatsettings.h"
#include "platform/numberformat.h"

namespace {

void UseSetting(std::uint8_t pick) {
  ResetFormatSettings();
  if ((pick & 1) == 0) return;
  FormatSettings.DecimalSeparator = '.';
  FormatSettings.ThousandSeparator = ',';
  FormatSettings.DateSeparator = '/';
  FormatSettings.ShortDateFormat = (pick & 2) ? "m/d/yyyy" : "yyyy/mm/dd";
  FormatSettings.LongTimeFormat = (pick & 4) ? "h:nn:ss ampm" : "hh:nn:ss";
  FormatSettings.TimeAMString = "AM";
  FormatSettings.TimePMString = "PM";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 256) return 0;
  UseSetting(data[0]);
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  int number = 0;
  const bool isInt = TryStrToInt(text, number);
  if (StrToIntDef(text, 7) != (isInt ? number : 7)) std::abort();
  if (isInt) {
    int again = 0;
    if (!TryStrToInt(IntToStr(number), again) || again != number) std::abort();
  }

  double real = 0;
  if (TryStrToFloat(text, real, true) && std::isfinite(real)) {
    const std::string shown = FloatToStr(real);
    double again = 0;
    if (!TryStrToFloat(shown, again) || FloatToStr(again) != shown) std::abort();
  }

  TDateTime when = 0;
  if (TryStrToDateTime(text, when)) {
    const std::string shown = DateTimeToStr(when);
    TDateTime again = 0;
    // The text keeps whole seconds: what a fraction of a second read from the file adds is lost.
    if (!TryStrToDateTime(shown, again) || std::fabs(again - when) > 1.0 / 86400) std::abort();
  }
  return 0;
}
