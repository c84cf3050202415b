// The settings dialog as the tray menu opens it in the running program, against the local
// service peer: profiles added there sign up and are offered the welcome credits, and removing the
// logged-on profile logs off.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <algorithm>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "foundation/appparam.h"
#include "foundation/datacollection.h"
#include "platform/inifile.h"
#include "platform/qtext.h"
#include "tests/support/unwritablefiles.h"
#include "tests/ui/main/mainwindowfixture.h"
#include "tools/peercreditcommands.h"
#include "tools/peerledger.h"
#include "ui/account/accountpages.h"
#include "ui/account/formconfirmregistration.h"
#include "ui/account/formgetwelcomecredits.h"
#include "ui/account/formsettings.h"
#include "ui/main/mainwindowskin.h"

namespace {

class SettingsWindowTest : public MainWindowServiceTest {
protected:
  void SetUp() override {
    MainWindowServiceTest::SetUp();
    InstallAccountPages();
  }

  static void Answer(std::function<void(TFormSettings&)> script) {
    TModalHooks::Expect("TFormSettings", [script](TForm& f) {
      script(static_cast<TFormSettings&>(f));
      return mrNone;
    });
  }

  std::string CurrentRecord() const { return DataModuleCust->CDSCustomer.FieldByName("EMAIL_ADDRESS")->AsString(); }

  // The new account the sign-up dialog is answered with.
  static inline const NewAccount kNina{"neu@example.de", "abcd", "Nina", "Neu", "+49 "};

