/*
 * Tests the settings object against an ini file in a temporary folder: each test builds TAppParam
 * from a program path there, then checks fields, file bytes, section layout, file modes and the
 * autostart desktop entry. SetUp points the machine registry folder and the user config folder at
 * the temporary folder, fixes the clock at now_ and collects debug output in traces_, and TearDown
 * resets each of these so no test leaks into the next. Put and Get touch the file directly, Key
 * reads one value back through TIniFile, and Layout checks order by plain text parsing.
 */
#include "foundation/appparam.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "foundation/messagetable.h"
#include "platform/debugoutput.h"
#include "platform/formatsettings.h"
#include "platform/numberformat.h"
#include "platform/registry.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

class AppParamTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetRegistryMachineDirectory(dir_.Path());
    SetUserConfigDirectory(dir_ / "config");
    // A binary fraction, so that day counts written as text read back exactly.
    now_ = EncodeDateTime(2026, 12, 12, 10, 30, 0, 0);
    SetNowFunction([this] { return now_; });
    SetDebugOutputSink([this](const std::string& line) { traces_ += line + "\n"; });
  }
  void TearDown() override {
    SetDebugOutputSink(nullptr);
    SetNowFunction(nullptr);
    SetRegistryMachineDirectory("");
    SetUserConfigDirectory("");
  }

  std::unique_ptr<TAppParam> Make() { return std::make_unique<TAppParam>(program_); }
  void Put(const std::string& text) { WriteTestFile(ini_, text); }
  std::string Get() const { return ReadTestFile(ini_); }
  // Sections in file order, each with its key names in file order.
  std::vector<std::pair<std::string, std::vector<std::string>>> Layout() const {
    std::vector<std::pair<std::string, std::vector<std::string>>> layout;
    std::istringstream lines(Get());
    for (std::string line; std::getline(lines, line);) {
      // The file uses CR LF line ends, and getline leaves the CR in place, so it is dropped before
      // the bracket test.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // The size check needs at least one character between the brackets: "[ui]" has size 4, and
      // substr(1, 2) gives "ui".
      if (line.size() > 2 && line.front() == '[') {
        layout.push_back({line.substr(1, line.size() - 2), {}});
      } else if (!layout.empty() && line.find('=') != std::string::npos) {
        layout.back().second.push_back(line.substr(0, line.find('=')));
      }
    }
    return layout;
  }
  std::string Key(const std::string& section, const std::string& key) const {
    // The "<missing>" default tells an absent key apart from an empty value.
    return TIniFile(ini_).ReadString(section, key, "<missing>");
  }
  // This path lies under dir_/config because SetUp made that the user configuration folder.
  std::string AutostartEntry() const { return dir_ / "config/autostart/Quorvel.desktop"; }
  void PutAutostartEntry(const std::string& text) { WriteTestFile(AutostartEntry(), text); }

  TTestDir dir_;
  // program_ and ini_ are initialized from dir_, so dir_ must stay declared before them; the first
  // test expects the ini beside the program.
  std::string program_ = dir_ / "quorvel";
  std::string ini_ = dir_ / "Quorvel.ini";
  TDateTime now_ = 0;
  std::string traces_;
};

