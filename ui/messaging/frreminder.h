#pragma once
// The reminder page: the customer's events (date, time, text, how long before to remind) with
// the choice of SMS and e-mail reminders, and the birthdays of the address book with the same
// choice. The list lives in the reminder table and reaches the service only through "Events
// speichern"; "Events laden" takes the service's list back.
#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QMenu;
class QAction;
class QTreeWidget;
class TClickLabel;
class TGlimButton2;
class TResellerCI;
class TShape;
class TSortedListView;

class TFrameReminder : public QWidget {
  Q_OBJECT
public:
  explicit TFrameReminder(QWidget* parent = nullptr);

  // ---- Controls ----
  QCheckBox* CBEventSMS;
  QCheckBox* CBEventEMail;
  QCheckBox* CBBirthdaySMS;
  QCheckBox* CBBirthdayEMail;
  TSortedListView* LVRemindList;  // "Datum", "Zeit", "Beschreibung", "Wann erinnern", "ID"
  QTreeWidget* LVBirthDay;        // the hidden key, "Datum", "Geburtstagskind"
  QMenu* PMReminder;
  QAction* MIEditEvent;
  QAction* MIDeleteEvent;
  TGlimButton2* BtnNewEvent;
  TGlimButton2* BtnChangeEvent;
  TGlimButton2* BtnDeleteEvent;
  TGlimButton2* BtnSaveReminderList;
  TGlimButton2* BtnLoadEvents;
  TGlimButton2* BtnReadOutlookCalendar;
  TClickLabel* LWhy;
  TClickLabel* LNewBirthday;
  std::array<QLabel*, 3> Notes{};  // the SMS price, "Events speichern" first, the birthdays' lead
  // The two left boxes with their captions, the back layers (two small ones behind the lists,
  // a large one behind the left column) and the button panel.
  std::array<TShape*, 2> LeftBoxes{};
  std::array<QLabel*, 2> LeftLabels{};
  std::array<TShape*, 3> BackLayers{};
  QWidget* PButtons;

  // ---- Operations ----
  void RefreshAll();
  // The four boxes from the customer record (nothing written), the SMS boxes off and disabled
  // without a mobile number.
  void RefreshSmsOptions();
  void FillBirthdays();
  void RefreshEventList();
  void ApplyColorScheme(const TResellerCI& ci);
  // The calendar import (calendar flag; true when rows were taken over). The button is offered
  // once one is set.
  void SetOutlookImport(std::function<bool(bool calendar)> import);
  // The offer of a newer version after a server action (mode 1); the program's dialog unless a
  // test sets its own.
  std::function<void(int mode)> ShowNewVersionDialog;

  // ---- Handlers ----
  void BtnNewEventClick();
  void BtnChangeEventClick();
  void BtnDeleteEventClick();
  void BtnSaveReminderListClick();
  void BtnLoadEventsClick();
  void BtnReadOutlookCalendarClick();
  void CBEventClick();
  void CBBirthdayClick();
  void SaveReminderList();
  void FrameResize();

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void WriteOptions();
  // The e-mail boxes on, the SMS boxes off, written into the customer record.
  void FallBackToEMail();

  std::function<bool(bool calendar)> outlookImport_;
};

extern TFrameReminder* FrameReminder;
