/*
 * Drives the dialog that asks what to do with a contact: renaming checks the typed name against
 * the address book and asks before taking a duplicate, and each action button ends the dialog with
 * its own result. The fixture hands the dialog a message box object through the global MsgBox
 * pointer and adds two address book entries for names to clash with.
 */
#include "ui/account/formwhatdowithcontact.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "foundation/messagetable.h"
#include "foundation/msgbox.h"
#include "platform/qtext.h"
#include "tests/data/addressbooktestsupport.h"
#include "tests/support/testdialogs.h"

namespace {

class FormWhatDoWithContactTest : public ::testing::Test, public TAddressBookFixture {
protected:
  // Entry 2 is the list whose name the rename must refuse too; the label starts as the first
  // contact's name.
  FormWhatDoWithContactTest() {
    Add(1, "C", "Anna", "+49 171 1111111");
    Add(2, "L", "Team", "", "1;");
    MsgBox = &box_;
    dialog.LContactName->setText("Anna");
  }
  // MsgBox points at box_, a member, so resetting it keeps the global from dangling once the
  // fixture is gone.
  ~FormWhatDoWithContactTest() override { MsgBox = nullptr; }
  std::string Name() const { return FromQString(dialog.LContactName->text()); }

  TMsgBox box_{1, 3, 2, 4};
  TFormWhatDoWithContact dialog;
};

TEST_F(FormWhatDoWithContactTest, RenameRefusesNamesTheTakeOverCannotWrite) {
  struct Step {
    bool ok;             // the input box's OK
    const char* typed;
    const char* box;     // the box that follows, or nullptr
    int answer;
    int result;          // the dialog's modal result afterwards
  };
  // Each step types one name; only a refused or clashing name shows a box, and the clash with the
  // list, differing only in case, answered No keeps the old name.
  const Step steps[] = {
      {false, "Anna B", nullptr, 0, mrNone},              // cancelled input: unchanged
      {true, "", "Sie m\xFCssen einen Namen eingeben", IDOK, mrNone},
      {true, "Anna;B", "';' ist im Namen nicht zugelassen", IDOK, mrNone},
      {true, "TEAM", "existiert bereits", IDNO, mrNone},  // a list's name counts too
      {true, "Anna B", nullptr, 0, mrRenameEntry},
  };
  for (const Step& s : steps) {
    // The prompt text comes from the message table.
    TestDialogs().ExpectInput(s.ok, s.typed, LoadStr(60001));
    if (s.box) TestDialogs().Expect(s.answer, s.box);
    dialog.BtnRename->click();
    EXPECT_EQ(dialog.ModalResult(), s.result) << s.typed;
    // Only the accepted rename changes the label; every other step leaves the first contact's
    // name.
    EXPECT_EQ(Name(), s.result == mrRenameEntry ? std::string(s.typed) : "Anna") << s.typed;
  }
}

TEST_F(FormWhatDoWithContactTest, ADuplicateConfirmedIsTakenAndTheOtherButtonsCloseWithTheirResults) {
  TestDialogs().ExpectInput(true, "team");
  TestDialogs().Expect(IDYES, "existiert bereits");
  dialog.BtnRename->click();
  EXPECT_EQ(dialog.ModalResult(), mrRenameEntry);
  EXPECT_EQ(Name(), "team");

  // Each "all" button returns its single counterpart's result plus 1000, e.g. 1002 and 2002.
  const std::pair<QPushButton*, int> buttons[] = {
      {dialog.BtnReplace, 1002}, {dialog.BtnIgnore, 1003},    {dialog.BtnAdd, 1004},
      {dialog.BtnReplaceAll, 2002}, {dialog.BtnIgnoreAll, 2003}, {dialog.BtnAddAll, 2004}};
  for (const auto& [button, result] : buttons) {
    // The init-capture copies the pointer, since a structured binding cannot be captured directly
    // before C++20.
    TModalHooks::Expect("TFormWhatDoWithContact", [button = button](TForm&) {
      button->click();
      return mrNone;
    });
    // ShowModal returns the result that the clicked button set.
    EXPECT_EQ(dialog.ShowModal(), result) << FromQString(button->text());
  }
}

}  // namespace
