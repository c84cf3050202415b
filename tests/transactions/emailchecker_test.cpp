#include "transactions/emailchecker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/datamodulecust.h"
#include "data/datamoduleemail.h"
#include "platform/debugoutput.h"
#include "tests/net/loopbackserver.h"
#include "tests/net/pop3testpeers.h"
#include "tests/support/tempdir.h"

namespace {

class EMailCheckerTest : public testing::Test {
protected:
  void SetUp() override {
    email = std::make_unique<TDataModuleEMail>(dir.Path(), nullptr);
    email->CurrentCustomerId = 1;
    DataModuleEMail = email.get();
    checker = std::make_unique<TEMailChecker>();
    checker->OnCheckDone = [this](TEMailChecker*, bool newMail) {
      // The data are saved before the owner hears of the end.
      TClientDataSet saved;
      saved.LoadFromFile(email->IncomingMailPath);
      savedMails = saved.RecordCount();
      results.push_back(newMail);
    };
    SetDebugOutputSink([this](const std::string& line) { trace.push_back(line); });
  }
  void TearDown() override {
    SetDebugOutputSink(nullptr);
    checker.reset();
    DataModuleEMail = nullptr;
    ResetEMailCheckerSeams();
  }

  void AddAccount(int id, const std::string& user, const std::string& password, bool active = true,
                  const std::string& host = "127.0.0.1") {
    TClientDataSet& a = email->CDSEMailAccounts;
    a.Append();
    a.FieldByName("ACCOUNT_ID")->SetAsInteger(id);
    a.FieldByName("POP3")->SetAsString(host);
    a.FieldByName("USER_ID")->SetAsString(user);
    a.FieldByName("PASSWORD")->SetAsString(password);
    a.FieldByName("ACTIVE")->SetAsBoolean(active);
    a.FieldByName("NEW_EMAILS")->SetAsInteger(0);
    a.Post();
  }
  // Runs one check to its end; what the done callback said.
  bool RunCheck() {
    const std::size_t before = results.size();
    checker->Check();
    EXPECT_TRUE(WaitUntil([&] { return results.size() > before; }, 15000)) << "no done callback";
    RunFor(30);
    EXPECT_EQ(before + 1, results.size()) << "one done callback per check";
    return results.size() > before && results.back();
  }
  TClientDataSet& Account(int id) {
    EXPECT_TRUE(email->CDSEMailAccounts.Locate("ACCOUNT_ID", Variant(id)));
    return email->CDSEMailAccounts;
  }
  std::string Field(int account, const char* name) { return Account(account).FieldByName(name)->AsString(); }
  // The account's mails as "subject<from>" in stored order.
  std::vector<std::string> Mails(int account) {
    Account(account);
    std::vector<std::string> mails;
    TClientDataSet& m = email->CDSIncomingMail;
    for (m.First(); !m.Eof(); m.Next())
      mails.push_back(m.FieldByName("SUBJECT")->AsString() + "<" + m.FieldByName("FROM")->AsString() + ">");
    return mails;
  }