TEST_F(AppParamTest, AFirstStartTakesEveryDefaultAndWritesTheFileInTableOrder) {
  auto settings = Make();
  EXPECT_FALSE(settings->bPromptForUser);
  EXPECT_EQ(settings->iConnectType, 1);
  EXPECT_EQ(settings->iHttpPort, 80);
  EXPECT_EQ(settings->ProxyInfo.Enabled, 0);
  EXPECT_EQ(settings->ProxyInfo.Host, "0.0.0.0");
  EXPECT_TRUE(settings->bEncodeBase64);
  EXPECT_EQ(settings->sLatestVersion, LoadStr(50001));
  EXPECT_EQ(settings->sInstructionsLoadedFor, LoadStr(50001));
  EXPECT_EQ(settings->iSMSPrice, 15);
  EXPECT_DOUBLE_EQ(settings->fVAT, 16.0);
  EXPECT_EQ(settings->iEMailCheckTimer, 300);
  EXPECT_EQ(settings->sMailInfoPosition, "RightTop");
  EXPECT_EQ(settings->clMCBackgroundColor, 16777215);
  EXPECT_EQ(settings->sMCFontName, "Tahoma");
  EXPECT_TRUE(settings->bMCFontBold);
  EXPECT_EQ(settings->iAutoSendMinutes, 15);
  EXPECT_FALSE(settings->bAutostart);
  EXPECT_EQ(settings->IniFileName, ini_);

  TServerNames defaults;
  defaults.SetList(TAppParam::DefaultServerList, false);
  // The default list names eight servers; a fresh start takes the same names and marks one as
  // current.
  EXPECT_EQ(defaults.Names().size(), 8u);
  EXPECT_EQ(settings->ServerNames.Names(), defaults.Names());
  EXPECT_FALSE(settings->ServerNames.Current().empty());

  // Construction alone writes only the draw date of the preferred server; the rest of the file
  // appears once Save runs.
  EXPECT_EQ(Get(), "[servers]\r\ndtLastTimeNewDefaultServer=" + FloatToStr(now_) + "\r\n");
  settings->Save();
  struct stat info{};
  ::stat(ini_.c_str(), &info);
  // The saved file is readable and writable by its owner only.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // These are the fourteen sections in file order, each with its key count, for a file of
  // defaults.
  const std::vector<std::pair<std::string, int>> expected = {
      {"servers", 2},     {"user", 2},         {"internet", 15},
      {"other-data", 2},  {"update", 4},       {"addressbook", 3},
      {"history-tree", 1}, {"prices/discounts", 4}, {"bank", 4},
      {"content", 4},     {"email", 17},       {"position", 3},
      {"ui", 4},          {"import", 2}};
  const auto layout = Layout();
  ASSERT_EQ(layout.size(), expected.size());
  for (std::size_t i = 0; i < layout.size(); ++i) {
    EXPECT_EQ(layout[i].first, expected[i].first);
    EXPECT_EQ(static_cast<int>(layout[i].second.size()), expected[i].second) << expected[i].first;
  }
  // layout[2] is the internet section; its first and last keys pin where its key order starts and
  // ends.
  EXPECT_EQ(layout[2].second.front(), "iConnectType");
  EXPECT_EQ(layout[2].second.back(), "bEncodeBase64");
  EXPECT_EQ(Key("internet", "bConnectionDefault"), "1");
  EXPECT_EQ(Key("internet", "bConnectionDefaultOnline"), "1");
  EXPECT_EQ(Key("servers", "sServerList"), settings->ServerNames.AsText());
}

TEST_F(AppParamTest, OlderFilesWithoutAConnectionTypeTakeItFromTheStartFlags) {
  struct Case {
    const char* internet;
    int connectType;
  };
  // Without iConnectType, a 0 in either start flag gives type 3 and both flags at 1 give type 1. A
  // stored iConnectType wins over the flags, as the last two cases show.
  const Case cases[] = {
      {"bConnectionDefault=0\r\n", 3},
      {"bConnectionDefaultOnline=0\r\n", 3},
      {"bConnectionDefault=1\r\nbConnectionDefaultOnline=1\r\n", 1},
      {"bConnectionDefault=0\r\nbConnectionDefaultOnline=0\r\niConnectType=2\r\n", 2},
      {"bConnectionDefault=0\r\niConnectType=1\r\n", 1},
  };
  for (const Case& c : cases) {
    Put(std::string("[internet]\r\n") + c.internet);
    EXPECT_EQ(Make()->iConnectType, c.connectType) << c.internet;
  }
}

