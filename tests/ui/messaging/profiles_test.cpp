// Two profiles on one computer, through the real main window with its messaging pages against the
// local service peer: each profile sees, counts and sends only its own rows, after a sign-up
// from the tray, a log-off and log-on, and a new start, and is told only of its own held stored
// messages.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <tuple>

#include "data/datamoduleaddresses.h"
#include "data/datamodulecust.h"
#include "data/datamoduleemail.h"
#include "data/datamodulereminder.h"
#include "data/datamodulesms.h"
#include "foundation/messagetable.h"
#include "foundation/stringutil.h"
#include "platform/form.h"
#include "platform/qtext.h"
#include "tests/support/accountsamples.h"
#include "tests/support/testdialogs.h"
#include "tests/ui/main/mainwindowfixture.h"
#include "transactions/communicationscreen.h"
#include "transactions/smssender.h"
#include "ui/account/formnewuserormember.h"
#include "ui/account/formuserselection.h"
#include "ui/main/glimbutton2.h"
#include "ui/main/mainwindowskin.h"
#include "ui/messaging/frsendsms.h"
#include "ui/messaging/messagingpages.h"

namespace {

class ProfilesTest : public MainWindowServiceTest {
protected:
  void SetUp() override {
    MainWindowServiceTest::SetUp();
    InstallMessagingPages();
  }

  static void ExpectChoice(const std::string& email) {
    TModalHooks::Expect("TFormUserSelection", [email](TForm& f) {
      auto& d = static_cast<TFormUserSelection&>(f);
      EXPECT_EQ(d.ListBoxUsers->count(), 2);
      d.ListBoxUsers->setCurrentItem(d.ListBoxUsers->findItems(ToQString(email), Qt::MatchExactly).value(0));
      d.BtnOK->click();
      return mrNone;
    });
  }

  // One row of the profile's own in every per-user table, marked with its text.
  static void AddOwnRows(const std::string& mark) {
    TDataModuleSMS& sms = *DataModuleSMS;
    sms.CDSSMSHistory.Append();
    sms.CDSSMSHistory.FieldByName("SMS_TEXT")->SetAsString(mark);
    sms.CDSSMSHistory.FieldByName("TREE")->SetAsString("Gesendete SMS;");
    sms.CDSSMSHistory.Post();
    sms.CDSTree.Append();
    sms.CDSTree.FieldByName("TREE")->SetAsString(mark + ";");
    sms.CDSTree.Post();
    sms.CDSTemplates.Append();
    sms.CDSTemplates.FieldByName("TEMPLATE")->SetAsString(mark);
    sms.CDSTemplates.Post();
    sms.CDSCreditChanges.Append();
    sms.CDSCreditChanges.FieldByName("CUSTOMER_ID")->SetAsInteger(DataModuleCust->CurrentCustomerId);
    sms.CDSCreditChanges.FieldByName("CHANGE")->SetAsInteger(-15);
    sms.CDSCreditChanges.FieldByName("REASON")->SetAsString(mark);
    sms.CDSCreditChanges.FieldByName("CHANGE_DATE")->SetAsDateTime(Now());
    sms.CDSCreditChanges.FieldByName("YEAR_MONTH")->SetAsInteger(202605);
    sms.CDSCreditChanges.FieldByName("CHANGE_COUNT")->SetAsInteger(1);
    sms.CDSCreditChanges.Post();
    sms.SaveSMSData();
    sms.SaveCreditChanges();

    TClientDataSet& book = DataModuleAddresses->CDSAddressBook;
    book.Append();
    book.FieldByName("ADDRESS_BOOK_ID")->SetAsInteger(DataModuleAddresses->NextAddressBookId++);
    book.FieldByName("TYPE")->SetAsString("C");
    book.FieldByName("NAME")->SetAsString(mark);
    book.FieldByName("CELL_PHONE")->SetAsString("+49 171 1234567");
    book.Post();
    DataModuleAddresses->SaveAddressBook();

    TClientDataSet& reminders = DataModuleReminder->CDSReminder;
    reminders.Append();
    reminders.FieldByName("REMIND_DATE")->SetAsDateTime(EncodeDate(2027, 1, 15));
    reminders.FieldByName("DESCRIPTION")->SetAsString(mark);
    reminders.Post();
    DataModuleReminder->SaveReminders();

    TDataModuleEMail& mail = *DataModuleEMail;
    mail.CDSEMailAccounts.Append();
    mail.CDSEMailAccounts.FieldByName("ACCOUNT_ID")->SetAsInteger(1);
    mail.CDSEMailAccounts.FieldByName("NICK_NAME")->SetAsString(mark);
    mail.CDSEMailAccounts.Post();
    mail.CDSIncomingMail.Append();
    mail.CDSIncomingMail.FieldByName("MAIL_UNIQUE_ID")->SetAsString(mark);
    mail.CDSIncomingMail.FieldByName("SUBJECT")->SetAsString(mark);
    mail.CDSIncomingMail.Post();
    mail.CDSTree.Append();
    mail.CDSTree.FieldByName("TREE")->SetAsString(mark + ";");
    mail.CDSTree.Post();
    mail.SaveEMailData();
  }