  TTestDir dir;
  std::unique_ptr<TDataModuleEMail> email;
  std::unique_ptr<TEMailChecker> checker;
  std::vector<bool> results;
  int savedMails = -1;
  std::vector<std::string> trace;
};

TEST_F(EMailCheckerTest, WithoutActiveAccountsTheCheckEndsWithoutNewMail) {
  EXPECT_FALSE(RunCheck());
  EXPECT_EQ(0, savedMails);
  AddAccount(1, "nobody", "x", false, "");
  EXPECT_FALSE(RunCheck());
  EXPECT_EQ("", Field(1, "LAST_POP3_MSG"));
}

// ---- against Dovecot ---------------------------------------------------------------------------

class EMailCheckerDovecot : public EMailCheckerTest {
protected:
  void SetUp() override {
    server = std::make_unique<TDovecot>(std::vector<std::pair<std::string, std::string>>{{"alice", "secret"},
                                                                                          {"bob", "pw2"}});
    if (!server->Ready()) GTEST_SKIP() << server->Problem();
    EMailCheckerTest::SetUp();
    EMailCheckerSeams().port = std::to_string(server->Port());
  }
  std::unique_ptr<TDovecot> server;
};

TEST_F(EMailCheckerDovecot, NewMailsOfTwoAccountsAreStoredOnceWithTheirHeaders) {
  AddAccount(1, "alice", "secret");
  AddAccount(2, "unused", "x", false, "pop.invalid");
  AddAccount(3, "bob", "pw2");
  server->AddMail("alice", TDovecot::Message("Bob <bob@example.org>", "First"));
  server->AddMail("alice", TDovecot::Message("Carol <carol@example.org>", "Second"));
  server->AddMail("bob", TDovecot::Message("Alice <alice@example.org>", "Hi Bob"));

  EXPECT_TRUE(RunCheck());
  EXPECT_EQ(3, savedMails);
  EXPECT_EQ((std::vector<std::string>{"First<Bob <bob@example.org>>", "Second<Carol <carol@example.org>>"}),
            Mails(1));
  EXPECT_EQ((std::vector<std::string>{"Hi Bob<Alice <alice@example.org>>"}), Mails(3));
  EXPECT_EQ(2, Account(1).FieldByName("NEW_EMAILS")->AsInteger());
  EXPECT_EQ(1, Account(3).FieldByName("NEW_EMAILS")->AsInteger());
  EXPECT_EQ("", Field(1, "LAST_POP3_MSG"));
  EXPECT_TRUE(Mails(2).empty());

  Account(1);
  TClientDataSet& m = email->CDSIncomingMail;
  m.First();
  EXPECT_TRUE(m.FieldByName("IS_NEW")->AsBoolean());
  EXPECT_TRUE(m.FieldByName("SHOW")->AsBoolean());
  EXPECT_FALSE(m.FieldByName("DELETE_FROM_SERVER")->AsBoolean());
  EXPECT_EQ("Empfangene E-Mails;", m.FieldByName("TREE")->AsString());
  EXPECT_EQ(0, m.FieldByName("SIZE")->AsInteger());
  EXPECT_GT(m.FieldByName("RECEIVED_DATE")->AsDateTime(), 40000.0);
  const std::string header = m.FieldByName("HEADER")->AsString();
  EXPECT_NE(std::string::npos, header.find("Subject: First\r\n")) << header;
  EXPECT_EQ(std::string::npos, header.find("never fetched")) << header;
  // The unique id is the server's, stored as it came; looked up again ignoring case.
  const std::string id = m.FieldByName("MAIL_UNIQUE_ID")->AsString();
  ASSERT_FALSE(id.empty());
  std::string upper = id;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  m.Edit();
  m.FieldByName("MAIL_UNIQUE_ID")->SetAsString(upper);
  m.Post();

  // Nothing new: no new mail reported, counts unchanged, every session closed with QUIT.
  trace.clear();
  EXPECT_FALSE(RunCheck());
  EXPECT_EQ(3, savedMails);
  EXPECT_EQ(2, Account(1).FieldByName("NEW_EMAILS")->AsInteger());
  int quits = 0;
  for (const auto& line : trace) quits += line.find("POP3 > QUIT") != std::string::npos;
  EXPECT_EQ(2, quits);
  for (const auto& line : trace) EXPECT_EQ(std::string::npos, line.find("secret")) << line;

  // A mail added between checks is found once.
  server->AddMail("bob", TDovecot::Message("Dave <dave@example.org>", "Later"));
  EXPECT_TRUE(RunCheck());
  EXPECT_EQ(4, savedMails);
  EXPECT_EQ(2u, Mails(3).size());
  EXPECT_EQ(2, Account(3).FieldByName("NEW_EMAILS")->AsInteger());
  EXPECT_TRUE(email->ProcessNewMails());
  EXPECT_EQ(4, savedMails);
}

TEST_F(EMailCheckerDovecot, AWrongPasswordKeepsTheServersLineAndTheStoredMail) {
  AddAccount(1, "alice", "secret");
  AddAccount(2, "bob", "pw2");
  server->AddMail("alice", TDovecot::Message("Bob <bob@example.org>", "Kept"));
  EXPECT_TRUE(RunCheck());

  Account(1).Edit();
  email->CDSEMailAccounts.FieldByName("PASSWORD")->SetAsString("wrong");
  email->CDSEMailAccounts.Post();
  server->AddMail("alice", TDovecot::Message("Eve <eve@example.org>", "Unseen"));
  trace.clear();
  EXPECT_FALSE(RunCheck());
  // What happened in German, with the server's own line.
  EXPECT_EQ("Anmeldung abgelehnt (-ERR", Field(1, "LAST_POP3_MSG").substr(0, 25));
  EXPECT_EQ((std::vector<std::string>{"Kept<Bob <bob@example.org>>"}), Mails(1));
  EXPECT_EQ("", Field(2, "LAST_POP3_MSG"));
  // The next account first closes the connection the refused log-on left open.
  std::size_t quit = trace.size(), userBob = trace.size();
  for (std::size_t i = 0; i < trace.size(); ++i) {
    if (quit == trace.size() && trace[i].find("POP3 > QUIT") != std::string::npos) quit = i;
    if (trace[i].find("POP3 > USER bob") != std::string::npos) userBob = i;
  }
  EXPECT_LT(quit, userBob);
}

// ---- scripted faults ---------------------------------------------------------------------------

// A POP3 peer that logs anybody on and answers UIDL and TOP from its tables; special() may answer
// a command itself (true) and end the session (closed).
struct ScriptedMailbox {
  std::string greeting = "+OK ready";
  std::string uidl = "+OK\r\n.\r\n";
  std::map<int, std::string> tops;
  std::function<bool(const std::string& command, TPeer& peer, bool& closed)> special;

