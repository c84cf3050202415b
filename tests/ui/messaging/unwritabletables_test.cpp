// A data folder that cannot be written, in the running program: every handler that changes a
// table does its whole visible work first and writes the table last, so that the failure is told
// once, in German, naming the file, over a screen that already shows the change.
#include <QCheckBox>
#include <QDateEdit>
#include <QTreeWidgetItemIterator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <functional>
#include <string>
#include <vector>

#include "data/datamoduleaddresses.h"
#include "data/datamodulecust.h"
#include "data/datamodulereminder.h"
#include "data/datamodulesms.h"
#include "foundation/datacollection.h"
#include "platform/application.h"
#include "platform/datetime.h"
#include "tests/net/loopbackserver.h"
#include "tests/support/unwritablefiles.h"
#include "tests/ui/messaging/mainwindowmailfixture.h"
#include "ui/account/formcontactproperties.h"
#include "ui/account/formeditemailaccount.h"
#include "ui/account/frameaddressbook.h"
#include "ui/account/frameemailchecker.h"
#include "ui/main/navigation.h"
#include "ui/main/sortedlistview.h"
#include "ui/messaging/formedittemplate.h"
#include "ui/messaging/formentersmsmanually.h"
#include "ui/messaging/formnewevent.h"
#include "ui/messaging/formrenamefolder.h"
#include "ui/messaging/formsmstemplate.h"
#include "ui/messaging/formsuccessmessage.h"
#include "ui/messaging/frorganizer.h"
#include "ui/messaging/frreminder.h"
#include "ui/messaging/frsendpage.h"
#include "ui/messaging/frsendsms.h"

