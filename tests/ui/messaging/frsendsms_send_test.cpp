// The SMS page with a logged-on customer against the local service peer: sender rules, free
// mode, the checks before sending, sending now, storing for later and sending the queue.
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>

#include "foundation/messagetable.h"
#include "platform/qtext.h"
#include "tests/support/testdialogs.h"
#include "tests/transactions/sendfixture.h"
#include "ui/main/glimbutton2.h"
#include "ui/main/skinwidgets.h"
#include "ui/messaging/frsendlogo.h"
#include "ui/messaging/frsendsms.h"

namespace {

// Each test gets a shown SMS page wired into the fixture's address module and page globals, so the
// page reaches the same customer, address book and peer service that the send path uses.
class SmsPageTest : public SendFixture {
protected:
  void SetUp() override {
    SendFixture::SetUp();
    // The receiver box is registered as the first field the address module fills, so receivers it
    // resolves appear in the page's own box.
    addresses->ReceiverFields[0] = &page->ReceiverControl();
    // Running the text-change handler again when receivers are shown lets the counter re-measure
    // the name placeholder against receivers resolved after the text was typed. The placeholder
    // test below depends on this.
    addresses->OnReceiversShown = [this] { page->MMessageChange(); };  // as the main window wires it
    // Code that reaches the page through the global finds this instance. TearDown clears the
    // global before the page is destroyed.
    FrameSendSMS = page.get();
    page->UpdateSenderPanel();
    page->show();
  }
  void TearDown() override {
    // The callback captures this and calls into the page, so it is dropped before the page is
    // reset.
    addresses->OnReceiversShown = nullptr;
    FrameSendSMS = nullptr;
    page.reset();
    SendFixture::TearDown();
  }
  // Edits one integer field of the fixture's customer record and posts it, so the page reads the
  // new value on its next refresh or check.
  void SetCustomer(const char* field, int value) {
    TClientDataSet& c = DataModuleCust->CDSCustomer;
    c.Edit();
    c.FieldByName(field)->SetAsInteger(value);
    c.Post();
  }
  std::string Text() const { return FromQString(page->MMessage->toPlainText()); }
  std::string Receivers() const { return FromQString(page->ESMSReceiver->text()); }
  // A button reports its caption through its button text. Any other widget passed here is taken to
  // be a label.
  std::string Caption(const QWidget* w) const {
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return FromQString(b->text());
    return FromQString(static_cast<const QLabel*>(w)->text());
  }
  // Sets the receivers and the text directly, without key events, so no key handling runs.
  void Write(const std::string& receivers, const std::string& text) {
    page->ESMSReceiver->setText(ToQString(receivers));
    page->MMessage->setPlainText(ToQString(text));
  }