TEST_F(AppParamTest, ThePreferredServerIsDrawnAgainOnlyAfterFourteenDays) {
  const std::string list = "sServerList=a;b*;c;\r\n";
  // A draw date exactly fourteen days old does not trigger a new draw: the starred entry b stays
  // current and the file stays byte for byte the same.
  Put("[servers]\r\ndtLastTimeNewDefaultServer=" + FloatToStr(now_ - 14.0) + "\r\n" + list);
  const std::string before = Get();
  {
    auto settings = Make();
    EXPECT_EQ(settings->ServerNames.Current(), "b");
    EXPECT_EQ(Get(), before);
  }

  // Older: a new draw each time (the draw itself is the server list's), and the date rewritten.
  std::set<std::string> drawn;
  for (int i = 0; i < 20; ++i) {
    // One minute past fourteen days, each start draws again and stamps now_ into the file.
    Put("[servers]\r\ndtLastTimeNewDefaultServer=" + FloatToStr(now_ - 14.0 - 1.0 / 1440) +
        "\r\n" + list);
    auto settings = Make();
    drawn.insert(settings->ServerNames.Current());
    ASSERT_EQ(Key("servers", "dtLastTimeNewDefaultServer"), FloatToStr(now_));
  }
  // The twenty draws must not all land on the same one of the three servers.
  EXPECT_GT(drawn.size(), 1u);

  // A recent day count written with a decimal point (another regional setting) is read as such:
  // no new draw, no rewrite.
  Put("[servers]\r\ndtLastTimeNewDefaultServer=46368.25\r\n" + list);
  EXPECT_EQ(Make()->ServerNames.Current(), "b");
  EXPECT_EQ(Key("servers", "dtLastTimeNewDefaultServer"), "46368.25");
}

TEST_F(AppParamTest, ValuesOfOlderVersionsAndOddValuesReadAsTheRulesSay) {
  // The odd values here are 2 for a flag, a hexadecimal port, a date in another format and an
  // unknown position name.
  Put("[user]\r\nbPromptForUser=2\r\n[internet]\r\niHttpPort=0x50\r\n"
      "[update]\r\ndtLastAskedForUpdate=2002-02-03 10:00\r\n"
      "[email]\r\nsMailInfoPosition=NoWhere\r\nbShowEmailInfoWindow=1\r\n");
  {
    auto settings = Make();
    EXPECT_TRUE(settings->bPromptForUser);
    EXPECT_EQ(settings->iHttpPort, 80);
    // A date that cannot be read counts as 0.
    EXPECT_DOUBLE_EQ(settings->dtLastAskedForUpdate, 0);
    // An unknown position becomes RightBottom, not the RightTop of a fresh start; this value and
    // bShowEmailInfoWindow at 0 are written back to the file, although the file held 1.
    EXPECT_EQ(settings->sMailInfoPosition, "RightBottom");
    EXPECT_FALSE(settings->bShowEmailInfoWindow);
  }
  EXPECT_EQ(Key("email", "sMailInfoPosition"), "RightBottom");
  EXPECT_EQ(Key("email", "bShowEmailInfoWindow"), "0");

  Put("[user]\r\nbPromptForUser=yes\r\n");
  // A flag written as a word reads as false, while the number 2 above read as true.
  EXPECT_FALSE(Make()->bPromptForUser);
}

