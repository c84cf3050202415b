/*
 * Keeps the current customer's reminder list in one client dataset and converts its lead time
 * between days and text such as "2 Tage". The customer module's callbacks filter the table to the
 * chosen customer and delete a removed customer's records. Loading and saving go through the
 * shared table-file helpers, which can take records over from an older file. FormatRemindWhen and
 * ParseRemindWhen convert both ways through the same four unit pairs, so a formatted text parses
 * back to the minute it was rounded to.
 */
#include "data/datamodulereminder.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "data/datamodulecust.h"
#include "data/datamoduleutil.h"
#include "foundation/datacollection.h"
#include "foundation/messagetable.h"
#include "platform/fieldvalue.h"

TDataModuleReminder* DataModuleReminder = nullptr;

namespace {

// Unit words of the lead time, singular and plural.
constexpr int MsgMinute = 51403, MsgMinutes = 51404;
constexpr int MsgHour = 51405, MsgHours = 51406;
constexpr int MsgDay = 51407, MsgDays = 51408;
constexpr int MsgWeek = 51409, MsgWeeks = 51410;

constexpr long long MinutesPerHour = 60;
constexpr long long MinutesPerDay = 1440;
constexpr long long MinutesPerWeek = 10080;

}  // namespace

TDataModuleReminder::TDataModuleReminder()
    : TDataModuleReminder(DataCollection ? DataCollection->DataDir : std::string(), DataModuleCust) {}

TDataModuleReminder::TDataModuleReminder(const std::string& dataDir, TDataModuleCust* customers)
    : FileName(dataDir + ReminderFileName) {
  DefineTable();
  if (customers) {
    // Copying is deleted, so the this captured by these callbacks stays the one object they reach.
    customers->AddCustomerSelectedListener([this](int id) { CustomerSelected(id); });
    customers->AddCustomerRemovedListener([this](int id) { CustomerRemoved(id); });
  }
}

void TDataModuleReminder::DefineTable() {
  TFieldDefs& d = CDSReminder.FieldDefs();
  d.Add("REMINDER_ID", ftInteger);
  d.Add("CUSTOMER_ID", ftInteger);
  d.Add("REMIND_DATE", ftDateTime);
  d.Add("DESCRIPTION", ftString, 200);
  d.Add("REMIND_WHEN", ftFloat);
  // Every new record gets the current customer's id, so it passes the filter that CustomerSelected
  // set.
  CDSReminder.AfterInsert = [this](TClientDataSet* table) {
    table->FieldByName("CUSTOMER_ID")->SetAsInteger(CurrentCustomerId);
  };
}

void TDataModuleReminder::CustomerSelected(int customerId) {
  CurrentCustomerId = customerId;
  FilterToCustomer(CDSReminder, customerId);
}

// Deletes through a temporary filter on that customer, which restores the previous filter
// afterwards; an inactive table is skipped. Nothing is saved here.
void TDataModuleReminder::CustomerRemoved(int customerId) { DeleteCustomerRecords(CDSReminder, customerId); }

void TDataModuleReminder::LoadReminders() {
  // LoadTableFile returns true only when the file was missing or empty and records were copied
  // from an older file; saving then writes them under the current name, so the next load reads
  // them directly.
  if (LoadTableFile(CDSReminder, FileName)) SaveReminders();
}

void TDataModuleReminder::SaveReminders() { SaveTableFile(CDSReminder, FileName); }

std::string TDataModuleReminder::FormatRemindWhen(double days) {
  // Rounded, not cut: 13 minutes are stored as a float a hair below 13/1440 days.
  const double rounded = std::round(days * MinutesPerDay);
  if (!std::isfinite(rounded) || rounded == 0.0) return "0 " + LoadStr(MsgMinutes);
  // Far beyond any lead time; kept in range so that the divisions below stay defined.
  const long long minutes = static_cast<long long>(std::clamp(rounded, -1e15, 1e15));
  long long n = minutes;
  int singular = MsgMinute, plural = MsgMinutes;
  // Weeks are tested first, because a week count is also a whole number of days and hours. For
  // example, 10080 minutes gives "1 Woche" and not "7 Tage", 2880 gives 2 days, and 90 stays in
  // minutes because 90 % 60 is 30.
  if (minutes % MinutesPerWeek == 0) {
    n = minutes / MinutesPerWeek;
    singular = MsgWeek;
    plural = MsgWeeks;
  } else if (minutes % MinutesPerDay == 0) {
    n = minutes / MinutesPerDay;
    singular = MsgDay;
    plural = MsgDays;
  } else if (minutes % MinutesPerHour == 0) {
    n = minutes / MinutesPerHour;
    singular = MsgHour;
    plural = MsgHours;
  }
  // Only exactly 1 takes the singular. Zero was handled above, and negative counts take the
  // plural.
  if (n == 1) return "1 " + LoadStr(singular);
  return std::to_string(n) + " " + LoadStr(plural);
}

double TDataModuleReminder::ParseRemindWhen(const std::string& text) {
  const std::size_t blank = text.find(' ');
  // The count is everything before the first blank and the unit is everything after it. A text
  // without a blank, or one that ends at the blank, is rejected.
  if (blank == std::string::npos || blank + 1 == text.size()) return -1.0;
  const std::string count = text.substr(0, blank);
  long long n = 0;
  const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), n);
  // from_chars must consume the whole count, so "12x" or an empty count gives -1.0; it also
  // rejects a leading '+'.
  if (count.empty() || error != std::errc() || end != count.data() + count.size()) return -1.0;

  // Both sides are lowercased, so "minuten" and "MINUTE" match the singular or plural message text
  // of their unit.
  const std::string unit = LowerCase1252(text.substr(blank + 1));
  const auto is = [&unit](int singular, int plural) {
    return unit == LowerCase1252(LoadStr(singular)) || unit == LowerCase1252(LoadStr(plural));
  };
  long long factor = 0;
  if (is(MsgWeek, MsgWeeks)) factor = MinutesPerWeek;
  else if (is(MsgDay, MsgDays)) factor = MinutesPerDay;
  else if (is(MsgHour, MsgHours)) factor = MinutesPerHour;
  else if (is(MsgMinute, MsgMinutes)) factor = 1;
  else return -1.0;
  // Converted back to days. For example, "90 Minuten" gives 90 × 1 / 1440 = 0.0625, and "1 Woche"
  // gives 10080 / 1440 = 7.
  return static_cast<double>(n) * static_cast<double>(factor) / MinutesPerDay;
}
