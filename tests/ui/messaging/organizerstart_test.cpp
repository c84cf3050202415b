// The organizer in the real main window against the local service peer: a member logging on
// from a fresh installation finds the service's history in its folders, the folder selected when
// the page was left is selected again after a new start, and a stored message that may have gone
// out is named at the next log-on and marked in the queue.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <map>

#include "data/datamodulesms.h"
#include "foundation/messagetable.h"
#include "foundation/stringutil.h"
#include "platform/form.h"
#include "platform/qtext.h"
#include "tests/support/testdialogs.h"
#include "tests/ui/main/mainwindowfixture.h"
#include "tools/peerhistorycommands.h"
#include "transactions/comtask.h"
#include "transactions/smssender.h"
#include "ui/main/glimbutton2.h"
#include "ui/main/navigation.h"
#include "ui/main/sortedlistview.h"
#include "ui/messaging/frorganizer.h"
#include "ui/messaging/frsendsms.h"
#include "ui/messaging/messagingpages.h"
#include "ui/messaging/organizerrows.h"

namespace {

class OrganizerStartTest : public MainWindowServiceTest {
protected:
  void SetUp() override {
    MainWindowServiceTest::SetUp();
    InstallMessagingPages();
  }
  static QTreeWidgetItem* Node(const std::string& path) {
    for (QTreeWidgetItemIterator it(FrameOrganizer->TVFolders); *it; ++it)
      if (TFrameOrganizer::PathOfNode(*it) == path) return *it;
    return nullptr;
  }
};

TEST_F(OrganizerStartTest, MemberFindsTheServiceHistoryAndTheFolderLeftLastTime) {
  peer.Store().WithLock([](TPeerStore& store) {
    TPeerHistoryService& history = PeerHistoryService(store);
    TPeerHistoryPart part;
    part.sender = "+491711111111";
    part.receiver = "491712222222";
    part.sentDate = 45400;
    part.tree = "Gesendete SMS;Freunde;Familie;";
    history.AddMessage(4711, {"11", "12"}, {"Hallo", "Anna"}, part);
    part.tree.clear();
    part.received = true;
    history.AddMessage(4711, {"13"}, {"Antwort"}, part);
    history.AddMessage(4711, {"14"}, {"Noch eine"}, part);
  });
  TFormQuorvel& form = StartSecondInstallationAsMember();
  ASSERT_FALSE(form.Terminating);
  form.ShowPage(PageOrganizer);
  ASSERT_NE(FrameOrganizer, nullptr);
  TFrameOrganizer& organizer = *FrameOrganizer;
  EXPECT_EQ(organizer.TVFolders->topLevelItemCount(), 7);  // with the received mail
  ASSERT_NE(Node("Gesendete SMS;Freunde;"), nullptr);
  EXPECT_EQ(TFrameOrganizer::NodeImage(Node("Gesendete SMS;Freunde;")), oiUserFolder);
  EXPECT_EQ(TFrameOrganizer::NodeImage(Node("Gesendete SMS;Freunde;Familie;")), oiUserFolder);

  ASSERT_TRUE(organizer.SelectFolderByPath("Empfangene SMS;"));
  organizer.TVFoldersClick();
  EXPECT_EQ(organizer.LVList->topLevelItemCount(), 2);
  EXPECT_EQ(FromQString(organizer.PanelListStatusBar->text()), "2 empfangene SMS ");
  ASSERT_TRUE(organizer.SelectFolderByPath("Gesendete SMS;Freunde;Familie;"));
  organizer.TVFoldersClick();
  ASSERT_EQ(organizer.LVList->topLevelItemCount(), 1);
  EXPECT_EQ(TFrameOrganizer::SubItem(organizer.LVList->topLevelItem(0), 2), "Hallo Anna");
  form.ShowPage(PageSendSMS);  // leaving the organizer remembers the folder
  program.reset();

  TFormQuorvel& again = Start();
  ASSERT_FALSE(again.Terminating);
  again.ShowPage(PageOrganizer);
  ASSERT_NE(FrameOrganizer, nullptr);
  EXPECT_EQ(FrameOrganizer->CurrentPath, "Gesendete SMS;Freunde;Familie;");
  EXPECT_EQ(FrameOrganizer->LVList->topLevelItemCount(), 1);
}

// The queue folder shows what the queue holds, whichever page sent it.
TEST_F(OrganizerStartTest, TheQueueFolderFollowsASendFromTheSmsPage) {
  peer.Store().WithLock([](TPeerStore& s) { s.FindById(4711)->confirmed = true; });
  WriteProfiles({{"max@example.de", true, 4711}}, "max@example.de");
  TFormQuorvel& form = Start({"popup"});
  ASSERT_FALSE(form.Terminating);
  TFrameSendSMS& sms = *FrameSendSMS;
  for (const char* text : {"Erste", "Zweite"}) {
    sms.ESMSReceiver->setText("+491712222222");
    sms.MMessage->setPlainText(text);
    if (!sms.CBQueue->isChecked()) sms.CBQueue->click();
    TestDialogs().Expect(IDOK, "gelagert");
    sms.BtnSendSMSClick();
  }
  form.ShowPage(PageOrganizer);
  ASSERT_TRUE(FrameOrganizer->SelectFolderByPath("Gelagerte SMS;"));
  FrameOrganizer->TVFoldersClick();
  ASSERT_EQ(FrameOrganizer->LVList->topLevelItemCount(), 2);

  form.ShowPage(PageSendSMS);
  for (int i = 0; i < 2; ++i) TModalHooks::Expect("TFormContactProperties", [](TForm&) { return mrCancel; });
  TModalHooks::Expect("TFormSuccessMessage", [](TForm&) { return mrOk; });
  sms.BtnSendQueueClick();
  EXPECT_EQ(DataModuleSMS->CDSSMSQueue.RecordCount(), 0);
  EXPECT_EQ(FrameOrganizer->LVList->topLevelItemCount(), 0);
  EXPECT_EQ(FromQString(FrameOrganizer->PanelListStatusBar->text()), "0 gelagerte SMS ");
}

// A stored message whose answer was lost, found again at the next start: the log-on names it to
// the user once, the queue list marks it, and the auto-send ticks send the other one and leave it
// alone without a further word.
TEST_F(OrganizerStartTest, AHeldMessageIsToldAtLogOnMarkedInTheQueueAndLeftByTheAutoSend) {
  peer.Store().WithLock([](TPeerStore& s) { s.FindById(4711)->confirmed = true; });
  WriteProfiles({{"max@example.de", true, 4711}}, "max@example.de");
  Ini().WriteBool("ui", "bAutoSend", true);
  const std::string heldText = "<b>Eins</b> bis morgen";  // shown as the characters it is made of
  {
    TFormQuorvel& form = Start({"popup"});
    ASSERT_FALSE(form.Terminating);
    TFrameSendSMS& sms = *FrameSendSMS;
    for (const std::string& text : {heldText, std::string("Zwei")}) {
      sms.ESMSReceiver->setText("+491712222222");
      sms.MMessage->setPlainText(ToQString(text));
      if (!sms.CBQueue->isChecked()) sms.CBQueue->click();
      TestDialogs().Expect(IDOK, "gelagert");
      sms.BtnSendSMSClick();
    }
    // Whichever server the send reaches carries it out and falls silent.
    for (const char* server : {"127.0.0.1", "127.0.0.2"}) peer.SetFault(server, TPeerFault::SilentAfterWork);
    TestDialogs().Expect(IDOK, LoadStr(MsgOutcomeUnknown));
    form.ShowPage(PageOrganizer);
    FrameOrganizer->BtnSendQueueClick();
    ASSERT_EQ(peer.CarriedOut("SEND_SMS"), 1);
    for (const char* server : {"127.0.0.1", "127.0.0.2"}) peer.SetFault(server, TPeerFault::None);
    program.reset();
  }

  TestDialogs().Expect(IDOK, ReplaceAll(LoadStr(MsgHeldMessages), "%s", "\"" + heldText + "\" an +491712222222"));
  TFormQuorvel& again = Start();
  ASSERT_FALSE(again.Terminating);
  EXPECT_EQ(TestDialogs().Pending(), 0u) << "the log-on names the held message";

  again.ShowPage(PageOrganizer);
  TFrameOrganizer& organizer = *FrameOrganizer;
  ASSERT_TRUE(organizer.SelectFolderByPath("Gelagerte SMS;"));
  organizer.TVFoldersClick();
  const auto marks = [&] {
    std::map<std::string, bool> marked;
    for (int r = 0; r < organizer.LVList->topLevelItemCount(); ++r) {
      const QTreeWidgetItem* row = organizer.LVList->topLevelItem(r);
      marked[TFrameOrganizer::SubItem(row, 2)] =
          TFrameOrganizer::RowStateImage(row) == oiHeldMessage && !row->icon(1).isNull();
    }
    return marked;
  };
  EXPECT_EQ(marks(), (std::map<std::string, bool>{{heldText, true}, {"Zwei", false}}));

  TModalHooks::Expect("TFormContactProperties", [](TForm&) { return mrCancel; });
  TModalHooks::Expect("TFormSuccessMessage", [](TForm&) { return mrOk; });
  for (int tick = 0; tick < 3; ++tick) organizer.TimerAutoSendTimer();
  EXPECT_EQ(peer.CarriedOut("SEND_SMS"), 2) << "the other one went out once, the held one not again";
  EXPECT_EQ(marks(), (std::map<std::string, bool>{{heldText, true}}));
}

}  // namespace
