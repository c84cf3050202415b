// Every dialog of the running program that saves, walked once with a settings file that cannot be
// written and once with a data folder that cannot be written: nothing escapes, each failure is
// told in German with the file and what was not saved, and the program goes on with memory, files
// and the service agreeing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <functional>
#include <memory>

#include "foundation/appparam.h"
#include "foundation/datacollection.h"
#include "platform/qtext.h"
#include "tests/support/testdialogs.h"
#include "tests/support/unwritablefiles.h"
#include "tests/ui/main/mainwindowfixture.h"
#include "ui/account/accountpages.h"
#include "ui/account/formsettings.h"
#include "ui/account/formyachangeemail.h"
#include "ui/account/formyachangename.h"
#include "ui/account/frmyaccount.h"

namespace {

class SaveFailureWindowTest : public MainWindowServiceTest {
protected:
  void SetUp() override {
    MainWindowServiceTest::SetUp();
    InstallAccountPages();
    peer.Store().WithLock([](TPeerStore& s) {
      s.AddAccount(TPeerAccount{4712, "anna@example.de", "geheim", "ANN12-ANN34-ANN56-ANN78-ANN90", false});
    });
    WriteProfiles({{"max@example.de", true, 4711}, {"anna@example.de", true, 4712}}, "max@example.de");
  }

  static void Settings(std::function<void(TFormSettings&)> script) {
    TModalHooks::Expect("TFormSettings", [script](TForm& f) {
      script(static_cast<TFormSettings&>(f));
      return mrNone;
    });
  }

  // The box the failure shows: what was not saved, then the file (the start of its path).
  static void ExpectFailure(const std::string& what, const std::string& file) {
    TestDialogs().Expect(IDOK, what + "\n\nDie Datei \"" + file);
  }

  // The account page's dialogs, the service accepting: each closes with OK.
  static void ChangeName(const char* firstName) {
    TModalHooks::Expect("TFormYAChangeName", [firstName](TForm& f) {
      auto& d = static_cast<TFormYAChangeName&>(f);
      d.EFirstName->setText(firstName);
      d.ELastName->setText("Muster");
      d.BtnOK->click();
      EXPECT_EQ(mrOk, d.ModalResult());
      return mrNone;
    });
    FrameMyAccount->BtnChangeNameClick();
  }
  static void ChangeLogIn(const char* email, const char* oldPassword, const char* newPassword) {
    TModalHooks::Expect("TFormYAChangeEmail", [=](TForm& f) {
      auto& d = static_cast<TFormYAChangeEmail&>(f);
      d.EEmailAddress->setText(email);
      d.EOldPassword->setText(oldPassword);
      d.ENewPassword->setText(newPassword);
      d.EPasswordConfirmation->setText(newPassword);
      d.BtnOK->click();
      EXPECT_EQ(mrOk, d.ModalResult());
      return mrNone;
    });
    FrameMyAccount->BtnChangeEmailClick();
  }

