/*
 * Tests the contact properties dialog. OK checks the name first, then the birthday, then asks
 * about a duplicate name or an unrecognised cell number; a refusal shows a message from the
 * message table and leaves ModalResult at mrNone. SetBirthday fills the day, month and year edits,
 * and an unknown year shows as an empty, disabled year edit with its checkbox ticked.
 * EditNewContact runs the dialog for a typed number and copies the input back only on OK. Now is
 * fixed at 10 May 2024 noon, so the birthday checks against today give the same result on every
 * run.
 */
#include "ui/account/formcontactproperties.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "foundation/messagetable.h"
#include "foundation/msgbox.h"
#include "platform/qtext.h"
#include "tests/data/addressbooktestsupport.h"
#include "tests/support/testdialogs.h"
#include "transactions/smssender.h"

namespace {

// 2024-05-10 12:00.
constexpr TDateTime Noon = 45422.5;

// The value is encoded the way the dialog stores it; a failed encoding is reported and leaves 0.
TDateTime BirthdayValue(int day, int month, int year) {
  TDateTime value = 0;
  EXPECT_TRUE(TryEncodeBirthday(TBirthday{day, month, year}, value));
  return value;
}

class FormContactPropertiesTest : public ::testing::Test, public TAddressBookFixture {
protected:
  void SetUp() override {
    // Today is fixed, so 10.05.2024 is accepted and 11.05.2024 refused; TearDown restores the real
    // clock and the message box.
    SetNowFunction([] { return Noon; });
    MsgBox = &box_;
    // The address book holds Anna with a number and Team, whose name the duplicate check also
    // counts.
    Add(1, "C", "Anna", "+49 171 1111111");
    Add(2, "L", "Team", "", "1;");
  }
  void TearDown() override {
    MsgBox = nullptr;
    SetNowFunction(nullptr);
  }
  // Fills the dialog and presses OK; the modal result (0 while the dialog stays open).
  static int Ok(TFormContactProperties& d, const std::string& name, const std::string& day,
                const std::string& month, const std::string& year, bool unknownYear = false,
                const std::string& cell = {}) {
    d.EName->setText(ToQString(name));
    d.EDay->setText(ToQString(day));
    d.EMonth->setText(ToQString(month));
    d.EYear->setText(ToQString(year));
    d.CBYearUnknown->setChecked(unknownYear);
    d.ECellPhone->setText(ToQString(cell));
    d.BtnOK->click();
    return d.ModalResult();
  }

private:
  // MsgBox points at this member only between SetUp and TearDown.
  TMsgBox box_{1, 3, 2, 4};
};

TEST_F(FormContactPropertiesTest, ChecksNameAndBirthdayInOrder) {
  struct Case {
    const char* name;
    const char* day;
    const char* month;
    const char* year;
    bool unknownYear;
    int message;  // 0: accepted
    TDateTime birthday;
  };
  // Examples: with no birthday, "Tom" is accepted with 0; 29.02 is refused in 2001 and 1900 and
  // accepted in 2000; with the year unknown, 29.02 passes and 30.02 does not; a day and month
  // without a year and an unticked box give 10610, as does the day "1x".
  const Case cases[] = {
      {"", "", "", "", false, 11103, 0},
      {"Tom;Tim", "", "", "", false, 11507, 0},
      {"Tom", "", "", "", false, 0, 0},
      {"Tom", "01", "13", "1990", false, 11402, 0},
      {"Tom", "01", "00", "1990", false, 11402, 0},
      {"Tom", "29", "02", "2001", false, 11403, 0},
      {"Tom", "29", "02", "1900", false, 11403, 0},
      {"Tom", "29", "02", "2000", false, 0, EncodeDate(2000, 2, 29)},
      {"Tom", "31", "04", "1990", false, 11403, 0},
      {"Tom", "10", "05", "2024", false, 0, EncodeDate(2024, 5, 10)},
      {"Tom", "11", "05", "2024", false, 11404, 0},
      {"Tom", "11", "05", "", true, 0, EncodeDate(UnknownBirthYear, 5, 11)},
      {"Tom", "29", "02", "", true, 0, BirthdayValue(29, 2, UnknownBirthYear)},
      {"Tom", "30", "02", "", true, 11403, 0},
      {"Tom", "11", "05", "", false, 10610, 0},
      {"Tom", "1x", "05", "1990", false, 10610, 0},
  };
  for (const Case& c : cases) {
    // A new dialog for each case, so no input carries over.
    TFormContactProperties d;
    // A message is expected only for a refused case.
    if (c.message) TestDialogs().Expect(IDOK, LoadStr(c.message));
    const int result = Ok(d, c.name, c.day, c.month, c.year, c.unknownYear);
    EXPECT_EQ(result, c.message ? mrNone : mrOk) << c.name << " " << c.day << "." << c.month << "." << c.year;
    if (!c.message) {
      EXPECT_EQ(d.Birthday, c.birthday) << c.day << "." << c.month << "." << c.year;
    }
  }
}

TEST_F(FormContactPropertiesTest, DuplicateNamesAndUnknownNumbersAreAskedFor) {
  TFormContactProperties d;
  // The duplicate check ignores case: "team" matches Team and "ANNA" matches Anna. No keeps the
  // dialog open and Yes accepts.
  TestDialogs().Expect(IDNO, LoadStr(20805));
  EXPECT_EQ(Ok(d, "team", "", "", ""), mrNone) << "a distribution list's name counts too";
  TestDialogs().Expect(IDYES, LoadStr(20805));
  EXPECT_EQ(Ok(d, "ANNA", "", "", ""), mrOk);

  TFormContactProperties edit;
  // In edit mode, changing only the case of OldName asks nothing.
  edit.EditMode = true;
  edit.OldName = "Anna";
  EXPECT_EQ(Ok(edit, "anna", "", "", ""), mrOk) << "only the case of its own name changed";

  TFormContactProperties number;
  // An unrecognised number is asked about, and No keeps the dialog open; a recognised number
  // passes without a question.
  TestDialogs().Expect(IDNO, "Handynummer konnte nicht erkannt");
  EXPECT_EQ(Ok(number, "Tom", "", "", "", false, "abc"), mrNone);
  EXPECT_EQ(Ok(number, "Tom", "", "", "", false, "+49 171 2222222"), mrOk);
}

TEST_F(FormContactPropertiesTest, BirthdayFillsTheDateEdits) {
  TFormContactProperties d;
  // Day and month are written with two digits, and the year edit stays enabled.
  d.SetBirthday(EncodeDate(1975, 3, 4));
  EXPECT_EQ(FromQString(d.EDay->text()) + "." + FromQString(d.EMonth->text()) + "." + FromQString(d.EYear->text()),
            "04.03.1975");
  EXPECT_TRUE(d.EYear->isEnabled());
  d.SetBirthday(EncodeDate(UnknownBirthYear, 12, 24));
  EXPECT_EQ(FromQString(d.EYear->text()), "");
  EXPECT_TRUE(d.CBYearUnknown->isChecked());
  EXPECT_FALSE(d.EYear->isEnabled());
  // The unknown year's leap day comes back as it was entered.
  d.SetBirthday(BirthdayValue(29, 2, UnknownBirthYear));
  EXPECT_EQ(FromQString(d.EDay->text()) + "." + FromQString(d.EMonth->text()) + "." + FromQString(d.EYear->text()),
            "29.02.");
  EXPECT_TRUE(d.CBYearUnknown->isChecked());
  // A birthday of 0 empties the edits and unticks the box.
  d.SetBirthday(0);
  EXPECT_EQ(FromQString(d.EDay->text()), "");
  EXPECT_FALSE(d.CBYearUnknown->isChecked());
}

TEST_F(FormContactPropertiesTest, NewContactForATypedNumber) {
  TModalHooks::Expect("TFormContactProperties", [](TForm& f) {
    auto& d = static_cast<TFormContactProperties&>(f);
    EXPECT_FALSE(d.EditMode);
    EXPECT_EQ(FromQString(d.ECellPhone->text()), "+491716666666");
    d.EName->setText(QStringLiteral("Tom"));
    d.EEMail->setText(QStringLiteral("tom@example.de"));
    d.BtnOK->click();
    return mrNone;
  });
  TNewContact contact;
  contact.CellPhone = "+491716666666";
  // OK copies the typed name and e-mail back; no birthday was typed, so it stays 0.
  EXPECT_EQ(EditNewContact(contact), mrOk);
  EXPECT_EQ(contact.Name, "Tom");
  EXPECT_EQ(contact.EMail, "tom@example.de");
  EXPECT_EQ(contact.Birthday, 0.0);

  TModalHooks::Expect("TFormContactProperties", [](TForm& f) {
    static_cast<TFormContactProperties&>(f).EName->setText(QStringLiteral("Tim"));
    static_cast<TFormContactProperties&>(f).BtnCancel->click();
    return mrNone;
  });
  // Cancel leaves the contact as it was, although a name was typed.
  EXPECT_EQ(EditNewContact(contact), mrCancel);
  EXPECT_EQ(contact.Name, "Tom") << "a cancelled dialog gives nothing back";
}

}  // namespace
