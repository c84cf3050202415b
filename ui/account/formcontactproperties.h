#pragma once
// "Kontakt bearbeiten": one contact of the address book (name, three telephone numbers, e-mail
// address, birthday). The dialog checks the entry and writes nothing: on modal result 1 the
// caller writes the record from the edits and Birthday.
#include <string>

#include "data/birthday.h"
#include "platform/datetime.h"
#include "platform/form.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
struct TNewContact;

class TFormContactProperties : public TForm {
  Q_OBJECT
public:
  explicit TFormContactProperties(QWidget* owner = nullptr);

  QLineEdit* EName;
  QLineEdit* EHomePhone;
  QLineEdit* EOfficePhone;
  QLineEdit* ECellPhone;
  QLineEdit* EEMail;
  QLineEdit* EDay;
  QLineEdit* EMonth;
  QLineEdit* EYear;
  QCheckBox* CBYearUnknown;
  QPushButton* BtnOK;
  QPushButton* BtnCancel;

  TDateTime Birthday = 0;  // 0: none; else as data/birthday.h keeps it
  bool EditMode = false;   // false: a new contact
  std::string OldName;     // the name the entry had when the dialog was opened

  // Fills the three date edits and the unknown-year box from a date (0: none).
  void SetBirthday(TDateTime date);
  // The year edit is enabled exactly when the year is known.
  void CBYearUnknownClick();
  // Checks the entry in the order name, date, duplicate name, mobile number; the first failing
  // check shows its message and the dialog stays open.
  void BtnOKClick();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool CheckBirthday();
};

// A name the address book takes for an entry: not empty, and without ';', which separates the
// receivers of a message and the members of a list. Otherwise shows 11103 or 11507: false.
bool CheckEntryName(const std::string& name);

// The dialog in new-contact mode for a receiver typed as a number: the contact's fields go in and,
// on modal result 1, come back as the user left them.
int EditNewContact(TNewContact& contact);