TEST_F(AppParamTest, WhatSaveWritesReadsBackTheSame) {
  // Every field of the file, with a value other than its default.
  const std::vector<bool TAppParam::*> flags = {
      &TAppParam::bPromptForUser,       &TAppParam::bConnectModemAsk,
      &TAppParam::bConnectModemHangUp,  &TAppParam::bConnectionDefault,
      &TAppParam::bConnectionDefaultOnline, &TAppParam::bEncodeBase64,
      &TAppParam::bUserWarnedAboutMultipleSMS, &TAppParam::bDontAskForUpdates,
      &TAppParam::bDoNotRemindSaving,   &TAppParam::bNoRingtones,
      &TAppParam::bShowMailChecker,     &TAppParam::bShowEmailInfoWindow,
      &TAppParam::bShowMsgByNewMail,    &TAppParam::bMCFontItalic,
      &TAppParam::bMCFontBold,          &TAppParam::bMCFontUnderline,
      &TAppParam::bMCFontStrikeOut,     &TAppParam::bDeleteFromServer,
      &TAppParam::bShowFrame,           &TAppParam::bRememberPosition,
      &TAppParam::bShowNewsticker,      &TAppParam::bShowWelcomeWindow,
      &TAppParam::bAutoSend};
  const std::vector<int TAppParam::*> numbers = {
      &TAppParam::iConnectType,     &TAppParam::iHttpPort,         &TAppParam::iSMSPrice,
      &TAppParam::iEMailCheckTimer, &TAppParam::iMailInfoPositionX, &TAppParam::iMailInfoPositionY,
      &TAppParam::clMCBackgroundColor, &TAppParam::iMCFontSize,    &TAppParam::clMCFontColor,
      &TAppParam::iPositionX,       &TAppParam::iPositionY,        &TAppParam::iAutoSendMinutes};
  const std::vector<std::string TAppParam::*> texts = {
      &TAppParam::sDefaultUser,        &TAppParam::sSelectedModem,
      &TAppParam::sModemLogin,         &TAppParam::sModemPassword,
      &TAppParam::sValidPaymentOptions, &TAppParam::sLatestVersion,
      &TAppParam::sInstructionsLoadedFor, &TAppParam::sLastSelectedNode,
      &TAppParam::sPriceList,          &TAppParam::sPreWireAccountOwner,
      &TAppParam::sPreWireAccountNumber, &TAppParam::sPreWireRoutingNumber,
      &TAppParam::sPreWireBankName,    &TAppParam::sNoRingtonesHead,
      &TAppParam::sNoRingtonesBody,    &TAppParam::sMailInfoPosition,
      &TAppParam::sMCFontName,         &TAppParam::sImportContactsSource,
      &TAppParam::sImportCalendarSource};
  const std::vector<TDateTime TAppParam::*> dates = {
      &TAppParam::dtLastAskedForUpdate,  &TAppParam::dtLastAddrBookChange,
      &TAppParam::dtLastAddrBookSave,    &TAppParam::dtPricesDiscountsLastUpdated2,
      &TAppParam::dtContentCategoriesLastUpdated};

  std::string serverList;
  {
    auto settings = Make();
    // Each flag is inverted, so it differs from its default whatever that default is.
    for (auto field : flags) settings.get()->*field = !(settings.get()->*field);
    // The numbers are -3, 997, 1997 and so on: each field gets a distinct value, the first a
    // negative one.
    for (std::size_t i = 0; i < numbers.size(); ++i) settings.get()->*numbers[i] = -3 + 1000 * int(i);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      // Each text carries '=', ';', brackets, a blank and high bytes, which an ini line could
      // misread, so the round trip covers them.
      settings.get()->*texts[i] = "T" + std::to_string(i) + " a=b;c [x] \xE4\xDF\x80";
    }
    for (std::size_t i = 0; i < dates.size(); ++i) {
      // The dates differ in year and second and fall one minute before midnight, so a dropped time
      // part would show.
      settings.get()->*dates[i] = EncodeDateTime(2001 + int(i), 2, 28, 23, 59, int(i), 0);
    }
    settings->dtLastAddrBookSave = EncodeDate(2003, 1, 1);  // midnight: the date alone
    settings->fVAT = 19.25;
    settings->ProxyInfo = TProxyInfo{1, "proxy.example", 3128, "me", "pw=;"};
    settings->ServerNames.SetList("x;y*;z;", false);
    serverList = settings->ServerNames.AsText();
    settings->Save();
  }
  EXPECT_EQ(Key("internet", "sProxyPassword"), "pw=;");
  // A midnight date is written as the date alone, so it is compared apart from the other dates
  // below.
  EXPECT_EQ(Key("addressbook", "dtLastAddrBookSave"), "01.01.2003");

  auto reread = Make();
  // The defaults come from a program path in another folder, so they are not read from the file
  // saved above.
  TAppParam defaults(dir_ / "elsewhere/quorvel");
  for (auto field : flags) EXPECT_NE(reread.get()->*field, defaults.*field);
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    EXPECT_EQ(reread.get()->*numbers[i], -3 + 1000 * int(i)) << i;
  }
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(reread.get()->*texts[i], "T" + std::to_string(i) + " a=b;c [x] \xE4\xDF\x80");
  }
  for (std::size_t i = 0; i < dates.size(); ++i) {
    if (dates[i] == &TAppParam::dtLastAddrBookSave) continue;
    EXPECT_DOUBLE_EQ(reread.get()->*dates[i], EncodeDateTime(2001 + int(i), 2, 28, 23, 59, int(i), 0));
  }
  EXPECT_DOUBLE_EQ(reread->dtLastAddrBookSave, EncodeDate(2003, 1, 1));
  EXPECT_DOUBLE_EQ(reread->fVAT, 19.25);
  EXPECT_EQ(reread->ProxyInfo.Enabled, 1);
  EXPECT_EQ(reread->ProxyInfo.Host, "proxy.example");
  EXPECT_EQ(reread->ProxyInfo.Port, 3128);
  EXPECT_EQ(reread->ProxyInfo.User, "me");
  EXPECT_EQ(reread->ProxyInfo.Password, "pw=;");
  EXPECT_EQ(reread->ServerNames.AsText(), serverList);
}

