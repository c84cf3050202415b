#pragma once
// The main window started as the program starts it, with a notification area the test controls,
// profiles written beforehand and, for the service tests, the local service peer on loopback.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/datamodulecust.h"
#include "foundation/modem.h"
#include "platform/application.h"
#include "platform/inifile.h"
#include "platform/qtext.h"
#include "platform/registry.h"
#include "tests/support/tempdir.h"
#include "tests/support/testdialogs.h"
#include "tools/servicepeer.h"
#include "transactions/transactiondialogs.h"
#include "transactions/transactionseams.h"
#include "ui/account/formnewuserormember.h"
#include "ui/main/formquorvel.h"
#include "ui/main/glimtrayicon.h"

// The notification area as the tests see it.
struct FakeTrayState {
  bool available = true;
  bool refuse = false;
  bool shown = false;
  int adds = 0;
  int deletes = 0;
  TNotifyIconData last;
  QMenu* popped = nullptr;
  QPoint poppedAt;
  TNotifyIconShell* shell = nullptr;
  // Where the desktop puts the icon, a turn of the loop after it was added (empty: it does not say).
  QRect dockedAt;
  QRect geometry;
};

class FakeTrayShell : public TNotifyIconShell {
public:
  explicit FakeTrayShell(FakeTrayState& state) : state_(state) { state_.shell = this; }
  ~FakeTrayShell() override { state_.shell = nullptr; }
  bool Available() const override { return state_.available; }
  bool Add(const TNotifyIconData& data) override {
    if (state_.refuse) return false;
    ++state_.adds;
    state_.shown = true;
    state_.last = data;
    if (!state_.dockedAt.isEmpty()) QTimer::singleShot(0, [state = &state_] { state->geometry = state->dockedAt; });
    return true;
  }
  bool Modify(const TNotifyIconData& data) override {
    state_.last = data;
    return !state_.refuse;
  }
  bool Delete() override {
    if (state_.refuse) return false;
    ++state_.deletes;
    state_.shown = false;
    return true;
  }
  void PopupMenu(QMenu& menu, const QPoint& position) override {
    state_.popped = &menu;
    state_.poppedAt = position;
  }
  QPoint CursorPos() const override { return {812, 590}; }
  QRect Geometry() const override { return state_.geometry; }

private:
  FakeTrayState& state_;
};

struct Profile {
  std::string email;
  bool rememberPassword = true;
  int customerId = 1;
};

// Restarts the toolkit's loop state that a terminated start leaves behind, so that the modal
// loops of later tests run.
inline void ClearQuitRequest() {
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  QCoreApplication::exec();
}

class MainWindowTest : public testing::Test {
protected:
  void SetUp() override {
    SetUserConfigDirectory(dir / "config");
    SetRegistryMachineDirectory(dir.Path());
    StartupDialogs() = TStartupDialogs{};
    ObjectFreedHook() = nullptr;
    environment.Arguments = {programFile};
    environment.ProgramFileName = programFile;
    environment.InstanceDirectory = dir / "run";
    std::filesystem::create_directories(environment.InstanceDirectory);
    environment.CreateTrayShell = [this] { return std::make_unique<FakeTrayShell>(tray); };
    environment.CreateModem = [] { return std::make_unique<TModem>(nullptr); };
    // The start guide has its own tests below; the others start without it.
    Ini().WriteBool("ui", "bShowWelcomeWindow", false);
  }

  void TearDown() override {
    program.reset();
    StartupDialogs() = TStartupDialogs{};
    ObjectFreedHook() = nullptr;
    SetUserConfigDirectory("");
    SetRegistryMachineDirectory("");
    ClearQuitRequest();
  }

  // Writes the customer file with the profiles and the settings naming the default one.
  void WriteProfiles(const std::vector<Profile>& profiles, const std::string& defaultUser) {
    std::filesystem::create_directories(dir / "db");
    TDataModuleCust customers(dir / "db");
    customers.LoadCustomer();
    for (const Profile& p : profiles) {
      customers.CDSCustomer.Append();
      customers.CDSCustomer.FieldByName("CUSTOMER_ID")->SetAsInteger(p.customerId);
      customers.CDSCustomer.FieldByName("EMAIL_ADDRESS")->SetAsString(p.email);
      customers.CDSCustomer.FieldByName("PASSWORD")->SetAsString("geheim");
      customers.CDSCustomer.FieldByName("REMEMBER_PASSWORD")->SetAsBoolean(p.rememberPassword);
      customers.CDSCustomer.Post();
    }
    customers.SaveCustomer();
    Ini().WriteString("user", "sDefaultUser", defaultUser);
  }

