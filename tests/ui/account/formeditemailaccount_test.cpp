// The mailbox dialog: its connection test against a real Dovecot (right password, wrong password,
// closed port, a connection still open), and saving through the e-mail checker page with the
// checks of the input and the numbering of new mailboxes.
#include "ui/account/formeditemailaccount.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "net/pop3prot.h"
#include "platform/qtext.h"
#include "tests/ui/account/mailfixture.h"
#include "ui/account/frameemailchecker.h"
#include "ui/main/sortedlistview.h"

namespace {

class EditEMailAccountTest : public MailFixture {
protected:
  // Runs the dialog's test to its report; the dialog stays shut and its buttons off meanwhile.
  void RunTest(TFormEditEMailAccount& dialog) {
    dialog.BtnTestPOP3Click();
    EXPECT_TRUE(dialog.Testing());
    EXPECT_FALSE(dialog.BtnOk->isEnabled());
    EXPECT_FALSE(dialog.BtnCancel->isEnabled());
    bool canClose = true;
    dialog.FormCloseQuery(canClose);
    EXPECT_FALSE(canClose);
    EXPECT_TRUE(WaitUntil([&] { return !dialog.Testing(); }, 15000)) << "the test never ended";
    EXPECT_TRUE(dialog.BtnOk->isEnabled());
    EXPECT_TRUE(dialog.BtnTestPOP3->isEnabled());
  }
  void FillServer(TFormEditEMailAccount& dialog, const char* password) {
    dialog.EPop3->setText("127.0.0.1");
    dialog.EUserName->setText("alice");
    dialog.EPassword->setText(password);
  }
  // Where a protocol line first shows in the dialog's trace; -1 when it does not.
  int TraceIndex(const std::string& part, int from = 0) const {
    for (int i = from; i < static_cast<int>(trace.size()); ++i)
      if (trace[i].find("Pop3Cli1Display -- invoked, Msg = " + part) != std::string::npos) return i;
    return -1;
  }
};

TEST_F(EditEMailAccountTest, TheTestReportsSuccessOrWhatHappenedInGerman) {
  if (!StartDovecot()) GTEST_SKIP() << server->Problem();
  TFormEditEMailAccount dialog;
  FillServer(dialog, "secret");
  TestDialogs().Expect(IDOK, "Die Verbindung zum POP3-Server konnte erfolgreich aufgebaut werden.");
  RunTest(dialog);
  EXPECT_EQ("", dialog.TestResult);
  EXPECT_GE(TraceIndex("> QUIT"), 0) << "logged off after the test";

  // The refusal in German, with the server's own line.
  dialog.EPassword->setText("wrong");
  TestDialogs().Expect(IDOK, "Beim Verbindungsaufbau ist folgender Fehler aufgetreten:\n\nAnmeldung abgelehnt: Der "
                             "POP3-Server \"127.0.0.1\" hat den Benutzernamen oder das Passwort nicht angenommen.\n\n"
                             "Antwort des Servers: -ERR");
  RunTest(dialog);

  // Nothing listens: no server line comes, the test must not pass for it, and the user reads
  // what happened, without a platform's words.
  EMailCheckerSeams().port = std::to_string(UnusedPort("127.0.0.1"));
  TestDialogs().Expect(IDOK, "Beim Verbindungsaufbau ist folgender Fehler aufgetreten:\n\nVerbindung abgelehnt: Der "
                             "POP3-Server \"127.0.0.1\" nimmt keine Verbindung an.");
  RunTest(dialog);
  EXPECT_EQ(std::string::npos, dialog.TestResult.find("Winsock")) << dialog.TestResult;
  ASSERT_EQ(3u, TestDialogs().History().size());
  EXPECT_EQ(MB_ICONERROR, TestDialogs().History()[2].flags & MB_ICONERROR);

  // The server typed with its port is reached there; a port that is none is said at once.
  dialog.EPassword->setText("secret");
  dialog.EPop3->setText(ToQString("127.0.0.1:" + std::to_string(server->Port())));
  TestDialogs().Expect(IDOK, "erfolgreich aufgebaut");
  RunTest(dialog);
  dialog.EPop3->setText("127.0.0.1:pop3s");
  TestDialogs().Expect(IDOK, "Der POP3-Server ist ung\xFCltig angegeben: Nach einem Doppelpunkt muss die Nummer");
  const int before = static_cast<int>(trace.size());
  RunTest(dialog);
  EXPECT_EQ(-1, TraceIndex("> USER", before)) << "nothing was sent";

  // The password never reaches the trace.
  EXPECT_GE(TraceIndex("> PASS ****"), 0);
  for (const std::string& line : trace) {
    EXPECT_EQ(std::string::npos, line.find("secret")) << line;
    EXPECT_EQ(std::string::npos, line.find("wrong")) << line;
  }
}

TEST_F(EditEMailAccountTest, ASecondTestWhileConnectedSendsQuitFirst) {
  if (!StartDovecot()) GTEST_SKIP() << server->Problem();
  TFormEditEMailAccount dialog;
  FillServer(dialog, "secret");
  // A connection left open, as a test cut short by the server would leave it.
  TPop3Cli& client = *dialog.Pop3Cli1;
  client.Host = "127.0.0.1";
  client.Port = EMailCheckerSeams().port;
  client.UserName = "alice";
  client.PassWord = "secret";
  client.Open();
  ASSERT_TRUE(WaitUntil([&] { return client.RequestDoneFlag(); }, 10000));
  ASSERT_TRUE(client.Connected());
  trace.clear();

  TestDialogs().Expect(IDOK, "erfolgreich aufgebaut");
  RunTest(dialog);
  const int quit = TraceIndex("> QUIT");
  const int user = TraceIndex("> USER alice");
  ASSERT_GE(quit, 0);
  ASSERT_GE(user, 0);
  EXPECT_LT(quit, user);
  EXPECT_GT(TraceIndex("> QUIT", user), user) << "and logged off at the end";
}

TEST_F(EditEMailAccountTest, SavingChecksTheInputAndGivesTheNextId) {
  AddAccount(3, "Alt", "alice", "secret");
  TFrameEMailChecker page;
  FrameEMailChecker = &page;
  TModalHooks::Expect("TFormEditEMailAccount", [](TForm& form) {
    auto& d = static_cast<TFormEditEMailAccount&>(form);
    EXPECT_EQ("pop", d.EPop3->text().toStdString());
    EXPECT_TRUE(d.CBActive->isChecked());
    d.EEmail->setText("max.muster");
    d.BtnProposeServers->click();
    EXPECT_EQ("pop", d.EPop3->text().toStdString()) << "no proposal without \"@\"";
    TestDialogs().Expect(IDOK, "Geben Sie bitte eine g\xFCltige E-Mail-Adresse ein.");
    d.BtnOk->click();
    d.EEmail->setText("max@mail.example.org");
    d.BtnProposeServers->click();
    EXPECT_EQ("pop.mail.example.org", d.EPop3->text().toStdString());
    TestDialogs().Expect(IDOK, "Sie m\xFCssen eine Kurzbezeichnung eingeben!");
    d.BtnOk->click();
    d.ENickName->setText("Privat");
    d.EUserName->setText("max");
    // Without a password: Yes goes back to the dialog, No stores the mailbox inactive.
    TestDialogs().Expect(IDYES, "der E-Mail Checker wird es nicht");
    d.BtnOk->click();
    EXPECT_EQ(mrNone, d.ModalResult());
    EXPECT_TRUE(d.CBActive->isChecked());
    TestDialogs().Expect(IDNO, "der E-Mail Checker wird es nicht");
    d.BtnOk->click();
    return mrNone;
  });
  page.BtnNewClick();
  FrameEMailChecker = nullptr;

  TClientDataSet& a = Account(4);
  EXPECT_EQ("Privat", a.FieldByName("NICK_NAME")->AsString());
  EXPECT_EQ("max@mail.example.org", a.FieldByName("EMAIL_ADDRESS")->AsString());
  EXPECT_EQ("pop.mail.example.org", a.FieldByName("POP3")->AsString());
  EXPECT_EQ("max", a.FieldByName("USER_ID")->AsString());
  EXPECT_FALSE(a.FieldByName("ACTIVE")->AsBoolean());
  EXPECT_EQ(0, a.FieldByName("NEW_EMAILS")->AsInteger());
  EXPECT_EQ(Customer, a.FieldByName("CUSTOMER_ID")->AsInteger());
  // Saved at once, and the page lists it.
  TClientDataSet saved;
  saved.LoadFromFile(email->AccountsPath);
  EXPECT_EQ(2, saved.RecordCount());
  ASSERT_EQ(2, page.LVAccount->topLevelItemCount());
  EXPECT_EQ("Privat", TSortedListView::Text(page.LVAccount->topLevelItem(1), 0));
  EXPECT_EQ("Nein", TSortedListView::Text(page.LVAccount->topLevelItem(1), 2));
}

// The Tab key follows the fields as they stand, from the first row on; a server field with a port
// that is none is refused when saving.
TEST_F(EditEMailAccountTest, TabOrderFollowsTheFieldsAndAServersPortIsChecked) {
  TFormEditEMailAccount dialog;
  dialog.NewAccount = true;
  dialog.show();
  dialog.FormShow();
  EXPECT_TRUE(dialog.ENickName->hasFocus() || dialog.focusWidget() == dialog.ENickName);
  std::vector<QWidget*> chain;
  QWidget* w = dialog.ENickName;
  do {
    if (w->focusPolicy() & Qt::TabFocus) chain.push_back(w);
    w = w->nextInFocusChain();
  } while (w != dialog.ENickName && chain.size() < 20);
  EXPECT_EQ(chain, (std::vector<QWidget*>{dialog.ENickName, dialog.EEmail, dialog.EUserName, dialog.EPassword,
                                          dialog.EPop3, dialog.BtnProposeServers, dialog.CBActive,
                                          dialog.BtnTestPOP3, dialog.BtnOk, dialog.BtnCancel}));

  dialog.EEmail->setText("max@example.org");
  dialog.ENickName->setText("Privat");
  dialog.EUserName->setText("max");
  dialog.EPassword->setText("geheim");
  dialog.EPop3->setText("pop.example.org:110x");
  TestDialogs().Expect(IDOK, "Der POP3-Server ist ung\xFCltig angegeben");
  dialog.BtnOk->click();
  EXPECT_EQ(mrNone, dialog.ModalResult());
  EXPECT_EQ(0, email->CDSEMailAccounts.RecordCount());
  dialog.EPop3->setText("pop.example.org:995");
  dialog.BtnOk->click();
  EXPECT_EQ(mrOk, dialog.ModalResult());
  EXPECT_EQ("pop.example.org:995", Account(1).FieldByName("POP3")->AsString());
}

TEST_F(EditEMailAccountTest, EditingChangesTheSelectedMailboxOnly) {
  AddAccount(1, "Alice", "alice", "secret");
  AddAccount(2, "Bob", "bob", "pw2");
  TFrameEMailChecker page;
  page.FillAccountList();
  // Without a selection nothing opens.
  page.BtnEditClick();
  page.LVAccount->setCurrentItem(page.LVAccount->topLevelItem(1));
  TModalHooks::Expect("TFormEditEMailAccount", [](TForm& form) {
    auto& d = static_cast<TFormEditEMailAccount&>(form);
    EXPECT_EQ("Bob", FromQString(d.ENickName->text()));
    EXPECT_EQ("pw2", FromQString(d.EPassword->text()));
    EXPECT_EQ(QLineEdit::Password, d.EPassword->echoMode());
    d.ENickName->setText("Robert");
    d.BtnOk->click();
    return mrNone;
  });
  page.BtnEditClick();
  EXPECT_EQ(2, email->CDSEMailAccounts.RecordCount());
  EXPECT_EQ("Robert", Account(2).FieldByName("NICK_NAME")->AsString());
  EXPECT_EQ("Alice", Account(1).FieldByName("NICK_NAME")->AsString());
  EXPECT_EQ("Robert", TSortedListView::Text(page.LVAccount->topLevelItem(1), 0));
}

}  // namespace
