// Calendar files as anything may have written them: any bytes give items or the mapping's error;
// a reminder, when there is one, never lies after the start.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/icalendaritems.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    for (const TOutlookItem& item : AppointmentItemsFromICalendar(bytes)) {
      if (item.Appointment && item.Appointment->ReminderMinutesBeforeStart &&
          *item.Appointment->ReminderMinutesBeforeStart < 0)
        std::abort();
    }
  } catch (const EICalendarError&) {
  }
  return 0;
}
