/*
 * Tests the settings dialog end to end: what it shows from the application parameters, how
 * controls enable one another, how entries are checked before saving, the direct-port choice,
 * keyboard handling and profile removal. SettingsTest builds on the account fixture with its own
 * config directory, a modem whose backend lists two dial-up entries, two extra profiles and a
 * counter standing in for the auto-send timer. Open registers a modal hook that runs a script
 * against the dialog and returns the dialog's result. Results are read back from the ini file, a
 * fresh TAppParam or a re-read customer dataset.
 */
#include "ui/account/formsettings.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <filesystem>
#include <functional>

#include "foundation/modem.h"
#include "platform/inifile.h"
#include "platform/qtext.h"
#include "tests/support/testdialogs.h"
#include "tests/transactions/accountfixture.h"
#include "ui/account/accountdialogs.h"
#include "ui/account/settingsentries.h"
#include "ui/main/formquorvel.h"

namespace {

// Two dial-up entries.
class TwoEntries : public TDialUpBackend {
public:
  bool Load() override { return true; }
  // Reports the two entries the modem combo box is expected to list, in this order.
  uint32_t EnumEntries(size_t, std::vector<std::string>& names) override {
    names = {"T-Online", "Arcor"};
    return RAS_SUCCESS;
  }
  // Reports no active connections.
  uint32_t EnumConnections(size_t, size_t& count) override {
    count = 0;
    return RAS_SUCCESS;
  }
  // Dial and GetErrorString just return 1; these tests only need the entry list and hang-up.
  uint32_t Dial(const std::string&, const std::string&, const std::string&, THRasConn&) override { return 1; }
  uint32_t GetErrorString(uint32_t, std::string&) override { return 1; }
  uint32_t HangUp(THRasConn) override { return RAS_SUCCESS; }
};

class SettingsTest : public AccountFixture {
protected:
  void SetUp() override {
    AccountFixture::SetUp();
    SetUserConfigDirectory((dir / "config").string());
    InstallAccountDialogs();
    modem = std::make_unique<TModem>(std::make_unique<TwoEntries>());
    // The global pointer refers to the fixture-owned modem, so TearDown clears it before resetting
    // the unique_ptr and it never dangles.
    ModemInstance = modem.get();
    AddProfile(4712, "zora@example.de", "geheim");
    AddProfile(4713, "anna@example.de", "geheim");
    LogOnMax();
    AppParam->bAutostart = false;
    // Replaces arming the auto-send timer with a counter, so tests can check how often OK armed
    // it.
    StartupDialogs().SetAutoSendTimer = [this] { ++timerArmed; };
  }

  void TearDown() override {
    // Restoring a default TStartupDialogs drops the lambda that captures this fixture before the
    // fixture is gone.
    StartupDialogs() = TStartupDialogs{};
    ModemInstance = nullptr;
    modem.reset();
    SetUserConfigDirectory("");
    AccountFixture::TearDown();
  }

  // Opens the dialog and works it with the script; its result.
  int Open(const std::function<void(TFormSettings&)>& script) {
    // The hook also checks that the global FormSettings points at the dialog while it is open.
    TModalHooks::Expect("TFormSettings", [script](TForm& f) {
      auto& d = static_cast<TFormSettings&>(f);
      EXPECT_EQ(FormSettings, &d);
      script(d);
      // Returning mrNone leaves the result to whatever the script's button or key presses set.
      return mrNone;
    });
    return TFormSettings::Run();
  }

  static std::vector<std::string> Items(const QListWidget* list) {
    std::vector<std::string> items;
    for (int i = 0; i < list->count(); ++i) items.push_back(FromQString(list->item(i)->text()));
    return items;
  }
  static std::vector<std::string> Items(const QComboBox* box) {
    std::vector<std::string> items;
    for (int i = 0; i < box->count(); ++i) items.push_back(FromQString(box->itemText(i)));
    return items;
  }
  // value(0) yields nullptr when the address is not listed.
  static void SelectProfile(TFormSettings& d, const char* email) {
    d.ListBoxUsers->setCurrentItem(d.ListBoxUsers->findItems(email, Qt::MatchExactly).value(0));
  }

