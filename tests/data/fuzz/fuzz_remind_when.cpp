// Lead-time texts as the user types them: any text reads as -1.0 or as a whole number of minutes
// in days, and what is written back reads as the same value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/datamodulereminder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const double days = TDataModuleReminder::ParseRemindWhen(text);
  if (days == -1.0) return 0;
  const double minutes = days * 1440;
  if (std::fabs(minutes - std::round(minutes)) > 1e-6 * std::fmax(1.0, std::fabs(minutes))) std::abort();
  if (std::fabs(minutes) < 1e12 && TDataModuleReminder::ParseRemindWhen(TDataModuleReminder::FormatRemindWhen(days)) != days)
    std::abort();
  return 0;
}
