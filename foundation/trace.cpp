/*
 * Stamps each line with the current time, day first, and sends it to the debugger output.
 */
#include "foundation/trace.h"

#include <cstdio>

#include "platform/datetime.h"
#include "platform/debugoutput.h"

void Trace(const std::string& text) {
  const TDateTime now = Now();
  int year, month, day, hour, minute, second, msec;
  DecodeDate(now, year, month, day);
  DecodeTime(now, hour, minute, second, msec);
  char stamp[64];
  // The milliseconds are padded to four digits, so 7 ms shows as "0007".
  std::snprintf(stamp, sizeof stamp, "[%02d.%02d.%04d - %02d:%02d:%02d.%04d] ", day, month, year, hour, minute,
                second, msec);
  OutputDebugString(stamp + text);
}