  void Serve(TPeer& p) const {
    p.Write(greeting + "\r\n");
    for (;;) {
      const std::string command = ReadPop3Line(p);
      if (command.empty()) return;
      bool closed = false;
      if (special && special(command, p, closed)) {
        if (closed) return;
        continue;
      }
      if (command == "UIDL") {
        p.Write(uidl);
      } else if (command.rfind("TOP ", 0) == 0) {
        const auto it = tops.find(std::atoi(command.c_str() + 4));
        p.Write(it == tops.end() ? "-ERR no such message\r\n" : "+OK\r\n" + it->second + ".\r\n");
      } else if (command == "QUIT") {
        p.Write("+OK bye\r\n");
        return;
      } else {
        p.Write("+OK\r\n");
      }
    }
  }
};

class EMailCheckerFaults : public EMailCheckerTest {
protected:
  // A short session time-out only where a test waits for the time-out itself; a generous one
  // elsewhere, so a busy machine does not turn a success into a time-out.
  void Serve(const ScriptedMailbox& mailbox, int sessionTimeout = 10000) {
    server = std::make_unique<TLoopbackServer>();
    server->Script = [mailbox](TPeer& p) { mailbox.Serve(p); };
    EMailCheckerSeams().port = std::to_string(server->Port());
    EMailCheckerSeams().sessionTimeout = sessionTimeout;
    AddAccount(1, "u", "p");
  }
  std::unique_ptr<TLoopbackServer> server;
};

TEST_F(EMailCheckerFaults, EachFaultEndsTheCheckWithWhatHappenedInGerman) {
  const struct {
    const char* name;
    std::function<void(ScriptedMailbox&)> fault;
    const char* message;
    int sessionTimeout = 10000;
  } cases[] = {
      {"rejected greeting", [](ScriptedMailbox& m) { m.greeting = "-ERR go away"; }, "Verbindung abgelehnt (-ERR go away)"},
      {"silence after PASS",
       [](ScriptedMailbox& m) {
         m.special = [](const std::string& c, TPeer& p, bool&) {
           if (c.rfind("PASS", 0) != 0) return false;
           p.WaitForClose(5000);
           return true;
         };
       },
       "Zeit\xFC" "berschreitung", 400},
      {"close inside the list", [](ScriptedMailbox& m) { m.uidl = "+OK\r\n1 abc\r\n"; m.special = [](const std::string& c, TPeer& p, bool& closed) {
         if (c != "UIDL") return false;
         p.Write("+OK\r\n1 abc\r\n");
         closed = true;
         return true;
       }; },
       "Verbindung unterbrochen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedMailbox mailbox;
    c.fault(mailbox);
    email = std::make_unique<TDataModuleEMail>(dir.Path(), nullptr);
    DataModuleEMail = email.get();
    checker = std::make_unique<TEMailChecker>();
    results.clear();
    checker->OnCheckDone = [this](TEMailChecker*, bool newMail) { results.push_back(newMail); };
    Serve(mailbox, c.sessionTimeout);
    EXPECT_FALSE(RunCheck());
    EXPECT_EQ(c.message, Field(1, "LAST_POP3_MSG"));
    EXPECT_EQ(0, Account(1).FieldByName("NEW_EMAILS")->AsInteger());
  }
}

// A server typed with its port is reached there; a port that is none is said, never looked up as
// a host name; nobody listening is a refused connection.
TEST_F(EMailCheckerFaults, TheServerFieldsPort) {
  ScriptedMailbox mailbox;
  Serve(mailbox);
  const std::string port = EMailCheckerSeams().port;
  EMailCheckerSeams().port = std::to_string(UnusedPort("127.0.0.1"));  // accounts without a port
  const struct {
    std::string server, message;
  } cases[] = {
      {"127.0.0.1:" + port, ""},
      {"127.0.0.1", "Verbindung abgelehnt"},
      {"127.0.0.1:pop3s", "Der POP3-Server ist ung\xFCltig angegeben"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.server);
    Account(1).Edit();
    email->CDSEMailAccounts.FieldByName("POP3")->SetAsString(c.server);
    email->CDSEMailAccounts.Post();
    trace.clear();
    EXPECT_FALSE(RunCheck());
    EXPECT_EQ(c.message, Field(1, "LAST_POP3_MSG").substr(0, c.message.size()));
    int users = 0;
    for (const std::string& line : trace) users += line.find("POP3 > USER u") != std::string::npos;
    EXPECT_EQ(c.message.empty() ? 1 : 0, users);
  }
}

// The mail whose headers could not be fetched is not kept: the next check fetches it. The mail
// completed before it counts and is signalled at once.
TEST_F(EMailCheckerFaults, AMailWhoseHeadersFailedIsFetchedAgainByTheNextCheck) {
  ScriptedMailbox mailbox;
  mailbox.uidl = "+OK 2 messages\r\n1 first\r\n2 second\r\n.\r\n";
  mailbox.tops[1] = "From: a@b.de\r\nSubject: one\r\nSubject: two\r\n\r\n";
  mailbox.tops[2] = "From: c@d.de\r\nSubject: drei\r\n\r\n";
  // The second one's headers fail the first time only.
  auto topTwoAsked = std::make_shared<std::atomic<int>>(0);
  mailbox.special = [topTwoAsked](const std::string& c, TPeer& p, bool&) {
    if (c.rfind("TOP 2", 0) != 0 || (*topTwoAsked)++ > 0) return false;
    p.Write("-ERR no such message\r\n");
    return true;
  };
  Serve(mailbox);
  EXPECT_TRUE(RunCheck());
  EXPECT_EQ((std::vector<std::string>{"two<a@b.de>"}), Mails(1));
  EXPECT_EQ(1, Account(1).FieldByName("NEW_EMAILS")->AsInteger());
  EXPECT_EQ("Fehler des Servers (-ERR no such message)", Field(1, "LAST_POP3_MSG"));
  EXPECT_TRUE(RunCheck());
  EXPECT_EQ((std::vector<std::string>{"two<a@b.de>", "drei<c@d.de>"}), Mails(1));
  EXPECT_EQ(2, Account(1).FieldByName("NEW_EMAILS")->AsInteger());
  EXPECT_EQ("", Field(1, "LAST_POP3_MSG"));
}

TEST_F(EMailCheckerFaults, AnOverLongIdIsStoredCutAndFoundAgain) {
  ScriptedMailbox mailbox;
  const std::string id(5000, 'k');
  mailbox.uidl = "+OK\r\n1 " + id + "\r\n.\r\n";
  mailbox.tops[1] = "Subject: long\r\n\r\n";
  Serve(mailbox);
  EXPECT_TRUE(RunCheck());
  ASSERT_EQ((std::vector<std::string>{"long<>"}), Mails(1));
  EXPECT_EQ(std::string(200, 'k'), email->CDSIncomingMail.FieldByName("MAIL_UNIQUE_ID")->AsString());
  EXPECT_FALSE(RunCheck());
  EXPECT_EQ(1u, Mails(1).size());
  EXPECT_EQ(1, Account(1).FieldByName("NEW_EMAILS")->AsInteger());
  EXPECT_TRUE(email->ProcessNewMails());
  EXPECT_EQ(1u, Mails(1).size());
}

// Another profile is logged on while a mailbox is being read (or the same one again, which puts
// the accounts' cursor back on its first account): nothing of the rest of the check lands in the
// tables as they are now. The mail completed before stays with the account it came from; the one
// whose headers were under way is fetched again by the next check.
TEST_F(EMailCheckerFaults, AProfileLoggedOnDuringACheckGetsNothingOfIt) {
  for (const char* next : {"bert@example.de", "anna@example.de"}) {
    SCOPED_TRACE(next);
    const std::string data = dir.Path() + "/" + next;
    std::filesystem::create_directories(data);
    TDataModuleCust customers(data);
    customers.LoadCustomer();
    for (const auto& [id, address] : {std::pair{11, "anna@example.de"}, std::pair{12, "bert@example.de"}}) {
      customers.CDSCustomer.Append();
      customers.CDSCustomer.FieldByName("CUSTOMER_ID")->SetAsInteger(id);
      customers.CDSCustomer.FieldByName("EMAIL_ADDRESS")->SetAsString(address);
      customers.CDSCustomer.Post();
    }
    email = std::make_unique<TDataModuleEMail>(data, &customers);
    DataModuleEMail = email.get();
    checker = std::make_unique<TEMailChecker>();
    results.clear();
    checker->OnCheckDone = [this](TEMailChecker*, bool newMail) { results.push_back(newMail); };

    auto release = std::make_shared<std::atomic<bool>>(false);
    auto topTwoAsked = std::make_shared<std::atomic<bool>>(false);
    ScriptedMailbox mailbox;
    mailbox.uidl = "+OK\r\n1 first\r\n2 second\r\n.\r\n";
    mailbox.tops[1] = "From: a@b.de\r\nSubject: one\r\n\r\n";
    mailbox.tops[2] = "From: c@d.de\r\nSubject: two\r\n\r\n";
    mailbox.special = [release, topTwoAsked](const std::string& c, TPeer&, bool&) {
      if (c.rfind("TOP 2", 0) != 0) return false;
      *topTwoAsked = true;
      while (!*release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      return false;  // then answered as usual
    };
    server = std::make_unique<TLoopbackServer>();
    server->Script = [mailbox](TPeer& p) { mailbox.Serve(p); };
    EMailCheckerSeams().port = std::to_string(server->Port());
    // Each profile has an account 1 (ids count per profile); Anna reads her mailbox in account 2.
    customers.SelectCustomerByEmail("bert@example.de");
    AddAccount(1, "bert", "x", false, "");
    customers.SelectCustomerByEmail("anna@example.de");
    AddAccount(1, "anna-old", "x", false, "");
    AddAccount(2, "anna", "p");

    checker->Check();
    ASSERT_TRUE(WaitUntil([&] { return topTwoAsked->load(); }, 10000));
    customers.SelectCustomerByEmail(next);
    *release = true;
    ASSERT_TRUE(WaitUntil([&] { return !results.empty(); }, 10000)) << "the owner hears of the end";
    RunFor(100);
    EXPECT_EQ(results, std::vector<bool>{false});

    for (const char* profile : {"bert@example.de", "anna@example.de"}) {
      customers.SelectCustomerByEmail(profile);
      EXPECT_TRUE(Mails(1).empty()) << profile;
      EXPECT_EQ(0, Account(1).FieldByName("NEW_EMAILS")->AsInteger()) << profile;
      EXPECT_EQ("", Field(1, "LAST_POP3_MSG")) << profile;
    }
    EXPECT_EQ((std::vector<std::string>{"one<a@b.de>"}), Mails(2));
    TClientDataSet saved;
    saved.LoadFromFile(email->IncomingMailPath);
    EXPECT_EQ(1, saved.RecordCount());

    // The next check fetches the mail that was under way, into Anna's mailbox account.
    EXPECT_TRUE(RunCheck());
    EXPECT_EQ((std::vector<std::string>{"one<a@b.de>", "two<c@d.de>"}), Mails(2));
    checker.reset();
    DataModuleEMail = nullptr;
    email.reset();
    server.reset();
  }
}

}  // namespace