  // The welcome-credits wizard, for the new account, up to the code's page: its address is
  // confirmed with the code mailed to it, then the code goes to +49 1711234567.
  void RequestWelcomeCode(TFormGetWelcomeCredits& w) {
    std::string code;
    peer.Store().WithLock([&](TPeerStore& s) { code = s.FindByEmail("neu@example.de")->confCode; });
    TModalHooks::Expect("TFormConfirmRegistration", [code](TForm& c) {
      auto& d = static_cast<TFormConfirmRegistration&>(c);
      d.ECode->setText(ToQString(code));
      d.BtnOk->click();
      return mrNone;
    });
    TestDialogs().Expect(IDYES, "+49 1711234567");
    w.BtnNext->click();
    w.EPhoneNumber->setText("1711234567");
    w.BtnNext->click();
    EXPECT_EQ("page3", w.ActivePage());
  }
};

TEST_F(SettingsWindowTest, ANewProfileSignsUpAndIsOfferedTheWelcomeCredits) {
  WriteProfiles({{"max@example.de", true, 4711}}, "max@example.de");
  TFormQuorvel& form = Start();
  ASSERT_EQ("max@example.de", DataModuleCust->CurrentEmail);
  // The welcome-credits wizard comes for the new profile, whose record is current then. Its
  // account is not confirmed yet: the code mailed to its address confirms that account, not the
  // logged-on one, and the code request goes out.
  std::vector<std::string> offeredTo;
  TModalHooks::Expect("TFormGetWelcomeCredits", [&](TForm& f) {
    auto& w = static_cast<TFormGetWelcomeCredits&>(f);
    offeredTo.push_back(CurrentRecord());
    RequestWelcomeCode(w);
    return mrCancel;
  });

  ExpectSignUp(kNina);
  Answer([&](TFormSettings& d) {
    d.RadioButtonDefault->click();
    d.BtnNewUser->click();
    EXPECT_EQ(2, d.ListBoxUsers->count());
    EXPECT_EQ(2, d.DropDownListUsers->count());
    EXPECT_TRUE(d.RadioButtonPrompt->isChecked());
    // The logged-on profile is the current record again.
    EXPECT_EQ("max@example.de", CurrentRecord());
    d.BtnCancel->click();
  });
  form.MenuItemSettings->trigger();
  EXPECT_EQ(std::vector<std::string>{"neu@example.de"}, offeredTo);
  EXPECT_EQ("max@example.de", DataModuleCust->CurrentEmail);
  EXPECT_EQ(2, DataModuleCust->CDSCustomer.RecordCount());
  const auto commands = Commands();
  EXPECT_NE(commands.end(), std::find(commands.begin(), commands.end(), "ADD_CUSTOMER"));
  peer.Store().WithLock([](TPeerStore& s) {
    EXPECT_TRUE(s.FindByEmail("neu@example.de")->confirmed);
    EXPECT_EQ(1u, PeerCreditService(s).welcomeSent.count(s.FindByEmail("neu@example.de")->customerId));
  });
}

// A new account has no credits until its welcome credits, as at the service: the profile added
// from the tray redeems them, and the status bar shows what the service credited.
TEST_F(SettingsWindowTest, ANewAccountRedeemsItsWelcomeCredits) {
  WriteProfiles({{"max@example.de", true, 4711}}, "max@example.de");
  TFormQuorvel& form = Start();
  ASSERT_EQ("max@example.de", DataModuleCust->CurrentEmail);
  ExpectSignUp(kNina);
  TModalHooks::Expect("TFormGetWelcomeCredits", [&](TForm& f) {
    auto& w = static_cast<TFormGetWelcomeCredits&>(f);
    peer.Store().WithLock([](TPeerStore& s) { EXPECT_EQ(0, PeerBalance(s, s.FindByEmail("neu@example.de")->customerId)); });
    RequestWelcomeCode(w);
    std::string welcomeCode;
    peer.Store().WithLock([&](TPeerStore& s) {
      welcomeCode = PeerCreditService(s).welcomeSent[s.FindByEmail("neu@example.de")->customerId].second;
    });
    TestDialogs().Expect(IDOK, "Die Welcome-Credits wurden Ihnen gutgeschrieben.");
    w.ECode->setText(ToQString(welcomeCode));
    w.BtnNext->click();
    return mrNone;
  });
  form.MenuItemAddNewAccount->trigger();
  EXPECT_EQ("neu@example.de", DataModuleCust->CurrentEmail);
  const int welcome = TPeerCreditService{}.welcomeCredits;
  peer.Store().WithLock([&](TPeerStore& s) { EXPECT_EQ(welcome, PeerBalance(s, DataModuleCust->CurrentCustomerId)); });
  EXPECT_EQ(TMainWindowSkin::CreditsText(welcome), form.Skin->StatusBar.CreditsValue->text().toStdString());
}

TEST_F(SettingsWindowTest, RemovingTheLoggedOnProfileClosesWithThreeAndLogsOff) {
  peer.Store().WithLock(
      [](TPeerStore& s) { s.AddAccount(TPeerAccount{4712, "anna@example.de", "geheim", "ANN12-ANN34-ANN56-ANN78-ANN90", false}); });
  WriteProfiles({{"max@example.de", true, 4711}, {"anna@example.de", true, 4712}}, "max@example.de");
  TFormQuorvel& form = Start();
  ASSERT_EQ("max@example.de", DataModuleCust->CurrentEmail);
  TestDialogs().Expect(IDYES, "Sie sind zur Zeit als dieser Nutzer angemeldet.");
  Answer([](TFormSettings& d) {
    d.ListBoxUsers->setCurrentItem(d.ListBoxUsers->findItems("max@example.de", Qt::MatchExactly).value(0));
    d.BtnRemoveUser->click();
    EXPECT_EQ(mrProfileRemoved, d.ModalResult());
  });
  StartupDialogs().UserSelection = [](std::string& email) {
    email = "anna@example.de";
    return mrOk;
  };
  form.MenuItemSettings->trigger();
  EXPECT_EQ("anna@example.de", DataModuleCust->CurrentEmail);
  EXPECT_EQ(1, DataModuleCust->CDSCustomer.RecordCount());
  EXPECT_FALSE(form.Closed());
}

// With a settings file that cannot be written, removing the logged-on profile removes nothing: it
// stays in the lists, in the customer table and file, and logged on; OK then keeps the settings
// in memory, says so, and the tray's items come back.
TEST_F(SettingsWindowTest, AnUnwritableSettingsFileRemovesNoProfileAndLeavesTheTrayUsable) {
  peer.Store().WithLock(
      [](TPeerStore& s) { s.AddAccount(TPeerAccount{4712, "anna@example.de", "geheim", "ANN12-ANN34-ANN56-ANN78-ANN90", false}); });
  WriteProfiles({{"max@example.de", true, 4711}, {"anna@example.de", true, 4712}}, "max@example.de");
  TFormQuorvel& form = Start();
  ASSERT_EQ("max@example.de", DataModuleCust->CurrentEmail);
  const std::string ini = AppParam->IniFileName;
  MakeSettingsFileUnwritable(ini);
  TestDialogs().Expect(IDYES, "Sie sind zur Zeit als dieser Nutzer angemeldet.");
  TestDialogs().Expect(IDOK, "Das Benutzerprofil \"max@example.de\" wurde nicht entfernt.\n\nDie Datei \"" + ini +
                                 "\" kann nicht geschrieben werden");
  TestDialogs().Expect(IDOK, "Nicht gespeichert: die Einstellungen der Konfiguration.\n\nDie Datei \"" + ini + "\"");
  Answer([&](TFormSettings& d) {
    d.RadioButtonDefault->click();
    d.ListBoxUsers->setCurrentItem(d.ListBoxUsers->findItems("max@example.de", Qt::MatchExactly).value(0));
    d.BtnRemoveUser->click();
    EXPECT_EQ(mrNone, d.ModalResult());
    EXPECT_EQ(2, d.ListBoxUsers->count());
    EXPECT_EQ(2, d.DropDownListUsers->count());
    EXPECT_TRUE(d.RadioButtonDefault->isChecked());
    EXPECT_EQ("max@example.de", CurrentRecord());
    d.RadioButtonPrompt->click();
    d.BtnOK->click();
    EXPECT_EQ(mrOk, d.ModalResult());
  });
  form.MenuItemSettings->trigger();
  EXPECT_FALSE(form.Closed());
  EXPECT_EQ("max@example.de", DataModuleCust->CurrentEmail);
  EXPECT_EQ(2, DataModuleCust->CDSCustomer.RecordCount());
  TDataModuleCust reread(DataCollection->DataDir);
  reread.LoadCustomer();
  EXPECT_EQ(2, reread.CDSCustomer.RecordCount());
  EXPECT_TRUE(AppParam->bPromptForUser);  // in effect for this run
  EXPECT_EQ("max@example.de", AppParam->sDefaultUser);
  EXPECT_TRUE(form.MenuItemSettings->isEnabled());
  EXPECT_TRUE(form.MenuItemLogOffUser->isEnabled());
  // The next open is not refused as if the dialog were still open.
  Answer([](TFormSettings& d) { d.BtnCancel->click(); });
  form.MenuItemSettings->trigger();
}

// An auto-start entry that cannot be written (a folder stands in its place) or removed: the
// failure is told once, naming the file, the setting and the tray's tick keep telling the truth,
// and the rest of the dialog's work is applied and saved.
TEST_F(SettingsWindowTest, AnAutostartEntryThatCannotBeWrittenOrRemovedIsToldAndTheRestIsDone) {
  WriteProfiles({{"max@example.de", true, 4711}}, "max@example.de");
  const std::string entry = dir / "config/autostart/Quorvel.desktop";
  std::filesystem::create_directories(entry);
  TFormQuorvel& form = Start();
  ASSERT_FALSE(AppParam->bAutostart);
  const std::string notWritten = "Der Quorvel wird nicht automatisch gestartet.\n\nDie Datei \"" + entry +
                                 "\" kann nicht geschrieben werden";

  bool closedFirst = false;
  TestDialogs().OnShown = [&](const TMessageBoxScript::Shown&) {
    // Told once the dialog is closed and its choices are in effect.
    closedFirst = !FormSettings || FormSettings->ModalResult() == mrOk;
    EXPECT_TRUE(AppParam->bAutoSend);
    EXPECT_TRUE(AppParam->bRememberPosition);
  };
  TestDialogs().Expect(IDOK, notWritten);
  Answer([](TFormSettings& d) {
    d.CBAutoStart->setChecked(true);
    d.CBAutoSend->setChecked(true);
    d.ESendMinutes->setText("7");
    d.CBRememberPosition->setChecked(true);
    d.CBShowWelcomeWindow->setChecked(false);
    d.BtnOK->click();
  });
  form.MenuItemSettings->trigger();
  EXPECT_TRUE(closedFirst);
  TestDialogs().OnShown = nullptr;
  EXPECT_FALSE(form.Terminating);
  EXPECT_FALSE(AppParam->bAutostart);
  EXPECT_FALSE(form.MenuItemAutoStart->isChecked());
  TIniFile saved(AppParam->IniFileName);
  EXPECT_TRUE(saved.ReadBool("ui", "bAutoSend", false));
  EXPECT_EQ(7, saved.ReadInteger("ui", "iAutoSendMinutes", 0));
  EXPECT_TRUE(saved.ReadBool("position", "bRememberPosition", false));
  EXPECT_FALSE(saved.ReadBool("ui", "bShowWelcomeWindow", true));

  // From the tray: the same box, and the tick goes back.
  TestDialogs().Expect(IDOK, notWritten);
  form.MenuItemAutoStart->trigger();
  EXPECT_FALSE(form.MenuItemAutoStart->isChecked());
  EXPECT_FALSE(AppParam->bAutostart);
  EXPECT_FALSE(form.Terminating);

  // An entry that is there but cannot be removed keeps the start at log-on on.
  std::filesystem::remove(entry);
  AppParam->SetAutostart(true);
  ASSERT_TRUE(std::filesystem::is_regular_file(entry));
  form.UpdateMenuChecks();
  std::filesystem::remove(entry);
  std::filesystem::create_directories(entry + "/kept");
  TestDialogs().Expect(IDOK, "Der Quorvel wird weiterhin automatisch gestartet.\n\nDie Datei \"" + entry +
                                 "\" kann nicht gel\xF6scht werden");
  form.MenuItemAutoStart->trigger();
  EXPECT_TRUE(form.MenuItemAutoStart->isChecked());
  EXPECT_TRUE(AppParam->bAutostart);
  EXPECT_TRUE(std::filesystem::exists(entry + "/kept"));
  EXPECT_FALSE(form.Terminating);
}

}  // namespace
