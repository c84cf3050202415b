#pragma once
// The main window started with all its pages and the local service peer (showing the window
// refreshes the credits page, which asks the service), and Max's mailbox written beforehand.
#include <string>

#include "data/datamoduleemail.h"
#include "tests/ui/main/mainwindowfixture.h"
#include "transactions/emailchecker.h"
#include "ui/account/accountpages.h"
#include "ui/messaging/messagingpages.h"

// Max's mailbox (alice on a POP3 server at the port) in the data folder.
inline void WriteMaxsMailbox(const std::string& dataFolder, int port) {
  TDataModuleEMail mails(dataFolder, nullptr);
  mails.CurrentCustomerId = 4711;
  mails.CDSEMailAccounts.Append();
  mails.CDSEMailAccounts.FieldByName("ACCOUNT_ID")->SetAsInteger(1);
  mails.CDSEMailAccounts.FieldByName("NICK_NAME")->SetAsString("Privat");
  mails.CDSEMailAccounts.FieldByName("EMAIL_ADDRESS")->SetAsString("alice@example.org");
  mails.CDSEMailAccounts.FieldByName("POP3")->SetAsString("127.0.0.1");
  mails.CDSEMailAccounts.FieldByName("USER_ID")->SetAsString("alice");
  mails.CDSEMailAccounts.FieldByName("PASSWORD")->SetAsString("secret");
  mails.CDSEMailAccounts.FieldByName("ACTIVE")->SetAsBoolean(true);
  mails.CDSEMailAccounts.Post();
  mails.SaveEMailData();
  EMailCheckerSeams().port = std::to_string(port);
}

class MainWindowMailTest : public MainWindowServiceTest {
protected:
  void SetUp() override {
    MainWindowServiceTest::SetUp();
    InstallMessagingPages();
    InstallAccountPages();
  }
  void TearDown() override {
    MainWindowServiceTest::TearDown();
    ResetEMailCheckerSeams();
  }
  // Max's mailbox, written before the start as an earlier run left it.
  void WriteMailbox(int port) { WriteMaxsMailbox(dir / "db", port); }
};
