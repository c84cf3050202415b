#pragma once
// The e-mail tests' world: settings, message boxes and the e-mail data module of one logged-on
// profile in a temporary folder, and, for the tests that talk POP3, a real Dovecot on loopback
// whose port the checking engine and the mailbox dialog take from EMailCheckerSeams().
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/datamoduleemail.h"
#include "foundation/appparam.h"
#include "foundation/msgbox.h"
#include "platform/debugoutput.h"
#include "tests/net/loopbackserver.h"
#include "tests/net/pop3testpeers.h"
#include "tests/support/tempdir.h"
#include "tests/support/testdialogs.h"
#include "transactions/emailchecker.h"
#include "ui/account/mailfolderseams.h"

class MailFixture : public testing::Test {
protected:
  static constexpr int Customer = 7;

  void SetUp() override {
    appParam = std::make_unique<TAppParam>(dir / "quorvel");
    AppParam = appParam.get();
    msgBox = std::make_unique<TMsgBox>(1, 3, 2, 4);
    MsgBox = msgBox.get();
    email = std::make_unique<TDataModuleEMail>(dir.Path(), nullptr);
    DataModuleEMail = email.get();
    // As the customer module's choice leaves the tables: the profile's rows only.
    email->CurrentCustomerId = Customer;
    email->CDSEMailAccounts.SetFilter("CUSTOMER_ID = " + std::to_string(Customer));
    email->CDSEMailAccounts.SetFiltered(true);
    SetDebugOutputSink([this](const std::string& line) { trace.push_back(line); });
  }
  void TearDown() override {
    SetDebugOutputSink(nullptr);
    MailFolderSeams() = TMailFolderSeams{};
    ResetEMailCheckerSeams();
    DataModuleEMail = nullptr;
    email.reset();
    MsgBox = nullptr;
    msgBox.reset();
    AppParam = nullptr;
    appParam.reset();
  }

  // Starts Dovecot with alice ("secret") and bob ("pw2"); false (the test is skipped) without it.
  bool StartDovecot() {
    server = std::make_unique<TDovecot>(std::vector<std::pair<std::string, std::string>>{{"alice", "secret"},
                                                                                          {"bob", "pw2"}});
    if (!server->Ready()) return false;
    EMailCheckerSeams().port = std::to_string(server->Port());
    return true;
  }

  void AddAccount(int id, const std::string& nick, const std::string& user, const std::string& password,
                  bool active = true, const std::string& host = "127.0.0.1") {
    TClientDataSet& a = email->CDSEMailAccounts;
    a.Append();
    a.FieldByName("ACCOUNT_ID")->SetAsInteger(id);
    a.FieldByName("NICK_NAME")->SetAsString(nick);
    a.FieldByName("EMAIL_ADDRESS")->SetAsString(user + "@example.org");
    a.FieldByName("POP3")->SetAsString(host);
    a.FieldByName("USER_ID")->SetAsString(user);
    a.FieldByName("PASSWORD")->SetAsString(password);
    a.FieldByName("ACTIVE")->SetAsBoolean(active);
    a.FieldByName("NEW_EMAILS")->SetAsInteger(0);
    a.FieldByName("READ_EMAILS")->SetAsInteger(0);
    a.Post();
  }
  TClientDataSet& Account(int id) {
    EXPECT_TRUE(email->CDSEMailAccounts.Locate("ACCOUNT_ID", Variant(id))) << id;
    return email->CDSEMailAccounts;
  }
  int Count(const std::string& part) const {
    int n = 0;
    for (const std::string& line : trace) n += line.find(part) != std::string::npos;
    return n;
  }

  TTestDir dir;
  std::unique_ptr<TAppParam> appParam;
  std::unique_ptr<TMsgBox> msgBox;
  std::unique_ptr<TDataModuleEMail> email;
  std::unique_ptr<TDovecot> server;
  std::vector<std::string> trace;
};