namespace {

class UnwritableTablesTest : public MainWindowMailTest {
protected:
  // Memory and files agree before each case, so that its save fails at the file it changed only.
  static void SaveAllTables() {
    // Every table is stored while the folder is still writable, so a case's failed save can only
    // come from what that case changed.
    DataModuleCust->SaveCustomer();
    DataModuleSMS->SaveSMSData();
    DataModuleEMail->SaveEMailData();
    DataModuleReminder->SaveReminders();
    DataModuleAddresses->SaveAddressBook();
  }
  // Walks every item of the folder tree in order and returns the first whose path, as
  // TFrameOrganizer::PathOfNode builds it, equals path, or nullptr when none does; the
  // folder-delete case relies on that nullptr. Paths end with a semicolon after each level, e.g.
  // "Gesendete SMS;Archiv;".
  static QTreeWidgetItem* Node(const std::string& path) {
    for (QTreeWidgetItemIterator it(FrameOrganizer->TVFolders); *it; ++it)
      if (TFrameOrganizer::PathOfNode(*it) == path) return *it;
    return nullptr;
  }
  // Selects the folder and then runs the tree's click handler as a user click would, so the
  // organizer acts on that folder. A failed ASSERT here only leaves this helper, so the case goes
  // on and its own checks then fail.
  static void ShowFolder(const std::string& path) {
    ASSERT_TRUE(FrameOrganizer->SelectFolderByPath(path)) << path;
    FrameOrganizer->TVFoldersClick();
  }
  // Makes row 0 the only selected message and the current item without letting setCurrentItem
  // touch the selection (NoUpdate), sets FocusZone to 1, then runs the list's click handler. The
  // shown folder must hold at least one row.
  static void SelectFirstMessage() {
    TFrameOrganizer& o = *FrameOrganizer;
    ASSERT_GT(o.LVList->topLevelItemCount(), 0);
    o.LVList->clearSelection();
    o.LVList->topLevelItem(0)->setSelected(true);
    o.LVList->setCurrentItem(o.LVList->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
    o.FocusZone = 1;
    o.LVListClick();
  }
  // Leaves exactly one selected row, which is also the current one; the list must have more than
  // row rows, so row 0 needs at least one.
  static void SelectOnly(QTreeWidget* list, int row) {
    ASSERT_GT(list->topLevelItemCount(), row);
    list->clearSelection();
    list->setCurrentItem(list->topLevelItem(row));
    list->topLevelItem(row)->setSelected(true);
  }
  // Registers the answer for the next TFormRenameFolder shown modally: the name is typed and OK
  // clicked from inside the dialog. name is captured as a pointer, so it must outlive the dialog;
  // the string literals passed here do.
  static void AnswerFolderName(const char* name) {
    TModalHooks::Expect("TFormRenameFolder", [name](TForm& f) {
      auto& d = static_cast<TFormRenameFolder&>(f);
      d.SetName(name);
      d.BtnOk->click();
      return mrNone;
    });
  }
  // Both pickers get the same value, so one TDateTime sets the event's date and its time. Capture
  // is by value because the hook runs after this helper has returned.
  static void AnswerEvent(TDateTime when, const char* text) {
    TModalHooks::Expect("TFormNewEvent", [=](TForm& f) {
      auto& d = static_cast<TFormNewEvent&>(f);
      TPickerField(d.DEventDate).SetDateTime(when);
      TPickerField(d.TEventTime).SetDateTime(when);
      d.MWhat->setPlainText(text);
      d.BtnOK->click();
      return mrNone;
    });
  }
  // Fills the template text and clicks Insert; the new and the edit case both answer the dialog
  // through this.
  static void AnswerTemplate(const char* text) {
    TModalHooks::Expect("TFormEditTemplate", [text](TForm& f) {
      auto& d = static_cast<TFormEditTemplate&>(f);
      d.MTemp->setPlainText(text);
      d.BtnInsert->click();
      return mrNone;
    });
  }
};

// One handler under test: run drives it through the UI, and check runs from inside the report's
// box, so it sees the screen as the user does at that moment.
struct TTableCase {
  const char* handler;
  std::function<void()> run;
  std::function<void()> check;  // the handler's visible work, done when the failure is told
  // The handler's own boxes before the report: "" a confirmation or notice, answered Yes; a text
  // the question containing it, answered No.
  std::vector<std::string> boxesBefore = {};
};

// Cases run in the listed order and build on one another: each later case edits, moves or deletes
// what an earlier one made, e.g. the reminder added by BtnNewEventClick is the one changed and
// then deleted.
TEST_F(UnwritableTablesTest, EachHandlerShowsItsWorkThenTellsTheTableFailureOnce) {
  WriteProfiles({{"max@example.de", true, 4711}}, "max@example.de");
  WriteMailbox(UnusedPort("127.0.0.1"));  // nobody answers: no check reaches a server
  // The frames are reached through their global pointers, each checked once after its page has
  // been shown.
  TFormQuorvel& form = Start();
  ASSERT_NE(FrameEMailChecker, nullptr);
  TFrameEMailChecker& mail = *FrameEMailChecker;
  form.ShowPage(PageOrganizer);
  ASSERT_NE(FrameOrganizer, nullptr);
  TFrameOrganizer& organizer = *FrameOrganizer;
  form.ShowPage(PageReminder);
  ASSERT_NE(FrameReminder, nullptr);
  TFrameReminder& reminder = *FrameReminder;
  ASSERT_NE(FrameAddressBook, nullptr);
  TFrameAddressBook& book = *FrameAddressBook;
  ASSERT_NE(FrameSendSMS, nullptr);

  // A sent SMS and a stored one for the organizer's cases.
  TClientDataSet& history = DataModuleSMS->CDSSMSHistory;
  // The history row sits in "Gesendete SMS;" and the queue row in "Gelagerte SMS;", the folders
  // the organizer cases open and empty.
  history.Append();
  history.FieldByName("QUEUE_IDS")->SetAsString("101");
  history.FieldByName("TREE")->SetAsString("Gesendete SMS;");
  history.FieldByName("SMS_SENDER")->SetAsString("+491711111111");
  history.FieldByName("RECEIVER")->SetAsString("491712222222");
  history.FieldByName("SMS_TEXT")->SetAsString("Hallo Anna");
  history.FieldByName("SENT_DATE")->SetAsDateTime(Now() - 1);
  history.FieldByName("SMS_TYPE")->SetAsString("sms");
  history.Post();
  TClientDataSet& queue = DataModuleSMS->CDSSMSQueue;
  queue.Append();
  queue.FieldByName("QUEUE_ID")->SetAsInteger(7);
  queue.FieldByName("SMS_SENDER")->SetAsString("+491711111111");
  queue.FieldByName("RECEIVER")->SetAsString("+491712222222");
  queue.FieldByName("SMS_TEXT")->SetAsString("Bis morgen");
  queue.FieldByName("SEND_DATE")->SetAsDateTime(0);
  queue.FieldByName("SEND_OPTION")->SetAsString("sms");
  queue.FieldByName("TREE")->SetAsString("Gelagerte SMS;");
  queue.Post();
  // Adds the folder "Gesendete SMS;Archiv;", the drop target of the folder move further down.
  DataModuleSMS->CDSTree.Append();
  DataModuleSMS->CDSTree.FieldByName("TREE")->SetAsString("Gesendete SMS;Archiv;");
  DataModuleSMS->CDSTree.Post();
  // Stores the seeded rows while the folder is still writable, so the first case starts with
  // memory and files in step.
  SaveAllTables();
  organizer.RebuildTreeShowing("Gesendete SMS;");

  // The same path is made read-only for every case and begins the text of the expected report.
  const std::string data = DataCollection->DataDir;
  // Three days ahead; both the new and the changed reminder get this time.
  const TDateTime later = Now() + 3;
  // The template form lives through the whole test, so its list carries the template from the new
  // case into the edit and delete cases.
  TFormSMSTemplate templates;
  // Set from inside the dialog's hook so the case's check can read that dialog's modal result;
  // each is read only in its own case.
  TFormEditEMailAccount* accountDialog = nullptr;
  TFormEnterSMSManually* manualDialog = nullptr;
  TFormSuccessMessage success;
  const auto reminderRows = [&] { return reminder.LVRemindList->topLevelItemCount(); };
  const auto hasContact = [&](const char* name) {
    return !book.LVAddressBook->findItems(name, Qt::MatchExactly).isEmpty();
  };

  const TTableCase cases[] = {
      {"TFormEditEMailAccount::BtnOkClick", 
       [&] {
         TModalHooks::Expect("TFormEditEMailAccount", [&](TForm& f) {
           auto& d = static_cast<TFormEditEMailAccount&>(f);
           accountDialog = &d;
           d.EEmail->setText("bob@example.org");
           d.ENickName->setText("Bob");
           d.EUserName->setText("bob");
           d.EPassword->setText("geheim");
           d.EPop3->setText("127.0.0.1");
           d.CBActive->setChecked(true);
           d.BtnOk->click();
           return mrNone;
         });
         SafeDispatch([&] { mail.BtnNewClick(); });
       },
       [&] { EXPECT_EQ(mrOk, accountDialog->ModalResult()); }},
      {"TFrameEMailChecker::BtnDelClick", 
       [&] {
         // With max from WriteProfiles and bob from the previous case there are two accounts;
         // deleting row 0 leaves the one account the check counts.
         SelectOnly(mail.LVAccount, 0);
         SafeDispatch([&] { mail.BtnDelClick(); });
       },
       [&] { EXPECT_EQ(1, mail.LVAccount->topLevelItemCount()); },
       {""}},
      {"TFormSMSTemplate::BtnNewClick", 
       [&] {
         AnswerTemplate("Bin gleich da");
         templates.BtnNew->click();
       },
       [&] { EXPECT_EQ(1, templates.LVList->topLevelItemCount()); }},
      {"TFormSMSTemplate::BtnEditClick", 
       [&] {
         SelectOnly(templates.LVList, 0);
         AnswerTemplate("Bin gleich wieder da");
         templates.BtnEdit->click();
       },
       [&] { EXPECT_EQ("Bin gleich wieder da", TSortedListView::Text(templates.LVList->topLevelItem(0), 0)); }},
      {"TFormSMSTemplate::BtnDeleteClick", 
       [&] {
         SelectOnly(templates.LVList, 0);
         templates.BtnDelete->click();
       },
       [&] { EXPECT_EQ(0, templates.LVList->topLevelItemCount()); },
       {""}},
      {"TFrameAddressBook::BtnNewClick", 
       [&] {
         TModalHooks::Expect("TFormContactProperties", [](TForm& f) {
           auto& d = static_cast<TFormContactProperties&>(f);
           d.EName->setText("Bernd");
           d.ECellPhone->setText("+491713333333");
           d.BtnOK->click();
           return mrNone;
         });
         SafeDispatch([&] { book.BtnNewClick(); });
       },
       [&] {
         // Bernd must also be the single selected row, because the next case deletes the selected
         // contact without selecting it first.
         ASSERT_TRUE(hasContact("Bernd"));
         ASSERT_EQ(1, book.LVAddressBook->selectedItems().size());
         EXPECT_EQ("Bernd", book.LVAddressBook->selectedItems().front()->text(0));
       }},
      {"TFrameAddressBook::BtnDeleteClick", 
       [&] {
         // If the new contact case failed, there is nothing to delete; the case stops here
         // instead.
         ASSERT_TRUE(hasContact("Bernd"));
         SafeDispatch([&] { book.BtnDeleteClick(); });  // Bernd is the selected row
       },
       [&] { EXPECT_FALSE(hasContact("Bernd")); },
       {""}},
      {"TFrameReminder::BtnNewEventClick", 
       [&] {
         AnswerEvent(later, "Zahnarzt");
         SafeDispatch([&] { reminder.BtnNewEventClick(); });
       },
       [&] { EXPECT_EQ(1, reminderRows()); }},
      {"TFrameReminder::BtnChangeEventClick", 
       [&] {
         // Row 0 is the reminder the previous case added.
         SelectOnly(reminder.LVRemindList, 0);
         AnswerEvent(later, "Zahnarzt, neuer Termin");
         SafeDispatch([&] { reminder.BtnChangeEventClick(); });
       },
       [&] { EXPECT_EQ("Zahnarzt, neuer Termin", TSortedListView::Text(reminder.LVRemindList->topLevelItem(0), 2)); }},
      {"TFrameReminder::BtnDeleteEventClick", 
       [&] {
         SelectOnly(reminder.LVRemindList, 0);
         SafeDispatch([&] { reminder.BtnDeleteEventClick(); });
       },
       [&] { EXPECT_EQ(0, reminderRows()); },
       {""}},
      {"TFrameReminder::CBEventClick", 
       [&] {
         // With the SMS box already off, click() toggles the checked e-mail box off; the check
         // expects it unchecked when the report shows, after one box answered Yes.
         reminder.CBEventSMS->setChecked(false);
         reminder.CBEventEMail->setChecked(true);
         reminder.CBEventEMail->click();
       },
       [&] { EXPECT_FALSE(reminder.CBEventEMail->isChecked()); },
       {""}},
      {"TFrameReminder::CBBirthdayClick", 
       [&] {
         // Same as the event case, for the birthday boxes.
         reminder.CBBirthdaySMS->setChecked(false);
         reminder.CBBirthdayEMail->setChecked(true);
         reminder.CBBirthdayEMail->click();
       },
       [&] { EXPECT_FALSE(reminder.CBBirthdayEMail->isChecked()); },
       {""}},
      {"TFormSuccessMessage::BtnOKClick", 
       [&] {
         success.CBDontShowAgain->setChecked(true);
         success.BtnOK->click();
       },
       [&] { EXPECT_EQ(mrOk, success.ModalResult()); }},
      {"TFrameOrganizer::BtnNewFolderClick", 
       [&] {
         // The new folder is made under the shown folder, so its path becomes "Gesendete
         // SMS;Urlaub;", and the check expects the organizer to show it.
         ShowFolder("Gesendete SMS;");
         AnswerFolderName("Urlaub");
         SafeDispatch([&] { organizer.BtnNewFolderClick(); });
       },
       [&] {
         ASSERT_NE(nullptr, Node("Gesendete SMS;Urlaub;"));
         EXPECT_EQ(Node("Gesendete SMS;Urlaub;"), organizer.ShownNode);
       }},
      {"TFrameOrganizer::MenuItemRenameFolderClick", 
       [&] {
         // Renaming keeps the parent: "Urlaub" becomes "Reise" at the same level.
         ShowFolder("Gesendete SMS;Urlaub;");
         AnswerFolderName("Reise");
         SafeDispatch([&] { organizer.MenuItemRenameFolderClick(); });
       },
       [&] { EXPECT_EQ("Gesendete SMS;Reise;", organizer.CurrentPath); }},
      {"TFrameOrganizer::TVFoldersDragDrop (a folder)", 
       [&] {
         // false marks a folder drag: the shown folder Reise is dropped on Archiv, so its path
         // becomes "Gesendete SMS;Archiv;Reise;" and the target is expanded.
         ShowFolder("Gesendete SMS;Reise;");
         SafeDispatch([&] { organizer.TVFoldersDragDrop(false, Node("Gesendete SMS;Archiv;")); });
       },
       [&] {
         ASSERT_NE(nullptr, Node("Gesendete SMS;Archiv;Reise;"));
         EXPECT_TRUE(Node("Gesendete SMS;Archiv;")->isExpanded());
         EXPECT_EQ("Gesendete SMS;Archiv;Reise;", organizer.CurrentPath);
       }},
      {"TFrameOrganizer::TVFoldersDragDrop (messages)", 
       [&] {
         // true marks a message drag: the SMS selected in "Gesendete SMS;" moves into Reise, so
         // the shown list empties.
         ShowFolder("Gesendete SMS;");
         SelectFirstMessage();
         SafeDispatch([&] { organizer.TVFoldersDragDrop(true, Node("Gesendete SMS;Archiv;Reise;")); });
       },
       [&] { EXPECT_EQ(0, organizer.LVList->topLevelItemCount()); }},
      {"TFrameOrganizer::MenuItemDeleteSMSClick", 
       [&] {
         // The message moved by the previous case is the one deleted here.
         ShowFolder("Gesendete SMS;Archiv;Reise;");
         SelectFirstMessage();
         SafeDispatch([&] { organizer.MenuItemDeleteSMSClick(); });
       },
       [&] { EXPECT_EQ(0, organizer.LVList->topLevelItemCount()); },
       {""}},
      {"TFrameOrganizer::MenuItemDeleteFolderClick", 
       [&] {
         // Reise holds no message now; the check expects its node gone.
         ShowFolder("Gesendete SMS;Archiv;Reise;");
         SafeDispatch([&] { organizer.MenuItemDeleteFolderClick(); });
       },
       [&] { EXPECT_EQ(nullptr, Node("Gesendete SMS;Archiv;Reise;")); },
       {""}},
      {"TFrameOrganizer::MenuItemEditSMSinQueueClick", 
       [&] {
         // The queued SMS leaves the list for editing; the check also expects the send page's
         // queue box on.
         ShowFolder("Gelagerte SMS;");
         SelectFirstMessage();
         SafeDispatch([&] { organizer.MenuItemEditSMSinQueueClick(); });
       },
       [&] {
         EXPECT_EQ(0, organizer.LVList->topLevelItemCount());
         EXPECT_TRUE(FrameSendSMS->CBQueue->isChecked());
       }},
      {"TFormEnterSMSManually::BtnOKClick", 
       [&] {
         // The manual SMS is entered from the sent folder and marked as sent; one question
         // containing "weitere SMS speichern" comes before the report and is answered No.
         ShowFolder("Gesendete SMS;");
         TModalHooks::Expect("TFormEnterSMSManually", [&](TForm& f) {
           auto& d = static_cast<TFormEnterSMSManually&>(f);
           manualDialog = &d;
           d.RBSentSMS->click();
           d.ETo->setText("+491712222222");
           d.MMessage->setPlainText("Gute Reise");
           d.BtnOK->click();
           return mrNone;
         });
         SafeDispatch([&] { organizer.BtnNewGlimClick(); });
       },
       [&] { EXPECT_EQ(mrOk, manualDialog->ModalResult()); },
       {"weitere SMS speichern"}},
  };

  {
    // The probe sits in its own block, destroyed before any case runs; if the folder cannot be
    // made read-only, the whole test is skipped rather than failed.
    TReadOnlyFolder probe(data);
    if (!probe.Active()) GTEST_SKIP() << "the data folder cannot be made read-only here";
  }
  for (const TTableCase& c : cases) {
    SCOPED_TRACE(c.handler);
    int reports = 0;
    // Counts only boxes whose text starts with "Nicht gespeichert" (rfind at position 0) and runs
    // the case's check at that moment, so the check sees the screen while the report is up.
    TestDialogs().OnShown = [&](const TMessageBoxScript::Shown& box) {
      if (box.text.rfind("Nicht gespeichert", 0) != 0) return;
      ++reports;
      c.check();
    };
    // Queued in order before the report: an empty entry expects a confirmation answered Yes, a
    // text entry a question containing it answered No.
    for (const std::string& box : c.boxesBefore) TestDialogs().Expect(box.empty() ? IDYES : IDNO, box);
    // A data module writes its tables in turn: the report names the first file of the data folder
    // that could not be written.
    TestDialogs().Expect(IDOK, "Die Datei \"" + data + "/");
    {
      // The read-only folder covers both the handler and the processed event queue, so work a
      // handler posts for later also meets the unwritable folder.
      TReadOnlyFolder readOnly(data);
      c.run();
      Application->ProcessMessages();
    }
    // Exactly one report: zero means the save did not fail or was not told, two means it was told
    // twice.
    EXPECT_EQ(1, reports);
    // Every box expected, the report included, was shown.
    EXPECT_EQ(0u, TestDialogs().Pending());
    // Every dialog answer registered by run was used.
    EXPECT_TRUE(TModalHooks::Pending().empty());
    // A case that failed leaves nothing expected for the next.
    TestDialogs().Reset();
    TModalHooks::Reset();
    // Writes again what this case changed but could not store, now that the folder is writable.
    SaveAllTables();
  }
  // No case left the form marked as terminating.
  EXPECT_FALSE(form.Terminating);
}

}  // namespace
