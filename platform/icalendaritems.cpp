#include "platform/icalendaritems.h"

#include <libical/ical.h>

#include <cmath>
#include <ctime>
#include <optional>
#include <set>
#include <memory>
#include <string>

#include "platform/cp1252.h"

namespace {

struct TComponentFree {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using TComponentPtr = std::unique_ptr<icalcomponent, TComponentFree>;

// libical keeps its text in UTF-8 with bare line feeds.
std::string CoreText(const char* utf8) {
  if (!utf8) return {};
  std::string text = Utf8ToCp1252(utf8);
  std::string out;
  for (char c : text) {
    if (c == '\n' && (out.empty() || out.back() != '\r')) out += '\r';
    out += c;
  }
  return out;
}

// The zone a DATE-TIME property names: UTC, the file's own VTIMEZONE, the system's zone of that
// name; nullptr for floating time.
const icaltimezone* ZoneOf(icalcomponent* root, icalproperty* property, const icaltimetype& time) {
  if (icaltime_is_utc(time)) return icaltimezone_get_utc_timezone();
  icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
  const char* name = tzid ? icalparameter_get_tzid(tzid) : nullptr;
  if (!name || !*name) return nullptr;
  if (icaltimezone* own = icalcomponent_get_timezone(root, name)) return own;
  if (icaltimezone* system = icaltimezone_get_builtin_timezone(name)) return system;
  return icaltimezone_get_builtin_timezone_from_tzid(name);
}

// Local time of a date or date-time; false when it names no day the program can hold.
bool LocalTime(const icaltimetype& time, const icaltimezone* zone, TDateTime& result) {
  if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time)) return false;
  if (time.is_date) return TryEncodeDate(time.year, time.month, time.day, result);
  int year = time.year, month = time.month, day = time.day, hour = time.hour, minute = time.minute,
      second = time.second;
  if (zone) {
    const std::time_t utc = icaltime_as_timet_with_zone(time, zone);
    std::tm local{};
    if (!localtime_r(&utc, &local)) return false;
    year = local.tm_year + 1900, month = local.tm_mon + 1, day = local.tm_mday;
    hour = local.tm_hour, minute = local.tm_min, second = local.tm_sec;
  }
  // Years the program cannot hold (a zone may also push 31.12.9999 over the edge) are no time.
  TDateTime date, clock;
  if (!TryEncodeDate(year, month, day, date) || !TryEncodeTime(hour, minute, second, 0, clock)) return false;
  result = EncodeDateTime(year, month, day, hour, minute, second, 0);
  return true;
}

bool PropertyTime(icalcomponent* root, icalcomponent* event, icalproperty_kind kind, TDateTime& result) {
  icalproperty* p = icalcomponent_get_first_property(event, kind);
  if (!p) return false;
  const icaltimetype time = kind == ICAL_DTSTART_PROPERTY ? icalproperty_get_dtstart(p) : icalproperty_get_dtend(p);
  return LocalTime(time, ZoneOf(root, p, time), result);
}

// Minutes from the event's start back to the alarm; empty when the alarm is not before it.
std::optional<int> MinutesBefore(icalcomponent* root, icalcomponent* event, icalproperty* trigger, TDateTime start) {
  const icaltriggertype t = icalproperty_get_trigger(trigger);
  double before = 0;  // minutes
  if (!icaltime_is_null_time(t.time)) {
    TDateTime at;
    if (!LocalTime(t.time, ZoneOf(root, trigger, t.time), at)) return std::nullopt;
    before = (start - at) * 1440.0;
  } else {
    double fromStart = icaldurationtype_as_int(t.duration) / 60.0;
    icalparameter* related = icalproperty_get_first_parameter(trigger, ICAL_RELATED_PARAMETER);
    if (related && icalparameter_get_related(related) == ICAL_RELATED_END) {
      TDateTime end = start;
      if (!PropertyTime(root, event, ICAL_DTEND_PROPERTY, end)) {
        if (icalproperty* d = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY))
          end = start + icaldurationtype_as_int(icalproperty_get_duration(d)) / 86400.0;
      }
      fromStart += (end - start) * 1440.0;
    }
    before = -fromStart;
  }
  if (!std::isfinite(before) || before < 0 || before > 1e9) return std::nullopt;
  return static_cast<int>(std::lround(before));
}

TOutlookItem EventItem(icalcomponent* root, icalcomponent* event) {
  TOutlookItem item{"IPM.Appointment", std::nullopt, std::nullopt};
  TOutlookAppointmentItem a;
  if (!PropertyTime(root, event, ICAL_DTSTART_PROPERTY, a.Start)) {
    item.Unreadable = true;  // an event without a start the program can hold
    return item;
  }
  if (icalproperty* summary = icalcomponent_get_first_property(event, ICAL_SUMMARY_PROPERTY))
    a.Subject = CoreText(icalproperty_get_summary(summary));
  for (icalcomponent* alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT); alarm;
       alarm = icalcomponent_get_next_component(event, ICAL_VALARM_COMPONENT)) {
    icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
    if (!trigger) continue;
    a.ReminderMinutesBeforeStart = MinutesBefore(root, event, trigger, a.Start);
    if (a.ReminderMinutesBeforeStart) break;
  }
  item.Appointment = a;
  return item;
}

std::string Uid(icalcomponent* event) {
  const char* uid = icalcomponent_get_uid(event);
  return uid ? uid : "";
}

void AddItems(icalcomponent* root, icalcomponent* calendar, std::vector<TOutlookItem>& items) {
  // A changed occurrence stands for itself only when its event is not in the calendar (an
  // export of one changed meeting).
  std::set<std::string> events;
  for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); c;
       c = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT))
    if (!icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY)) events.insert(Uid(c));
  for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT); c;
       c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT)) {
    switch (icalcomponent_isa(c)) {
      case ICAL_VEVENT_COMPONENT:
        if (!icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY) || !events.count(Uid(c)))
          items.push_back(EventItem(root, c));
        break;
      case ICAL_VTODO_COMPONENT: items.push_back({"IPM.Task", std::nullopt, std::nullopt}); break;
      case ICAL_VJOURNAL_COMPONENT: items.push_back({"IPM.Activity", std::nullopt, std::nullopt}); break;
      default: break;
    }
  }
}

}  // namespace

std::vector<TOutlookItem> AppointmentItemsFromICalendar(std::string_view bytes) {
  // libical ends the program on some errors unless told not to.
  icalerror_set_errors_are_fatal(0);
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  std::string text(bytes);
  if (text.find('\0') != std::string::npos) throw EICalendarError("Der Kalender enth\xE4lt Nullzeichen");
  // Text that is no UTF-8 is taken as 1252, as older programs wrote it.
  if (!IsValidUtf8(text)) text = Cp1252ToUtf8(text);
  TComponentPtr root(icalparser_parse_string(text.c_str()));
  if (!root) throw EICalendarError("Kein Kalender");
  std::vector<TOutlookItem> items;
  const icalcomponent_kind kind = icalcomponent_isa(root.get());
  if (kind == ICAL_VCALENDAR_COMPONENT) {
    AddItems(root.get(), root.get(), items);
  } else if (kind == ICAL_XROOT_COMPONENT) {
    for (icalcomponent* c = icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT); c;
         c = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT))
      AddItems(c, c, items);
  } else {
    throw EICalendarError("Kein Kalender");
  }
  return items;
}