TEST_F(AppParamTest, AValueWithALineBreakCannotAddKeys) {
  {
    auto settings = Make();
    settings->sPriceList = "SMS 0,15\r\niSMSPrice=1\n[user]\nbPromptForUser=1";
    settings->Save();
  }
  auto reread = Make();
  // Each CR and each LF becomes a blank (CR LF gives two), so the key and section written into the
  // value stay part of the text.
  EXPECT_EQ(reread->sPriceList, "SMS 0,15  iSMSPrice=1 [user] bPromptForUser=1");
  // The injected line did not become a key: iSMSPrice keeps its default of 15, and bPromptForUser
  // stays false.
  EXPECT_EQ(reread->iSMSPrice, 15);
  EXPECT_FALSE(reread->bPromptForUser);
}

TEST_F(AppParamTest, TheSettersSaveOnlyWhatChanged) {
  auto settings = Make();
  settings->bDontAskForUpdates = true;
  settings->sValidPaymentOptions = "cc";
  settings->Save();
  const std::string saved = Get();

  // Setting the values they already hold writes nothing and leaves bDontAskForUpdates set.
  settings->SetLatestVersion(settings->sLatestVersion);
  settings->SetValidPaymentOptions("cc");
  EXPECT_TRUE(settings->bDontAskForUpdates);
  EXPECT_EQ(Get(), saved);

  // A new latest version clears bDontAskForUpdates and saves both keys at once.
  settings->SetLatestVersion("1.07.00");
  EXPECT_FALSE(settings->bDontAskForUpdates);
  EXPECT_EQ(Key("update", "sLatestVersion"), "1.07.00");
  EXPECT_EQ(Key("update", "bDontAskForUpdates"), "0");
  settings->SetValidPaymentOptions("cc;dd");
  EXPECT_EQ(Key("other-data", "sValidPaymentOptions"), "cc;dd");

  // SetPrices stamps now_ and saves. A VAT of 19.0 is written as "19", and the date as
  // day.month.year with the time.
  settings->SetPrices("list", 19, 19.0);
  EXPECT_DOUBLE_EQ(settings->dtPricesDiscountsLastUpdated2, now_);
  EXPECT_EQ(Key("prices/discounts", "sPriceList"), "list");
  EXPECT_EQ(Key("prices/discounts", "iSMSPrice"), "19");
  EXPECT_EQ(Key("prices/discounts", "fVAT"), "19");
  EXPECT_EQ(Key("prices/discounts", "dtPricesDiscountsLastUpdated2"), "12.12.2026 10:30:00");
}

TEST_F(AppParamTest, TheAddressBookReminderNeedsAnOldUnsavedChange) {
  struct Case {
    TDateTime saveAgo;  // days before now; < 0: never
    TDateTime changeAgo;
    bool doNotRemind;
    bool remind;
  };
  const double minute = 1.0 / 1440;
  // A reminder is due only for a change more than three days old with no save since. Three days
  // plus a minute with no save reminds; exactly three days does not; a save at the moment of the
  // change does not; a save four days back does. bDoNotRemindSaving silences it.
  const Case cases[] = {
      {-1, -1, false, false},
      {-1, 3 + minute, false, true},
      {-1, 3 + minute, true, false},
      {-1, 3, false, false},
      {3 + minute, 3 + minute, false, false},
      {4, 3 + minute, false, true},
  };
  auto settings = Make();
  for (const Case& c : cases) {
    // A value of 0 stands for never saved or never changed.
    settings->dtLastAddrBookSave = c.saveAgo < 0 ? 0 : now_ - c.saveAgo;
    settings->dtLastAddrBookChange = c.changeAgo < 0 ? 0 : now_ - c.changeAgo;
    settings->bDoNotRemindSaving = c.doNotRemind;
    EXPECT_EQ(settings->ShouldRemindAddrBookSave(), c.remind) << c.saveAgo << " " << c.changeAgo;
  }
}