  // Reads the flag of customer 4711 from a freshly loaded module over the data directory, so it
  // shows what was written to disk, not what is held in memory.
  bool StoredShowSuccess() {
    TDataModuleCust reread(collection->DataDir);
    reread.LoadCustomer();
    reread.CDSCustomer.Locate("CUSTOMER_ID", Variant(4711));
    return reread.CDSCustomer.FieldByName("UI_SHOW_SEND_CONFIRMATION")->AsBoolean();
  }

  std::unique_ptr<TModem> modem;
  int timerArmed = 0;
};

TEST_F(SettingsTest, ShowsAndWritesEverySetting) {
  TAppParam& p = *AppParam;
  p.bPromptForUser = false;
  p.sDefaultUser = "anna@example.de";
  p.iConnectType = 2;
  p.bConnectModemAsk = true;
  p.bConnectModemHangUp = false;
  p.sSelectedModem = "Arcor";
  p.sModemLogin = "modemuser";
  p.sModemPassword = "modempass";
  p.bConnectionDefault = false;
  p.bConnectionDefaultOnline = false;
  p.iHttpPort = 8000;
  p.ProxyInfo = TProxyInfo{1, "proxy.example", 3128, "puser", "ppass"};
  p.bEncodeBase64 = false;
  p.bRememberPosition = true;
  p.bShowWelcomeWindow = false;
  p.bAutoSend = true;
  p.iAutoSendMinutes = 20;
  ASSERT_TRUE(cust->CDSCustomer.FieldByName("UI_SHOW_SEND_CONFIRMATION")->AsBoolean());

  const int result = Open([](TFormSettings& d) {
    // Profiles are listed sorted by address, the logged-on max among them, and the drop-down holds
    // the same entries.
    EXPECT_EQ(Items(d.ListBoxUsers), (std::vector<std::string>{"anna@example.de", "max@example.de", "zora@example.de"}));
    EXPECT_EQ(Items(d.DropDownListUsers), Items(d.ListBoxUsers));
    EXPECT_EQ("anna@example.de", FromQString(d.DropDownListUsers->currentText()));
    // bPromptForUser false shows as the default-user radio, with the drop-down enabled.
    EXPECT_TRUE(d.RadioButtonDefault->isChecked());
    EXPECT_TRUE(d.DropDownListUsers->isEnabled());
    EXPECT_TRUE(d.BtnRemoveUser->isVisibleTo(&d));

    // iConnectType 2 selects the modem radio; switching to manual connection below is stored as 3.
    EXPECT_TRUE(d.RBConnectModem->isChecked());
    EXPECT_TRUE(d.CBConnectModemAsk->isChecked());
    EXPECT_FALSE(d.CBConnectModemHangUp->isChecked());
    EXPECT_EQ(Items(d.CBSelectModem), (std::vector<std::string>{"T-Online", "Arcor"}));
    EXPECT_EQ("Arcor", FromQString(d.CBSelectModem->currentText()));
    EXPECT_EQ("modemuser", FromQString(d.EModemLogin->text()));
    EXPECT_EQ("modempass", FromQString(d.EModemPassword->text()));
    EXPECT_TRUE(d.EModemLogin->isEnabled());
    // With bConnectionDefault false the prompt radio is checked; in modem mode both connection
    // radios are disabled.
    EXPECT_TRUE(d.RBConnectionPrompt->isChecked());
    EXPECT_TRUE(d.RBConnectionOffline->isChecked());
    EXPECT_FALSE(d.RBConnectionPrompt->isEnabled());
    EXPECT_FALSE(d.RBConnectionOnline->isEnabled());

    // 8000 is one of the offered ports, so it is shown as set, although proxy mode keeps the box
    // disabled.
    EXPECT_EQ("8000", FromQString(d.CBDirectPort->currentText()));
    EXPECT_TRUE(d.RBInetConnectionProxy->isChecked());
    EXPECT_FALSE(d.CBDirectPort->isEnabled());
    EXPECT_TRUE(d.EProxyAddress->isEnabled());
    EXPECT_EQ("proxy.example", FromQString(d.EProxyAddress->text()));
    EXPECT_EQ("3128", FromQString(d.EProxyPort->text()));
    EXPECT_EQ("puser", FromQString(d.EProxyUserCode->text()));
    EXPECT_EQ("ppass", FromQString(d.EProxyPassword->text()));
    EXPECT_EQ(QLineEdit::Password, d.EProxyPassword->echoMode());
    EXPECT_EQ(QLineEdit::Password, d.EModemPassword->echoMode());
    // bEncodeBase64 false shows as the binary radio.
    EXPECT_TRUE(d.RBHttpBinary->isChecked());

    EXPECT_FALSE(d.CBAutoStart->isChecked());
    EXPECT_TRUE(d.CBShowSuccessMessage->isChecked());
    EXPECT_TRUE(d.CBRememberPosition->isChecked());
    EXPECT_FALSE(d.CBShowWelcomeWindow->isChecked());
    EXPECT_TRUE(d.CBAutoSend->isChecked());
    EXPECT_EQ("20", FromQString(d.ESendMinutes->text()));
    EXPECT_TRUE(d.ESendMinutes->isEnabled());
    // Without a main window there is no news ticker to offer.
    EXPECT_FALSE(d.CBNewsticker->isVisibleTo(&d));

    // Every control the other way.
    d.RadioButtonPrompt->click();
    // Prompting for the user disables the drop-down, yet its index is still moved to 2, zora,
    // which is stored as the default user.
    EXPECT_FALSE(d.DropDownListUsers->isEnabled());
    d.DropDownListUsers->setCurrentIndex(2);
    d.CBConnectModemAsk->click();
    d.CBConnectModemHangUp->click();
    d.CBSelectModem->setCurrentIndex(0);
    d.EModemLogin->setText("neu");
    d.EModemPassword->setText("neupass");
    // Manual connection disables the modem login and enables the prompt radio; the online radio
    // stays disabled until the default radio is chosen.
    d.RBConnectManually->click();
    EXPECT_FALSE(d.EModemLogin->isEnabled());
    EXPECT_TRUE(d.RBConnectionPrompt->isEnabled());
    EXPECT_FALSE(d.RBConnectionOnline->isEnabled());
    d.RBConnectionDefault->click();
    EXPECT_TRUE(d.RBConnectionOnline->isEnabled());
    d.RBConnectionOnline->click();
    d.EProxyAddress->setText("other.example");
    // 65535 is the highest port accepted.
    d.EProxyPort->setText("65535");
    d.EProxyUserCode->setText("u2");
    d.EProxyPassword->setText("p2");
    d.RBHttpEncodeBase64->click();
    d.CBAutoStart->click();
    d.CBShowSuccessMessage->click();
    d.CBRememberPosition->click();
    d.CBShowWelcomeWindow->click();
    d.ESendMinutes->setText("45");
    d.BtnOK->click();
  });
  EXPECT_EQ(mrOk, result);
  // One OK with auto-send on armed the timer once.
  EXPECT_EQ(1, timerArmed);

  // A fresh TAppParam over the ini base name reads the stored values back from disk.
  TAppParam stored((dir / "quorvel").string());
  EXPECT_TRUE(stored.bPromptForUser);
  EXPECT_EQ("zora@example.de", stored.sDefaultUser);
  EXPECT_EQ(3, stored.iConnectType);
  EXPECT_FALSE(stored.bConnectModemAsk);
  EXPECT_TRUE(stored.bConnectModemHangUp);
  EXPECT_EQ("T-Online", stored.sSelectedModem);
  EXPECT_EQ("neu", stored.sModemLogin);
  EXPECT_EQ("neupass", stored.sModemPassword);
  EXPECT_TRUE(stored.bConnectionDefault);
  EXPECT_TRUE(stored.bConnectionDefaultOnline);
  // The direct port keeps 8000, since its box was left alone.
  EXPECT_EQ(8000, stored.iHttpPort);
  EXPECT_EQ(1, stored.ProxyInfo.Enabled);
  EXPECT_EQ("other.example", stored.ProxyInfo.Host);
  EXPECT_EQ(65535, stored.ProxyInfo.Port);
  EXPECT_EQ("u2", stored.ProxyInfo.User);
  EXPECT_EQ("p2", stored.ProxyInfo.Password);
  EXPECT_TRUE(stored.bEncodeBase64);
  EXPECT_TRUE(stored.bAutostart);
  // Turning autostart on writes a desktop entry under the config directory set in SetUp.
  EXPECT_TRUE(std::filesystem::exists(dir / "config/autostart/Quorvel.desktop"));
  EXPECT_FALSE(stored.bRememberPosition);
  EXPECT_TRUE(stored.bShowWelcomeWindow);
  EXPECT_TRUE(stored.bAutoSend);
  EXPECT_EQ(45, stored.iAutoSendMinutes);
  // Unticking the success message cleared the customer's stored confirmation flag.
  EXPECT_FALSE(StoredShowSuccess());
}

// Each case opens the dialog on the same settings, types its entries and presses OK.
TEST_F(SettingsTest, EntriesAreCheckedInTheirOrderBeforeAnythingIsWritten) {
  // refusal is the quoted caption named in the error message; storedPort and storedMinutes are
  // checked only for accepted cases. The rows cover an empty and a blank address, ports above
  // 65535, zero and empty, and minutes that are zero, negative or not a number.
  struct Case {
    bool proxy;
    const char* address;
    const char* port;
    bool autoSend;
    const char* minutes;
    const char* refusal;  // empty: accepted
    int storedPort;
    int storedMinutes;
  } cases[] = {
      {true, "proxy.example", "65535", false, "", "", 65535, 15},
      {true, "", "8080", false, "", "\"Proxy Adresse\"", 0, 0},
      {true, "  ", "8080", false, "", "\"Proxy Adresse\"", 0, 0},
      {true, "proxy.example", "65536", false, "", "\"Proxy Port\"", 0, 0},
      {true, "proxy.example", "0", false, "", "\"Proxy Port\"", 0, 0},
      {true, "proxy.example", "", false, "", "\"Proxy Port\"", 0, 0},
      {true, "proxy.example", "8080", true, "0", "\"Gelagerte SMS automatisch versenden\"", 0, 0},
      {true, "proxy.example", "8080", true, "-5", "\"Gelagerte SMS automatisch versenden\"", 0, 0},
      {true, "proxy.example", "8080", true, "x", "\"Gelagerte SMS automatisch versenden\"", 0, 0},
      {true, "proxy.example", "8080", true, "1", "", 8080, 1},
      // Unchecked parts are not looked at: the minutes with auto-send off, the proxy in direct mode.
      {true, "proxy.example", "8080", false, "x", "", 8080, 15},
      {false, "", "99999", false, "", "", 0, 15},
  };
  for (const Case& c : cases) {
    // Every case starts from the same stored settings, so a refusal can be checked by the host
    // still being before.example.
    AppParam->ProxyInfo = TProxyInfo{1, "before.example", 1, "", ""};
    AppParam->bAutoSend = false;
    AppParam->iAutoSendMinutes = 15;
    // The message is expected to begin "Sie haben unter " followed by the caption, and is answered
    // with OK.
    if (*c.refusal) TestDialogs().Expect(IDOK, std::string("Sie haben unter ") + c.refusal);
    const int result = Open([&](TFormSettings& d) {
      (c.proxy ? d.RBInetConnectionProxy : d.RBInetConnectionDirect)->click();
      d.EProxyAddress->setText(c.address);
      d.EProxyPort->setText(c.port);
      d.CBAutoSend->setChecked(c.autoSend);
      d.ESendMinutes->setText(c.minutes);
      d.BtnOK->click();
      // After a refusal OK leaves the dialog open; Cancel then closes it without writing anything.
      if (*c.refusal) {
        EXPECT_EQ(mrNone, d.ModalResult());
        d.BtnCancel->click();
      }
    });
    if (*c.refusal) {
      EXPECT_EQ(mrCancel, result) << c.refusal;
      EXPECT_EQ("before.example", AppParam->ProxyInfo.Host);
      continue;
    }
    EXPECT_EQ(mrOk, result) << c.address << " " << c.port;
    EXPECT_EQ(c.proxy ? 1 : 0, AppParam->ProxyInfo.Enabled);
    // In direct mode the host is stored empty and the port as 0, as the last case shows with 99999
    // typed.
    EXPECT_EQ(c.proxy ? c.address : "", AppParam->ProxyInfo.Host);
    EXPECT_EQ(c.storedPort, AppParam->ProxyInfo.Port);
    // With auto-send off the minutes keep their earlier 15, even when "x" is typed.
    EXPECT_EQ(c.storedMinutes, AppParam->iAutoSendMinutes);
  }
  // Each auto-send change armed the timer again.
  EXPECT_EQ(1, timerArmed);
}

TEST_F(SettingsTest, APortTheListDoesNotOfferShowsAndStoresEighty) {
  // 81 is not one of the offered ports, so the box shows 80 and OK writes 80 to the ini file.
  AppParam->iHttpPort = 81;
  EXPECT_EQ(mrOk, Open([](TFormSettings& d) {
              EXPECT_EQ("80", FromQString(d.CBDirectPort->currentText()));
              d.BtnOK->click();
            }));
  EXPECT_EQ(80, TIniFile(AppParam->IniFileName).ReadInteger("internet", "iHttpPort", 0));
  const struct {
    int setting;
    const char* shown;
  } ports[] = {{80, "80"}, {1080, "1080"}, {8000, "8000"}, {8080, "8080"}, {0, "80"}, {18080, "80"}};
  // Offered ports map to themselves; any other value, 0 and 18080 included, maps to 80.
  for (const auto& c : ports) EXPECT_EQ(c.shown, DirectPortChoice(c.setting));
}

TEST_F(SettingsTest, KeysOfTheFormAndOfTheProfileList) {
  // Insert pressed and released in the list starts the sign-up; one pressed in another control
  // and released in the list does nothing; Delete asks for the selected profile; Escape cancels.
  TModalHooks::Expect("TFormNewUserOrMember", [](TForm&) { return mrCancel; });
  TestDialogs().Expect(IDNO, "Wollen Sie das Benutzerprofil \"zora@example.de\" wirklich von diesem PC entfernen?");
  EXPECT_EQ(mrCancel, Open([](TFormSettings& d) {
              // A full key click in the list opens the sign-up dialog, whose hook returns mrCancel
              // and is used up.
              QTest::keyClick(d.ListBoxUsers, Qt::Key_Insert);
              EXPECT_TRUE(TModalHooks::Pending().empty());
              // The press goes to the button and only the release to the list, so no second
              // sign-up starts.
              QTest::keyPress(d.BtnNewUser, Qt::Key_Insert);
              QTest::keyRelease(d.ListBoxUsers, Qt::Key_Insert);
              SelectProfile(d, "zora@example.de");
              // Delete asks about the selected zora; IDNO keeps the profile.
              QTest::keyClick(d.ListBoxUsers, Qt::Key_Delete);
              // Escape on a button cancels the whole dialog, giving mrCancel.
              QTest::keyClick(d.BtnNewUser, Qt::Key_Escape);
            }));
  // Enter anywhere is OK.
  AppParam->bRememberPosition = false;
  EXPECT_EQ(mrOk, Open([](TFormSettings& d) {
              d.CBRememberPosition->setChecked(true);
              // Return in the list acts as OK, so the ticked box is written.
              QTest::keyClick(d.ListBoxUsers, Qt::Key_Return);
            }));
  EXPECT_TRUE(TIniFile(AppParam->IniFileName).ReadBool("position", "bRememberPosition", false));
}

TEST_F(SettingsTest, RemovingProfilesTakesEffectAtOnceAndTheLoggedOnOneEndsWithThree) {
  AppParam->bPromptForUser = true;
  // The first remove click has no profile selected, so only this hint appears; the expected
  // messages follow the order of the clicks.
  TestDialogs().Expect(IDOK, "Sie m\xFCssen ein Profil zum L\xF6schen ausw\xE4hlen.");
  TestDialogs().Expect(IDYES, "Wollen Sie das Benutzerprofil \"anna@example.de\"");
  TestDialogs().Expect(IDYES, "Wollen Sie das Benutzerprofil \"zora@example.de\"");
  // Removing the profile that is logged on adds a warning before the usual question.
  TestDialogs().Expect(IDYES,
                       "Sie sind zur Zeit als dieser Nutzer angemeldet.  Wenn Sie diesen Nutzer l\xF6schen, werden "
                       "Sie automatisch ausgeloggt.\n\nWollen Sie das Benutzerprofil \"max@example.de\" wirklich");
  const int result = Open([&](TFormSettings& d) {
    d.BtnRemoveUser->click();
    SelectProfile(d, "anna@example.de");
    d.BtnRemoveUser->click();
    EXPECT_EQ(Items(d.ListBoxUsers), (std::vector<std::string>{"max@example.de", "zora@example.de"}));
    // The drop-down list's selection was removed: with more than one left, ask at the start.
    EXPECT_EQ("max@example.de", FromQString(d.DropDownListUsers->currentText()));
    EXPECT_TRUE(d.RadioButtonPrompt->isChecked());
    // The logged-on customer is still max after anna is gone.
    EXPECT_EQ("max@example.de", DataModuleCust->CDSCustomer.FieldByName("EMAIL_ADDRESS")->AsString());

    // The last but one: the one left starts by itself.
    SelectProfile(d, "zora@example.de");
    d.BtnRemoveUser->click();
    // With one profile left, the default radio is set and written to the ini file at once, before
    // OK, while the dialog stays open.
    EXPECT_TRUE(d.RadioButtonDefault->isChecked());
    EXPECT_EQ(mrNone, d.ModalResult());
    EXPECT_FALSE(TIniFile(AppParam->IniFileName).ReadBool("user", "bPromptForUser", true));
    EXPECT_EQ("max@example.de", TIniFile(AppParam->IniFileName).ReadString("user", "sDefaultUser", ""));

    SelectProfile(d, "max@example.de");
    d.BtnRemoveUser->click();
  });
  // Removing the logged-on profile closes the dialog with mrProfileRemoved; no customer rows
  // remain and the default user is cleared.
  EXPECT_EQ(mrProfileRemoved, result);
  TDataModuleCust reread(collection->DataDir);
  reread.LoadCustomer();
  EXPECT_EQ(0, reread.CDSCustomer.RecordCount());
  // The fallback "x" tells a stored empty string apart from a missing key.
  EXPECT_EQ("", TIniFile(AppParam->IniFileName).ReadString("user", "sDefaultUser", "x"));
}

TEST(SettingsEntries, PortAndIntervalTexts) {
  const struct {
    const char* text;
    bool ok;
    int port;
  } ports[] = {{"8080", true, 8080}, {"  3128", true, 3128}, {"65535", true, 65535}, {"1", true, 1},
               {"65536", false, 0},  {"0", false, 0},        {"", false, 0},         {"  ", false, 0},
               {"12 34", true, 12},  {"99999999999", false, 0}};
  // Leading spaces are skipped and reading stops after the first run of digits, so "12 34" gives
  // 12; out-of-range, empty and overlong texts are refused with port left at 0.
  for (const auto& c : ports) {
    int port = 0;
    EXPECT_EQ(c.ok, ReadProxyPort(c.text, port)) << c.text;
    EXPECT_EQ(c.port, port) << c.text;
  }
  const struct {
    const char* text;
    bool ok;
  } minutes[] = {{"1", true}, {"999", true}, {"0", false}, {"-1", false}, {"", false}, {"1x", false}, {"$F", true}};
  // Zero, negative, empty and trailing-garbage texts are refused; "$F" is accepted.
  for (const auto& c : minutes) {
    int value = 0;
    EXPECT_EQ(c.ok, ReadSendMinutes(c.text, value)) << c.text;
  }
}

}  // namespace
