/*
 * Implements the contact dialog, its checks and the new-contact entry point. The constructor
 * builds the edits with fixed maximum lengths and a day.month.year row with a year-unknown box. It
 * routes OK through BtnOKClick, which closes with mrOk only after every check passes.
 * CheckBirthday leaves the accepted date in Birthday for the caller. In edit mode, an event filter
 * on the name edit restores OldName when Escape is pressed. EditNewContact fills the edits from a
 * TNewContact, runs the dialog and, on mrOk, copies the edits and Birthday back.
 */
#include "ui/account/formcontactproperties.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/datamoduleaddresses.h"
#include "foundation/msgbox.h"
#include "foundation/phonenumber.h"
#include "platform/fieldvalue.h"
#include "platform/label.h"
#include "platform/messageboxbackend.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "ui/account/accountformutil.h"
#include "transactions/smssender.h"

namespace {

constexpr int MsgNoName = 11103;
constexpr int MsgSemicolonInName = 11507;
constexpr int MsgBadMonth = 11402;
constexpr int MsgBadDay = 11403;
constexpr int MsgBirthdayInFuture = 11404;
constexpr int MsgBadBirthday = 10610;
constexpr int MsgNameExists = 20805;
constexpr int MsgCellPhoneNotRecognised = 20802;

// Qt cuts text longer than maxLength, including text put in with setText, so a longer contact
// field comes back shortened.
QLineEdit* Edit(QWidget* parent, int maxLength) {
  auto* edit = new QLineEdit(parent);
  edit->setMaxLength(maxLength);
  return edit;
}

std::string Text(const QLineEdit* edit) { return FromQString(edit->text()); }

// A number of one to four decimal digits; -1 for anything else.
int DigitsValue(const std::string& text) {
  if (text.empty() || text.size() > 4) return -1;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    // For "0912" the value runs 0, 9, 91, 912. A leading zero is accepted, so "09" in the month
    // edit gives 9.
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string TwoDigits(int value) {
  char text[8];
  // %02d pads one digit with a zero, so 7 becomes "07"; day and month values fit the buffer.
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

}  // namespace

TFormContactProperties::TFormContactProperties(QWidget* owner) : TForm("TFormContactProperties", owner) {
  setWindowTitle(ToQString("Kontakt bearbeiten"));
  CentredOnScreen = true;
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  EName = Edit(this, 100);
  EHomePhone = Edit(this, 20);
  EOfficePhone = Edit(this, 20);
  ECellPhone = Edit(this, 20);
  EEMail = Edit(this, 100);
  form->addRow(ToQString("Name:"), EName);
  form->addRow(ToQString("Tel. privat:"), EHomePhone);
  form->addRow(ToQString("Tel. B\xFCro:"), EOfficePhone);
  form->addRow(ToQString("Handy:"), ECellPhone);
  form->addRow(ToQString("E-Mail:"), EEMail);
  auto* date = new QHBoxLayout;
  EDay = Edit(this, 2);
  EMonth = Edit(this, 2);
  EYear = Edit(this, 4);
  CBYearUnknown = new QCheckBox(ToQString("Jahr unbekannt"), this);
  date->addWidget(EDay);
  date->addWidget(new TLabel(QStringLiteral("."), this));
  date->addWidget(EMonth);
  date->addWidget(new TLabel(QStringLiteral("."), this));
  date->addWidget(EYear);
  date->addWidget(CBYearUnknown);
  form->addRow(ToQString("Geburtsdatum:"), date);
  layout->addLayout(form);
  BtnOK = NewButton(this, "OK");
  BtnCancel = NewButton(this, "Abbrechen");
  AddButtonRow(layout, {BtnOK, BtnCancel});

  OnSignal(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  OnSignal(BtnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
  OnSignal(CBYearUnknown, &QCheckBox::clicked, this, [this] { CBYearUnknownClick(); });
  // The filter lets eventFilter see Escape in the name edit before the edit handles it.
  EName->installEventFilter(this);
  // Called once so the year edit starts enabled with the normal background, matching the unchecked
  // box.
  CBYearUnknownClick();
}

void TFormContactProperties::SetBirthday(TDateTime date) {
  // A date of 0 means no birthday: all three edits are emptied, which CheckBirthday turns back
  // into 0.
  if (date == 0) {
    EDay->clear();
    EMonth->clear();
    EYear->clear();
    CBYearUnknown->setChecked(false);
  } else {
    const TBirthday b = DecodeBirthday(date);
    EDay->setText(ToQString(TwoDigits(b.Day)));
    EMonth->setText(ToQString(TwoDigits(b.Month)));
    // When the year is unknown, the year edit stays empty and the box is checked; the call below
    // then disables the edit.
    EYear->setText(b.YearKnown() ? ToQString(std::to_string(b.Year)) : QString());
    CBYearUnknown->setChecked(!b.YearKnown());
  }
  CBYearUnknownClick();
}

void TFormContactProperties::CBYearUnknownClick() {
  const bool known = !CBYearUnknown->isChecked();
  EYear->setEnabled(known);
  // The Window role gives the disabled edit the dialog's background, so it looks inactive.
  EYear->setBackgroundRole(known ? QPalette::Base : QPalette::Window);
}

bool TFormContactProperties::CheckBirthday() {
  const std::string dayText = Text(EDay), monthText = Text(EMonth), yearText = Text(EYear);
  // Only when all three texts are empty is there no birthday. A year typed while the box is
  // checked still counts here.
  if (dayText.empty() && monthText.empty() && yearText.empty()) {
    Birthday = 0;
    return true;
  }
  // With the box checked, the typed year is ignored and UnknownBirthYear is used. The test year <
  // 1 below rejects a typed year of 0 as well as the -1 from DigitsValue.
  const int year = CBYearUnknown->isChecked() ? UnknownBirthYear : DigitsValue(yearText);
  const int month = DigitsValue(monthText);
  const int day = DigitsValue(dayText);
  // A part left empty or holding something other than digits: not a date at all.
  if (year < 1 || month < 0 || day < 0) {
    MsgBox->Error(MsgBadBirthday);
    return false;
  }
  // A month of "0" or "13" passes the digit check but is rejected here with its own message.
  if (month == 0 || month > 12) {
    MsgBox->Error(MsgBadMonth);
    return false;
  }
  // An unknown year has every day of a leap year, 29 February too.
  const int days = year == UnknownBirthYear && month == 2 ? 29 : DaysInMonth(year, month);
  // For a known year with month 2 that has 28 days, day 29 fails here. With the year unknown, day
  // 29 passes.
  if (day == 0 || day > days) {
    MsgBox->Error(MsgBadDay);
    return false;
  }
  // Birthday is written before the future test, so a date rejected there still leaves its value.
  // The caller reads Birthday only after mrOk.
  TryEncodeBirthday(TBirthday{day, month, year}, Birthday);
  // A date with an unknown year skips this test.
  if (year != UnknownBirthYear && Birthday > Now()) {
    MsgBox->Error(MsgBirthdayInFuture);
    return false;
  }
  return true;
}

void TFormContactProperties::BtnOKClick() {
  const std::string name = Text(EName);
  // The || stops at the first failing check, so the user sees at most one message.
  if (!CheckEntryName(name) || !CheckBirthday()) return;
  // Editing an entry and keeping its name in any letter case is not a duplicate: renaming "Anna"
  // to "ANNA" skips the lookup.
  const bool sameEntry = EditMode && LowerCase1252(name) == LowerCase1252(OldName);
  // Without a loaded address data module the duplicate test is skipped. An existing name only
  // raises a question, and Yes lets the entry through.
  if (!sameEntry && DataModuleAddresses && DataModuleAddresses->LocateByName(name) &&
      MsgBox->Question(MsgNameExists) != IDYES)
    return;
  std::string countryCode, subscriber;
  const std::string cell = Text(ECellPhone);
  // An empty mobile number is not checked. A number that SplitPhoneNumberDefault cannot split
  // raises a question; Yes keeps it as typed, and the split parts are discarded.
  if (!cell.empty() && !SplitPhoneNumberDefault(cell, countryCode, subscriber) &&
      MsgBox->Question(MsgCellPhoneNotRecognised) != IDYES)
    return;
  SetModalResult(mrOk);
}

bool TFormContactProperties::eventFilter(QObject* watched, QEvent* event) {
  // In edit mode, Escape in the name edit restores the old name. Returning true consumes the key,
  // so the edit itself never receives it.
  if (watched == EName && event->type() == QEvent::KeyPress && EditMode &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    EName->setText(ToQString(OldName));
    return true;
  }
  return TForm::eventFilter(watched, event);
}

bool CheckEntryName(const std::string& name) {
  if (name.empty()) {
    MsgBox->Error(MsgNoName);
    return false;
  }
  if (name.find(';') != std::string::npos) {
    MsgBox->Error(MsgSemicolonInName);
    return false;
  }
  return true;
}

int EditNewContact(TNewContact& contact) {
  TFormContactProperties dialog;
  dialog.EName->setText(ToQString(contact.Name));
  dialog.EHomePhone->setText(ToQString(contact.HomePhone));
  dialog.EOfficePhone->setText(ToQString(contact.OfficePhone));
  dialog.ECellPhone->setText(ToQString(contact.CellPhone));
  dialog.EEMail->setText(ToQString(contact.EMail));
  dialog.SetBirthday(contact.Birthday);
  // New-contact mode: Escape in the name edit is not handled specially, and every name is checked
  // for duplicates.
  dialog.EditMode = false;
  dialog.OldName.clear();
  const int result = dialog.ShowModal();
  // On cancel the contact keeps the values it was passed in with.
  if (result == mrOk) {
    contact.Name = Text(dialog.EName);
    contact.HomePhone = Text(dialog.EHomePhone);
    contact.OfficePhone = Text(dialog.EOfficePhone);
    contact.CellPhone = Text(dialog.ECellPhone);
    contact.EMail = Text(dialog.EEMail);
    contact.Birthday = dialog.Birthday;
  }
  return result;
}
