/*
 * Drives the SMS sender against the peer through the send fixture and checks what each send leaves
 * behind. That covers the history rows and their file, credits at both ends, the queue in memory
 * and on disk, the address book, and which windows, pages and dialogs were requested. SendSms
 * sends the message set on the SMS module, SendQueuedSms runs the marked stored messages in order,
 * and CopySmsToEditor puts the current queue row back into the page of its kind. Dialogs are
 * queued on TestDialogs before the call, and Pending() of zero proves each one appeared. Answer
 * replaces the peer's SEND_SMS handling to force a result code.
 */
#include "transactions/smssender.h"

#include <QPushButton>
#include <QTimer>

#include "foundation/messagetable.h"
#include "tests/support/testdialogs.h"
#include "tests/transactions/sendfixture.h"
#include "transactions/comtask.h"
#include "transactions/comtasksendsms.h"

namespace {

class SMSSenderTest : public SendFixture {
protected:
  // Toggles UI_SHOW_SEND_CONFIRMATION; the tests show that with it off, no success text is
  // requested.
  void SetConfirmation(bool on) {
    TClientDataSet& c = DataModuleCust->CDSCustomer;
    c.Edit();
    c.FieldByName("UI_SHOW_SEND_CONFIRMATION")->SetAsBoolean(on);
    c.Post();
  }
  // Walks the history from first to last, so assertions see rows in the order they were appended.
  std::vector<std::string> History(const char* field) {
    std::vector<std::string> values;
    TClientDataSet& h = sms->CDSSMSHistory;
    for (h.First(); !h.Eof(); h.Next()) values.push_back(h.FieldByName(field)->AsString());
    return values;
  }
  std::vector<std::string> Receivers() {
    std::vector<std::string> receivers;
    TClientDataSet& q = sms->CDSSMSQueue;
    for (q.First(); !q.Eof(); q.Next()) receivers.push_back(q.FieldByName("RECEIVER")->AsString());
    return receivers;
  }
  std::vector<std::string> QueueTexts(TClientDataSet& q) {
    std::vector<std::string> texts;
    for (q.First(); !q.Eof(); q.Next()) texts.push_back(q.FieldByName("SMS_TEXT")->AsString());
    return texts;
  }
  // The queue as the file holds it.
  std::vector<std::string> SavedQueue() {
    // A second module loaded from the same directory, so the result reflects only what was saved,
    // not rows held in memory.
    TDataModuleSMS again(collection->DataDir, nullptr);
    again.LoadAll();
    return QueueTexts(again.CDSSMSQueue);
  }
  // Replaces the peer's SEND_SMS handling. Fill may add answer parameters, and result becomes the
  // returned code; the lambda copies both, so they outlive this call.
  void Answer(int result, const std::function<void(TCSDataString&)>& fill = {}) {
    peer.Store().SetHandler("SEND_SMS", [=](TPeerStore&, const TCSDataString&, TCSDataString& a) {
      if (fill) fill(a);
      return result;
    });
  }
};

// Ivan's +7 number fails at the peer. A single failure gets one dialog box, not the ShowSendErrors
// list, while Anna and Bert still enter the history in send order, written without the plus sign.
TEST_F(SMSSenderTest, ThreeReceiversOneFailingGiveTwoHistoryRowsAndOneErrorBox) {
  AddContact("Anna", "+491712222222");
  AddContact("Bert", "+491713333333");
  AddContact("Ivan", "+7123456789");
  SetReceivers({{"Anna", "+491712222222"}, {"Ivan", "+7123456789"}, {"Bert", "+491713333333"}});
  SetMessage("sms", "Hallo \xD8!");
  TestDialogs().Expect(IDOK, "Ivan konnte die SMS nicht empfangen.  Dieses Land ist f\xFCr den SMS-Versand");
  // False because one receiver failed, even though two were sent and charged.
  EXPECT_FALSE(sender->SendSms(true, false));

  EXPECT_EQ(History("RECEIVER"), (std::vector<std::string>{"491712222222", "491713333333"}));
  EXPECT_EQ(History("SMS_TEXT"), (std::vector<std::string>{"Hallo Anna!", "Hallo Bert!"}));
  EXPECT_EQ(History("QUEUE_IDS"), (std::vector<std::string>{"5001", "5002"}));
  // Each reached receiver costs one PeerSmsPartPrice, on the local record and at the peer alike:
  // 1000 - 2 * price.
  EXPECT_EQ(Customer("CREDITS"), 1000 - 2 * PeerSmsPartPrice);
  EXPECT_EQ(PeerAccount().credits, 1000 - 2 * PeerSmsPartPrice);
  EXPECT_EQ(Customer("FREE_SMS_LEFT"), TPeerSmsAccount{}.freeLeft);
  EXPECT_TRUE(shownErrors.empty());
  EXPECT_TRUE(successTexts.empty());
  // After this send the sender asked once for the new-version dialog, with mode 1.
  EXPECT_EQ(versionOffers, std::vector<int>{1});
  EXPECT_EQ(creditDisplays, 1);
  // The history reached its file before the failure was reported.
  TDataModuleSMS again(collection->DataDir, nullptr);
  again.LoadAll();
  EXPECT_EQ(again.CDSSMSHistory.RecordCount(), 2);
}

// Each kind is paired with the message id of its expected success text. The messages are not free,
// so no banner appears anywhere in this test.
TEST_F(SMSSenderTest, EveryReceiverReachedShowsTheSuccessMessageOnlyWhenWanted) {
  AddContact("Anna", "+491712222222");
  SetReceivers({{"Anna", "+491712222222"}});
  const std::pair<const char*, int> kinds[] = {{"sms", 30401}, {"text", 30401}, {"scrnsvr", 30401},
                                               {"logo", 30402}, {"pictmsg", 30405}, {"ringt", 30403}};
  for (const auto& [kind, message] : kinds) {
    SetMessage(kind, "Hallo");
    successTexts.clear();
    EXPECT_TRUE(sender->SendSms(true, false)) << kind;
    EXPECT_EQ(successTexts, std::vector<std::string>{LoadStr(message)}) << kind;
  }
  successTexts.clear();
  // With the first argument false, no success text is requested even while confirmation is on.
  EXPECT_TRUE(sender->SendSms(false, false));
  SetConfirmation(false);
  EXPECT_TRUE(sender->SendSms(true, false));
  EXPECT_TRUE(successTexts.empty());
  EXPECT_EQ(bannersShown, 0);
}

// The peer offers banner 4. A free SMS that reached Anna shows it instead of the success text and
// lowers the free count by one at both ends.
TEST_F(SMSSenderTest, FreeSmsThatReachedSomeoneShowsTheBannerAndNoSuccessMessage) {
  WithPeerSms([](TPeerSmsService& s) { s.banners = {{4, "Sponsor", "BM", "bmp", "", 0}}; });
  AddContact("Anna", "+491712222222");
  SetReceivers({{"Anna", "+491712222222"}});
  SetMessage("sms", "gratis", true);
  EXPECT_TRUE(sender->SendSms(true, false));
  EXPECT_EQ(bannersShown, 1);
  EXPECT_TRUE(successTexts.empty());
  EXPECT_EQ(Customer("FREE_SMS_LEFT"), TPeerSmsAccount{}.freeLeft - 1);
  EXPECT_EQ(PeerAccount().freeLeft, TPeerSmsAccount{}.freeLeft - 1);

  // Nobody reached: no banner, the error box.
  SetReceivers({{"Ivan", "+7123456789"}});
  // The second send reaches nobody: the banner count stays at 1 and the error dialog appears.
  TestDialogs().Expect(IDOK, "Ivan konnte die SMS nicht empfangen.");
  EXPECT_FALSE(sender->SendSms(true, false));
  EXPECT_EQ(bannersShown, 1);
}

// The service offers no banner (or one the module never received): the free SMS is confirmed
// like any other, not passed over in silence.
TEST_F(SMSSenderTest, FreeSmsWithoutABannerShowsTheSuccessMessage) {
  AddContact("Anna", "+491712222222");
  SetReceivers({{"Anna", "+491712222222"}});
  SetMessage("sms", "gratis", true);
  // No banners are set at the peer, so ShowBanner's Locate fails, it returns false, and the
  // success text follows.
  EXPECT_TRUE(sender->SendSms(true, false));
  EXPECT_EQ(bannersShown, 0);
  EXPECT_EQ(successTexts.size(), 1u);
}

// Anna succeeds, while Ivan, Lena, Paul and "12" fail. With several failures the errors go to
// ShowSendErrors as one list in receiver order. Each reason comes from its own source: a
// message-table text, an empty text for a code without one, or the peer's own text.
TEST_F(SMSSenderTest, TwoFailuresGiveTheListEachWithItsOwnReason) {
  WithPeerSms([](TPeerSmsService& s) {
    s.refusedNumbers["+491714444444"] = {8, "Gesperrt"};
    s.refusedNumbers["+491715555555"] = {99, ""};
  });
  AddContact("Anna", "+491712222222");
  SetReceivers({{"Anna", "+491712222222"},
                {"Ivan", "+7123456789"},
                {"Lena", "+491715555555"},
                {"Paul", "+491714444444"},
                {"Zahl", "12"}});
  SetMessage("sms", "Hallo");
  // No dialog is expected: the list replaces the single error box.
  EXPECT_FALSE(sender->SendSms(true, false));
  ASSERT_EQ(shownErrors.size(), 1u);
  const std::vector<TSendError>& errors = shownErrors[0];
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_EQ(errors[0].Name, "Ivan");
  EXPECT_EQ(errors[0].Reason, LoadStr(11022));
  EXPECT_EQ(errors[1].Name, "Lena");
  EXPECT_EQ(errors[1].Reason, "") << "a code without a text never shows the reason of the receiver before";
  EXPECT_EQ(errors[2].Reason, "Gesperrt");
  EXPECT_EQ(errors[3].Reason, LoadStr(11021));
  EXPECT_EQ(History("RECEIVER"), std::vector<std::string>{"491712222222"});
  EXPECT_TRUE(successTexts.empty());
}

// "anna" matches the existing contact and is not offered. The two national numbers are reached and
// offered, and the failed +7 receiver is not.
TEST_F(SMSSenderTest, TypedNumbersAreOfferedAsNewContacts) {
  AddContact("Anna", "+491712222222");
  SetReceivers({{"anna", "+491712222222"},
                {"0171 6666666", "+491716666666"},
                {"0171 7777777", "+491717777777"},
                {"+7123456789", "+7123456789"}});
  SetMessage("sms", "Hallo");
  std::vector<std::string> offered;
  // Every offer starts with an empty name, e-mail and birthday. The first is cancelled by
  // returning 2; the second is filled in and accepted by returning 1.
  sender->Services.EditNewContact = [&](TNewContact& c) {
    offered.push_back(c.CellPhone);
    EXPECT_EQ(c.Name, "");
    EXPECT_EQ(c.EMail, "");
    EXPECT_EQ(c.Birthday, 0.0);
    if (offered.size() == 1) return 2;  // cancelled
    c.Name = "Tom";
    c.EMail = "tom@example.de";
    c.OfficePhone = "030 1";
    c.Birthday = 30000;
    return 1;
  };
  const int nextId = addresses->NextAddressBookId;
  TestDialogs().Expect(IDOK, "+7123456789 konnte die SMS nicht empfangen.");
  EXPECT_FALSE(sender->SendSms(true, false));
  // Only the two delivered receivers that are not in the address book, never the failed one.
  EXPECT_EQ(offered, (std::vector<std::string>{"+491716666666", "+491717777777"}));
  EXPECT_EQ(History("RECEIVER").size(), 3u) << "a cancelled offer still enters the send";
  TClientDataSet& book = addresses->CDSAddressBook;
  ASSERT_TRUE(book.Locate("NAME", Variant("Tom")));
  // The accepted contact takes the NextAddressBookId held before the send, which then advances by
  // one.
  EXPECT_EQ(book.FieldByName("ADDRESS_BOOK_ID")->AsInteger(), nextId);
  EXPECT_EQ(book.FieldByName("TYPE")->AsString(), "C");
  EXPECT_EQ(book.FieldByName("CELL_PHONE")->AsString(), "+491717777777");
  EXPECT_EQ(book.FieldByName("WORK_PHONE")->AsString(), "030 1");
  EXPECT_EQ(book.FieldByName("EMAIL_ADDRESS")->AsString(), "tom@example.de");
  EXPECT_EQ(book.FieldByName("BIRTHDAY")->AsDateTime(), 30000.0);
  EXPECT_EQ(addresses->NextAddressBookId, nextId + 1);
  // The one accepted contact refreshes the address book list and the birthday list once each.
  EXPECT_EQ(addressBookFills, 1);
  EXPECT_EQ(birthdayFills, 1);
  // The address book was saved.
  TDataModuleAddresses again(collection->DataDir, nullptr);
  // Reloading from disk shows the book was saved, and LocateByName finds "tom" for "Tom".
  again.LoadAddressBook();
  EXPECT_TRUE(again.LocateByName("tom"));
}

// Each forced code must end in its own error dialog with the error icon, and nothing may enter the
// history. 2002 stands for rslt 0 with the required content missing.
TEST_F(SMSSenderTest, ResultCodesEndInTheirMessage) {
  struct Case {
    int result;
    std::string text;
  };
  const Case cases[] = {
      {86, LoadStr(11001)}, {87, LoadStr(11009)}, {70, LoadStr(11041)}, {71, LoadStr(11042)},
      {24, LoadStr(10631)}, {25, LoadStr(10632)}, {104, LoadStr(11621)}, {107, LoadStr(11622)},
      {8, "Ihr Konto ist gesperrt."}, {99, LoadStr(10901)}, {2002, LoadStr(MsgOutcomeUnknown)},
  };
  SetReceivers({{"Anna", "+491712222222"}});
  SetMessage("sms", "Hallo");
  for (const Case& c : cases) {
    // 2002 stands for an incomplete answer, rslt 0 without what it must carry: the send may well
    // have gone out.
    Answer(c.result == 2002 ? 0 : c.result, [&](TCSDataString& a) {
      if (c.result == 87)
        for (const char* n : {"free_count", "free_period", "have_free", "max_length"}) a.AddParam(TCSParam(n, 0));
      // Result 8 carries its own text in custom_error, and the dialog shows exactly that text.
      if (c.result == 8) a.AddParam(TCSParam("custom_error", "Ihr Konto ist gesperrt."));
    });
    TestDialogs().Expect(IDOK, c.text);
    EXPECT_FALSE(sender->SendSms(true, false)) << c.result;
    EXPECT_EQ(TestDialogs().Pending(), 0u) << c.result;
    EXPECT_EQ(TestDialogs().History().back().flags & MB_ICONERROR, MB_ICONERROR) << c.result;
  }
  EXPECT_EQ(sms->CDSSMSHistory.RecordCount(), 0);
  // Only one case in the loop updates the sender panel, and result 70 leaves the cell phone
  // unconfirmed.
  EXPECT_FALSE(DataModuleCust->CDSCustomer.FieldByName("CELL_PHONE_CONFIRMED")->AsBoolean()) << "result 70";
  EXPECT_EQ(senderPanelUpdates, 1);
  // No failed send offers the new-version dialog.
  EXPECT_TRUE(versionOffers.empty());
}

// The peer refuses the unconfirmed account's first send; ConfirmAccount runs a confirmation, and
// on success the sender sends again, giving two requests. When confirming fails, the send is not
// repeated: one more request, then false.
TEST_F(SMSSenderTest, UnconfirmedAccountIsConfirmedAndTheSendRunsAgain) {
  peer.Store().WithLock([](TPeerStore& store) { store.FindByEmail("max@example.de")->confirmed = false; });
  AddContact("Anna", "+491712222222");
  SetReceivers({{"Anna", "+491712222222"}});
  SetMessage("sms", "Hallo");
  int confirmations = 0;
  sender->Services.ConfirmAccount = [&] {
    ++confirmations;
    // Counts as confirmed only when the screen returns 1 and ends with result code 0.
    return CommunicationScreen->Execute(50432, false) == 1 && CommunicationScreen->ResultCode == 0;
  };
  EXPECT_TRUE(sender->SendSms(true, false));
  EXPECT_EQ(confirmations, 1);
  EXPECT_EQ(SendRequests(), 2);

  peer.Store().WithLock([](TPeerStore& store) { store.FindByEmail("max@example.de")->confirmed = false; });
  sender->Services.ConfirmAccount = [] { return false; };
  EXPECT_FALSE(sender->SendSms(true, false));
  EXPECT_EQ(SendRequests(), 3);
}

// A send-now message goes through the sender, and code 0 reaches the callback on success. A failed
// send never calls it, so done keeps one entry.
TEST_F(SMSSenderTest, StoreOrSendSendsNowThroughTheSender) {
  AddContact("Anna", "+491712222222");
  SetReceivers({{"Anna", "+491712222222"}});
  SetMessage("sms", "Hallo");
  std::vector<int> done;
  sms->StoreOrSend(false, 30400, [&](int code) { done.push_back(code); });
  EXPECT_EQ(done, std::vector<int>{0});
  EXPECT_EQ(successTexts.size(), 1u) << "the send page's send shows the success message";
  EXPECT_EQ(sms->CDSSMSHistory.RecordCount(), 1);

  SetReceivers({{"Ivan", "+7123456789"}});
  TestDialogs().Expect(IDOK, "Ivan");
  sms->StoreOrSend(false, 30400, [&](int code) { done.push_back(code); });
  EXPECT_EQ(done.size(), 1u) << "a failed send leaves the page as it is";
}

// Messages "eins" and "drei" are marked. "eins" goes to two receivers, so the history holds it
// twice, then "drei". Sent messages leave the queue and its file, the unmarked one stays, and one
// success text covers the whole run.
TEST_F(SMSSenderTest, QueueRunSendsTheMarkedMessagesAndRemovesThem) {
  AddContact("Anna", "+491712222222");
  AddContact("Bert", "+491713333333");
  Store("Anna; Bert", "eins", true);
  Store("Anna", "zwei", false);
  Store("Bert", "drei", true);
  sender->SendQueuedSms();
  EXPECT_EQ(QueueTexts(sms->CDSSMSQueue), std::vector<std::string>{"zwei"});
  EXPECT_EQ(SavedQueue(), std::vector<std::string>{"zwei"});
  EXPECT_EQ(History("SMS_TEXT"), (std::vector<std::string>{"eins", "eins", "drei"}));
  EXPECT_EQ(successTexts, std::vector<std::string>{LoadStr(30404)}) << "one message for the whole run";
  // Two requests for three history rows: both receivers of "eins" go in one request.
  EXPECT_EQ(SendRequests(), 2);
  EXPECT_GE(queueDisplays, 1);
}

// With connect type 2 and hang-up set, a run with nothing marked still takes the line offline,
// sends nothing and reports no success.
TEST_F(SMSSenderTest, QueueRunWithoutMarkedMessagesSendsNothingReportsNothingAndMayHangUp) {
  Store("Anna", "eins", false);
  AppParam->iConnectType = 2;
  AppParam->bConnectModemHangUp = true;
  DataCollection->Online = true;
  sender->SendQueuedSms();
  EXPECT_EQ(SendRequests(), 0);
  EXPECT_TRUE(successTexts.empty()) << "nothing was sent";
  EXPECT_FALSE(DataCollection->Online) << "the dial-up line was hung up";

  // A message sent: the success text, unless the customer has turned it off.
  AppParam->iConnectType = 1;
  AddContact("Anna", "+491712222222");
  // Marks every stored message; here that is only "eins" to Anna, who is now in the book.
  sms->MarkQueueForSending("all");
  sender->SendQueuedSms();
  EXPECT_EQ(SendRequests(), 1);
  EXPECT_EQ(successTexts, std::vector<std::string>{LoadStr(30404)});
  // With confirmation off, the next run sends but adds no text, so one text remains.
  SetConfirmation(false);
  Store("Anna", "zwei", true);
  sender->SendQueuedSms();
  EXPECT_EQ(SendRequests(), 2);
  EXPECT_EQ(successTexts.size(), 1u);
}

// The run stops at "zwei" to Ivan: "eins" is removed, "zwei" and "drei" stay in memory and in the
// file, and "drei" is never tried, which makes two requests in all.
TEST_F(SMSSenderTest, QueueRunStopsAtTheFirstFailureAndSavesWhatWasSent) {
  AddContact("Anna", "+491712222222");
  AddContact("Ivan", "+7123456789");
  Store("Anna", "eins", true);
  Store("Ivan", "zwei", true);
  Store("Anna", "drei", true);
  TestDialogs().Expect(IDOK, "Ivan konnte die SMS nicht empfangen.");
  sender->SendQueuedSms();
  EXPECT_EQ(QueueTexts(sms->CDSSMSQueue), (std::vector<std::string>{"zwei", "drei"}));
  EXPECT_EQ(SavedQueue(), (std::vector<std::string>{"zwei", "drei"}));
  EXPECT_EQ(Receivers(), (std::vector<std::string>{"Ivan", "Anna"})) << "nobody was reached: the message stays whole";
  EXPECT_EQ(SendRequests(), 2);
  EXPECT_TRUE(successTexts.empty());
}

// A stored message that reached some receivers keeps only the others: sending it again charges
// nobody twice, and the history has the ones it reached.
TEST_F(SMSSenderTest, QueuedMessagePartlySentKeepsOnlyItsFailedReceivers) {
  AddContact("Anna", "+491712222222");
  AddContact("Ivan", "+491714444444");
  AddContact("Bert", "+491713333333");
  // Only Ivan's number is refused, so one request reaches Anna and Bert, and the stored message is
  // rewritten to hold Ivan alone.
  WithPeerSms([](TPeerSmsService& s) { s.refusedNumbers["+491714444444"] = {99, "Netz nicht erreichbar"}; });
  Store("Anna; Ivan; Bert", "eins", true);
  TestDialogs().Expect(IDOK, "Ivan konnte die SMS nicht empfangen.");
  sender->SendQueuedSms();
  EXPECT_EQ(History("RECEIVER"), (std::vector<std::string>{"491712222222", "491713333333"}));
  EXPECT_EQ(Receivers(), std::vector<std::string>{"Ivan"});
  EXPECT_EQ(SavedQueue(), std::vector<std::string>{"eins"}) << "kept in the file as well";
  const int creditsAfterFirst = PeerAccount().credits;
  // Two reached receivers cost 2 * PeerSmsPartPrice; the refused one costs nothing.
  EXPECT_EQ(creditsAfterFirst, 1000 - 2 * PeerSmsPartPrice);

  // The service reaches Ivan now: the second run sends to Ivan alone, and pays for Ivan alone.
  WithPeerSms([](TPeerSmsService& s) { s.refusedNumbers.clear(); });
  sender->SendQueuedSms();
  // Two sends carried out in all: the first run's request and Ivan's resend.
  EXPECT_EQ(peer.CarriedOut("SEND_SMS"), 2);
  EXPECT_EQ(PeerAccount().credits, creditsAfterFirst - PeerSmsPartPrice);
  EXPECT_EQ(History("RECEIVER"), (std::vector<std::string>{"491712222222", "491713333333", "491714444444"}));
  EXPECT_TRUE(sms->CDSSMSQueue.IsEmpty());
  EXPECT_EQ(successTexts, std::vector<std::string>{LoadStr(30404)});

  // A receiver typed as a number stays as the number it was sent to.
  WithPeerSms([](TPeerSmsService& s) { s.refusedNumbers["+491716666666"] = {99, ""}; });
  // "0171 6666666" resolves to +491716666666, the refused number. The kept receiver is written as
  // that number, not as typed, while Anna is reached and dropped.
  Store("Anna; 0171 6666666", "zwei", true);
  TestDialogs().Expect(IDOK, "konnte die SMS nicht empfangen.");
  sender->SendQueuedSms();
  EXPECT_EQ(Receivers(), std::vector<std::string>{"+491716666666"});
}

// The transaction gives up (No to the question after every server failed) while the cancel
// question is still open; the user then answers No to cancelling. Nothing was sent: the stored
// message stays, nothing enters the history, the run reports no success.
TEST_F(SMSSenderTest, ATransactionGivingUpUnderTheCancelQuestionIsNoSuccess) {
  AddContact("Anna", "+491712222222");
  Store("Anna", "eins", true);
  // Every server answers 503, so the transaction ends with the retry question, answered No.
  for (const char* a : {"127.0.0.1", "127.0.0.2", "127.0.0.3"}) peer.SetFault(a, TPeerFault::Http503);
  TestDialogs().Expect(IDNO, "Wollen Sie es noch einmal versuchen?");
  TestDialogs().Expect(IDNO, "abbrechen");
  // The cancel question stays open (its loop runs) until the transaction has ended.
  struct SlowAnswer : TMessageBoxBackend {
    // The backend each call is passed on to once any wait is over.
    TMessageBoxBackend* next;
    int MessageBox(const std::string& t, const std::string& c, int f) override {
      // Holds back the answer to the cancel question until the transaction has finished, or until
      // the 10000 limit passes, so the No arrives after the transaction gave up.
      if (t.find("abbrechen") != std::string::npos)
        RunUntil([] { return CommunicationScreen->Finished; }, 10000);
      return next->MessageBox(t, c, f);
    }
    bool InputQuery(const std::string& c, const std::string& p, std::string& v) override {
      return next->InputQuery(c, p, v);
    }
  } slow;
  // The slow backend is in place only for this run; the test dialogs are reinstalled right after,
  // so later tests are unaffected.
  slow.next = &TestDialogs();
  SetMessageBoxBackend(&slow);
  // Shortly after the event loop runs, cancel is clicked, which opens the cancel question while
  // the servers are still failing.
  QTimer::singleShot(5, CommunicationScreen, [] { CommunicationScreen->BtnCancel->click(); });
  sender->SendQueuedSms();
  SetMessageBoxBackend(&TestDialogs());
  EXPECT_EQ(TestDialogs().Pending(), 0u);
  EXPECT_EQ(QueueTexts(sms->CDSSMSQueue), std::vector<std::string>{"eins"});
  EXPECT_EQ(SavedQueue(), std::vector<std::string>{"eins"});
  EXPECT_EQ(sms->CDSSMSHistory.RecordCount(), 0);
  EXPECT_TRUE(successTexts.empty());
  EXPECT_EQ(peer.CarriedOut("SEND_SMS"), 0);
  EXPECT_EQ(CommunicationScreen->ResultCode, 0) << "cleared, never the result of an earlier run";
}

TEST_F(SMSSenderTest, CancelledQueueRunKeepsTheSentMessagesOutOfTheQueue) {
  AddContact("Anna", "+491712222222");
  Store("Anna", "eins", true);
  Store("Anna", "zwei", true);
  // After the first send the servers carry the second out but fall silent, and the user cancels
  // once the second has reached the service.
  QTimer poll;
  // Once started, polls every 5 ms and clicks cancel only after the second send has reached the
  // peer and the screen is visible, so the cancel lands after that work was done.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (peer.CarriedOut("SEND_SMS") < 2 || !CommunicationScreen->isVisible()) return;
    poll.stop();
    CommunicationScreen->BtnCancel->click();
  });
  // Called after the first send succeeds. From then on every server carries the work out but stays
  // silent, the cancel question is answered Yes, and the unknown-outcome notice is expected.
  sender->Services.ShowNewVersionDialog = [&](int) {
    for (const char* a : {"127.0.0.1", "127.0.0.2", "127.0.0.3"}) peer.SetFault(a, TPeerFault::SilentAfterWork);
    TestDialogs().Expect(IDYES, "abbrechen");
    // Cancelled after the send went out: it may have been sent, and the user is told so.
    TestDialogs().Expect(IDOK, LoadStr(MsgOutcomeUnknown));
    poll.start(5);
  };
  sender->SendQueuedSms();
  EXPECT_EQ(TestDialogs().Pending(), 0u);
  // "eins" is removed from memory and the file, while "zwei", whose outcome is unknown, stays in
  // both.
  EXPECT_EQ(QueueTexts(sms->CDSSMSQueue), std::vector<std::string>{"zwei"}) << "kept, never lost";
  EXPECT_EQ(SavedQueue(), std::vector<std::string>{"zwei"}) << "a sent message is never sent and paid twice";
  EXPECT_EQ(History("SMS_TEXT"), std::vector<std::string>{"eins"});
  EXPECT_EQ(peer.CarriedOut("SEND_SMS"), 2);
  EXPECT_TRUE(successTexts.empty());
}