  void CheckCustomerFileHolds(const std::string& email, const std::string& password) {
    TDataModuleCust reread(DataCollection->DataDir);
    reread.LoadCustomer();
    ASSERT_TRUE(reread.CDSCustomer.Locate("EMAIL_ADDRESS", Variant(email)));
    EXPECT_EQ(password, reread.CDSCustomer.FieldByName("PASSWORD")->AsString());
  }
};

TEST_F(SaveFailureWindowTest, EveryDialogThatSavesToldWithTheFileAndTheProgramGoesOn) {
  TFormQuorvel& window = Start();
  ASSERT_EQ("max@example.de", DataModuleCust->CurrentEmail);
  const std::string ini = AppParam->IniFileName;
  const std::string data = DataCollection->DataDir + "/";
  const auto trayUsable = [&] {
    EXPECT_TRUE(window.MenuItemSettings->isEnabled());
    EXPECT_TRUE(window.MenuItemLogOffUser->isEnabled());
    EXPECT_FALSE(window.Closed());
  };

  // 1. The settings file.
  MakeSettingsFileUnwritable(ini);
  ExpectFailure("Nicht gespeichert: die Einstellungen der Konfiguration.", ini);
  Settings([](TFormSettings& d) {
    d.CBRememberPosition->click();
    d.BtnOK->click();
  });
  window.MenuItemSettings->trigger();
  EXPECT_TRUE(AppParam->bRememberPosition);  // in effect for this run
  trayUsable();
  // The dialog's port list has no room for the peer's port.
  AppParam->iHttpPort = peer.Port();

  TestDialogs().Expect(IDYES, "\"anna@example.de\" wirklich");
  ExpectFailure("Das Benutzerprofil \"anna@example.de\" wurde nicht entfernt.", ini);
  Settings([](TFormSettings& d) {
    d.ListBoxUsers->setCurrentItem(d.ListBoxUsers->findItems("anna@example.de", Qt::MatchExactly).value(0));
    d.BtnRemoveUser->click();
    EXPECT_EQ(2, d.ListBoxUsers->count());
    d.BtnCancel->click();
  });
  window.MenuItemSettings->trigger();
  EXPECT_EQ(2, DataModuleCust->CDSCustomer.RecordCount());
  trayUsable();

  // Personal data and "Passwort merken" touch the customer file only.
  ChangeName("Maxi");
  FrameMyAccount->CBRememberPassword->click();

  ExpectFailure("Nicht gespeichert: der Benutzer, der beim Start angemeldet wird (max2@example.de).", ini);
  ChangeLogIn("max2@example.de", "geheim", "zwei-2222");
  // What the service accepted is in the customer file: the next start logs on with it.
  CheckCustomerFileHolds("max2@example.de", "zwei-2222");
  EXPECT_EQ("max2@example.de", AppParam->sDefaultUser);
  trayUsable();

  // 2. The data folder; the settings file can be written again.
  std::filesystem::remove(ini);
  ASSERT_NO_THROW(AppParam->Save());
  TReadOnlyFolder readOnly(DataCollection->DataDir);
  if (!readOnly.Active()) GTEST_SKIP() << "the data folder cannot be made read-only here";

  ExpectFailure("Nicht gespeichert: die Einstellung \"Meldung anzeigen, dass SMS versendet wurde\".", data);
  Settings([](TFormSettings& d) {
    d.CBShowSuccessMessage->click();
    d.BtnOK->click();
  });
  window.MenuItemSettings->trigger();
  trayUsable();
  AppParam->iHttpPort = peer.Port();

  ExpectFailure("Nicht gespeichert: die ge\xE4nderten pers\xF6nlichen Daten.", data);
  ChangeName("Maximilian");
  EXPECT_EQ("Maximilian", DataModuleCust->CDSCustomer.FieldByName("FIRST_NAME")->AsString());

  ExpectFailure("Nicht gespeichert: die Einstellung \"Passwort merken\".", data);
  FrameMyAccount->CBRememberPassword->click();

  ExpectFailure("Nicht gespeichert: die neue E-Mail-Adresse und das neue Passwort.", data);
  ChangeLogIn("max3@example.de", "zwei-2222", "drei-3333");
  // The log-on data in use are the service's; the start-up choice follows them into the settings.
  EXPECT_EQ("max3@example.de", DataModuleCust->CurrentEmail);
  EXPECT_EQ("drei-3333", DataModuleCust->CurrentPassword);
  EXPECT_EQ("max3@example.de", TIniFile(ini).ReadString("user", "sDefaultUser", ""));

  // Removing the logged-on profile: gone for this run and logged off together.
  TestDialogs().Expect(IDYES, "Sie sind zur Zeit als dieser Nutzer angemeldet.");
  ExpectFailure("Das Benutzerprofil \"max3@example.de\" wurde entfernt, aber nicht vollst\xE4ndig gespeichert: beim "
                "n\xE4" "chsten Start ist es wieder da.",
                data);
  ExpectFailure("Nicht gespeichert: die Benutzerprofile.", data);
  Settings([](TFormSettings& d) {
    d.ListBoxUsers->setCurrentItem(d.ListBoxUsers->findItems("max3@example.de", Qt::MatchExactly).value(0));
    d.BtnRemoveUser->click();
    EXPECT_EQ(mrProfileRemoved, d.ModalResult());
  });
  StartupDialogs().UserSelection = [](std::string& email) {
    email = "anna@example.de";
    return mrOk;
  };
  window.MenuItemSettings->trigger();
  EXPECT_EQ("anna@example.de", DataModuleCust->CurrentEmail);
  EXPECT_EQ("anna@example.de", DataModuleCust->CDSCustomer.FieldByName("EMAIL_ADDRESS")->AsString());
  trayUsable();
}

}  // namespace