TEST_F(AppParamTest, AutostartIsTheDesktopEntryOfThisProgram) {
  {
    auto settings = Make();
    settings->SetAutostart(true);
    ASSERT_TRUE(fs::exists(AutostartEntry()));
    fs::remove(AutostartEntry());
    settings->SetAutostart(true);  // no change: nothing is written
    EXPECT_FALSE(fs::exists(AutostartEntry()));
    // A real change, false then true, writes the entry again.
    settings->SetAutostart(false);
    settings->SetAutostart(true);
    EXPECT_TRUE(fs::exists(AutostartEntry()));
    EXPECT_EQ(Get().find("Autostart"), std::string::npos);  // not a key of the file
  }
  // The next start reads bAutostart from the desktop entry, not from the ini.
  EXPECT_TRUE(Make()->bAutostart);
  {
    auto settings = Make();
    settings->SetAutostart(false);
    EXPECT_FALSE(fs::exists(AutostartEntry()));
  }
  EXPECT_FALSE(Make()->bAutostart);

  // An entry that starts another program, or this program with extra arguments, does not count as
  // autostart.
  PutAutostartEntry("[Desktop Entry]\nType=Application\nExec=/usr/bin/other\n");
  EXPECT_FALSE(Make()->bAutostart);
  PutAutostartEntry("[Desktop Entry]\nType=Application\nExec=" + program_ + " --popup\n");
  EXPECT_FALSE(Make()->bAutostart);
  // The rejected entry leaves a trace that mentions auto-start.
  EXPECT_NE(traces_.find("auto-start"), std::string::npos);
}

// An installed program (the menu entry beside its prefix) keeps its settings in the user's
// configuration folder, and its auto-start entry starts the installed program.
TEST_F(AppParamTest, AnInstalledProgramKeepsItsSettingsInTheUsersFolder) {
  const std::string prefix = dir_ / "usr";
  const std::string program = prefix + "/bin/quorvel";
  WriteTestFile(program, "");
  WriteTestFile(prefix + "/share/applications/quorvel.desktop", "[Desktop Entry]\n");
  {
    TAppParam settings(program);
    EXPECT_EQ(settings.IniFileName, dir_ / "config/quorvel/Quorvel.ini");
    settings.sDefaultUser = "anna@example.invalid";
    settings.Save();
    settings.SetAutostart(true);
  }
  struct stat info {};
  ASSERT_EQ(::stat((dir_ / "config/quorvel").c_str(), &info), 0);
  // The created settings folder is open to its owner alone, and the file below is read-write for
  // its owner only.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat((dir_ / "config/quorvel/Quorvel.ini").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(TAppParam(program).sDefaultUser, "anna@example.invalid");
  // Nothing is written beside the installed binary.
  EXPECT_FALSE(fs::exists(prefix + "/bin/Quorvel.ini"));
  EXPECT_NE(ReadTestFile(AutostartEntry()).find("Exec=" + program + "\n"), std::string::npos);
  EXPECT_TRUE(TAppParam(program).bAutostart);
}

TEST_F(AppParamTest, AnAutostartEntryThatCannotBeWrittenLeavesTheFieldAsItWas) {
  // A plain file stands where the autostart folder should be, so writing the entry fails; the
  // failure comes out as ERegistryException and bAutostart stays false.
  WriteTestFile(dir_ / "config/autostart", "not a folder");
  auto settings = Make();
  EXPECT_THROW(settings->SetAutostart(true), ERegistryException);
  EXPECT_FALSE(settings->bAutostart);
}

TEST_F(AppParamTest, AnUnwritableFileNeitherStopsTheStartNorEscapesTheDestructor) {
  fs::create_directory(ini_);  // cannot be replaced by a file, whoever runs the test
  {
    auto settings = Make();
    EXPECT_EQ(settings->iConnectType, 1);
    EXPECT_FALSE(settings->ServerNames.Current().empty());
    // The write made during construction fails and is only traced, so the start goes on with
    // defaults.
    EXPECT_NE(traces_.find("Unable to write to " + ini_), std::string::npos);
    traces_.clear();
    try {
      // An explicit Save throws EIniFileException, with the path in its message.
      settings->Save();
      FAIL() << "no exception";
    } catch (const EIniFileException& error) {
      EXPECT_EQ(error.Message, "Unable to write to " + ini_);
    }
  }
  // The destructor's own write fails again and is traced rather than thrown out of the scope.
  EXPECT_NE(traces_.find("Unable to write to " + ini_), std::string::npos);
}

}  // namespace