  std::unique_ptr<TFrameSendSMS> page = std::make_unique<TFrameSendSMS>();
};

TEST_F(SmsPageTest, TypedTextIsSentNowWithCtrlEnterAndThePageClears) {
  AddContact("Anna", "+491712222222");
  AddContact("Bert", "+491713333333");
  // Both contacts are typed by lowercase name. After sending, the history holds one row per
  // receiver.
  QTest::keyClicks(page->ESMSReceiver, "anna; bert");
  QTest::keyClicks(page->MMessage, "Hallo ");
  // The name-tag button inserts the placeholder at the caret. MessageText keeps the placeholder,
  // and the sent text replaces it with each receiver's name.
  page->BtnNameTagClick();
  QTest::keyClick(page->MMessage, Qt::Key_Return);
  QTest::keyClicks(page->MMessage, "bis bald xyz");
  QTest::keyClick(page->MMessage, Qt::Key_Backspace, Qt::ControlModifier);  // the last word goes
  QTest::keyRelease(page->MMessage, Qt::Key_Backspace, Qt::ControlModifier);
  // Return appears as a CR LF pair in the message text, and the word "xyz" is gone after
  // Ctrl+Backspace. The text still fits one part.
  EXPECT_EQ(page->MessageText(), "Hallo \xD8\r\nbis bald ");
  EXPECT_EQ(Caption(page->LSMSCount), "1");

  // Ctrl+Enter sends at once, and a single request to the service covers both receivers.
  QTest::keyClick(page->MMessage, Qt::Key_Return, Qt::ControlModifier);
  QTest::keyRelease(page->MMessage, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(SendRequests(), 1);
  ASSERT_EQ(sms->CDSSMSHistory.RecordCount(), 2);
  sms->CDSSMSHistory.First();
  // The first history row carries the text with the placeholder replaced by that receiver's name,
  // Anna here.
  EXPECT_EQ(sms->CDSSMSHistory.FieldByName("SMS_TEXT")->AsString(), "Hallo Anna\r\nbis bald ");
  // Each receiver costs one part at the peer's price, so the 1000 credits drop by twice that
  // price.
  EXPECT_EQ(Customer("CREDITS"), 1000 - 2 * PeerSmsPartPrice);
  EXPECT_GE(creditDisplays, 1);
  // A successful send empties the receivers and the text, and leaves the editor writable for the
  // next message.
  EXPECT_EQ(Receivers(), "");
  EXPECT_EQ(Text(), "");
  EXPECT_FALSE(page->MMessage->isReadOnly());
  // The options went into the customer record on the way.
  EXPECT_TRUE(DataModuleCust->CDSCustomer.FieldByName("UI_SENDER_ID_CELL")->AsBoolean());
}

// The box of a refused Ctrl+Enter takes the key release: the text must not stay read-only, or
// the next key typed into it would be lost.
TEST_F(SmsPageTest, RefusedCtrlEnterLeavesTheTextWritable) {
  // An empty text makes the page refuse with a box, which the test dialogs answer with OK.
  TestDialogs().Expect(IDOK, "Nachricht eingeben");
  // Only the press is sent. The release goes to the box, so the editor must recover without ever
  // seeing it.
  QTest::keyPress(page->MMessage, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_FALSE(page->MMessage->isReadOnly());
  QTest::keyClicks(page->MMessage, "Hallo");
  EXPECT_EQ(Text(), "Hallo");
}

TEST_F(SmsPageTest, StoredForLaterThenSentFromTheQueue) {
  // A logo page registered in its global shares the queue choice with the SMS page.
  TFrameSendLogo logoPage;
  FrameSendLogo = &logoPage;
  AddContact("Anna", "+491712222222");
  // Checking the queue option turns the send button into a store button, as its caption shows.
  page->CBQueue->click();
  EXPECT_EQ(page->BtnSendSMS->Caption(), "SMS lagern");
  EXPECT_TRUE(logoPage.CBQueue->isChecked());  // one choice for all send pages
  // Choosing the later time enables the date and time pickers.
  page->RBLater->click();
  EXPECT_TRUE(page->DtpSendDate->isEnabled());
  page->DtpSendDate->setDate(QDate(2024, 5, 11));
  page->DtpSendTime->setTime(QTime(18, 0));
  Write("Anna", "Bis morgen");

  TestDialogs().Expect(IDOK, "gelagert");
  QTest::mouseClick(page->BtnSendSMS, Qt::LeftButton);
  EXPECT_EQ(SendRequests(), 0);
  ASSERT_EQ(sms->CDSSMSQueue.RecordCount(), 1);
  // SEND_DATE holds the picked date and time as a day count, one and a quarter days after the
  // fixture's Noon.
  EXPECT_EQ(sms->CDSSMSQueue.FieldByName("SEND_DATE")->AsDateTime(), Noon + 1.25);
  EXPECT_EQ(sms->CDSSMSQueue.FieldByName("SMS_TEXT")->AsString(), "Bis morgen");
  // Storing refreshes the queue display once and, unlike sending, makes no request.
  EXPECT_EQ(queueDisplays, 1);
  EXPECT_EQ(Receivers(), "");
  // After storing, the page goes back to sending now, so the pickers are disabled again.
  EXPECT_TRUE(page->RBNow->isChecked());
  EXPECT_FALSE(page->DtpSendDate->isEnabled());
  // The global is cleared before the local logo page goes out of scope, so nothing reaches a
  // destroyed page.
  FrameSendLogo = nullptr;

  // Sending the queue sends the stored message with one request, then moves it from the queue into
  // the history.
  QTest::mouseClick(page->BtnSendQueue, Qt::LeftButton);
  EXPECT_EQ(SendRequests(), 1);
  EXPECT_EQ(sms->CDSSMSQueue.RecordCount(), 0);
  EXPECT_EQ(sms->CDSSMSHistory.RecordCount(), 1);
}

TEST_F(SmsPageTest, ChecksBeforeSendingKeepThePage) {
  AddContact("Anna", "+491712222222");
  // Each case prepares the page, gives a word the raised box must contain, and gives the answer to
  // that box.
  struct Case {
    const char* what;
    std::function<void()> prepare;
    const char* boxText;
    int answer;
  } cases[] = {
      {"no text", [&] { Write("Anna", ""); }, "Nachricht eingeben", IDOK},
      {"sender text is a number",
       [&] {
         Write("Anna", "Hallo");
         // In this case the free sender text holds only digits, and the check before sending
         // refuses it with a box.
         page->RBOtherSender->click();
         page->EOtherSender->setText("01717777777");
       },
       "keine Handynummer", IDOK},
      {"placeholder for a typed number, not sent",
       [&] { Write("Anna; 0171 5555555", std::string("Hallo ") + '\xD8'); }, "Platzhalter", IDNO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each round starts with the own number chosen, so a sender choice left by the previous case
    // does not carry over.
    page->RBMySelf->click();
    c.prepare();
    const std::string text = Text();
    // In the placeholder case the typed number has no name to fill in, and answering No to the box
    // stops the send.
    TestDialogs().Expect(c.answer, c.boxText);
    // The click runs the checks directly. None of them may send, and the text and receivers must
    // stay for the user to correct.
    page->BtnSendSMSClick();
    EXPECT_EQ(SendRequests(), 0);
    EXPECT_EQ(Text(), text);
    EXPECT_NE(Receivers(), "");
  }
}

TEST_F(SmsPageTest, SendTheServiceRefusesKeepsThePage) {
  AddContact("Anna", "+491712222222");
  // Taking all credits from the peer's account 4711 makes the service refuse the send.
  WithPeerSms([](TPeerSmsService& s) { s.Account(4711).credits = 0; });
  Write("Anna", "Hallo");
  TestDialogs().Expect(IDOK, "nicht gen\xFCgend Credits");
  page->BtnSendSMSClick();
  // The request does go out, and the refusal comes back from the service. The page then keeps its
  // text and receivers and records no history.
  EXPECT_EQ(SendRequests(), 1);
  EXPECT_EQ(Text(), "Hallo");
  EXPECT_EQ(Receivers(), "Anna");
  EXPECT_EQ(sms->CDSSMSHistory.RecordCount(), 0);
}

// The name placeholder counts as the longest name a receiver will see, however the receivers
// came: typed, picked from the address book, or as a distribution list (whose members get the
// message), also when they come after the text.
TEST_F(SmsPageTest, PlaceholderCountsAsTheLongestReceiverName) {
  const std::string longName = "Annabella Mustermann";  // 20 characters
  AddContact("Bo", "+491712222222");
  AddContact(longName, "+491713333333");
  // The distribution list names the two contacts by their address book ids, so its longest member
  // is the 20-character name.
  TClientDataSet& book = addresses->CDSAddressBook;
  book.Append();
  book.FieldByName("ADDRESS_BOOK_ID")->SetAsInteger(addresses->NextAddressBookId++);
  book.FieldByName("TYPE")->SetAsString("L");
  book.FieldByName("NAME")->SetAsString("Team");
  book.FieldByName("DIST_LIST_ELEMENTS")->SetAsString("1;2;");
  book.Post();
  // The picker adds its chosen receiver when the address book is opened and returns 1. The
  // receiver choice returns -1, which chooses nothing.
  struct Picker : TReceiverPickers {
    TDisplayedReceiver chosen;
    int SelectFromAddressBook() override { return DataModuleAddresses->AddReceiver(chosen), 1; }
    int SelectReceiver(const std::string&, const TReceiverList&) override { return -1; }
  } picker;
  picker.chosen = {2, false, longName, "+491713333333"};
  addresses->Pickers = &picker;

  enum How { Typed, Picked, List };
  for (How how : {Typed, Picked, List}) {
    SCOPED_TRACE(how);
    // Reset clears the receivers and the text, so each round starts without receivers.
    page->BtnResetClick();
    page->MMessage->setPlainText(ToQString("Hallo \xD8"));
    EXPECT_EQ(Caption(page->LLeft), "154");  // no receiver yet: the name counts nothing
    if (how == Picked) {
      page->BtnSMSToClick();
    } else {
      // Typed names are resolved when editing finishes, which the test signals directly. "team"
      // resolves to the list.
      QTest::keyClicks(page->ESMSReceiver, how == Typed ? "annabella" : "team");
      page->ESMSReceiver->editingFinished();
    }
    // "Hallo " takes 6 characters and the placeholder counts as the 20-character name, so 160 - 6
    // - 20 = 134 characters are left.
    EXPECT_EQ(Caption(page->LLeft), std::to_string(160 - 6 - 20));
  }
  addresses->Pickers = nullptr;
}

TEST_F(SmsPageTest, FreeSmsIsRefusedBeyondTheAllowanceOnly) {
  AddContact("Anna", "+491712222222");
  AddContact("Bert", "+491713333333");
  AddContact("Cleo", "+491714444444");
  // Sent today: no new period renews the allowance.
  DataModuleCust->CDSCustomer.Edit();
  DataModuleCust->CDSCustomer.FieldByName("FREE_SMS_LAST_SENT_DATE")->SetAsDateTime(Noon);
  DataModuleCust->CDSCustomer.Post();
  // Two free messages are left, but three receivers would need three, so the page refuses before
  // making any request.
  SetCustomer("FREE_SMS_LEFT", 2);
  page->CBFree->click();
  Write("Anna; Bert; Cleo", "gratis");
  TestDialogs().Expect(IDOK, "nicht gen\xFCgend kostenlose");
  page->BtnSendSMSClick();
  EXPECT_EQ(SendRequests(), 0);
  EXPECT_EQ(Text(), "gratis");

  // A negative allowance is not the page's to judge: the service decides.
  WithPeerSms([](TPeerSmsService& s) { s.Account(4711).freeLeft = 3; });
  // With -1 the page's own check does not refuse. The service, holding 3 free messages, accepts
  // the send.
  SetCustomer("FREE_SMS_LEFT", -1);
  page->BtnSendSMSClick();
  EXPECT_EQ(SendRequests(), 1);
  ASSERT_FALSE(LastSendParams().empty());
}

TEST_F(SmsPageTest, FreeModeLocksTheChoicesAndGivesThemBack) {
  // The sender, time and flash choices are set first, so the test can see free mode lock them and
  // then give them back.
  page->RBOtherSender->click();
  page->EOtherSender->setText("Max");
  page->RBLater->click();
  page->CBFlash->click();
  // 150 times 'a', a space and 49 times 'b' make 200 characters, which is more than one part and
  // more than the 130-character free limit.
  const std::string text = std::string(150, 'a') + ' ' + std::string(49, 'b');
  TestDialogs().Expect(IDOK);  // the notice on more than one part
  Write("", text);

  // No leaves everything as it was.
  TestDialogs().Expect(IDNO, "L\xE4nger als 130 Zeichen");
  // Both boxes about the 130-character limit are answered No across the two clicks. Afterwards
  // free mode is off, and the limit, text and sender are unchanged.
  TestDialogs().Expect(IDNO, "ab dem 131. Zeichen");
  page->CBFree->click();
  page->CBFree->click();
  EXPECT_FALSE(page->CBFree->isChecked());
  EXPECT_EQ(page->PartLimit, 160);
  EXPECT_EQ(Text(), text);
  EXPECT_EQ(FromQString(page->EOtherSender->text()), "Max");

  // Yes accepts the cut. The text keeps its first 130 characters, all 'a', which fill one part
  // with nothing left.
  TestDialogs().Expect(IDYES, "130");
  page->CBFree->click();
  EXPECT_EQ(page->PartLimit, 130);
  EXPECT_EQ(Text(), std::string(130, 'a'));
  EXPECT_EQ(std::make_pair(Caption(page->LSMSCount), Caption(page->LLeft)), std::make_pair(std::string("1"), std::string("0")));
  // Free mode puts a fixed sender text in place and makes it read-only. The own number and the
  // later time go out of reach, and the options are cleared and disabled.
  EXPECT_EQ(FromQString(page->EOtherSender->text()), "Sponsor");
  EXPECT_TRUE(page->EOtherSender->isReadOnly());
  EXPECT_FALSE(page->RBMySelf->isEnabled());
  EXPECT_TRUE(page->RBNow->isChecked());
  EXPECT_FALSE(page->RBLater->isEnabled());
  for (QCheckBox* box : {page->CBFormatSMS, page->CBQueue, page->CBFlash}) {
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(box->isEnabled());
  }
  EXPECT_FALSE(page->BtnNameTag->isEnabled());
  // Refreshing the page (each time the window shows) keeps the sender locked.
  page->RefreshCustomerState();
  EXPECT_EQ(FromQString(page->EOtherSender->text()), "Sponsor");
  EXPECT_TRUE(page->EOtherSender->isReadOnly());
  EXPECT_FALSE(page->RBMySelf->isEnabled());
  QTest::keyClicks(page->MMessage, "zu viel");  // the text may not grow beyond the limit
  EXPECT_EQ(page->MessageText().size(), 130u);
  // The options stored meanwhile are the ones free mode keeps aside.
  page->SaveOptionsToCustomer();
  // The stored record holds the choices from before free mode: the free text "Max", not the cell
  // number.
  EXPECT_FALSE(DataModuleCust->CDSCustomer.FieldByName("UI_SENDER_ID_CELL")->AsBoolean());
  EXPECT_EQ(DataModuleCust->CDSCustomer.FieldByName("UI_SENDER_ID_TEXT")->AsString(), "Max");

  // Leaving free mode restores the 200-character text, the sender "Max", the later time, flash and
  // the format option as they were.
  page->CBFree->click();
  EXPECT_EQ(page->PartLimit, 160);
  EXPECT_EQ(Text(), text);
  EXPECT_EQ(FromQString(page->EOtherSender->text()), "Max");
  EXPECT_FALSE(page->EOtherSender->isReadOnly());
  EXPECT_TRUE(page->RBOtherSender->isChecked());
  EXPECT_TRUE(page->RBLater->isChecked());
  EXPECT_TRUE(page->CBFlash->isChecked());
  EXPECT_TRUE(page->CBFormatSMS->isChecked());
  EXPECT_TRUE(page->CBFormatSMS->isEnabled());
}

TEST_F(SmsPageTest, FreeOptionFollowsTheAllowance) {
  // The caption carries the allowance left on the fixture's customer, 2 here, and the option is
  // shown.
  page->RefreshCustomerState();
  EXPECT_EQ(Caption(page->CBFree), "Kostenlos (noch 2)");
  EXPECT_TRUE(page->CBFree->isVisibleTo(page.get()));

  // A maximum of 0 is taken as one character a part: the counter still ends.
  SetCustomer("FREE_SMS_MAX_LENGTH", 0);
  page->CBFree->click();
  EXPECT_EQ(page->PartLimit, 1);
  // "xy" is cut to "x", which makes one full part with 0 left.
  page->MMessage->setPlainText("xy");
  EXPECT_EQ(Text(), "x");
  EXPECT_EQ(std::make_pair(Caption(page->LSMSCount), Caption(page->LLeft)), std::make_pair(std::string("1"), std::string("0")));

  // With no free messages per period, the option and its help image are hidden, the option is
  // unchecked and the limit returns to 160.
  SetCustomer("FREE_SMS_PER_PERIOD", 0);
  page->UpdateFreeSMSOption();
  EXPECT_FALSE(page->CBFree->isChecked());
  EXPECT_FALSE(page->CBFree->isVisibleTo(page.get()));
  EXPECT_FALSE(page->IFreeInfo->isVisibleTo(page.get()));
  EXPECT_EQ(page->PartLimit, 160);
}

TEST_F(SmsPageTest, SenderPanelFollowsTheCellNumber) {
  // Each case sets the cell number and whether it is confirmed. It also gives the expected
  // own-number caption, whether the help links show, and a word of the help box.
  struct Case {
    const char* cell;
    bool confirmed;
    std::string myself;
    bool linksShown;
    const char* helpText;
  } cases[] = {
      {"", false, "Meine Nummer:  Nicht angegeben", true, "keine Handynummer angegeben"},
      {"+491711111111", false, "Meine Nummer:  Nicht best\xE4tigt", true, "noch nicht best\xE4tigt"},
      {"+491711111111", true, "Meine Nummer:  +491711111111", false, nullptr},
  };
  // A default longer than a typed text may be never raises the typing rule's message.
  page->DefaultSenderText = "sender.example";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.myself);
    TClientDataSet& customer = DataModuleCust->CDSCustomer;
    customer.Edit();
    customer.FieldByName("CELL_PHONE")->SetAsString(c.cell);
    customer.FieldByName("CELL_PHONE_CONFIRMED")->SetAsBoolean(c.confirmed);
    customer.Post();
    // The own number is chosen before each update, so the panel must move off it when the number
    // is missing or unconfirmed.
    page->RBMySelf->setChecked(true);
    page->UpdateSenderPanel();
    EXPECT_EQ(Caption(page->RBMySelf), c.myself);
    EXPECT_EQ(page->RBMySelf->isEnabled(), c.confirmed);
    EXPECT_EQ(page->EOtherSender->isReadOnly(), !c.confirmed);
    EXPECT_EQ(page->LMyPhoneNumberEmpty->isVisibleTo(page.get()), c.linksShown);
    if (!c.confirmed) {
      // Without a confirmed number, the free text is chosen and the sender falls back to the
      // default, even though the default is longer than a typed text may be.
      EXPECT_TRUE(page->RBOtherSender->isChecked());
      EXPECT_EQ(page->GetSenderText(), "sender.example");
      EXPECT_EQ(FontColor(page->EOtherSender), 0x808080u);
      TestDialogs().Expect(IDOK, c.helpText);
      // Clicking the help link raises this case's box.
      page->LMyPhoneNumberEmptyClick();
    } else {
      // A confirmed number is sent as the sender.
      EXPECT_EQ(page->GetSenderText(), "+491711111111");
    }
    // Free mode, in and out, gives the choices back under the same rule: without a confirmed
    // number the own number stays out of reach.
    page->CBFree->click();
    page->CBFree->click();
    EXPECT_EQ(page->RBMySelf->isEnabled(), c.confirmed);
    EXPECT_EQ(page->RBMySelf->isChecked(), c.confirmed);
  }
}

TEST_F(SmsPageTest, FreeSenderTextAllowsSixteenDigitsOrElevenCharacters) {
  // Twelve digits keep the limit at 16. A letter would turn the entry into a 13-character text
  // over the 11 allowed, so a box names the digit rule and the letter is dropped.
  QTest::keyClicks(page->EOtherSender, "123456789012");
  EXPECT_TRUE(page->RBOtherSender->isChecked());  // typing chooses the free text
  EXPECT_EQ(page->EOtherSender->maxLength(), 16);
  TestDialogs().Expect(IDOK, "16 Ziffern");
  QTest::keyClicks(page->EOtherSender, "A");
  EXPECT_EQ(FromQString(page->EOtherSender->text()), "123456789012");
  EXPECT_EQ(page->EOtherSender->maxLength(), 16);

  page->EOtherSender->clear();
  // Letters set the limit to 11, so "Max Mustermann" stops after "Max Musterm".
  QTest::keyClicks(page->EOtherSender, "Max Mustermann");
  EXPECT_EQ(FromQString(page->EOtherSender->text()), "Max Musterm");
  EXPECT_EQ(page->EOtherSender->maxLength(), 11);
}

TEST_F(SmsPageTest, OptionsComeBackFromTheCustomerRecord) {
  // These choices are saved to the customer record, and then a new page must read them back.
  page->RBOtherSender->click();
  page->EOtherSender->setText("Max");
  page->CBFormatSMS->click();
  page->CBQueue->click();
  page->SaveOptionsToCustomer();

  TFrameSendSMS fresh;
  fresh.LoadOptionsFromCustomer();
  EXPECT_TRUE(fresh.RBOtherSender->isChecked());
  EXPECT_EQ(FromQString(fresh.EOtherSender->text()), "Max");
  // The format option, which a new page shows checked, was clicked off before saving.
  EXPECT_FALSE(fresh.CBFormatSMS->isChecked());
  EXPECT_TRUE(fresh.CBQueue->isChecked());
  // A loaded queue choice also sets the send button's caption to storing.
  EXPECT_EQ(fresh.BtnSendSMS->Caption(), "SMS lagern");
}

TEST_F(SmsPageTest, HelpImagesShowTheirMessage) {
  // Clicking the flash help image raises a box whose text is that resource string.
  TestDialogs().Expect(IDOK, LoadStr(30907));
  QTest::mouseClick(page->IFlashInfo, Qt::LeftButton);
}

}  // namespace
