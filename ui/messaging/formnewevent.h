#pragma once
// "Neues Event anlegen": enters or changes one event of the reminder list: its date and time,
// what to be reminded of, and how long before. The caller sets EventDate and RemindWhen (or
// keeps the defaults: now, 15 minutes) and on OK reads them and What().
#include <string>

#include "platform/datetime.h"
#include "platform/form.h"

class QComboBox;
class QDateEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;

class TFormNewEvent : public TForm {
  Q_OBJECT
public:
  explicit TFormNewEvent(QWidget* owner = nullptr);

  TDateTime EventDate;             // date and time of the event
  double RemindWhen = 1.0 / 96.0;  // days before the event

  QDateEdit* DEventDate;
  QTimeEdit* TEventTime;
  QPlainTextEdit* MWhat;  // "Erinnern an:"
  QComboBox* CBRemindWhen;
  QPushButton* BtnOK;
  QPushButton* BtnCancel;

  // The memo's text as the reminder table stores it: one line, cp1252, at most 200 characters.
  std::string What() const;
  void SetWhat(const std::string& text);

  void FormShow();
  void BtnOKClick();

private:
  void MWhatChange();
};
