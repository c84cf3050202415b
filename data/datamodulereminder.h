#pragma once
// The reminder list of the logged-on user: events for which the service sends a reminder SMS or
// e-mail a chosen time before the event.
#include <string>

#include "platform/clientdataset.h"
#include "platform/datetime.h"

class TDataModuleCust;

class TDataModuleReminder {
public:
  // Path below DataCollection's data directory; callbacks registered with DataModuleCust.
  TDataModuleReminder();
  // The given directory and customer module (null: no callbacks).
  TDataModuleReminder(const std::string& dataDir, TDataModuleCust* customers);
  TDataModuleReminder(const TDataModuleReminder&) = delete;
  TDataModuleReminder& operator=(const TDataModuleReminder&) = delete;

  // Filtered "CUSTOMER_ID = %d"; REMIND_WHEN is days before REMIND_DATE (1 minute = 1/1440).
  TClientDataSet CDSReminder{"CDSReminder"};
  std::string FileName;
  int CurrentCustomerId = -1;

  // Loads the file, or takes the newest older one over and then saves.
  void LoadReminders();
  void SaveReminders();

  // "1 Woche", "2 Tage", "90 Minuten", "0 Minuten": the lead time rounded to the nearest minute in
  // the largest unit that divides it.
  static std::string FormatRemindWhen(double days);
  // Days of such a text (unit case ignored, singular or plural); -1.0 when it is no number, a
  // blank and a unit.
  static double ParseRemindWhen(const std::string& text);
  // The one rule of the dialog, the list and the imports: an event whose reminder (the event
  // minus the lead time) falls at now or earlier is due; it can no longer be entered and leaves
  // the list.
  static bool ReminderDue(TDateTime event, double lead, TDateTime now) { return event - lead <= now; }

private:
  void DefineTable();
  void CustomerSelected(int customerId);
  void CustomerRemoved(int customerId);
};

extern TDataModuleReminder* DataModuleReminder;
