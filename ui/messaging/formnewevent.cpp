/*
 * Builds the event dialog from a date picker, a time picker, a memo for the reminder text and an
 * editable combo of lead times. FormShow fills the controls from EventDate and RemindWhen each
 * time the dialog opens. OK checks the input and writes both fields back only when every check
 * passes, so a cancel or a refused OK leaves them as they were. The memo is cut down while the
 * user types, so it never holds more than MaxEventDescription characters once converted.
 */
#include "ui/messaging/formnewevent.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "data/datamodulereminder.h"
#include "foundation/msgbox.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "ui/messaging/frsendpage.h"
#include "ui/messaging/reminderrules.h"

namespace {

constexpr int MsgRemindWhenUnreadable = 11216;
constexpr int MsgReminderInThePast = 11215;
constexpr int MsgNothingToRemindOf = 11217;

// The lead times offered, in minutes: 0 to 30 minutes, 1 to 12 hours, one and two days.
constexpr int kRemindChoices[] = {0, 5, 10, 15, 30, 60, 120, 180, 240, 300, 360, 720, 1440, 2880};

}  // namespace

// EventDate starts at Now(), so a caller that sets nothing gets the current moment in both
// pickers.
TFormNewEvent::TFormNewEvent(QWidget* owner) : TForm("TFormNewEvent", owner), EventDate(Now()) {
  setWindowTitle(ToQString("Neues Event anlegen"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->addWidget(new TLabel(ToQString("Wann:"), this), 0, 0);
  grid->addLayout(MakeDateTimePickers(this, DEventDate, TEventTime), 0, 1);
  MWhat = new QPlainTextEdit(this);
  MWhat->setTabChangesFocus(true);
  MWhat->setMinimumSize(320, 72);
  grid->addWidget(new TLabel(ToQString("Erinnern an:"), this), 1, 0, Qt::AlignTop);
  grid->addWidget(MWhat, 1, 1);
  CBRemindWhen = new QComboBox(this);
  // The combo is editable so that any lead time can be typed. NoInsert keeps typed values out of
  // the list, and BtnOKClick parses whatever text is showing.
  CBRemindWhen->setEditable(true);
  CBRemindWhen->setInsertPolicy(QComboBox::NoInsert);
  // The choices are in minutes but FormatRemindWhen takes days, hence the division by 1440: 30
  // becomes about 0.0208 days and 2880 becomes 2 days.
  for (int minutes : kRemindChoices)
    CBRemindWhen->addItem(ToQString(TDataModuleReminder::FormatRemindWhen(minutes / 1440.0)));
  auto* before = new QHBoxLayout;
  before->addWidget(CBRemindWhen);
  before->addWidget(new TLabel(ToQString("vorher"), this));
  before->addStretch();
  grid->addWidget(new TLabel(ToQString("Wann erinnern?"), this), 2, 0);
  grid->addLayout(before, 2, 1);
  layout->addLayout(grid);

  BtnOK = new QPushButton(ToQString("OK"), this);
  BtnCancel = new QPushButton(ToQString("Abbrechen"), this);
  BtnOK->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BtnOK);
  buttons->addWidget(BtnCancel);
  layout->addLayout(buttons);

  OnSignal(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  OnSignal(BtnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
  OnSignal(MWhat, &QPlainTextEdit::textChanged, this, [this] { MWhatChange(); });
  OnShow = [this] { FormShow(); };
}

void TFormNewEvent::FormShow() {
  TPickerField(DEventDate).SetDateTime(EventDate);
  TPickerField(TEventTime).SetDateTime(EventDate);
  // The current RemindWhen is shown as text even when it is none of the listed choices; the
  // default of 1/96 day is 15 minutes.
  CBRemindWhen->setCurrentText(ToQString(TDataModuleReminder::FormatRemindWhen(RemindWhen)));
  MWhat->setFocus();
}

std::string TFormNewEvent::What() const { return EventDescription(FromQString(MWhat->toPlainText())); }

void TFormNewEvent::SetWhat(const std::string& text) { MWhat->setPlainText(ToQString(text)); }

void TFormNewEvent::MWhatChange() {
  // What the table can hold, as it is typed: 1252 characters only (others show as "?"), and no
  // more than fit once each line break has become a blank.
  const QString typed = MWhat->toPlainText();
  // The typed text is converted, cut to MaxEventDescription and converted back; only when this
  // round trip changes the text is the memo rewritten.
  std::string text = FromQString(typed);
  if (text.size() > MaxEventDescription) text.resize(MaxEventDescription);
  const QString kept = ToQString(text);
  if (kept == typed) return;
  // The caret is counted in converted characters before it. With a limit of 200 and the caret at
  // the end of 205 typed characters, the clamp below puts it at 200.
  const int caret = static_cast<int>(FromQString(typed.left(MWhat->textCursor().position())).size());
  // Without the blocker, setPlainText would raise textChanged again and re-enter this method.
  const QSignalBlocker block(MWhat);
  MWhat->setPlainText(kept);
  QTextCursor cursor = MWhat->textCursor();
  cursor.setPosition(std::min(caret, static_cast<int>(kept.size())));
  MWhat->setTextCursor(cursor);
}

void TFormNewEvent::BtnOKClick() {
  // Only the date part of the date picker and the time-of-day part of the time picker are used.
  const TDateTime event = DateOf(TPickerField(DEventDate).DateTime()) + TimeOf(TPickerField(TEventTime).DateTime());
  const double remind = TDataModuleReminder::ParseRemindWhen(FromQString(CBRemindWhen->currentText()));
  // A negative result means the text could not be parsed. The message is shown and the dialog
  // stays open.
  if (remind < 0) {
    MsgBox->Error(MsgRemindWhenUnreadable);
    return;
  }
  // The checks run in a fixed order: unreadable lead time, then a reminder that is already due at
  // Now(), then an empty description. Only the first failure is reported.
  if (TDataModuleReminder::ReminderDue(event, remind, Now())) {
    MsgBox->Error(MsgReminderInThePast);
    return;
  }
  if (What().empty()) {
    MsgBox->Error(MsgNothingToRemindOf);
    return;
  }
  // The fields are written only after all three checks have passed.
  EventDate = event;
  RemindWhen = remind;
  SetModalResult(mrOk);
}
