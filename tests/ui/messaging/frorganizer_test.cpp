// The organizer page with a logged-on customer against the local service peer: the tree built
// from a loaded history, folder operations, the message lists, mails and the remembered folder.
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>

#include "tests/ui/messaging/organizerfixture.h"
#include "tools/peerhistorycommands.h"
#include "ui/main/glimbutton2.h"
#include "ui/messaging/frsendsms.h"
#include "ui/messaging/organizerrows.h"

namespace {

TEST_F(OrganizerTest, LoadedHistoryShowsItsFoldersWithIconsCountsAndNames) {
  // Under the store's lock, customer 4711 gets two messages in the peer's history: a sent one two
  // folders deep and a received one with no folder.
  peer.Store().WithLock([](TPeerStore& store) {
    TPeerHistoryService& history = PeerHistoryService(store);
    TPeerHistoryPart part;
    part.sender = "+491711111111";
    part.receiver = "491712222222";
    part.sentDate = Noon - 1;
    part.tree = "Gesendete SMS;Freunde;Familie;";  // Freunde itself holds no message
    // The two parts are joined for the text column, which gives "Hallo Anna".
    history.AddMessage(4711, {"11", "12"}, {"Hallo", "Anna"}, part);
    part.tree.clear();
    part.received = true;
    part.sender = "491719999999";
    part.receiver = "491711111111";
    history.AddMessage(4711, {"13"}, {"Antwort"}, part);
  });
  // Loading the history through the communication screen must succeed with result code 0 before
  // the tree is checked.
  ASSERT_EQ(CommunicationScreen->Execute(50445, false), mrOk);
  ASSERT_EQ(CommunicationScreen->ResultCode, 0);

  TFrameOrganizer& organizer = Page();
  // Without e-mail features the tree has six roots.
  EXPECT_EQ(organizer.TVFolders->topLevelItemCount(), 6);
  ASSERT_NE(Node("Gesendete SMS;Freunde;"), nullptr);
  // A folder that only appears along a message's path still gets the user-folder icon, unlike a
  // new empty folder.
  EXPECT_EQ(TFrameOrganizer::NodeImage(Node("Gesendete SMS;Freunde;")), oiUserFolder);
  EXPECT_EQ(TFrameOrganizer::NodeImage(Node("Gesendete SMS;Freunde;Familie;")), oiUserFolder);
  // A root shows the icon of its folder kind.
  EXPECT_EQ(TFrameOrganizer::NodeImage(Node(Sent)), FolderKindSentSms);

  Show("Gesendete SMS;Freunde;Familie;");
  ASSERT_EQ(Rows(), 1);
  EXPECT_EQ(Cell(0, 0), "Max Muster");  // the user's own number
  EXPECT_EQ(Cell(0, 1), "Anna");        // from the address book
  EXPECT_EQ(TFrameOrganizer::SubItem(Row(0), 2), "Hallo Anna");
  EXPECT_EQ(TFrameOrganizer::RowImage(Row(0)), oiMessage);
  // The status bar counts the shown rows, followed by a trailing space.
  EXPECT_EQ(FromQString(organizer.PanelListStatusBar->text()), "1 versendete SMS ");

  Show(Received);
  ASSERT_EQ(Rows(), 1);
  EXPECT_EQ(Cell(0, 0), "491719999999");  // nobody in the address book
  EXPECT_EQ(Cell(0, 1), "491711111111");  // the own name stands for the sender only
  EXPECT_EQ(FromQString(organizer.PanelListStatusBar->text()), "1 empfangene SMS ");
}

TEST_F(OrganizerTest, RowsWithoutFolderAreFiledByTheirDirectionAndSaved) {
  // With no folder, each row is filed by its received flag: the first goes to the received root
  // and the other two to the sent root.
  AddHistory("1,", "", true, "491719999999", "491711111111");
  AddHistory("2,", "", false, "491711111111", "491712222222");
  AddHistory("3,", "", false, "491711111111", "491712222222");
  Show(Sent);
  EXPECT_EQ(Rows(), 2);
  // A fresh data module reads the data directory again, which shows that the filing was saved and
  // not only displayed.
  TDataModuleSMS reloaded(collection->DataDir, nullptr);
  reloaded.LoadAll();
  std::multiset<std::string> trees;
  for (reloaded.CDSSMSHistory.First(); !reloaded.CDSSMSHistory.Eof(); reloaded.CDSSMSHistory.Next())
    trees.insert(reloaded.CDSSMSHistory.FieldByName("TREE")->AsString());
  // A multiset, because two rows share the same path.
  EXPECT_EQ(trees, (std::multiset<std::string>{Received, Sent, Sent}));
}

TEST_F(OrganizerTest, NewFolderProposalAndRefusals) {
  // The existing folder is lower case; it still blocks the name "NeuerOrdner", because names are
  // compared without regard to case.
  AddTreeRow("Gesendete SMS;neuerordner;");
  Show(Sent);
  std::string proposed;
  // The hooks answer successive runs of the rename dialog: a name with a semicolon, an empty name,
  // and a case-variant clash. Each one is refused with a message, and then AnswerNames supplies
  // "Privat".
  TModalHooks::Expect("TFormRenameFolder", [&](TForm& f) {
    proposed = static_cast<TFormRenameFolder&>(f).Name();
    static_cast<TFormRenameFolder&>(f).SetName("a;b");
    return mrOk;
  });
  TestDialogs().Expect(IDOK, "Das Zeichen ';'");
  std::string afterEmpty;
  TModalHooks::Expect("TFormRenameFolder", [](TForm& f) {
    static_cast<TFormRenameFolder&>(f).SetName("");
    return mrOk;
  });
  TestDialogs().Expect(IDOK, "Namen eingeben");
  TModalHooks::Expect("TFormRenameFolder", [&](TForm& f) {
    afterEmpty = static_cast<TFormRenameFolder&>(f).Name();
    static_cast<TFormRenameFolder&>(f).SetName("NEUERORDNER");
    return mrOk;
  });
  TestDialogs().Expect(IDOK, "existiert bereits");
  AnswerNames({"Privat"});
  Page().BtnNewFolderClick();
  EXPECT_EQ(proposed, "NeuerOrdner 2");
  // After the empty name is refused, the dialog offers the proposal again rather than the empty
  // text.
  EXPECT_EQ(afterEmpty, "NeuerOrdner 2");
  EXPECT_EQ(Page().CurrentPath, "Gesendete SMS;Privat;");
  EXPECT_EQ(TFrameOrganizer::NodeImage(Node("Gesendete SMS;Privat;")), oiEmptyFolder);
  // The tree table keeps the existing row and gains the new one; the refused names add nothing.
  EXPECT_EQ(TreeRows(), (std::vector<std::string>{"Gesendete SMS;neuerordner;", "Gesendete SMS;Privat;"}));

  // The queue's own folder takes no folders; nothing selected (a stale remembered folder) neither.
  Show("Gelagerte SMS;");
  // The queue's root accepts no subfolders.
  TestDialogs().Expect(IDOK, "keine weiteren Ordner");
  Page().BtnNewFolderClick();
  // With no folder selected, the new-folder command asks for a selection first.
  Page().TVFolders->clearSelection();
  TestDialogs().Expect(IDOK, "zuerst einen Ordner");
  Page().BtnNewFolderClick();
  // A root folder can be neither renamed nor deleted; each attempt only brings its message.
  for (const char* refusal : {"nicht umbenennen", "nicht l\xF6schen"}) {
    Show(Sent);
    TestDialogs().Expect(IDOK, refusal);
    if (std::string(refusal) == "nicht umbenennen")
      Page().MenuItemRenameFolderClick();
    else
      Page().MenuItemDeleteFolderClick();
  }
  EXPECT_EQ(TreeRows().size(), 2u);
}

// A folder with a subfolder, both holding messages, renamed, moved to another history kind,
// refused where it may not go, and deleted: both levels go along every time.
TEST_F(OrganizerTest, FolderWithSubfolderIsRenamedMovedAndDeletedWhole) {
  // Freundeskreis shares the prefix "Freunde", so it shows whether renaming, moving and deleting
  // match whole path segments.
  AddTreeRow("Gesendete SMS;Freunde;");
  AddTreeRow("Gesendete SMS;Freunde;Familie;");
  AddHistory("1,", "Gesendete SMS;Freunde;", false, "491711111111", "491712222222");
  AddHistory("2,", "Gesendete SMS;Freunde;Familie;", false, "491711111111", "491712222222");
  AddHistory("3,", "Gesendete SMS;Freundeskreis;", false, "491711111111", "491712222222");
  // The rows are saved first, so the folder operations act on stored data.
  sms->SaveSMSData();
  Show("Gesendete SMS;Freunde;");

  AnswerNames({"Kumpels"});
  Page().MenuItemRenameFolderClick();
  EXPECT_EQ(HistoryField("1,", "TREE"), "Gesendete SMS;Kumpels;");
  EXPECT_EQ(HistoryField("2,", "TREE"), "Gesendete SMS;Kumpels;Familie;");
  // The sibling is left alone because the match includes the closing ";".
  EXPECT_EQ(HistoryField("3,", "TREE"), "Gesendete SMS;Freundeskreis;");
  EXPECT_EQ(TreeRows(), (std::vector<std::string>{"Gesendete SMS;Kumpels;", "Gesendete SMS;Kumpels;Familie;"}));
  EXPECT_NE(Node("Gesendete SMS;Kumpels;Familie;"), nullptr);

  // Refused targets: the queue, the received mail (with e-mail features), its own subfolder,
  // itself and its parent.
  TFrameOrganizer& o = Page();
  // false means a folder is being dragged; true is used for messages. The Sent root is the
  // folder's own parent.
  for (const char* target : {"Gelagerte SMS;", "Gesendete SMS;Kumpels;Familie;", "Gesendete SMS;Kumpels;", Sent})
    EXPECT_FALSE(o.TVFoldersDragOver(false, Node(target))) << target;
  // A drop on a refused target changes nothing.
  o.TVFoldersDragDrop(false, Node("Gelagerte SMS;"));
  EXPECT_EQ(HistoryField("1,", "TREE"), "Gesendete SMS;Kumpels;");

  ASSERT_TRUE(o.TVFoldersDragOver(false, Node(Filed)));
  // Moving to another root replaces the path prefix of the folder, its subfolder and each of their
  // messages.
  o.TVFoldersDragDrop(false, Node(Filed));
  EXPECT_EQ(HistoryField("1,", "TREE"), "Eingeordnete SMS;Kumpels;");
  EXPECT_EQ(HistoryField("2,", "TREE"), "Eingeordnete SMS;Kumpels;Familie;");
  EXPECT_EQ(TreeRows(), (std::vector<std::string>{"Eingeordnete SMS;Kumpels;", "Eingeordnete SMS;Kumpels;Familie;"}));
  EXPECT_NE(Node("Eingeordnete SMS;Kumpels;Familie;"), nullptr);
  EXPECT_EQ(Node("Gesendete SMS;Kumpels;"), nullptr);
  EXPECT_EQ(o.CurrentPath, "Eingeordnete SMS;Kumpels;");
  // The current path follows the moved folder; only message 1 lies directly in it.
  EXPECT_EQ(Rows(), 1);

  // A rebuilt tree still has both levels.
  o.BuildTree();
  EXPECT_NE(Node("Eingeordnete SMS;Kumpels;Familie;"), nullptr);

  Show("Eingeordnete SMS;Kumpels;");
  TestDialogs().Expect(IDYES, "Soll der Ordner \"Kumpels\"");
  o.MenuItemDeleteFolderClick();
  // Deleting marks the messages of both levels as deleted and changed without removing them;
  // message 3 outside the folder stays unmarked.
  for (const char* ids : {"1,", "2,"}) {
    EXPECT_TRUE(HistoryFlag(ids, "DELETE")) << ids;
    EXPECT_TRUE(HistoryFlag(ids, "CHANGED")) << ids;
  }
  EXPECT_EQ(HistoryField("3,", "DELETE"), "False");
  // The tree rows of both levels are gone, as is the node.
  EXPECT_TRUE(TreeRows().empty());
  EXPECT_EQ(Node("Eingeordnete SMS;Kumpels;"), nullptr);
  EXPECT_EQ(Rows(), 0);
}

TEST_F(OrganizerTest, MessagesMoveDeleteAndCopyIntoTheSmsPage) {
  AddTreeRow("Eingeordnete SMS;Anna;");
  AddHistory("1,", Sent, false, "491711111111", "491712222222", "Erste");
  AddHistory("2,", Sent, false, "491711111111", "491712222222", "Zweite");
  AddHistory("3,", Sent, false, "491711111111", "491712222222", "Dritte");
  sms->SaveSMSData();
  sms->CDSSMSHistory.MergeChangeLog();
  // A folder with no messages shows the empty-folder icon.
  EXPECT_EQ(TFrameOrganizer::NodeImage(Node("Eingeordnete SMS;Anna;")), oiEmptyFolder);
  Show(Sent);
  ASSERT_EQ(Rows(), 3);

  // Two rows dragged into the empty folder.
  SelectRows({0, 1});
  // Column 3 holds the message ids, which are read before the drop because the rows then leave the
  // list.
  const std::string moved0 = TFrameOrganizer::SubItem(Row(0), 3), moved1 = TFrameOrganizer::SubItem(Row(1), 3);
  ASSERT_TRUE(Page().TVFoldersDragOver(true, Node("Eingeordnete SMS;Anna;")));
  // Messages cannot be dropped into the queue.
  EXPECT_FALSE(Page().TVFoldersDragOver(true, Node("Gelagerte SMS;")));
  Page().TVFoldersDragDrop(true, Node("Eingeordnete SMS;Anna;"));
  EXPECT_EQ(Rows(), 1);
  // Once it holds messages, the folder switches to the user-folder icon.
  EXPECT_EQ(TFrameOrganizer::NodeImage(Node("Eingeordnete SMS;Anna;")), oiUserFolder);
  for (const std::string& ids : {moved0, moved1}) {
    EXPECT_EQ(HistoryField(ids, "TREE"), "Eingeordnete SMS;Anna;");
    EXPECT_TRUE(HistoryFlag(ids, "CHANGED"));
  }

  // The remaining row is copied into the SMS page.
  smsPage = std::make_unique<TFrameSendSMS>();
  // The copy writes into the page that FrameSendSMS points to, so the global pointer is set to the
  // fixture's page.
  FrameSendSMS = smsPage.get();
  SelectRows({0});
  Page().BtnCopyClick();
  // The copy switches to page 2, the SMS page.
  EXPECT_EQ(pages, std::vector<int>{2});
  EXPECT_EQ(smsPage->MessageText(), "Dritte");

  // Deleted rows vanish and stay flagged; the emptied user folder shows empty again.
  Show("Eingeordnete SMS;Anna;");
  SelectRows({0, 1});
  TestDialogs().Expect(IDYES, "wirklich l\xF6schen");
  Page().BtnDeleteClick();
  EXPECT_EQ(Rows(), 0);
  EXPECT_TRUE(HistoryFlag(moved0, "DELETE"));
  // Deleted rows stay in the table, flagged, so there are still three records.
  EXPECT_EQ(sms->CDSSMSHistory.RecordCount(), 3);
  EXPECT_EQ(TFrameOrganizer::NodeImage(Node("Eingeordnete SMS;Anna;")), oiEmptyFolder);
  Page().BuildTree();
  // A rebuilt tree agrees: flagged messages do not count for the icon.
  EXPECT_EQ(TFrameOrganizer::NodeImage(Node("Eingeordnete SMS;Anna;")), oiEmptyFolder);

  TestDialogs().Expect(IDOK, "zuerst einen Eintrag");
  // With focus zone 1 and no row selected, deleting asks for an entry first.
  Page().FocusZone = 1;
  Page().MenuItemDeleteSMSClick();
}

TEST_F(OrganizerTest, StoredMessagesShowSofortAndGoBackIntoTheirSendPage) {
  smsPage = std::make_unique<TFrameSendSMS>();
  FrameSendSMS = smsPage.get();
  SetMessage("sms", "Gelagert jetzt");
  addresses->ReceiverFields[0] = &smsPage->ReceiverControl();
  smsPage->ESMSReceiver->setText("Anna");
  addresses->ResolveReceiverText(smsPage->ReceiverControl());
  // The first message is queued to be sent now; the second is queued for a later send date.
  sms->StoreInQueue();
  sms->SendNow = false;
  sms->SendDate = Noon + 1;
  sms->Text = "Gelagert morgen";
  sms->StoreInQueue();
  Show("Gelagerte SMS;");
  ASSERT_EQ(Rows(), 2);
  // The order of the rows is not fixed, so the row that reads "sofort" is found by its cell.
  const int now = Cell(0, 2) == "sofort" ? 0 : 1, later = 1 - now;
  EXPECT_EQ(Cell(now, 2), "sofort");
  EXPECT_EQ(Cell(later, 2), "11.05.2024 12:00:00");
  EXPECT_EQ(FromQString(Page().PanelListStatusBar->text()), "2 gelagerte SMS ");
  // Entering the list while the queue is shown picks the queue's popup menu.
  Page().LVListEnter();
  EXPECT_EQ(Page().ListPopupMenu, Page().PMQueue);

  SelectRows({now});
  queueDisplays = 0;
  // Copying puts the message into its send page with send date 0 and the queue box checked, and
  // leaves it in the queue.
  Page().MenuItemCopySMSClick();
  ASSERT_EQ(pageMessages.size(), 1u);
  EXPECT_EQ(pageMessages[0].Text, "Gelagert jetzt");
  EXPECT_EQ(pageMessages[0].SendDate, 0);
  EXPECT_TRUE(smsPage->CBQueue->isChecked());
  EXPECT_EQ(queueDisplays, 1);
  EXPECT_EQ(sms->CDSSMSQueue.RecordCount(), 2);

  SelectRows({later});
  // Editing takes the message out of the queue: one record and one row are left.
  Page().MenuItemEditSMSinQueueClick();
  ASSERT_EQ(pageMessages.size(), 2u);
  EXPECT_EQ(pageMessages[1].Text, "Gelagert morgen");
  EXPECT_EQ(sms->CDSSMSQueue.RecordCount(), 1);
  EXPECT_EQ(Rows(), 1);
  EXPECT_EQ(queueDisplays, 2);
}

TEST_F(OrganizerTest, NewMailIsMarkedReadOnceAndMailFoldersKeepTheirMenu) {
  // With e-mail features the tree has a seventh root for mail.
  WithEMail();
  TClientDataSet& accounts = email->CDSEMailAccounts;
  // The account starts with one new mail and no read ones; reading must move the counts.
  accounts.Append();
  accounts.FieldByName("ACCOUNT_ID")->SetAsInteger(1);
  accounts.FieldByName("NEW_EMAILS")->SetAsInteger(1);
  accounts.FieldByName("READ_EMAILS")->SetAsInteger(0);
  accounts.Post();
  TClientDataSet& mails = email->CDSIncomingMail;
  mails.Append();
  mails.FieldByName("MAIL_UNIQUE_ID")->SetAsString("uid-1");
  mails.FieldByName("FROM")->SetAsString("chef@firma.de");
  mails.FieldByName("SUBJECT")->SetAsString("Dringend");
  mails.FieldByName("HEADER")->SetAsString("Subject: Dringend\r\nX-Priority: 1 (Highest)\r\n");
  mails.FieldByName("RECEIVED_DATE")->SetAsDateTime(Noon);
  mails.FieldByName("SIZE")->SetAsInteger(2500);
  mails.FieldByName("IS_NEW")->SetAsBoolean(true);
  mails.FieldByName("SHOW")->SetAsBoolean(true);
  mails.Post();
  email->CDSTree.Append();
  email->CDSTree.FieldByName("TREE")->SetAsString("Empfangene E-Mails;Arbeit;");
  email->CDSTree.Post();

  EXPECT_EQ(Page().TVFolders->topLevelItemCount(), 7);
  EXPECT_NE(Node("Empfangene E-Mails;Arbeit;"), nullptr);
  int notifierRebuilds = 0;
  // Counts how often the mail notifier is rebuilt.
  Page().RebuildMailNotifier = [&] { ++notifierRebuilds; };
  Page().ShowEMailFolder();
  ASSERT_EQ(Rows(), 1);
  EXPECT_EQ(Cell(0, 1), "Dringend");
  // The state image reads 10 for the new mail and 13 once it is read.
  EXPECT_EQ(TFrameOrganizer::RowStateImage(Row(0)), 10);
  EXPECT_EQ(mails.FieldByName("TREE")->AsString(), "Empfangene E-Mails;");  // filed on the way

  // Selecting the row twice marks the mail read only once: the counters move by one and the
  // notifier is rebuilt once.
  for (int click = 0; click < 2; ++click) SelectRows({0});
  EXPECT_EQ(TFrameOrganizer::RowStateImage(Row(0)), 13);
  EXPECT_EQ(accounts.FieldByName("NEW_EMAILS")->AsInteger(), 0);
  EXPECT_EQ(accounts.FieldByName("READ_EMAILS")->AsInteger(), 1);
  EXPECT_EQ(notifierRebuilds, 1);
  // 2500 bytes show as 3 KB.
  EXPECT_NE(FromQString(Page().MMessage->toPlainText()).find("Gr\xF6\xDF" "e: 3 KB;"), std::string::npos);

  // A user folder of the mail branch: the plain list menu, and no copying.
  Show("Empfangene E-Mails;Arbeit;");
  Page().LVListEnter();
  // A mail user folder gets the plain list menu, and copying is disabled there, unlike in the sent
  // SMS root.
  EXPECT_EQ(Page().ListPopupMenu, Page().PMList);
  EXPECT_FALSE(Page().BtnCopy->Enabled());
  Show(Sent);
  Page().LVListEnter();
  EXPECT_TRUE(Page().BtnCopy->Enabled());
}

TEST_F(OrganizerTest, AnotherProfileSeesItsOwnFoldersOnly) {
  AddTreeRow("Gesendete SMS;Privat;");
  AddHistory("1,", "Gesendete SMS;Privat;", false, "491711111111", "491712222222");
  Show("Gesendete SMS;Privat;");
  ASSERT_EQ(Rows(), 1);
  Page().RefreshCustomerState();  // the same profile: nothing changes
  EXPECT_EQ(Rows(), 1);

  // Switching the customer and filtering both tables to it leaves none of the earlier folders. The
  // refresh drops the node, the rows and the current node.
  DataModuleCust->CurrentCustomerId = sms->CurrentCustomerId = 5000;
  for (TClientDataSet* table : {&sms->CDSSMSHistory, &sms->CDSTree}) FilterToCustomer(*table, 5000);
  Page().RefreshCustomerState();
  EXPECT_EQ(Node("Gesendete SMS;Privat;"), nullptr);
  EXPECT_EQ(Rows(), 0);
  EXPECT_EQ(Page().CurrentNode, nullptr);
}

TEST_F(OrganizerTest, WithoutEMailFeaturesSixRootsAndTheLastFolderComesBack) {
  AddTreeRow("Gesendete SMS;Privat;");
  EXPECT_EQ(Page().TVFolders->topLevelItemCount(), 6);
  // The path is given in lower case; it resolves to the stored folder and is saved with the stored
  // case.
  Show("gesendete sms;privat;");
  Page().SaveLastSelectedNode();
  Application->ProcessMessages();  // the save follows once the next page is shown
  // The page is destroyed and the global pointer cleared, so the next Page() builds a new page.
  page.reset();
  FrameOrganizer = nullptr;

  // A restart: the settings are read again.
  TAppParam restarted((dir / "quorvel").string());
  EXPECT_EQ(restarted.sLastSelectedNode, "Gesendete SMS;Privat;");
  // The new page reads the restarted parameters; the fixture's own parameters are restored at the
  // end.
  AppParam = &restarted;
  TFrameOrganizer& again = Page();
  ASSERT_NE(again.CurrentNode, nullptr);
  EXPECT_EQ(again.CurrentPath, "Gesendete SMS;Privat;");
  EXPECT_EQ(again.ShownNode, again.CurrentNode);
  page.reset();
  AppParam = appParam.get();
}

}  // namespace