  TIniFile& Ini() {
    if (!ini) ini = std::make_unique<TIniFile>(dir / "Quorvel.ini");
    return *ini;
  }

  // Creates the program and runs the start timer.
  TFormQuorvel& Start(std::vector<std::string> arguments = {}) {
    environment.Arguments = {programFile};
    for (auto& a : arguments) environment.Arguments.push_back(a);
    program = std::make_unique<TQuorvelProgram>(environment);
    TFormQuorvel& form = *program->MainForm;
    QElapsedTimer clock;
    clock.start();
    while (form.StartupTimer.Enabled() && clock.elapsed() < 5000) Application->ProcessMessages();
    return form;
  }

  TTestDir dir;
  std::string programFile = dir / "quorvel";
  TStartEnvironment environment;
  FakeTrayState tray;
  std::unique_ptr<TIniFile> ini;
  std::unique_ptr<TQuorvelProgram> program;
};

class MainWindowServiceTest : public MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    peer.Store().AddAccount(TPeerAccount{4711, "max@example.de", "geheim", kMaxCode, false});
    peer.Start();
    ResetTransactionSeams();
    TransactionSeams().connectTimeout = 2000;
    TransactionSeams().idleTimeout = 3000;
    TransactionSeams().retryInterval = 20;
    UseService(Ini());
  }

  void TearDown() override {
    MainWindowTest::TearDown();
    peer.Stop();
    ResetTransactionSeams();
    TransactionDialogs() = TTransactionDialogs{};
    CustomerActionHooks() = TCustomerActionHooks{};
  }

  // An installation's settings point at the peer, over the LAN.
  void UseService(TIniFile& ini) {
    ini.WriteString("servers", "sServerList", "127.0.0.1*;127.0.0.2;");
    ini.WriteInteger("internet", "iHttpPort", peer.Port());
    ini.WriteInteger("internet", "iConnectType", 1);
  }

  // Max logs on as a member in a second installation in another folder, which has no profile
  // yet; the requests seen so far are forgotten.
  TFormQuorvel& StartSecondInstallationAsMember() {
    std::filesystem::create_directories(dir / "second");
    environment.ProgramFileName = dir / "second/quorvel";
    TIniFile secondIni(dir / "second/Quorvel.ini");
    UseService(secondIni);
    secondIni.WriteBool("ui", "bShowWelcomeWindow", false);
    peer.ClearRequests();
    TestDialogs().Expect(IDOK, "Sie haben sich erfolgreich angemeldet.");
    TModalHooks::Expect("TFormNewUserOrMember", [](TForm& f) {
      auto& d = static_cast<TFormNewUserOrMember&>(f);
      d.RBExistingUser->click();
      d.EEmailAddress->setText("max@example.de");
      d.EPassword->setText("geheim");
      d.BtnOK->click();
      return mrNone;
    });
    return Start();
  }

  // A new account the sign-up dialog is answered with.
  struct NewAccount {
    std::string email, password, firstName, lastName;
    std::string homePhoneCode = {};  // chosen on the second step; empty: the one offered
  };
  // Answers the sign-up dialog with the new account (no optional data) and the service's
  // confirmation.
  static void ExpectSignUp(const NewAccount& account) {
    TestDialogs().Expect(IDOK, "Sie sind nun als User bei uns registriert.");
    TModalHooks::Expect("TFormNewUserOrMember", [account](TForm& f) {
      auto& d = static_cast<TFormNewUserOrMember&>(f);
      d.EEmailAddress->setText(ToQString(account.email));
      d.EPassword->setText(ToQString(account.password));
      d.EPasswordConfirmation->setText(ToQString(account.password));
      d.EFirstName->setText(ToQString(account.firstName));
      d.ELastName->setText(ToQString(account.lastName));
      d.BtnOK->click();
      if (!account.homePhoneCode.empty())
        d.CBHomePhoneCode->setCurrentIndex(
            d.CBHomePhoneCode->findText(ToQString(account.homePhoneCode), Qt::MatchStartsWith));
      d.BtnOK->click();  // the home country code
      d.BtnOK->click();  // no optional data
      return mrNone;
    });
  }

  std::vector<std::string> Commands() const {
    std::vector<std::string> commands;
    for (const auto& r : peer.Requests())
      if (r.path == TServicePeer::ServicePath) commands.push_back(r.command);
    return commands;
  }

  static constexpr const char* kMaxCode = "ABC12-DEF34-GHI56-JKL78-MNO90";
  TServicePeer peer{TServicePeer::Options{{"127.0.0.1", "127.0.0.2"}, 0}};
};

