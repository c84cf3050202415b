// The organizer's automatic folders: the options dialog, the progress window, what is filed
// where, and what happens to the folders the user already has.
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "foundation/progresswindow.h"
#include "tests/ui/messaging/organizerfixture.h"
#include "ui/messaging/formautocopy.h"
#include "ui/messaging/organizerrows.h"

namespace {

// What the progress window was asked to show.
struct ProgressLog {
  // Stays empty until Start is called; the tests read it only after a run that got past the
  // options dialog.
  std::string caption;
  // Starts at -1 so a test can tell that Start was never called, which is what the cancel and
  // no-data cases check.
  int maximum = -1;
  // Every SetPosition value in call order; with three messages the first test expects exactly {2,
  // 3}, so no position 1 is reported there.
  std::vector<int> positions;
  bool finished = false;
};

// A progress window that shows nothing and writes each call into a ProgressLog held by the
// fixture.
class RecordingProgress : public TProgressWindow {
public:
  explicit RecordingProgress(ProgressLog& log) : log_(log) {}
  void Start(const std::string& caption, int maximum) override {
    log_.caption = caption;
    log_.maximum = maximum;
  }
  void SetPosition(int position) override { log_.positions.push_back(position); }
  void Finish() override { log_.finished = true; }

private:
  // A reference, so the window must not outlive the fixture's progress member it was made from.
  ProgressLog& log_;
};

class AutoFoldersTest : public OrganizerTest {
protected:
  void SetUp() override {
    OrganizerTest::SetUp();
    // Keeps the factory that was installed so TearDown can put it back; every window the code
    // under test asks for writes into this one log.
    previous = SetProgressWindowFactory([this] { return std::make_unique<RecordingProgress>(progress); });
  }
  void TearDown() override {
    // Restored before the base teardown, so later tests get the earlier factory again.
    SetProgressWindowFactory(previous);
    OrganizerTest::TearDown();
  }
  // The options dialog answers with the choice, or cancels.
  void Choose(bool remove, bool oneFolder, bool ok = true) {
    // The checks run when the dialog opens, so they assert its defaults: removal unchecked and the
    // one-folder option selected.
    TModalHooks::Expect("TFormAutoCopy", [=](TForm& f) {
      auto& d = static_cast<TFormAutoCopy&>(f);
      EXPECT_FALSE(d.CBRemoveExistingTreeStructure->isChecked());
      EXPECT_TRUE(d.RBOrderUnderOneFolder->isChecked());
      d.CBRemoveExistingTreeStructure->setChecked(remove);
      (oneFolder ? d.RBOrderUnderOneFolder : d.RBOrderUnderSubFolders)->setChecked(true);
      (ok ? d.BtnOk : d.BtnCancel)->click();
      return mrNone;
    });
  }

