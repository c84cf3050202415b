/*
 * Takes appointments found by a calendar import over into the reminder table. The constructor
 * builds a take-over dialog with four columns (date, time, description, lead time) and aliases its
 * left and right lists and counters. AddAppointment fills the left list. BtnAddClick walks the
 * right list, parses each row, skips rows that fail to parse or that duplicate an existing
 * reminder, appends the rest with fresh IDs, and saves the reminders once.
 */
#include "ui/account/formoutlookcalendar.h"

#include <QVBoxLayout>
#include <cmath>
#include <memory>

#include "data/datamodulereminder.h"
#include "foundation/messagetable.h"
#include "foundation/progresswindow.h"
#include "foundation/stringutil.h"
#include "platform/dateformat.h"
#include "ui/main/sortedlistview.h"

namespace {

constexpr int MsgSelectEvent = 11211;
constexpr int MsgTakingOverAppointments = 51554;
constexpr int MsgEntriesCount = 52114;

// DESCRIPTION of the reminder table.
constexpr std::size_t MaxDescription = 200;
// Example: 1e-7 days × 86400 s is about 8.6 ms, well below the one-second steps of a displayed
// time.
constexpr double SameTime = 1e-7;  // days

}  // namespace

TFormOutlookCalendar::TFormOutlookCalendar(QWidget* owner)
    : TFormTakeOver("TFormOutlookCalendar", "Kalenderdateien \xFC" "bernehmen", "In den Kalenderdateien gefunden:",
                    "\xDC" "bernehmen in den Reminder:",
                    {{"Datum", 84}, {"Uhrzeit", 65}, {"Beschreibung", 100}, {"Wann erinnern", 100}}, MsgEntriesCount,
                    MsgSelectEvent, owner),
      LVRemindList(LeftList),
      LVRemindListCopy(RightList),
      LRemindListEntries(LeftCount),
      LRemindListCopyEntries(RightCount) {
  // The list's own date column is the date caption.
  LVRemindList->SetDateColumn(0);
  LVRemindList->SetDateColumnType(dctDate);
  LVRemindListCopy->SetDateColumn(0);
  LVRemindListCopy->SetDateColumnType(dctDate);
  SideButtons->addStretch();
  resize(820, 440);
}

void TFormOutlookCalendar::AddAppointment(TDateTime start, const std::string& subject, double lead) {
  LVRemindList->AddItem({DateToStr(start), TimeToStr(start), subject, TDataModuleReminder::FormatRemindWhen(lead)});
}

void TFormOutlookCalendar::BtnAddClick() {
  const int rows = LVRemindListCopy->topLevelItemCount();
  TClientDataSet& reminders = DataModuleReminder->CDSReminder;
  std::unique_ptr<TProgressWindow> progress = CreateProgressWindow();
  progress->Start(LoadStr(MsgTakingOverAppointments), rows);
  for (int i = 0; i < rows; ++i) {
    // The progress bar is updated on every second row only; the final position is set after the
    // loop.
    if (i % 2 == 0) progress->SetPosition(i);
    const QTreeWidgetItem* row = LVRemindListCopy->topLevelItem(i);
    TDateTime day, time;
    const double lead = TDataModuleReminder::ParseRemindWhen(TSortedListView::Text(row, 3));
    // Rows whose date or time text does not parse, or whose lead parses to a negative value, are
    // skipped silently.
    if (!TryStrToDate(TSortedListView::Text(row, 0), day) || !TryStrToTime(TSortedListView::Text(row, 1), time) ||
        lead < 0)
      continue;
    const TDateTime when = DateOf(day) + TimeOf(time);
    // Compared as the table will hold it, so that taking the same appointment over again finds it.
    std::string text = ReplaceAll(TSortedListView::Text(row, 2), "\r\n", " ");
    // The description is truncated to 200 bytes so that it matches what the table stores.
    if (text.size() > MaxDescription) text.resize(MaxDescription);

    int maxId = 0;
    bool present = false;
    TField* id = reminders.FieldByName("REMINDER_ID");
    TField* date = reminders.FieldByName("REMIND_DATE");
    TField* description = reminders.FieldByName("DESCRIPTION");
    TField* remindWhen = reminders.FieldByName("REMIND_WHEN");
    // The whole table is rescanned for each row, so rows appended earlier in this loop also count,
    // both as duplicates and for maxId. An empty table gives ID 1.
    for (reminders.First(); !reminders.Eof(); reminders.Next()) {
      maxId = std::max(maxId, id->AsInteger());
      present = present || (std::fabs(date->AsDateTime() - when) < SameTime && description->AsString() == text &&
                            std::fabs(remindWhen->AsFloat() - lead) < SameTime);
    }
    if (present) continue;
    reminders.Append();
    date->SetAsDateTime(when);
    description->SetAsString(text);
    remindWhen->SetAsFloat(lead);
    id->SetAsInteger(maxId + 1);
    reminders.Post();
  }
  progress->SetPosition(rows);
  DataModuleReminder->SaveReminders();
  progress->Finish();
  SetModalResult(mrOk);
}
