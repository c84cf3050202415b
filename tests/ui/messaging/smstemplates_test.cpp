// The template dialog and the template editor, answered through the modal hooks.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "data/datamodulesms.h"
#include "foundation/msgbox.h"
#include "platform/qtext.h"
#include "tests/support/tempdir.h"
#include "tests/support/testdialogs.h"
#include "ui/main/sortedlistview.h"
#include "ui/messaging/formedittemplate.h"
#include "ui/messaging/formsmstemplate.h"

namespace {

// The fixture installs a fresh message box and SMS module as globals, then adds two templates, so
// every dialog starts with the rows "Bin gleich da" and "Ruf mich an" in that order.
class SMSTemplatesTest : public ::testing::Test {
protected:
  void SetUp() override {
    msgBox = std::make_unique<TMsgBox>(1, 3, 2, 4);
    MsgBox = msgBox.get();
    sms = std::make_unique<TDataModuleSMS>(dir.Path(), nullptr);
    DataModuleSMS = sms.get();
    sms->LoadAll();
    for (const char* t : {"Bin gleich da", "Ruf mich an"}) AddTemplate(t);
  }
  // The globals are cleared first so nothing reaches the destroyed module; msgBox itself goes with
  // the fixture.
  void TearDown() override {
    DataModuleSMS = nullptr;
    sms.reset();
    MsgBox = nullptr;
  }
  void AddTemplate(const std::string& text) {
    sms->CDSTemplates.Append();
    sms->CDSTemplates.FieldByName("TEMPLATE")->SetAsString(text);
    sms->CDSTemplates.Post();
  }
  // The templates as saved in the file.
  std::vector<std::string> Saved() {
    // A second module reads the same directory, so only what reached the file counts, not the rows
    // held in the dialog's dataset.
    TDataModuleSMS reread(dir.Path(), nullptr);
    reread.LoadAll();
    std::vector<std::string> out;
    TClientDataSet& t = reread.CDSTemplates;
    for (t.First(); !t.Eof(); t.Next()) out.push_back(t.FieldByName("TEMPLATE")->AsString());
    return out;
  }
  static void Select(TFormSMSTemplate& f, int row) { f.LVList->topLevelItem(row)->setSelected(true); }
  static std::string Caption(TFormSMSTemplate& f, int row) { return TSortedListView::Text(f.LVList->topLevelItem(row), 0); }
  // Fills the editor and presses Insert or Cancel; the hook returns mrNone, so the dialog's result
  // comes from the button pressed.
  static TModalHooks::Answer Type(const std::string& text, bool ok) {
    return [text, ok](TForm& form) {
      auto& edit = static_cast<TFormEditTemplate&>(form);
      edit.MTemp->setPlainText(ToQString(text));
      (ok ? edit.BtnInsert : edit.BtnCancel)->click();
      return mrNone;
    };
  }

  TTestDir dir;
  std::unique_ptr<TMsgBox> msgBox;
  std::unique_ptr<TDataModuleSMS> sms;
};

TEST_F(SMSTemplatesTest, InsertNeedsASelectionAndGivesItsText) {
  TFormSMSTemplate form;
  std::string chosen;
  TModalHooks::Expect("TFormSMSTemplate", [&](TForm&) {
    EXPECT_EQ(form.LVList->topLevelItemCount(), 2);
    // Insert without a selection shows the "select an entry first" box and leaves ModalResult at
    // mrNone, so the dialog stays open; after selecting row 1, Insert closes it with mrOk.
    TestDialogs().Expect(IDOK, "zuerst einen Eintrag");
    form.BtnInsert->click();
    EXPECT_EQ(form.ModalResult(), mrNone);
    Select(form, 1);
    form.BtnInsert->click();
    chosen = form.SelectedTemplate();
    return mrNone;
  });
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(chosen, "Ruf mich an");
}

TEST_F(SMSTemplatesTest, NewTemplateIsSavedAndAnEmptyOneIgnored) {
  TFormSMSTemplate form;
  TModalHooks::Expect("TFormSMSTemplate", [&](TForm&) {
    // The editor's "\n" is stored as "\r\n" and the byte 0x80 is kept as it is; the empty text and
    // the cancelled one add no row, so three rows remain.
    TModalHooks::Expect("TFormEditTemplate", Type("Zeile 1\nZeile 2 \x80", true));
    form.BtnNew->click();
    TModalHooks::Expect("TFormEditTemplate", Type("", true));
    form.BtnNew->click();
    TModalHooks::Expect("TFormEditTemplate", Type("verworfen", false));
    form.BtnNew->click();
    EXPECT_EQ(form.LVList->topLevelItemCount(), 3);
    return mrCancel;
  });
  EXPECT_EQ(form.ShowModal(), mrCancel);
  EXPECT_EQ(Saved(), (std::vector<std::string>{"Bin gleich da", "Ruf mich an", "Zeile 1\r\nZeile 2 \x80"}));
}

TEST_F(SMSTemplatesTest, EditAndDeleteChangeTheFirstMatchingRow) {
  // The list now has the same text twice, at rows 1 and 2.
  AddTemplate("Ruf mich an");  // a duplicate: only the first row changes
  TFormSMSTemplate form;
  TModalHooks::Expect("TFormSMSTemplate", [&](TForm&) {
    TestDialogs().Expect(IDOK, "zuerst einen Eintrag");
    form.BtnEdit->click();
    TestDialogs().Expect(IDOK, "zuerst einen Eintrag");
    form.BtnDelete->click();

    Select(form, 1);
    TModalHooks::Expect("TFormEditTemplate", [](TForm& f) {
      auto& edit = static_cast<TFormEditTemplate&>(f);
      EXPECT_EQ(FromQString(edit.MTemp->toPlainText()), "Ruf mich an");
      // Unlike a new template, an edit made empty is stored, and row 1's caption becomes empty.
      edit.MTemp->setPlainText(QString());  // an empty edit is stored
      edit.BtnInsert->click();
      return mrNone;
    });
    form.BtnEdit->click();
    EXPECT_EQ(Caption(form, 1), "");

    form.LVList->clearSelection();
    Select(form, 0);
    // Answering No keeps all three rows; Yes removes row 0, which leaves the edited empty row and
    // the duplicate, as the file read back shows.
    TestDialogs().Expect(IDNO, "wirklich l\xF6schen");
    form.BtnDelete->click();
    EXPECT_EQ(form.LVList->topLevelItemCount(), 3);
    TestDialogs().Expect(IDYES, "wirklich l\xF6schen");
    form.BtnDelete->click();
    EXPECT_EQ(form.LVList->topLevelItemCount(), 2);
    return mrCancel;
  });
  form.ShowModal();
  EXPECT_EQ(Saved(), (std::vector<std::string>{"", "Ruf mich an"}));
}

TEST_F(SMSTemplatesTest, EnterInTheEditorConfirms) {
  TFormEditTemplate edit;
  TModalHooks::Expect("TFormEditTemplate", [&](TForm&) {
    // Return in the editor confirms like Insert: the dialog ends with mrOk, and Text() holds the
    // typed characters without a line break.
    QTest::keyClicks(edit.MTemp, "abc");
    QTest::keyClick(edit.MTemp, Qt::Key_Return);
    return mrNone;
  });
  EXPECT_EQ(edit.ShowModal(), mrOk);
  EXPECT_EQ(edit.Text(), "abc");
}

}  // namespace
