// "SMS hinzufügen" behind the organizer's "Neu": partners typed as numbers or contact names, the
// received/sent switch, the questions, the stored rows and their ids.
#include "ui/messaging/formentersmsmanually.h"

#include <QDateEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimeEdit>

#include "tests/ui/messaging/organizerfixture.h"
#include "ui/account/formsmsaddressbook.h"

namespace {

using TAnswer = std::function<void(TFormEnterSMSManually&)>;

// Tests the manual SMS dialog as the organizer page opens it. Each test queues hooks for the modal
// dialogs and then checks the rows written to the SMS history.
class EnterSmsTest : public OrganizerTest {
protected:
  // The dialog's next showing runs the steps; its result is what the buttons left.
  void Answer(TAnswer steps) {
    // The steps are moved into the hook because the hook runs later, when the page shows the
    // dialog. Returning mrNone leaves the dialog's result to whatever its buttons set.
    TModalHooks::Expect("TFormEnterSMSManually", [steps = std::move(steps)](TForm& f) {
      steps(static_cast<TFormEnterSMSManually&>(f));
      return mrNone;
    });
  }
  // Fills the chosen partner field and the message text; the other partner field is left as it is.
  static void Type(TFormEnterSMSManually& d, QLineEdit* field, const std::string& partner, const std::string& text) {
    field->setText(ToQString(partner));
    d.MMessage->setPlainText(ToQString(text));
  }
  // The manual rows of the history: sender, receiver, received flag and folder, in table order.
  std::vector<std::string> ManualRows() {
    // Only rows flagged CUSTOMER_SMS are listed, each as "sender>receiver received folder text".
    std::vector<std::string> rows;
    TClientDataSet& h = sms->CDSSMSHistory;
    for (h.First(); !h.Eof(); h.Next()) {
      if (!h.FieldByName("CUSTOMER_SMS")->AsBoolean()) continue;
      rows.push_back(h.FieldByName("SMS_SENDER")->AsString() + ">" + h.FieldByName("RECEIVER")->AsString() + " " +
                     h.FieldByName("RECEIVED")->AsString() + " " + h.FieldByName("TREE")->AsString() + " " +
                     h.FieldByName("SMS_TEXT")->AsString());
    }
    return rows;
  }
  // Lists the QUEUE_IDS of every history row, manual or not.
  std::vector<std::string> Ids() {
    std::vector<std::string> ids;
    TClientDataSet& h = sms->CDSSMSHistory;
    for (h.First(); !h.Eof(); h.Next()) ids.push_back(h.FieldByName("QUEUE_IDS")->AsString());
    return ids;
  }
};

TEST_F(EnterSmsTest, ReceivedFromAContactNameIsStoredWithTheContactsNumber) {
  // The page is showing received messages, so the dialog opens in received mode, with the user's
  // own number as receiver.
  Show(Received);
  std::string ownAtShow, from, to;
  bool receivedAtShow = false;
  Answer([&](TFormEnterSMSManually& d) {
    ownAtShow = FromQString(d.ETo->text());
    receivedAtShow = d.RBReceivedSMS->isChecked() && !d.BtnFrom->isHidden() && d.BtnTo->isHidden();
    Type(d, d.EFrom, "anna", "Hallo\nMax");
    // Answering No to storing another message closes the dialog after the save.
    TestDialogs().Expect(IDNO, "weitere SMS speichern");
    d.BtnOK->click();
  });
  Page().BtnNewGlimClick();
  EXPECT_EQ(ownAtShow, "+491711111111");
  EXPECT_TRUE(receivedAtShow);
  // The typed name resolves to a contact's number, and the typed line break is stored as CRLF.
  EXPECT_EQ(ManualRows(), std::vector<std::string>{"+491712222222>+491711111111 True Empfangene SMS; Hallo\r\nMax"});
  EXPECT_TRUE(HistoryFlag(Ids()[0], "CHANGED"));
  // The date and time pickers start at the fixture's Noon, so the stored time equals it.
  EXPECT_NEAR(sms->CDSSMSHistory.FieldByName("SENT_DATE")->AsDateTime(), Noon, 1e-8);  // the pickers start at now
  EXPECT_EQ(Rows(), 1);  // the list was filled again
  // A fresh module loading from the same data directory sees the row, so it was written to disk.
  TDataModuleSMS reloaded(collection->DataDir, nullptr);
  reloaded.LoadAll();
  EXPECT_EQ(reloaded.CDSSMSHistory.RecordCount(), 1);
}

TEST_F(EnterSmsTest, SwitchingTwiceBringsBothFieldsBack) {
  std::vector<std::string> seen;
  Answer([&](TFormEnterSMSManually& d) {
    const auto note = [&] { seen.push_back(FromQString(d.EFrom->text()) + "|" + FromQString(d.ETo->text())); };
    d.EFrom->setText("0171 3333333");
    d.RBSentSMS->click();
    note();
    EXPECT_TRUE(d.BtnFrom->isHidden());
    EXPECT_FALSE(d.BtnTo->isHidden());
    d.RBReceivedSMS->click();
    note();
    d.BtnCancel->click();
  });
  Page().BtnNewGlimClick();
  // Switching mode swaps the two fields' texts: after Sent the own number moves to From and the
  // typed number to To; switching back reverses this.
  EXPECT_EQ(seen, (std::vector<std::string>{"+491711111111|0171 3333333", "0171 3333333|+491711111111"}));
  EXPECT_TRUE(ManualRows().empty());
}

TEST_F(EnterSmsTest, RefusalsKeepTheDialogAndEveryStoredSmsGetsItsOwnId) {
  Show(Received);
  Answer([&](TFormEnterSMSManually& d) {
    // Nobody of that name: No keeps the dialog, nothing stored.
    Type(d, d.EFrom, "Oma Erna", "Kommst du?");
    // An unknown name brings up a question; No keeps the dialog open with nothing stored.
    TestDialogs().Expect(IDNO, "Absender konnte weder");
    d.BtnOK->click();
    EXPECT_EQ(d.ModalResult(), mrNone);
    // An empty message after Yes keeps it as well.
    Type(d, d.EFrom, "Oma Erna", "");
    TestDialogs().Expect(IDYES, "Absender konnte weder");
    // Yes accepts the unknown name, but an empty message prompts again and the dialog stays open.
    TestDialogs().Expect(IDOK, "Nachricht eingeben");
    d.BtnOK->click();
    EXPECT_EQ(d.ModalResult(), mrNone);
    // Stored as typed; then another one in the same second.
    for (const char* text : {"Kommst du?", "Ich bin da."}) {
      Type(d, d.EFrom, "0171 4444444", text);
      TestDialogs().Expect(IDYES, "weitere SMS speichern");
      d.BtnOK->click();
      // Yes to storing another message clears the message text and keeps the dialog for the next
      // one.
      EXPECT_TRUE(d.MMessage->toPlainText().isEmpty());
    }
    Type(d, d.EFrom, "Oma Erna", "Bis bald");
    TestDialogs().Expect(IDYES, "Absender konnte weder");
    TestDialogs().Expect(IDYES, "weitere SMS speichern");
    d.BtnOK->click();
    d.BtnCancel->click();  // an SMS was stored: Cancel answers 1
  });
  Page().BtnNewGlimClick();
  // Typed numbers are stored normalised without spaces or plus; an accepted unknown name is stored
  // as typed.
  EXPECT_EQ(ManualRows(), (std::vector<std::string>{"491714444444>+491711111111 True Empfangene SMS; Kommst du?",
                                                    "491714444444>+491711111111 True Empfangene SMS; Ich bin da.",
                                                    "Oma Erna>+491711111111 True Empfangene SMS; Bis bald"}));
  EXPECT_EQ(Rows(), 3);
  const std::vector<std::string> ids = Ids();
  ASSERT_EQ(ids.size(), 3u);
  // The three ids all differ even though the messages were stored in the same second.
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 3u);
  // The ids share their first ten characters, so it is the rest of each id that keeps them apart.
  for (const std::string& id : ids) EXPECT_EQ(id.substr(0, 10), ids[0].substr(0, 10)) << id;  // one time slot
}