// "Niemand" is not in the book. The resolution's dialog names it, the message goes to page 2 and
// leaves the queue, and the run stops there, so "drei" is neither sent nor removed.
TEST_F(SMSSenderTest, QueuedMessageWithUnknownReceiversGoesBackIntoItsPage) {
  AddContact("Anna", "+491712222222");
  Store("Anna", "eins", true);
  Store("Niemand", "zwei", true);
  Store("Anna", "drei", true);
  TestDialogs().Expect(IDOK, "Niemand");  // the resolution's own message
  sender->SendQueuedSms();
  EXPECT_EQ(QueueTexts(sms->CDSSMSQueue), std::vector<std::string>{"drei"});
  EXPECT_EQ(SavedQueue(), std::vector<std::string>{"drei"});
  ASSERT_EQ(pageMessages.size(), 1u);
  EXPECT_EQ(pageMessages[0].Text, "zwei");
  EXPECT_EQ(pageMessages[0].Receiver, "Niemand");
  EXPECT_EQ(pages, std::vector<int>{2});
  EXPECT_EQ(SendRequests(), 1);
  EXPECT_TRUE(successTexts.empty());
}

// A stored message whose receivers no longer resolve is never lost: a Flash SMS goes back into
// the SMS page as one, a kind without a page stays in the queue.
TEST_F(SMSSenderTest, QueuedMessageWithUnknownReceiversIsNeverLost) {
  // For each kind the queue is rebuilt from empty. SEND_OPTION is overwritten with the kind, and
  // the text is the kind's name.
  const std::pair<const char*, bool> kinds[] = {{"flash", true}, {"text", false}};
  for (const auto& [kind, hasPage] : kinds) {
    sms->CDSSMSQueue.EmptyDataSet();
    pageMessages.clear();
    pages.clear();
    Store("Niemand", kind, true);
    sms->CDSSMSQueue.Edit();
    sms->CDSSMSQueue.FieldByName("SEND_OPTION")->SetAsString(kind);
    sms->CDSSMSQueue.Post();
    TestDialogs().Expect(IDOK, "Niemand");
    sender->SendQueuedSms();
    // A Flash SMS leaves the saved queue for its page; a text message stays in the file.
    EXPECT_EQ(SavedQueue(), hasPage ? std::vector<std::string>{} : std::vector<std::string>{kind}) << kind;
    if (!hasPage) {
      EXPECT_TRUE(pages.empty());
      continue;
    }
    ASSERT_EQ(pageMessages.size(), 1u);
    EXPECT_EQ(pageMessages[0].Kind, "sms");
    EXPECT_TRUE(pageMessages[0].Flash);
    EXPECT_EQ(pageMessages[0].Text, kind);
    EXPECT_EQ(pages, std::vector<int>{2});
  }
  EXPECT_EQ(SendRequests(), 0);
}

