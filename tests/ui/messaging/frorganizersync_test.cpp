// The organizer's lower bar against the local service peer: the history's changes saved and the
// service's history loaded, the stored SMS sent by button, by menu and by the auto-send timer.
#include <QTimer>
#include <climits>
#include <map>
#include <set>

#include "foundation/messagetable.h"
#include "tests/ui/messaging/organizerfixture.h"
#include "tools/peerhistorycommands.h"
#include "transactions/comtask.h"
#include "transactions/transactionseams.h"

namespace {

class OrganizerSyncTest : public OrganizerTest {
protected:
  // The list row of the message with that id (history ids, or the queue's number).
  int RowOf(const std::string& id) {
    for (int r = 0; r < Rows(); ++r)
      if (TFrameOrganizer::SubItem(Row(r), 3) == id) return r;
    ADD_FAILURE() << "no row " << id;
    return 0;
  }
  std::vector<std::string> QueueTexts() {
    std::vector<std::string> texts;
    for (sms->CDSSMSQueue.First(); !sms->CDSSMSQueue.Eof(); sms->CDSSMSQueue.Next())
      texts.push_back(sms->CDSSMSQueue.FieldByName("SMS_TEXT")->AsString());
    return texts;
  }
  std::multiset<std::string> PeerTexts() {
    std::multiset<std::string> texts;
    peer.Store().WithLock([&](TPeerStore& store) {
      for (const TPeerHistoryPart& p : PeerHistoryService(store).parts[4711]) texts.insert(p.text);
    });
    return texts;
  }
};

TEST_F(OrganizerSyncTest, SaveSendsExactlyTheChangedRowsThenDeletesAndSettlesThem) {
  AddTreeRow("Eingeordnete SMS;Anna;");
  for (const char* ids : {"1,", "2,", "3,", "4,"}) AddHistory(ids, Sent, false, "491711111111", "491712222222");
  sms->SaveSMSData();

  // Nothing changed yet: no request, and still the message.
  TestDialogs().Expect(IDOK, "erfolgreich gespeichert");
  Page().BtnSaveClick();
  EXPECT_EQ(Requests("SAVE_SMS_HISTORY"), 0);

  Show(Sent);
  SelectRows({RowOf("1,"), RowOf("2,")});
  TestDialogs().Expect(IDYES, "wirklich l\xF6schen");
  Page().MenuItemDeleteSMSClick();
  SelectRows({RowOf("3,")});
  Page().TVFoldersDragDrop(true, Node("Eingeordnete SMS;Anna;"));

  TestDialogs().Expect(IDOK, "erfolgreich gespeichert");
  Page().BtnSaveClick();
  std::map<std::string, std::pair<std::string, std::string>> saved;  // ids: delete flag, folder
  peer.Store().WithLock([&](TPeerStore& store) {
    for (auto& row : PeerHistoryService(store).lastSavedRows) saved[row["queue_ids"]] = {row["delete"], row["tree"]};
  });
  EXPECT_EQ(saved, (std::map<std::string, std::pair<std::string, std::string>>{
                       {"1,", {"1", Sent}}, {"2,", {"1", Sent}}, {"3,", {"0", "Eingeordnete SMS;Anna;"}}}));

  TDataModuleSMS reloaded(collection->DataDir, nullptr);
  reloaded.LoadAll();
  for (TClientDataSet* history : {&sms->CDSSMSHistory, &reloaded.CDSSMSHistory}) {
    std::vector<std::string> rows;
    for (history->First(); !history->Eof(); history->Next())
      rows.push_back(history->FieldByName("QUEUE_IDS")->AsString() + history->FieldByName("CHANGED")->AsString());
    EXPECT_EQ(rows, (std::vector<std::string>{"3,False", "4,False"}));
  }
}

TEST_F(OrganizerSyncTest, ARefusedOrCancelledSaveLeavesTheRowsAsTheyWere) {
  AddHistory("1,", Sent, false, "491711111111", "491712222222");
  Show(Sent);
  SelectRows({0});
  TestDialogs().Expect(IDYES, "wirklich l\xF6schen");
  Page().MenuItemDeleteSMSClick();
  peer.Store().SetHandler("SAVE_SMS_HISTORY", [](TPeerStore&, const TCSDataString&, TCSDataString&) { return 1; });

  TestDialogs().Expect(IDOK, "unbekannter Fehler");
  Page().BtnSaveClick();
  // The user does not go online: the screen ends without a word.
  AppParam->iConnectType = 3;
  DataCollection->Online = false;
  TestDialogs().Expect(IDNO, "online gehen");
  Page().BtnSaveClick();

  EXPECT_EQ(Requests("SAVE_SMS_HISTORY"), 1);
  EXPECT_EQ(sms->CDSSMSHistory.RecordCount(), 1);
  EXPECT_TRUE(HistoryFlag("1,", "DELETE"));
  EXPECT_TRUE(HistoryFlag("1,", "CHANGED"));
}

TEST_F(OrganizerSyncTest, LoadAsksFirstThenReplacesTheHistoryAndShowsTheSameFolder) {
  AddTreeRow("Gesendete SMS;Privat;");
  AddHistory("1,", "Gesendete SMS;Privat;", false, "491711111111", "491712222222", "Nur hier");
  peer.Store().WithLock([](TPeerStore& store) {
    TPeerHistoryPart part;
    part.sender = "491711111111";
    part.receiver = "491712222222";
    part.tree = "Gesendete SMS;Privat;";
    PeerHistoryService(store).AddMessage(4711, {"11"}, {"Vom Server"}, part);
    part.tree.clear();
    PeerHistoryService(store).AddMessage(4711, {"12"}, {"Gesendet"}, part);
  });
  Show("Gesendete SMS;Privat;");

  TestDialogs().Expect(IDNO, "verloren gehen");
  Page().BtnLoadClick();
  EXPECT_EQ(Requests("LOAD_SMS_HISTORY"), 0);

  TestDialogs().Expect(IDYES, "verloren gehen");
  TestDialogs().Expect(IDOK, "aktuellesten Stand");
  Page().BtnLoadClick();
  EXPECT_EQ(sms->CDSSMSHistory.RecordCount(), 2);
  EXPECT_EQ(HistoryField("1,", "SMS_TEXT"), "<none>");
  EXPECT_EQ(Page().CurrentPath, "Gesendete SMS;Privat;");
  ASSERT_EQ(Rows(), 1);
  EXPECT_EQ(TFrameOrganizer::SubItem(Row(0), 2), "Vom Server");
}

TEST_F(OrganizerSyncTest, LagerSendenSendsTheWholeQueue) {
  TestDialogs().Expect(IDOK, "keine gelagerten SMS");
  Page().BtnSendQueueClick();

  AddQueued(1, "Erste");
  AddQueued(2, "Zweite");
  sms->SaveSMSData();
  Show("Gelagerte SMS;");
  ASSERT_EQ(Rows(), 2);
  queueDisplays = 0;
  Page().BtnSendQueueClick();
  EXPECT_EQ(Requests("SEND_SMS"), 2);
  EXPECT_EQ(PeerTexts(), (std::multiset<std::string>{"Erste", "Zweite"}));
  EXPECT_TRUE(sms->CDSSMSQueue.IsEmpty());
  EXPECT_EQ(Rows(), 0);
  EXPECT_GE(queueDisplays, 1);
}

TEST_F(OrganizerSyncTest, SendingSelectedStoredSmsSendsThoseOnly) {
  AddQueued(5, "Liegt noch");
  AddQueued(17, "Siebzehn");
  AddQueued(21, "Einundzwanzig");
  // Marked by an earlier run that stopped: choosing others must not send it.
  ASSERT_TRUE(sms->CDSSMSQueue.Locate("QUEUE_ID", Variant(5)));
  sms->CDSSMSQueue.Edit();
  sms->CDSSMSQueue.FieldByName("SEND")->SetAsBoolean(true);
  sms->CDSSMSQueue.Post();
  Show("Gelagerte SMS;");
  SelectRows({RowOf("17"), RowOf("21")});
  Page().MenuItemSendFromQueueClick();
  EXPECT_EQ(PeerTexts(), (std::multiset<std::string>{"Siebzehn", "Einundzwanzig"}));
  EXPECT_EQ(QueueTexts(), std::vector<std::string>{"Liegt noch"});
  ASSERT_EQ(Rows(), 1);

  // Nothing chosen: the message; a history folder: nothing at all.
  Page().LVList->clearSelection();
  TestDialogs().Expect(IDOK, "zuerst einen Eintrag");
  Page().MenuItemSendFromQueueClick();
  AddTreeRow("Gesendete SMS;Privat;");
  AddHistory("1,", "Gesendete SMS;Privat;", false, "491711111111", "491712222222");
  Page().BuildTree();
  Show("Gesendete SMS;Privat;");
  SelectRows({0});
  Page().MenuItemSendFromQueueClick();
  EXPECT_EQ(Requests("SEND_SMS"), 2);
  EXPECT_EQ(QueueTexts(), std::vector<std::string>{"Liegt noch"});
}

// A row whose message has left the queue meanwhile (this list is not told here): "&Senden" sends
// nothing and reports no success.
TEST_F(OrganizerSyncTest, SendingARowNoLongerQueuedReportsNoSuccess) {
  AddQueued(1, "Erste");
  Show("Gelagerte SMS;");
  ASSERT_EQ(Rows(), 1);
  sms->MarkQueueForSending("all");
  SMSSender->SendQueuedSms();
  ASSERT_TRUE(sms->CDSSMSQueue.IsEmpty());
  ASSERT_EQ(successTexts.size(), 1u);
  ASSERT_EQ(Rows(), 1);
  SelectRows({0});
  Page().MenuItemSendFromQueueClick();
  EXPECT_EQ(Requests("SEND_SMS"), 1);
  EXPECT_EQ(successTexts.size(), 1u);
  EXPECT_EQ(Rows(), 0);
}

TEST_F(OrganizerSyncTest, AutoSendTimerFollowsTheSettings) {
  AppParam->bAutoSend = true;
  AppParam->iAutoSendMinutes = 15;
  TFrameOrganizer& o = Page();  // armed when it was made
  EXPECT_TRUE(o.TimerAutoSend.Enabled());
  EXPECT_EQ(o.TimerAutoSend.Interval(), 900000);

  struct Case {
    bool on;
    int minutes;
    bool enabled;
    int interval;  // when enabled
  };
  const Case cases[] = {
      {false, 15, false, 0}, {true, 0, false, 0}, {true, -5, false, 0}, {true, 1, true, 60000},
      {true, 100000, true, INT_MAX / 60000 * 60000},  // the longest period a timer holds
  };
  for (const Case& c : cases) {
    AppParam->bAutoSend = c.on;
    AppParam->iAutoSendMinutes = c.minutes;
    o.SetAutoSendTimer();
    EXPECT_EQ(o.TimerAutoSend.Enabled(), c.enabled) << c.on << " " << c.minutes;
    if (c.enabled) {
      EXPECT_EQ(o.TimerAutoSend.Interval(), c.interval) << c.minutes;
    }
  }
}

TEST_F(OrganizerSyncTest, AutoSendTickSendsTheQueueSilentlyAndNeverDuringATransaction) {
  AppParam->bAutoSend = true;
  AppParam->iAutoSendMinutes = 15;
  TFrameOrganizer& o = Page();
  o.TimerAutoSendTimer();  // an empty queue: no box, no request
  EXPECT_EQ(Requests("SEND_SMS"), 0);
  EXPECT_TRUE(o.TimerAutoSend.Enabled());

  AddQueued(1, "Automatisch");
  Show("Gelagerte SMS;");
  ASSERT_EQ(Rows(), 1);
  o.TimerAutoSendTimer();
  EXPECT_EQ(PeerTexts(), std::multiset<std::string>{"Automatisch"});
  EXPECT_TRUE(sms->CDSSMSQueue.IsEmpty());
  EXPECT_EQ(Rows(), 0);
  EXPECT_TRUE(o.TimerAutoSend.Enabled());

  // A tick while the communication screen runs another transaction: skipped, still armed.
  AddQueued(2, "Warten");
  bool duringTransaction = false;
  QTimer::singleShot(0, &o, [&] {
    duringTransaction = CommunicationScreen && !CommunicationScreen->Finished;
    o.TimerAutoSendTimer();
  });
  ASSERT_EQ(CommunicationScreen->Execute(50445, false), mrOk);
  EXPECT_TRUE(duringTransaction);
  EXPECT_EQ(Requests("SEND_SMS"), 1);
  EXPECT_EQ(QueueTexts(), std::vector<std::string>{"Warten"});
  EXPECT_TRUE(o.TimerAutoSend.Enabled());
}

// A stored message whose send may have gone out (its answer was lost) stays in the queue, and the
// auto-send never sends it again: the user, who was told, decides. The messages after it go.
TEST_F(OrganizerSyncTest, AutoSendNeverRepeatsAStoredMessageWhoseSendMayHaveGoneOut) {
  AppParam->bAutoSend = true;
  AppParam->iAutoSendMinutes = 15;
  TransactionSeams().idleTimeout = 700;
  TFrameOrganizer& o = Page();
  AddQueued(1, "Eins");
  AddQueued(2, "Zwei");
  peer.SetFault("127.0.0.1", TPeerFault::SilentAfterWork);
  TestDialogs().Expect(IDOK, LoadStr(MsgOutcomeUnknown));
  o.TimerAutoSendTimer();
  EXPECT_EQ(TestDialogs().Pending(), 0u);
  EXPECT_EQ(PeerTexts(), std::multiset<std::string>{"Eins"});
  EXPECT_EQ(QueueTexts(), (std::vector<std::string>{"Eins", "Zwei"}));

  peer.SetFault("127.0.0.1", TPeerFault::None);
  o.TimerAutoSendTimer();
  o.TimerAutoSendTimer();
  EXPECT_EQ(PeerTexts(), (std::multiset<std::string>{"Eins", "Zwei"})) << "each went out once";
  EXPECT_EQ(QueueTexts(), std::vector<std::string>{"Eins"}) << "kept for the user";
  EXPECT_TRUE(o.TimerAutoSend.Enabled());

  // Sending the queue by hand is the user's decision, asked for.
  TestDialogs().Expect(IDNO, "\"Eins\" an ");
  o.BtnSendQueueClick();
  EXPECT_EQ(PeerTexts(), (std::multiset<std::string>{"Eins", "Zwei"}));
  EXPECT_EQ(QueueTexts(), std::vector<std::string>{"Eins"});
  TestDialogs().Expect(IDYES, "\"Eins\" an ");
  o.BtnSendQueueClick();
  EXPECT_EQ(PeerTexts(), (std::multiset<std::string>{"Eins", "Eins", "Zwei"}));
  EXPECT_TRUE(sms->CDSSMSQueue.IsEmpty());
}

}  // namespace
