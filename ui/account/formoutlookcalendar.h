#pragma once
// The appointments a calendar import found (left) and those to become reminders (right).
// "Übernehmen" appends each right row to the reminder list unless a reminder with the same
// time, description and lead time is there already, and saves the list once.
//
// A row: caption the date (short date); sub-items 0 the time, 1 the description, 2 the lead
// time as the reminder module writes it ("90 Minuten").
#include <string>

#include "platform/datetime.h"
#include "ui/account/formtakeover.h"

class TFormOutlookCalendar : public TFormTakeOver {
  Q_OBJECT
public:
  explicit TFormOutlookCalendar(QWidget* owner = nullptr);

  TSortedListView* const LVRemindList;
  TSortedListView* const LVRemindListCopy;
  QLabel* const LRemindListEntries;
  QLabel* const LRemindListCopyEntries;

  // A found appointment at the end of the left list; lead in days.
  void AddAppointment(TDateTime start, const std::string& subject, double lead);
  void BtnAddClick() override;
};