  ProgressLog progress;
  TProgressWindowFactory previous;
};

TEST_F(AutoFoldersTest, OneFolderKeepsTheUsersFoldersUnlessDissolved) {
  AddTreeRow("Gesendete SMS;Privat;");
  AddTreeRow("Gesendete SMS;Leer;");
  // The sender has a leading plus here, and the message is still matched to the address-book
  // contact.
  AddHistory("1,", Received, true, "+491712222222", "491711111111");                // from Anna, typed in
  AddHistory("2,", Received, true, "491719999999", "491711111111");                 // from nobody known
  AddHistory("3,", "Gesendete SMS;Privat;", false, "491711111111", "491712222222");  // to Anna, filed
  sms->SaveSMSData();
  sms->CDSSMSHistory.MergeChangeLog();
  Show("Gesendete SMS;Privat;");

  // Cancel: the progress window never starts, so maximum keeps its -1 default.
  Choose(false, true, false);
  Page().MenuItemAutoFolderClick();
  EXPECT_EQ(progress.maximum, -1);  // cancelled before anything

  Choose(false, true);
  Page().MenuItemAutoFolderClick();
  EXPECT_EQ(HistoryField("1,", "TREE"), "Eingeordnete SMS;Anna;");
  EXPECT_TRUE(HistoryFlag("1,", "CHANGED"));
  // An unknown sender is left in its folder and not marked as changed.
  EXPECT_EQ(HistoryField("2,", "TREE"), Received);
  EXPECT_FALSE(HistoryFlag("2,", "CHANGED"));
  // Already in a user folder, and dissolving is off, so it keeps that folder.
  EXPECT_EQ(HistoryField("3,", "TREE"), "Gesendete SMS;Privat;");
  // The new contact folder is appended after the user's folders, and the empty one is kept.
  EXPECT_EQ(TreeRows(), (std::vector<std::string>{"Gesendete SMS;Privat;", "Gesendete SMS;Leer;",
                                                  "Eingeordnete SMS;Anna;"}));
  EXPECT_NE(Node("Gesendete SMS;Leer;"), nullptr);
  EXPECT_EQ(TFrameOrganizer::NodeImage(Node("Eingeordnete SMS;Anna;")), oiUserFolder);
  EXPECT_EQ(Page().CurrentPath, "Gesendete SMS;Privat;");  // shown again
  EXPECT_EQ(Rows(), 1);
  EXPECT_EQ(progress.caption, "Eintr\xE4ge werden sortiert...");
  EXPECT_EQ(progress.maximum, 3);
  // With three messages the maximum is 3, and the positions reported are 2 and 3.
  EXPECT_EQ(progress.positions, (std::vector<int>{2, 3}));
  EXPECT_TRUE(progress.finished);
  // A fresh module reading the data dir shows that the new folder was written to disk.
  TDataModuleSMS reloaded(collection->DataDir, nullptr);
  reloaded.LoadAll();
  EXPECT_TRUE(reloaded.CDSSMSHistory.Locate("TREE", Variant("Eingeordnete SMS;Anna;")));

  // Dissolved: every SMS is filed again and the folders come from the messages alone.
  Choose(true, true);
  Page().MenuItemAutoFolderClick();
  EXPECT_EQ(HistoryField("3,", "TREE"), "Eingeordnete SMS;Anna;");
  // Only the folders the messages need remain: the contact's folder, and the received folder that
  // still holds the unknown sender's message.
  EXPECT_EQ(TreeRows(), (std::vector<std::string>{"Eingeordnete SMS;Anna;", Received}));
  EXPECT_EQ(Node("Gesendete SMS;Privat;"), nullptr);
  EXPECT_EQ(Node("Gesendete SMS;Leer;"), nullptr);
  EXPECT_EQ(Page().CurrentNode, nullptr);  // the folder shown before is gone
}

TEST_F(AutoFoldersTest, SubFoldersFileUnderTheReceivedAndSentFolders) {
  AddHistory("1,", Received, true, "491712222222", "491711111111");
  // An empty TREE value: with sub-folders the sent message is still filed under the sent folder.
  AddHistory("2,", "", false, "491711111111", "491712222222");  // filed nowhere yet
  Choose(false, false);
  Page().MenuItemAutoFolderClick();
  EXPECT_EQ(HistoryField("1,", "TREE"), "Empfangene SMS;Anna;");
  EXPECT_EQ(HistoryField("2,", "TREE"), "Gesendete SMS;Anna;");
  EXPECT_NE(Node("Empfangene SMS;Anna;"), nullptr);
  EXPECT_NE(Node("Gesendete SMS;Anna;"), nullptr);
}

TEST_F(AutoFoldersTest, WithoutAddressesOrSmsNothingStarts) {
  // The message box comes before any options dialog, so no progress window starts in either case.
  TestDialogs().Expect(IDOK, "keine SMS oder keine Adressen");
  Page().MenuItemAutoFolderClick();  // no SMS
  AddHistory("1,", Received, true, "491712222222", "491711111111");
  EmptyDataSet(addresses->CDSAddressBook);
  TestDialogs().Expect(IDOK, "keine SMS oder keine Adressen");
  Page().MenuItemAutoFolderClick();  // no addresses
  EXPECT_EQ(progress.maximum, -1);
  EXPECT_EQ(HistoryField("1,", "TREE"), Received);
}

}  // namespace
