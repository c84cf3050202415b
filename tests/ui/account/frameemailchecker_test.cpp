// The e-mail checker page with the mail notifier beside it: the interval list and the timer it
// arms, the switches and their cascade, nothing changing while a check runs, and deleting
// mailboxes with their mails.
#include "ui/account/frameemailchecker.h"

#include <QCheckBox>
#include <QComboBox>

#include "platform/inifile.h"
#include "tests/ui/account/mailfixture.h"
#include "ui/account/formemailinfowindow.h"
#include "ui/main/sortedlistview.h"

namespace {

class EMailCheckerPageTest : public MailFixture {
protected:
  void SetUp() override {
    MailFixture::SetUp();
    AddAccount(1, "Alice", "alice", "secret");
    AddAccount(2, "Bob", "bob", "pw2", false);
    email->SaveEMailData();
  }
  void TearDown() override {
    FrameEMailChecker = nullptr;
    page.reset();
    notifier.reset();
    MailFixture::TearDown();
  }
  void Create() {
    notifier = std::make_unique<TFormEMailInfoWindow>();
    notifier->WorkArea = [] { return QRect(0, 0, 1024, 768); };
    page = std::make_unique<TFrameEMailChecker>();
    FrameEMailChecker = page.get();
    page->LoadOptions();
  }
  // As the customer module's choice leaves the mailbox table.
  void LogOn(int customer) {
    email->CurrentCustomerId = customer;
    email->CDSEMailAccounts.SetFilter("CUSTOMER_ID = " + std::to_string(customer));
  }
  void Select(int row) { page->LVAccount->setCurrentItem(page->LVAccount->topLevelItem(row)); }
  int StoredInt(const char* key) { return TIniFile(dir / "Quorvel.ini").ReadInteger("email", key, 12345); }
  bool StoredBool(const char* key, bool otherwise) { return TIniFile(dir / "Quorvel.ini").ReadBool("email", key, otherwise); }