TEST_F(EnterSmsTest, SentToAContactChosenInThePicker) {
  AddContact("Bernd", "0172 5555555");
  Show(Sent);
  bool singleNameOnly = false;
  // The picker's hook returns OK with Bernd chosen; the flags show it opened for a single name,
  // without groups and without a receiver list.
  TModalHooks::Expect("TFormSMSAddressBook", [&](TForm& f) {
    auto& picker = static_cast<TFormSMSAddressBook&>(f);
    singleNameOnly = picker.SingleSelect && !picker.ShowGroups && !picker.AddToReceiverList;
    picker.SelectedName = "Bernd";
    return mrOk;
  });
  Answer([&](TFormEnterSMSManually& d) {
    d.RBSentSMS->click();
    d.DtpDate->setDate(QDate(2024, 5, 1));
    d.DtpTime->setTime(QTime(8, 15, 30));
    d.BtnTo->click();
    // The To field shows the chosen name rather than a number.
    EXPECT_EQ(FromQString(d.ETo->text()), "Bernd");
    d.MMessage->setPlainText("Bin unterwegs");
    TestDialogs().Expect(IDNO, "weitere SMS speichern");
    d.BtnOK->click();
  });
  Page().BtnNewGlimClick();
  EXPECT_TRUE(singleNameOnly);
  // The sent row stores Bernd's number normalised, with received False, filed under sent messages.
  EXPECT_EQ(ManualRows(), std::vector<std::string>{"+491711111111>+491725555555 False Gesendete SMS; Bin unterwegs"});
  // The stored time is the one set in the pickers, not the current time.
  EXPECT_NEAR(sms->CDSSMSHistory.FieldByName("SENT_DATE")->AsDateTime(), EncodeDateTime(2024, 5, 1, 8, 15, 30, 0), 1e-8);
  EXPECT_EQ(Rows(), 1);
}

}  // namespace