  // Stores an SMS for later from the SMS page.
  static void StoreSms(const std::string& text) {
    TFrameSendSMS& page = *FrameSendSMS;
    page.ESMSReceiver->setText("+491711111111");
    page.MMessage->setPlainText(ToQString(text));
    if (!page.CBQueue->isChecked()) page.CBQueue->click();
    TestDialogs().Expect(IDOK, "gelagert");
    page.BtnSendSMSClick();
  }

  // Every per-user table shows exactly the rows marked with the profile's text, and the main
  // window and the SMS page count its stored messages.
  void ExpectOnlyOwnRows(const std::string& mark, int queued) {
    SCOPED_TRACE(mark);
    auto expectOnly = [&](TClientDataSet& table, const char* field) {
      SCOPED_TRACE(table.Name);
      for (table.First(); !table.Eof(); table.Next()) {
        const std::string value = table.FieldByName(field)->AsString();
        EXPECT_EQ(value.substr(0, mark.size()), mark);
      }
      EXPECT_EQ(table.RecordCount(), 1);
    };
    expectOnly(DataModuleSMS->CDSSMSHistory, "SMS_TEXT");
    expectOnly(DataModuleSMS->CDSTree, "TREE");
    expectOnly(DataModuleSMS->CDSTemplates, "TEMPLATE");
    expectOnly(DataModuleSMS->CDSCreditChanges, "REASON");
    expectOnly(DataModuleAddresses->CDSAddressBook, "NAME");
    expectOnly(DataModuleReminder->CDSReminder, "DESCRIPTION");
    expectOnly(DataModuleEMail->CDSEMailAccounts, "NICK_NAME");
    expectOnly(DataModuleEMail->CDSIncomingMail, "SUBJECT");
    expectOnly(DataModuleEMail->CDSTree, "TREE");
    EXPECT_EQ(DataModuleSMS->CDSSMSQueue.RecordCount(), queued);
    TClientDataSet& queue = DataModuleSMS->CDSSMSQueue;
    for (queue.First(); !queue.Eof(); queue.Next())
      EXPECT_EQ(queue.FieldByName("SMS_TEXT")->AsString().substr(0, mark.size()), mark);
    EXPECT_EQ(FormQuorvel->Skin->StatusBar.QueueValue->text(), QString::number(queued));
    EXPECT_EQ(FrameSendSMS->BtnSendQueue->isEnabled(), queued > 0);
  }
};

TEST_F(ProfilesTest, EachProfileSeesAndSendsOnlyItsOwnRows) {
  ExpectSignUp({"anna@example.de", "abcd1234", "Anna", "Neumann"});
  TFormQuorvel& form = Start();
  ASSERT_EQ(DataModuleCust->CurrentEmail, "anna@example.de");
  const int annaId = DataModuleCust->CurrentCustomerId;
  AddOwnRows("Anna");
  StoreSms("Anna morgen");
  ExpectOnlyOwnRows("Anna", 1);

  // A second profile from the tray starts with nothing of the first one's.
  ExpectSignUp({"bert@example.de", "abcd1234", "Bert", "Neumann"});
  form.MenuItemAddNewAccount->trigger();
  ASSERT_EQ(DataModuleCust->CurrentEmail, "bert@example.de");
  const int bertId = DataModuleCust->CurrentCustomerId;
  EXPECT_NE(bertId, annaId);
  EXPECT_EQ(DataModuleCust->CDSCustomer.FieldByName("EMAIL_ADDRESS")->AsString(), "bert@example.de");
  EXPECT_EQ(DataModuleSMS->CDSSMSQueue.RecordCount(), 0);
  EXPECT_EQ(form.Skin->StatusBar.QueueValue->text(), "0");
  EXPECT_FALSE(FrameSendSMS->BtnSendQueue->isEnabled());
  AddOwnRows("Bert");
  ExpectOnlyOwnRows("Bert", 0);

  // Sending the queue from the second profile sends nothing of the first one's.
  peer.ClearRequests();
  DataModuleSMS->MarkQueueForSending("all");
  EXPECT_TRUE(Commands().empty());

  // Log-off with two profiles asks which one comes next.
  TestDialogs().Expect(IDYES, "bert@example.de");
  ExpectChoice("anna@example.de");
  form.MenuItemLogOffUser->trigger();
  ASSERT_FALSE(form.Closed());
  EXPECT_EQ(DataModuleCust->CurrentEmail, "anna@example.de");
  EXPECT_EQ(DataModuleCust->CurrentCustomerId, annaId);
  ExpectOnlyOwnRows("Anna", 1);

  // A new start with both profiles: the default one (the first signed up), or the one named.
  for (const std::string who : {"Anna", "Bert"}) {
    program.reset();
    ClearQuitRequest();
    Start(who == "Bert" ? std::vector<std::string>{"user=bert@example.de"} : std::vector<std::string>{});
    DataModuleEMail->LoadEMailData();  // the mail notifier's part of the start
    ExpectOnlyOwnRows(who, who == "Anna" ? 1 : 0);
  }
}

// Free mode is the page's state, not the profile's: the next profile finds it left, the page
// clear, and keeps its own options at its next send.
TEST_F(ProfilesTest, FreeModeAndDraftEndWithTheProfile) {
  WriteProfiles({{"anna@b.de", true, 7}, {"bert@b.de", true, 8}}, "anna@b.de");
  TFormQuorvel& form = Start();
  TFrameSendSMS& page = *FrameSendSMS;
  page.CBQueue->click();
  page.ESMSReceiver->setText("+491711111111");
  page.MMessage->setPlainText("Annas Entwurf");
  page.CBFree->click();
  ASSERT_TRUE(page.CBFree->isChecked());
  ASSERT_FALSE(page.CBQueue->isEnabled());

  TestDialogs().Expect(IDYES, "anna@b.de");
  ExpectChoice("bert@b.de");
  form.MenuItemLogOffUser->trigger();
  ASSERT_EQ(DataModuleCust->CurrentEmail, "bert@b.de");
  EXPECT_FALSE(page.CBFree->isChecked());
  EXPECT_TRUE(page.CBQueue->isEnabled());
  EXPECT_FALSE(page.CBQueue->isChecked());  // Bert's own choice
  EXPECT_TRUE(page.RBOtherSender->isEnabled());
  EXPECT_TRUE(page.RBLater->isEnabled());
  EXPECT_EQ(page.MMessage->toPlainText(), "");
  EXPECT_EQ(page.ESMSReceiver->text(), "");

  page.SaveOptionsToCustomer();  // as every send does first
  TClientDataSet& bert = DataModuleCust->CDSCustomer;
  EXPECT_EQ(bert.FieldByName("EMAIL_ADDRESS")->AsString(), "bert@b.de");
  EXPECT_FALSE(bert.FieldByName("UI_OFFLINE")->AsBoolean());
  EXPECT_NE(bert.FieldByName("UI_SENDER_ID_TEXT")->AsString(), "Sponsor");
}

// Each log-on names the profile's own stored messages that may have gone out, once; a profile
// logged on again is told again.
TEST_F(ProfilesTest, EachLogOnNamesOnlyTheProfilesOwnHeldMessages) {
  WriteProfiles({{"anna@b.de", true, 7}, {"bert@b.de", true, 8}}, "anna@b.de");
  {
    TDataModuleSMS files(dir / "db", nullptr);
    files.LoadAll();
    const struct {
      int id, customer;
      const char* text;
      bool held;
    } rows[] = {{1, 7, "Anna vielleicht", true}, {2, 8, "Bert vielleicht", true}, {3, 7, "Anna wartet", false}};
    for (const auto& r : rows) {
      files.CurrentCustomerId = r.customer;
      TClientDataSet& q = files.CDSSMSQueue;
      q.Append();
      q.FieldByName("QUEUE_ID")->SetAsInteger(r.id);
      q.FieldByName("RECEIVER")->SetAsString("Ida");
      q.FieldByName("SMS_TEXT")->SetAsString(r.text);
      q.FieldByName("TREE")->SetAsString("Gelagerte SMS;");
      q.FieldByName("MAY_HAVE_GONE_OUT")->SetAsBoolean(r.held);
      q.Post();
    }
    files.SaveSMSData();
  }
  const auto expectTold = [](const std::string& text) {
    TestDialogs().Expect(IDOK, ReplaceAll(LoadStr(MsgHeldMessages), "%s", "\"" + text + "\" an Ida"));
  };

  expectTold("Anna vielleicht");
  TFormQuorvel& form = Start();
  ASSERT_EQ(DataModuleCust->CurrentEmail, "anna@b.de");
  EXPECT_EQ(TestDialogs().Pending(), 0u);
  for (const auto& [from, to, told] : {std::tuple{"anna@b.de", "bert@b.de", "Bert vielleicht"},
                                       std::tuple{"bert@b.de", "anna@b.de", "Anna vielleicht"}}) {
    TestDialogs().Expect(IDYES, from);
    ExpectChoice(to);
    expectTold(told);
    form.MenuItemLogOffUser->trigger();
    ASSERT_EQ(DataModuleCust->CurrentEmail, to);
    EXPECT_EQ(TestDialogs().Pending(), 0u) << to;
  }
}

}  // namespace