TEST_F(SMSSenderTest, CopySmsToEditorChoosesThePageOfTheKind) {
  // With an empty queue, nothing is copied and no page is shown.
  sender->CopySmsToEditor();
  EXPECT_TRUE(pages.empty()) << "an empty queue copies nothing";
  Store("Anna", "Text", false);
  TClientDataSet& q = sms->CDSSMSQueue;
  // Expected page per kind; 0 means the kind has no page, so nothing is copied. Flash shares page
  // 2 with sms.
  const std::pair<const char*, int> kinds[] = {{"sms", 2}, {"logo", 3}, {"pictmsg", 4}, {"scrnsvr", 5},
                                               {"ringt", 6}, {"text", 0}, {"flash", 2}};
  for (const auto& [kind, page] : kinds) {
    q.Edit();
    q.FieldByName("SEND_OPTION")->SetAsString(kind);
    // Only page-2 kinds get a sender other than the customer's number, so OtherSender is expected
    // true for them alone.
    q.FieldByName("SMS_SENDER")->SetAsString(page == 2 ? "Max" : "+491711111111");
    // Only the page-3 kind gets a send date, one day after Noon, so only it should carry one back.
    q.FieldByName("SEND_DATE")->SetAsDateTime(page == 3 ? Noon + 1 : 0);
    q.FieldByName("OPTION_TYPE")->SetAsString("NGG");
    q.FieldByName("OPTION_ID")->SetAsInteger(41);
    q.FieldByName("FREE")->SetAsBoolean(true);
    q.Post();
    // Reloads the edited row into the module's current message, which CopySmsToEditor then copies
    // from.
    sms->LoadQueuedMessage();
    pages.clear();
    pageMessages.clear();
    sender->CopySmsToEditor();
    if (page == 0) {
      EXPECT_TRUE(pages.empty()) << kind;
      EXPECT_TRUE(pageMessages.empty()) << kind;
      continue;
    }
    EXPECT_EQ(pages, std::vector<int>{page}) << kind;
    ASSERT_EQ(pageMessages.size(), 1u);
    const TStoredMessage& m = pageMessages[0];
    const bool flash = std::string(kind) == "flash";
    EXPECT_EQ(m.Kind, flash ? "sms" : kind) << "a Flash SMS goes back into the SMS page";
    EXPECT_EQ(m.Flash, flash) << kind;
    EXPECT_EQ(m.Receiver, "Anna");
    EXPECT_EQ(m.OtherSender, page == 2) << kind;
    EXPECT_EQ(m.SendDate, page == 3 ? Noon + 1 : 0.0) << kind;
    EXPECT_EQ(m.OptionId, 41);
    EXPECT_EQ(m.OptionType, "NGG");
    EXPECT_TRUE(m.Free);
    // The message points at the module's own LogoData, not at a copy.
    EXPECT_EQ(m.LogoData, &sms->LogoData);
  }
}

}  // namespace