  std::unique_ptr<TFormEMailInfoWindow> notifier;
  std::unique_ptr<TFrameEMailChecker> page;
};

TEST_F(EMailCheckerPageTest, TheIntervalListShowsTheStoredIntervalAndArmsTheTimer) {
  Create();
  const struct {
    int seconds;
    const char* shown;
  } cases[] = {{300, "5 Minuten"}, {86400, "1 Tag"}, {7, "1 Minute"}, {-1, "Manuell"}};
  for (const auto& c : cases) {
    AppParam->iEMailCheckTimer = c.seconds;
    page->LoadOptions();
    EXPECT_EQ(c.shown, page->CBInterval->currentText().toStdString()) << c.seconds;
  }
  EXPECT_EQ(16, page->CBInterval->count());

  page->CBInterval->setCurrentIndex(6);  // "10 Minuten"
  page->CBIntervalChange();
  EXPECT_EQ(600, StoredInt("iEMailCheckTimer"));
  EXPECT_TRUE(notifier->TimerEMailChecker.Enabled());
  EXPECT_EQ(600000, notifier->TimerEMailChecker.Interval());
  // "Manuell" stops the running timer at once.
  page->CBInterval->setCurrentIndex(0);
  page->CBIntervalChange();
  EXPECT_EQ(-1, StoredInt("iEMailCheckTimer"));
  EXPECT_FALSE(notifier->TimerEMailChecker.Enabled());
}

TEST_F(EMailCheckerPageTest, SwitchingTheCheckerOffDisablesItsOptionsAndHidesTheNotifier) {
  Create();
  notifier->UpdatePosition();
  ASSERT_TRUE(notifier->isVisible());
  ASSERT_TRUE(page->CBEmailCheckerEnabled->isChecked());
  page->CBEmailCheckerEnabled->click();
  EXPECT_FALSE(AppParam->bShowMailChecker);
  EXPECT_FALSE(page->CBShowEmailInfoWindow->isEnabled());
  EXPECT_FALSE(page->CBPopup->isEnabled());
  EXPECT_FALSE(notifier->isVisible());
  page->CBEmailCheckerEnabled->click();
  EXPECT_TRUE(page->CBPopup->isEnabled());
  EXPECT_TRUE(notifier->isVisible());
  page->CBShowEmailInfoWindow->click();
  EXPECT_FALSE(notifier->isVisible());
  EXPECT_FALSE(StoredBool("bShowEmailInfoWindow", true));
  page->CBPopup->click();
  page->CBDeleteFromServer->click();
  EXPECT_TRUE(AppParam->bShowMsgByNewMail);
  EXPECT_TRUE(AppParam->bDeleteFromServer);
  EXPECT_TRUE(StoredBool("bDeleteFromServer", false));
}

TEST_F(EMailCheckerPageTest, WhileACheckRunsNothingChanges) {
  Create();
  notifier->CheckRunning = true;
  for (QCheckBox* box : {page->CBEmailCheckerEnabled, page->CBShowEmailInfoWindow}) {
    TestDialogs().Expect(IDOK, "Ihre E-Mail Account werden gerade \xFC" "berpr\xFC" "ft.");
    box->click();
    EXPECT_TRUE(box->isChecked()) << "set back";
  }
  EXPECT_TRUE(AppParam->bShowMailChecker);
  EXPECT_TRUE(AppParam->bShowEmailInfoWindow);
  Select(0);
  for (auto handler : {&TFrameEMailChecker::BtnNewClick, &TFrameEMailChecker::BtnEditClick, &TFrameEMailChecker::BtnDelClick}) {
    TestDialogs().Expect(IDOK, "gerade \xFC" "berpr\xFC" "ft");
    (page.get()->*handler)();
  }
  EXPECT_EQ(2, email->CDSEMailAccounts.RecordCount());
  // A new interval is stored, but the running check keeps the timer.
  page->CBInterval->setCurrentIndex(1);
  page->CBIntervalChange();
  EXPECT_EQ(60, AppParam->iEMailCheckTimer);
  EXPECT_EQ(300000, notifier->TimerEMailChecker.Interval());
}

TEST_F(EMailCheckerPageTest, AProfileWithoutMailboxesLeavesTheSharedSwitchOnForTheOthers) {
  Create();
  notifier->UpdatePosition();
  ASSERT_TRUE(notifier->isVisible());
  ASSERT_EQ(1u, notifier->Rows().size());

  // A log-on as the main window makes it: the notifier and the page follow the profile.
  auto logOn = [&](int customer) {
    LogOn(customer);
    notifier->ProfileChanged();
    page->LoadOptions();
    notifier->UpdatePosition();
  };

  // Another profile, without mailboxes, logs on: its page shows the checker off and no
  // notifier, but the switch stays on, in the settings file too.
  logOn(Customer + 1);
  EXPECT_FALSE(page->CBEmailCheckerEnabled->isChecked());
  EXPECT_FALSE(page->CBPopup->isEnabled());
  EXPECT_FALSE(notifier->isVisible());
  EXPECT_TRUE(AppParam->bShowMailChecker);
  EXPECT_TRUE(StoredBool("bShowMailChecker", true));

  // The first profile logs on again: its checker and its notifier are back, with its row.
  logOn(Customer);
  EXPECT_TRUE(page->CBEmailCheckerEnabled->isChecked());
  EXPECT_TRUE(page->CBPopup->isEnabled());
  EXPECT_TRUE(notifier->isVisible());
  EXPECT_EQ(1u, notifier->Rows().size());
}

TEST_F(EMailCheckerPageTest, DeletingTheLastActiveMailboxTakesItsMailsAndSwitchesTheCheckerOff) {
  // Alice's two mails, one with an attachment.
  Account(1);
  for (const char* id : {"uid-1", "uid-2"}) {
    TClientDataSet& m = email->CDSIncomingMail;
    m.Append();
    m.FieldByName("MAIL_UNIQUE_ID")->SetAsString(id);
    m.FieldByName("IS_NEW")->SetAsBoolean(true);
    m.FieldByName("SHOW")->SetAsBoolean(true);
    m.Post();
  }
  email->CDSAttachments.Append();
  email->CDSAttachments.FieldByName("ATTACH_NAME")->SetAsString("bild.jpg");
  email->CDSAttachments.Post();
  email->UpdateMailCounts();
  Create();
  notifier->UpdatePosition();
  ASSERT_TRUE(notifier->isVisible());
  ASSERT_EQ("2", TSortedListView::Text(page->LVAccount->topLevelItem(0), 3));

  TestDialogs().Expect(IDOK, "Sie m\xFCssen zuerst einen Eintrag ausw\xE4hlen!");
  page->BtnDelClick();
  Select(0);
  TestDialogs().Expect(IDNO, "wirklich l\xF6schen");
  page->BtnDelClick();
  EXPECT_EQ(2, email->CDSEMailAccounts.RecordCount());
  TestDialogs().Expect(IDYES, "wirklich l\xF6schen");
  page->BtnDelClick();

  ASSERT_EQ(1, page->LVAccount->topLevelItemCount());
  EXPECT_EQ("Bob", TSortedListView::Text(page->LVAccount->topLevelItem(0), 0));
  EXPECT_FALSE(page->CBEmailCheckerEnabled->isChecked());
  EXPECT_FALSE(page->CBShowEmailInfoWindow->isEnabled());
  EXPECT_FALSE(page->CBPopup->isEnabled());
  EXPECT_FALSE(AppParam->bShowMailChecker);
  EXPECT_FALSE(notifier->isVisible());
  // No mail or attachment of the mailbox stays behind, in the tables or in their files.
  TClientDataSet mails, attachments;
  mails.LoadFromFile(email->IncomingMailPath);
  attachments.LoadFromFile(email->AttachmentsPath);
  EXPECT_EQ(0, mails.RecordCount());
  EXPECT_EQ(0, attachments.RecordCount());
}

}  // namespace
