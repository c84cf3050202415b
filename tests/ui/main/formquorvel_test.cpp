/*
 * Drives the main window end to end through the fixtures' Start, which runs the program's start-up
 * with the given arguments and returns the form. program.reset() tears the whole program down
 * again. Profiles and settings are written beforehand with WriteProfiles and Ini(). Dialogs are
 * answered through StartupDialogs hooks, TModalHooks for real forms and TestDialogs for expected
 * message boxes, while a fake tray records icon adds, deletes and menu pops. The service tests run
 * against a local peer whose accounts and received commands they inspect; the command-line parser
 * and the socket-error filter are checked with tables first.
 */
#include "ui/main/formquorvel.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <map>

#include "data/datamoduleaddresses.h"
#include "data/datamodulecust.h"
#include "data/datamoduleemail.h"
#include "data/datamodulereminder.h"
#include "data/datamodulesms.h"
#include "foundation/appparam.h"
#include "foundation/datacollection.h"
#include "foundation/datacollectionreseller.h"
#include "foundation/modem.h"
#include "foundation/msgbox.h"
#include "platform/application.h"
#include "platform/debugoutput.h"
#include "platform/exception.h"
#include "platform/form.h"
#include "platform/inifile.h"
#include "platform/registry.h"
#include "platform/singleinstance.h"
#include "platform/startutil.h"
#include "platform/webbrowser.h"
#include "tests/support/tempdir.h"
#include "tests/support/accountsamples.h"
#include "tests/support/testdialogs.h"
#include "transactions/communicationscreen.h"
#include "tools/servicepeer.h"
#include "transactions/smssender.h"
#include "transactions/transactiondialogs.h"
#include "transactions/transactionseams.h"
#include "ui/account/accountpages.h"
#include "ui/account/formaskforaddrbooksaving.h"
#include "ui/account/formconfirmregistration.h"
#include "ui/account/frameaddressbook.h"
#include "ui/main/sortedlistview.h"
#include "platform/qtext.h"
#include "ui/account/formnewuserormember.h"
#include "ui/account/formuserlogin.h"
#include "ui/account/formuserselection.h"
#include "ui/main/formimages2.h"
#include "ui/main/formwelcome.h"
#include "ui/main/glimtrayicon.h"
#include "ui/main/mainwindowskin.h"
#include "ui/main/resellerci.h"
#include "ui/main/skinwidgets.h"
#include "tests/ui/main/mainwindowfixture.h"

namespace {

// ---- The command line and the exception filter -----------------------------------------------

TEST(CommandLineTest, ScansFromTheFirstRealArgument) {
  // One row per argument list: the expected Help and Popup flags, plus the user, which comes back
  // lowercased.
  struct Case {
    std::vector<std::string> arguments;
    bool help, popup;
    std::string user;
  } cases[] = {
      {{"/opt/what?/quorvel"}, false, false, ""},  // the program path is no option
      {{"q", "popup"}, false, true, ""},
      {{"q", "POPUP"}, false, true, ""},
      {{"q", "USER=Max@Example.DE"}, false, false, "max@example.de"},
      {{"q", "popup", "user=anna@b.de"}, false, true, "anna@b.de"},
      {{"q", "-?"}, true, false, ""},
      {{"q", "?", "popup"}, true, false, ""},
      {{"q", "user="}, false, false, ""},
      {{"q", "popups", "xuser=a"}, false, false, ""},
      {{}, false, false, ""},
  };
  // The table shows that the first element is skipped as the program path and that keywords match
  // in any case. The word popup must match whole, so popups sets nothing, and after a help option
  // a later popup is not taken. An empty user= or an empty list leaves every field off.
  for (const Case& c : cases) {
    const TCommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.Help, c.help) << testing::PrintToString(c.arguments);
    EXPECT_EQ(line.Popup, c.popup) << testing::PrintToString(c.arguments);
    EXPECT_EQ(line.User, c.user) << testing::PrintToString(c.arguments);
  }
}

// Matching is case-sensitive, so the lowercased lookup phrase is reported. A message carrying only
// the opening words of the third form, without its details, is reported too.
TEST(ExceptionFilterTest, IgnoresTheFourSocketMessages) {
  struct Case {
    const char* message;
    bool ignored;
  } cases[] = {
      {"Host Lookup Canceled", true},
      {"Null Remote Address", true},
      {"Windows socket error: connection refused (10061), on API 'connect'", true},
      {"Some text. Asynchronous socket error 10053", true},
      {"Error: Windows socket error", false},
      {"host lookup canceled", false},
      {"List index out of bounds (3)", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsIgnoredSocketError(c.message), c.ignored) << c.message;
}

// ---- Start-up ------------------------------------------------------------------------------

TEST_F(MainWindowTest, HelpShowsTheParametersAndEndsBeforeLoadingAnything) {
  // The help box is expected to mention popup. Start with '?' then ends before any settings or
  // data module exist, and no db folder is created.
  TestDialogs().Expect(IDOK, "popup");
  TFormQuorvel& form = Start({"?", "popup"});
  EXPECT_TRUE(form.Terminating);
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(DataCollection, nullptr);
  EXPECT_EQ(AppParam, nullptr);
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(std::filesystem::exists(dir / "db"));
  std::vector<std::string> freed;
  ObjectFreedHook() = [&](const std::string& name) { freed.push_back(name); };
  // Teardown after help frees only the three objects that exist before the help check, in exactly
  // this order.
  program.reset();
  EXPECT_EQ(freed, (std::vector<std::string>{"CommunicationScreen", "MsgBox", "ModemInstance"}));
}

TEST_F(MainWindowTest, FirstStartWithoutProfileOffersSignUpAndCancelEnds) {
  std::vector<bool> asked;
  // No profile exists, so the hook is called once with firstStart true. Cancelling it ends the
  // program with no tray icon and no window.
  StartupDialogs().NewUserOrMember = [&](bool firstStart) {
    asked.push_back(firstStart);
    return mrCancel;
  };
  TFormQuorvel& form = Start();
  EXPECT_EQ(asked, std::vector<bool>{true});
  EXPECT_TRUE(form.Terminating);
  EXPECT_FALSE(tray.shown);
  EXPECT_FALSE(form.isVisible());
}

// A table save cut off by the end of the last run left its hidden temporary: the start removes
// it, and nothing else of the data folder.
TEST_F(MainWindowTest, AStartRemovesTheTemporariesOfCutOffTableSaves) {
  std::filesystem::create_directories(dir / "db");
  // Both temporaries are dated an hour back, so age alone does not tell them apart. Only the one
  // named after a table file goes.
  const auto hourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  for (const char* name : {".sms_history.1.04.cds.AbC123", ".notizen.txt.AbC123"}) {
    const std::string path = dir / (std::string("db/") + name);
    WriteTestFile(path, "x");
    std::filesystem::last_write_time(path, hourAgo);
  }
  StartupDialogs().NewUserOrMember = [](bool) { return mrCancel; };
  Start();
  EXPECT_FALSE(std::filesystem::exists(dir / "db/.sms_history.1.04.cds.AbC123"));
  EXPECT_TRUE(std::filesystem::exists(dir / "db/.notizen.txt.AbC123"));
}

TEST_F(MainWindowTest, CompletedSignUpShowsTheWindowForTheNewUser) {
  bool welcomeOffered = false;
  // The sign-up hook appends and saves a profile with a remembered password and makes it the
  // default user. The start then logs on to that profile.
  StartupDialogs().NewUserOrMember = [](bool) {
    TClientDataSet& customers = DataModuleCust->CDSCustomer;
    customers.Append();
    customers.FieldByName("CUSTOMER_ID")->SetAsInteger(12);
    customers.FieldByName("EMAIL_ADDRESS")->SetAsString("neu@b.de");
    customers.FieldByName("REMEMBER_PASSWORD")->SetAsBoolean(true);
    customers.Post();
    DataModuleCust->SaveCustomer();
    AppParam->sDefaultUser = "neu@b.de";
    return mrOk;
  };
  StartupDialogs().GetWelcomeCredits = [&] { welcomeOffered = true; };
  std::string trace;
  // Every debug line is collected during the start so the trace can be searched afterwards. The
  // sink is cleared before any assertion runs.
  SetDebugOutputSink([&](const std::string& line) { trace += line + "\n"; });
  TFormQuorvel& form = Start();
  SetDebugOutputSink(nullptr);
  EXPECT_EQ(trace.find("abcd1234"), std::string::npos) << trace;  // the password never goes to the trace
  EXPECT_FALSE(form.Terminating);
  // A fresh sign-up shows the window at once and offers the welcome credits. A plain log-on
  // instead waits hidden in the tray.
  EXPECT_TRUE(form.NewUser);
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(tray.shown);
  EXPECT_TRUE(welcomeOffered);
  EXPECT_EQ(DataModuleCust->CurrentEmail, "neu@b.de");
  EXPECT_TRUE(form.MenuItemLogOffUser->isVisible());
}

TEST_F(MainWindowTest, OneProfileLogsOnSilentlyAndWaitsInTheTray) {
  // One profile with a remembered password: no dialog is expected, the window stays hidden, and
  // the icon is added exactly once.
  WriteProfiles({{"max@b.de", true, 7}}, "max@b.de");
  TFormQuorvel& form = Start();
  EXPECT_FALSE(form.Terminating);
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(tray.shown);
  EXPECT_EQ(tray.adds, 1);
  EXPECT_EQ(DataModuleCust->CurrentEmail, "max@b.de");
  EXPECT_EQ(DataModuleCust->CurrentCustomerId, 7);
  EXPECT_TRUE(DataCollection->Online);
  EXPECT_EQ(form.windowTitle().toStdString(), "Quorvel  ");
  EXPECT_TRUE(form.MenuItemLogOffUser->isVisible());
  EXPECT_EQ(form.MenuItemLogOffUser->text().toStdString(), "Benutzer 'max@b.de' abmelden");
  EXPECT_NE(CommunicationScreen, nullptr);
}

TEST_F(MainWindowTest, WithoutNotificationAreaTheWindowIsShownInstead) {
  // The fake tray reports no notification area, so the icon is never added and the window has to
  // be shown.
  tray.available = false;
  WriteProfiles({{"max@b.de", true, 7}}, "max@b.de");
  TFormQuorvel& form = Start();
  EXPECT_FALSE(form.Terminating);
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(tray.adds, 0);
  // Hiding would lose the program: a close ends it.
  form.close();
  EXPECT_TRUE(form.Closed());
}

// The notification area comes up after the program (a start at log-on before the panel): the icon
// goes into it, a close then hides the window and a click on the icon brings it back. When the
// area goes away again, the hidden window comes back and a close ends the program.
TEST_F(MainWindowTest, ANotificationAreaThatComesUpLateTakesTheIcon) {
  tray.available = false;
  WriteProfiles({{"max@b.de", true, 7}}, "max@b.de");
  TFormQuorvel& form = Start();
  ASSERT_TRUE(form.isVisible());
  ASSERT_FALSE(form.TrayIcon->Shown());
  // While the area is still missing, a check adds nothing. Once tray.available turns true, the
  // next check adds the icon exactly once, with the icon flag set.
  form.TrayIcon->CheckNotificationArea();
  EXPECT_EQ(tray.adds, 0);

  tray.available = true;
  form.TrayIcon->CheckNotificationArea();
  EXPECT_EQ(tray.adds, 1);
  EXPECT_TRUE(tray.shown);
  EXPECT_TRUE(form.TrayIcon->Shown());
  EXPECT_EQ(tray.last.Flags & NIF_ICON, NIF_ICON);
  form.close();
  // With the icon in place, a close only hides the window. A left-button release on the icon then
  // shows it again.
  EXPECT_FALSE(form.Closed());
  EXPECT_FALSE(form.isVisible());
  tray.shell->OnMouse(TTrayMouseEvent::LeftButtonUp);
  EXPECT_TRUE(form.isVisible());

  form.close();
  tray.available = false;
  // When the area goes away, the icon counts as gone and the hidden window is shown again, since
  // nothing else could reach it. The next close then ends the program.
  form.TrayIcon->CheckNotificationArea();
  EXPECT_FALSE(form.TrayIcon->Shown());
  EXPECT_TRUE(form.isVisible());
  form.close();
  EXPECT_TRUE(form.Closed());
}

TEST_F(MainWindowTest, PopupShowsTheWindowAndThePasswordDialogGuardsAProfile) {
  WriteProfiles({{"max@b.de", false, 7}}, "max@b.de");
  std::string askedFor, comparedWith;
  // The login hook gets the profile's address and the stored password to compare against. Setting
  // remember to true there must reach the customer record.
  StartupDialogs().UserLogin = [&](const std::string& email, const std::string& password, bool& remember) {
    askedFor = email;
    comparedWith = password;
    remember = true;
    return mrOk;
  };
  TFormQuorvel& form = Start({"popup"});
  EXPECT_EQ(askedFor, "max@b.de");
  EXPECT_EQ(comparedWith, "geheim");
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(DataModuleCust->CDSCustomer.FieldByName("REMEMBER_PASSWORD")->AsBoolean());
}

TEST_F(MainWindowTest, CancelledPasswordEndsWithoutMessage) {
  WriteProfiles({{"max@b.de", false, 7}}, "max@b.de");
  // Cancelling the password ends the start without any message box.
  StartupDialogs().UserLogin = [](const std::string&, const std::string&, bool&) { return mrCancel; };
  TFormQuorvel& form = Start();
  EXPECT_TRUE(form.Terminating);
  EXPECT_FALSE(tray.shown);
  EXPECT_TRUE(TestDialogs().History().empty());
}

TEST_F(MainWindowTest, UserArgumentPicksTheProfileForTheFirstLogOnOnly) {
  WriteProfiles({{"max@b.de", true, 7}, {"anna@b.de", true, 8}}, "max@b.de");
  // The argument matches regardless of case and picks the profile with id 8. CommandLineUser is
  // emptied once it has been used.
  TFormQuorvel& form = Start({"USER=Anna@B.de"});
  EXPECT_EQ(DataModuleCust->CurrentEmail, "anna@b.de");
  EXPECT_EQ(DataModuleCust->CurrentCustomerId, 8);
  EXPECT_TRUE(form.CommandLineUser.empty());

  // Logging off asks for the next profile instead of taking the argument again.
  int selections = 0;
  StartupDialogs().UserSelection = [&](std::string& email) {
    ++selections;
    email = "max@b.de";
    return mrOk;
  };
  // The log-off confirmation names the profile being left. Answered YES, it leads to the selection
  // hook; the tray stays, and settings remain enabled afterwards.
  TestDialogs().Expect(IDYES, "anna@b.de");
  form.MenuItemLogOffUser->trigger();
  EXPECT_EQ(selections, 1);
  EXPECT_EQ(DataModuleCust->CurrentEmail, "max@b.de");
  EXPECT_TRUE(tray.shown);
  EXPECT_FALSE(form.Closed());
  EXPECT_TRUE(form.MenuItemSettings->isEnabled());
}

TEST_F(MainWindowTest, UnknownUserSwitchesTheProfileChoiceOnForGood) {
  WriteProfiles({{"max@b.de", true, 7}}, "max@b.de");
  // An unknown profile in the argument falls back to the selection dialog and turns prompting on.
  // After teardown the flag is found in the settings file.
  StartupDialogs().UserSelection = [](std::string& email) {
    email = "max@b.de";
    return mrOk;
  };
  Start({"user=nobody@b.de"});
  EXPECT_EQ(DataModuleCust->CurrentEmail, "max@b.de");
  EXPECT_TRUE(AppParam->bPromptForUser);
  program.reset();
  EXPECT_TRUE(Ini().ReadBool("user", "bPromptForUser", false));
}

TEST_F(MainWindowTest, SecondCopyEndsAndLeavesTheFirstOnesSettingsAlone) {
  WriteProfiles({{"max@b.de", true, 7}}, "max@b.de");
  // The test holds the single-instance lock itself, as the running first copy would, and counts
  // the activation requests it receives.
  TSingleInstance first(environment.InstanceDirectory);
  ASSERT_TRUE(first.Acquire());
  int activated = 0;
  first.OnActivate = [&] { ++activated; };
  // A snapshot of the settings text and the customer file's time lets the test prove the second
  // copy wrote neither.
  const std::string settingsBefore = ReadTestFile(dir / "Quorvel.ini");
  const auto customersBefore = std::filesystem::last_write_time(dir / "db/customer.1.04.cds");
  // The first copy's save in progress is not the second's to remove.
  WriteTestFile(dir / "db/.customer.1.04.cds.AbC123", "x");
  std::filesystem::last_write_time(dir / "db/.customer.1.04.cds.AbC123",
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));

  TFormQuorvel& second = Start({"popup"});
  EXPECT_TRUE(second.Terminating);
  EXPECT_FALSE(second.isVisible());
  EXPECT_EQ(AppParam, nullptr);
  program.reset();
  // The activation arrives through the event loop, so events are pumped for up to three seconds
  // until the first copy sees it.
  QElapsedTimer clock;
  clock.start();
  while (activated == 0 && clock.elapsed() < 3000) Application->ProcessMessages();
  EXPECT_EQ(activated, 1);
  EXPECT_EQ(ReadTestFile(dir / "Quorvel.ini"), settingsBefore);
  EXPECT_EQ(std::filesystem::last_write_time(dir / "db/customer.1.04.cds"), customersBefore);
  // The first copy's temporary is still there after the second copy ended, despite being an hour
  // old.
  EXPECT_TRUE(std::filesystem::exists(dir / "db/.customer.1.04.cds.AbC123"));
}

TEST_F(MainWindowTest, FirstCopyStaysAsItIsWhenASecondOneStarts) {
  WriteProfiles({{"max@b.de", true, 7}, {"anna@b.de", true, 8}}, "max@b.de");
  Ini().WriteBool("user", "bPromptForUser", true);
  // Tries the lock as a would-be second copy and expects to fail. It then pumps events for 300 ms
  // so any activation is delivered, and checks that the main window stayed hidden.
  auto secondCopyStarts = [&] {
    TSingleInstance second(environment.InstanceDirectory);
    EXPECT_FALSE(second.Acquire());
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 300) Application->ProcessMessages();
    EXPECT_FALSE(FormQuorvel->isVisible());
  };
  // While the profile choice is open, and once the first copy waits in the tray.
  StartupDialogs().UserSelection = [&](std::string& email) {
    secondCopyStarts();
    email = "anna@b.de";
    return mrOk;
  };
  // The selection hook runs the check while the profile choice is open; the test runs it once more
  // after the start.
  TFormQuorvel& form = Start();
  ASSERT_EQ(DataModuleCust->CurrentEmail, "anna@b.de");
  secondCopyStarts();
  EXPECT_FALSE(form.isVisible());
}

TEST_F(MainWindowTest, ManualConnectionAsksAndNoStartsOffline) {
  WriteProfiles({{"max@b.de", true, 7}}, "max@b.de");
  // With iConnectType 3 and bConnectionDefault off, the start asks once. The NO answer leaves both
  // the data collection and the start page offline.
  Ini().WriteInteger("internet", "iConnectType", 3);
  Ini().WriteBool("internet", "bConnectionDefault", false);
  TestDialogs().Expect(IDNO);
  TFormQuorvel& form = Start();
  EXPECT_FALSE(DataCollection->Online);
  EXPECT_TRUE(form.StartBrowser->Offline());
}

TEST_F(MainWindowTest, DialUpIsOnlineOnlyWithAnActiveConnection) {
  WriteProfiles({{"max@b.de", true, 7}}, "max@b.de");
  Ini().WriteInteger("internet", "iConnectType", 2);
  Start();
  EXPECT_FALSE(DataCollection->Online);  // no dial-up networking here
}

// ---- Profiles at start, against the local service peer ---------------------------------------

TEST_F(MainWindowServiceTest, FirstStartSignsUpConfirmsTheAddressAndLandsLoggedOn) {
  // The next confirmation code is fixed so the confirmation hook can type it in.
  peer.Store().NextConfCode = "NEU11-NEU22-NEU33-NEU44-NEU55";
  // The service takes changes of a new account only once its address is confirmed.
  const TPeerStore::THandler change = peer.Store().Handler("CHANGE_CUSTOMER");
  // Wraps the peer's own handler. A CHANGE_CUSTOMER for an unconfirmed address returns 5 and is
  // not handled; a confirmed one goes to the original handler.
  peer.Store().SetHandler("CHANGE_CUSTOMER", [change](TPeerStore& s, const TCSDataString& request,
                                                      TCSDataString& answer) {
    return s.FindByEmail(request.GetParam("email_address").AsString())->confirmed ? change(s, request, answer) : 5;
  });
  TestDialogs().Expect(IDOK, "Sie sind nun als User bei uns registriert.");
  // The sign-up form must open in first-user mode, and each OK click moves it on one step.
  TModalHooks::Expect("TFormNewUserOrMember", [](TForm& f) {
    auto& d = static_cast<TFormNewUserOrMember&>(f);
    EXPECT_TRUE(d.FirstUser);
    d.EEmailAddress->setText("neu@example.de");
    d.EPassword->setText("abcd1234");
    d.EPasswordConfirmation->setText("abcd1234");
    d.EFirstName->setText("Jana");
    d.ELastName->setText("Neumann");
    d.BtnOK->click();
    d.BtnOK->click();  // the home country code as offered
    d.BtnOK->click();  // no optional data
    return mrNone;
  });
  TModalHooks::Expect("TFormConfirmRegistration", [](TForm& f) {
    auto& confirm = static_cast<TFormConfirmRegistration&>(f);
    confirm.ECode->setText("NEU11-NEU22-NEU33-NEU44-NEU55");
    confirm.BtnOk->click();
    return mrNone;
  });
  TFormQuorvel& form = Start();
  EXPECT_FALSE(form.Terminating);
  EXPECT_TRUE(form.NewUser);
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(tray.shown);
  EXPECT_EQ(DataModuleCust->CurrentEmail, "neu@example.de");
  EXPECT_EQ(DataModuleCust->CurrentCustomerId, 5001);
  EXPECT_EQ(form.MenuItemLogOffUser->text().toStdString(), "Benutzer 'neu@example.de' abmelden");
  // The first change comes before confirmation, when the wrapped handler refuses it. The two
  // changes after CONFIRM_REGISTRATION are taken.
  EXPECT_EQ(Commands(), (std::vector<std::string>{"ADD_CUSTOMER", "CHANGE_CUSTOMER", "CONFIRM_REGISTRATION",
                                                  "CHANGE_CUSTOMER", "CHANGE_CUSTOMER"}));
  peer.Store().WithLock([](TPeerStore& s) { EXPECT_TRUE(s.FindById(5001)->confirmed); });
  // The new address is found as the default user in the settings file after teardown.
  program.reset();
  EXPECT_EQ(TIniFile(dir / "Quorvel.ini").ReadString("user", "sDefaultUser", ""), "neu@example.de");
}

TEST_F(MainWindowServiceTest, MemberLogsOnFromAFreshInstallationAndGetsAddressBookAndReminders) {
  // The first installation backs a contact and a reminder up on the service.
  WriteProfiles({{"max@example.de", true, 4711}}, "max@example.de");
  // The contact and the reminder are each sent through the communication screen right after being
  // added. The account is marked confirmed on the peer before the second send.
  Start();
  AddSampleContact(*DataModuleAddresses);
  ASSERT_EQ(CommunicationScreen->Execute(50442, false), mrOk);
  AddSampleReminder(*DataModuleReminder);
  peer.Store().WithLock([](TPeerStore& s) { s.FindByEmail("max@example.de")->confirmed = true; });
  ASSERT_EQ(CommunicationScreen->Execute(50461, false), mrOk);
  program.reset();

  // The second installation logs on as a member of the same account and makes exactly these four
  // requests, in this order.
  TFormQuorvel& form = StartSecondInstallationAsMember();
  EXPECT_FALSE(form.Terminating);
  EXPECT_EQ(DataModuleCust->CurrentEmail, "max@example.de");
  EXPECT_EQ(DataModuleCust->CurrentCustomerId, 4711);
  EXPECT_EQ(Commands(), (std::vector<std::string>{"GET_CUSTOMER", "LOAD_SMS_ADDRESS_BOOK", "LOAD_REMINDER_LIST",
                                                  "LOAD_SMS_HISTORY"}));
  ExpectTheSamples(*DataModuleAddresses, *DataModuleReminder);
  EXPECT_TRUE(std::filesystem::exists(dir / "second/db/customer.1.04.cds"));
}

TEST_F(MainWindowServiceTest, TwoProfilesGiveTheChoiceList) {
  WriteProfiles({{"max@example.de", true, 4711}, {"anna@example.de", true, 8}}, "max@example.de");
  // Prompting on, with two profiles, brings up the choice list. Picking the second profile logs on
  // with its id 8, and nothing is sent to the service.
  Ini().WriteBool("user", "bPromptForUser", true);
  TModalHooks::Expect("TFormUserSelection", [](TForm& f) {
    auto& d = static_cast<TFormUserSelection&>(f);
    EXPECT_EQ(d.ListBoxUsers->count(), 2);
    d.ListBoxUsers->setCurrentItem(d.ListBoxUsers->findItems("anna@example.de", Qt::MatchExactly).value(0));
    d.BtnOK->click();
    return mrNone;
  });
  TFormQuorvel& form = Start();
  EXPECT_FALSE(form.Terminating);
  EXPECT_EQ(DataModuleCust->CurrentEmail, "anna@example.de");
  EXPECT_EQ(DataModuleCust->CurrentCustomerId, 8);
  EXPECT_TRUE(Commands().empty());
}

TEST_F(MainWindowServiceTest, ProfileWithoutRememberedPasswordAsksAndRefusesAWrongOne) {
  WriteProfiles({{"max@example.de", false, 4711}}, "max@example.de");
  // The wrong password gets a message and leaves the dialog open with no modal result. The right
  // one, with remember ticked, then logs on.
  TestDialogs().Expect(IDOK, "Das Passwort ist nicht korrekt.");
  TModalHooks::Expect("TFormUserLogin", [](TForm& f) {
    auto& d = static_cast<TFormUserLogin&>(f);
    EXPECT_EQ(d.LabelEmailAddress->text().toStdString(), "max@example.de");
    d.EditPassword->setText("falsch");
    d.BtnLogon->click();
    EXPECT_EQ(d.ModalResult(), mrNone);
    d.EditPassword->setText("geheim");
    d.CheckBoxRemember->setChecked(true);
    d.BtnLogon->click();
    return mrNone;
  });
  TFormQuorvel& form = Start();
  EXPECT_FALSE(form.Terminating);
  EXPECT_EQ(DataModuleCust->CurrentEmail, "max@example.de");
  // Remembered from now on: the next start asks no more.
  program.reset();
  // Re-reading the customer table from disk shows that the remember flag was saved, not only set
  // in memory.
  TDataModuleCust reread(dir / "db");
  reread.LoadCustomer();
  EXPECT_TRUE(reread.CDSCustomer.FieldByName("REMEMBER_PASSWORD")->AsBoolean());
}

// ---- Exception hook --------------------------------------------------------------------------

TEST_F(MainWindowTest, ExceptionHookIgnoresSocketMessagesAndReportsOthers) {
  WriteProfiles({{"max@b.de", true, 7}}, "max@b.de");
  TFormQuorvel& form = Start();
  // The hook swallows both socket messages: no box is shown and the program does not end.
  Application->HandleException(std::make_exception_ptr(Exception("Windows socket error: refused (10061)")));
  Application->HandleException(std::make_exception_ptr(Exception("x Asynchronous socket error 10053")));
  EXPECT_FALSE(form.Terminating);
  EXPECT_TRUE(TestDialogs().History().empty());

  // Any other exception gets an error box with the message appended, and the program ends.
  TestDialogs().Expect(IDOK, "An application error occured.\n\nMessage: Error: Windows socket error");
  Application->HandleException(std::make_exception_ptr(Exception("Error: Windows socket error")));
  ASSERT_EQ(TestDialogs().History().size(), 1u);
  EXPECT_EQ(TestDialogs().History()[0].caption, "Application error");
  EXPECT_EQ(TestDialogs().History()[0].flags, MB_ICONERROR);
  EXPECT_TRUE(form.Terminating);
}

// ---- Hiding, exit and session end ------------------------------------------------------------

TEST_F(MainWindowTest, CtrlEnterSendsOnTheCurrentPageAndShowingRefreshesThePages) {
  WriteProfiles({{"max@b.de", true, 7}}, "max@b.de");
  std::vector<int> sent;
  int refreshed = 0;
  // Only the send page gets a real frame, and the other pages stay absent.
  StartupDialogs().CreatePage = [&](int page, QWidget* window) -> QWidget* {
    return page == PageSendSMS ? new QWidget(window) : nullptr;
  };
  StartupDialogs().SendOnPage = [&](int page) { sent.push_back(page); };
  StartupDialogs().RefreshPages = [&] { ++refreshed; };
  TFormQuorvel& form = Start();
  form.ShowPage(PageSendSMS);
  form.show();
  // Showing the window refreshes the pages at least once. Ctrl+Return then triggers sending on the
  // current page, here the send page.
  EXPECT_GE(refreshed, 1);
  QTest::keyClick(&form, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(sent, std::vector<int>{PageSendSMS});
}

TEST_F(MainWindowTest, TheAddressBookPageJoinsTheWindow) {
  WriteProfiles({{"max@b.de", true, 7}}, "max@b.de");
  // The credits page, refreshed with the others, knows the payment methods and asks no service.
  Ini().WriteString("other-data", "sValidPaymentOptions", "<cc2>");
  StartupDialogs().CreatePage = [&](int page, QWidget* window) -> QWidget* {
    return page == PageSendSMS ? new QWidget(window) : nullptr;
  };
  // The account pages are installed before the start so the address book frame is created along
  // with the window.
  InstallAccountPages();
  TFormQuorvel& form = Start();
  ASSERT_NE(FrameAddressBook, nullptr);
  EXPECT_EQ(form.Skin->Page(PageAddressBook), FrameAddressBook);
  TClientDataSet& book = DataModuleAddresses->CDSAddressBook;
  book.Append();
  book.FieldByName("ADDRESS_BOOK_ID")->SetAsInteger(DataModuleAddresses->NextAddressBookId++);
  book.FieldByName("TYPE")->SetAsString("C");
  book.FieldByName("NAME")->SetAsString("Anna");
  book.Post();
  // After a contact is appended directly to the table, RefreshFrames recounts the contacts into
  // the label.
  form.RefreshFrames();
  EXPECT_EQ(FromQString(FrameAddressBook->LContactCount->text()), "1 Kontakt");

  // Each showing of the page looks whether a backup is overdue.
  AppParam->dtLastAddrBookChange = Now() - 5;
  // The last change was five days ago, so the backup question comes. The hook cancels it, and the
  // page opens anyway.
  TModalHooks::Expect("TFormAskForAddrBookSaving", [](TForm&) { return mrCancel; });
  form.ShowPage(PageAddressBook);
  EXPECT_EQ(form.CurrentPage, PageAddressBook);
  FrameAddressBook->LVAddressBook->topLevelItem(0)->setSelected(true);
  // Sending from a selected contact switches the window to the send page.
  FrameAddressBook->BtnSendSMSClick();
  EXPECT_EQ(form.CurrentPage, PageSendSMS);
}

TEST_F(MainWindowTest, CloseAndEscapeOnlyHideAndRememberThePosition) {
  WriteProfiles({{"max@b.de", true, 7}}, "max@b.de");
  TFormQuorvel& form = Start({"popup"});
  ASSERT_TRUE(form.isVisible());
  // Moving and then closing hides the window and writes its position to the settings at once.
  form.move(33, 44);
  form.close();
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(form.Closed());
  EXPECT_EQ(Ini().ReadInteger("position", "iPositionX", 0), form.x());
  EXPECT_EQ(Ini().ReadInteger("position", "iPositionY", 0), form.y());

  form.MenuItemQuorvel->trigger();
  ASSERT_TRUE(form.isVisible());
  // Escape behaves like a close: the window is hidden, not closed.
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(form.Closed());
}

TEST_F(MainWindowTest, ExitFromTheTrayFreesEverythingInOrder) {
  WriteProfiles({{"max@b.de", true, 7}}, "max@b.de");
  bool optionsSaved = false;
  StartupDialogs().SaveSmsOptions = [&] { optionsSaved = true; };
  TFormQuorvel& form = Start();
  // Exit saves the SMS options, deletes the icon once, closes the window for real and terminates
  // the application.
  form.MenuItemExit->trigger();
  EXPECT_TRUE(form.Closed());
  EXPECT_TRUE(optionsSaved);
  EXPECT_FALSE(tray.shown);
  EXPECT_EQ(tray.deletes, 1);
  EXPECT_TRUE(Application->Terminated());

  std::vector<std::string> freed;
  ObjectFreedHook() = [&](const std::string& name) { freed.push_back(name); };
  program.reset();
  // The expected list fixes the exact teardown order, from the communication screen first to the
  // modem last. Each global pointer is null afterwards.
  EXPECT_EQ(freed, (std::vector<std::string>{"CommunicationScreen", "FormEMailInfoWindow", "FormImages2", "DataModuleEMail",
                                             "DataModuleAddresses", "DataModuleReminder", "DataModuleContent",
                                             "DataModuleSMS", "DataModuleCust", "ResellerCI", "AppParam", "SMSSender",
                                             "DataCollectionReseller", "DataCollectionEncryption", "DataCollection",
                                             "MsgBox", "ModemInstance"}));
  EXPECT_EQ(DataModuleCust, nullptr);
  EXPECT_EQ(CommunicationScreen, nullptr);
  EXPECT_EQ(FormQuorvel, nullptr);
}

TEST_F(MainWindowTest, LoggingOffTheOnlyProfileEndsTheProgram) {
  WriteProfiles({{"max@b.de", true, 7}}, "max@b.de");
  TFormQuorvel& form = Start();
  // Declining the log-off keeps everything as it was. Accepting it, with no other profile to
  // choose, closes the program and removes the icon.
  TestDialogs().Expect(IDNO, "max@b.de");
  form.MenuItemLogOffUser->trigger();
  EXPECT_FALSE(form.Closed());
  EXPECT_TRUE(tray.shown);

  TestDialogs().Expect(IDYES, "max@b.de");
  form.MenuItemLogOffUser->trigger();
  EXPECT_TRUE(form.Closed());
  EXPECT_FALSE(tray.shown);
}

TEST_F(MainWindowTest, RemovedProfileInTheSettingsLogsOnAnother) {
  WriteProfiles({{"max@b.de", true, 7}, {"anna@b.de", true, 8}}, "max@b.de");
  TFormQuorvel& form = Start();
  // The settings hook removes the logged-on profile and returns 3. The window then asks for a
  // profile through the selection hook and logs that one on.
  StartupDialogs().Settings = [] {
    DataModuleCust->RemoveCustomer("max@b.de");
    return 3;
  };
  StartupDialogs().UserSelection = [](std::string& email) {
    email = "anna@b.de";
    return mrOk;
  };
  form.MenuItemSettings->trigger();
  EXPECT_EQ(DataModuleCust->CurrentEmail, "anna@b.de");
  EXPECT_FALSE(form.Closed());
  EXPECT_TRUE(form.MenuItemSettings->isEnabled());
}

TEST_F(MainWindowTest, LogOffWithoutNotificationAreaKeepsTheWindow) {
  // Without a notification area, a log-off must leave the window visible, since no icon could
  // bring it back.
  tray.available = false;
  WriteProfiles({{"max@b.de", true, 7}, {"anna@b.de", true, 8}}, "max@b.de");
  TFormQuorvel& form = Start();
  StartupDialogs().UserSelection = [](std::string& email) {
    email = "anna@b.de";
    return mrOk;
  };
  TestDialogs().Expect(IDYES, "max@b.de");
  form.MenuItemLogOffUser->trigger();
  EXPECT_FALSE(form.Closed());
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(DataModuleCust->CurrentEmail, "anna@b.de");
}

TEST_F(MainWindowTest, SessionEndClosesForRealAndTheIconGoes) {
  WriteProfiles({{"max@b.de", true, 7}}, "max@b.de");
  TFormQuorvel& form = Start();
  // QueryEndSession sets ReallyClose, so this close ends the program instead of hiding it, and the
  // icon goes.
  form.QueryEndSession();
  EXPECT_TRUE(form.ReallyClose);
  EXPECT_TRUE(form.Closed());
  EXPECT_FALSE(tray.shown);
}

// ---- Tray menu -------------------------------------------------------------------------------

TEST_F(MainWindowTest, TrayMenuHasItsNineteenEntries) {
  WriteProfiles({{"max@b.de", true, 7}}, "max@b.de");
  TFormQuorvel& form = Start();
  std::vector<std::string> names;
  // Collects the object names of every action, each submenu's actions right after their parent.
  // The entries N1 to N4 count among the nineteen.
  for (QAction* a : form.TrayIconPopupMenu->actions()) {
    names.push_back(a->objectName().toStdString());
    if (a->menu())
      for (QAction* sub : a->menu()->actions()) names.push_back(sub->objectName().toStdString());
  }
  EXPECT_EQ(names, (std::vector<std::string>{
                       "MenuItemQuorvel", "N1", "MenuItemKvWebsite", "MenuItemHelp", "MenuItemInfo", "N3",
                       "MenuItemAutomaticUpdate", "MenuItemRecommendQuorvel", "N4", "MenuItemYourAccount",
                       "MenuItemSettings", "MenuItemFastSettings", "MenuItemAddNewAccount", "MenuItemAutoStart",
                       "MenuItemEmailInfoWindow", "MenuItemGetWelcomeCredits", "N2", "MenuItemLogOffUser",
                       "MenuItemExit"}));
  // The item that opens the window is the menu's default action.
  EXPECT_EQ(form.TrayIconPopupMenu->defaultAction(), form.MenuItemQuorvel);
}

TEST_F(MainWindowTest, LogOffItemStaysHiddenUntilTheFirstLogOn) {
  StartupDialogs().NewUserOrMember = [](bool) { return mrCancel; };
  TFormQuorvel& form = Start();
  // No profile was ever logged on, so the log-off item stays hidden.
  EXPECT_FALSE(form.MenuItemLogOffUser->isVisible());
}

TEST_F(MainWindowTest, IconClicksOpenTheWindowAndRightClickPopsTheMenu) {
  WriteProfiles({{"max@b.de", true, 7}}, "max@b.de");
  TFormQuorvel& form = Start();
  // A right-button release pops the menu at the position the fake tray reports, and the window
  // stays hidden.
  tray.shell->OnMouse(TTrayMouseEvent::RightButtonUp);
  EXPECT_EQ(tray.popped, form.TrayIconPopupMenu);
  EXPECT_EQ(tray.poppedAt, QPoint(812, 590));
  EXPECT_FALSE(form.isVisible());

  // A left release shows the window on page 0 even though page 12 was current. A double click
  // shows it as well.
  form.ShowPage(12);
  tray.shell->OnMouse(TTrayMouseEvent::LeftButtonUp);
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.CurrentPage, 0);
  form.hide();
  tray.shell->OnMouse(TTrayMouseEvent::LeftDoubleClick);
  EXPECT_TRUE(form.isVisible());
}

TEST_F(MainWindowTest, ClickWhileFlashingOpensTheMailInstead) {
  WriteProfiles({{"max@b.de", true, 7}}, "max@b.de");
  int mailViews = 0;
  StartupDialogs().OpenMailView = [&] { ++mailViews; };
  TFormQuorvel& form = Start();
  // Each timer tick toggles the icon between index 1 and index 0 while the new-mail animation
  // runs.
  form.TTrayIconAnimationTimer();
  EXPECT_TRUE(form.NewMailAnimation);
  EXPECT_EQ(form.TrayIcon->IconIndex(), 1);
  EXPECT_TRUE(form.TTrayIconAnimation.Enabled());
  form.TTrayIconAnimationTimer();
  EXPECT_EQ(form.TrayIcon->IconIndex(), 0);

  // A click during the animation opens the mail view instead of the window, and it stops the
  // blinking.
  tray.shell->OnMouse(TTrayMouseEvent::LeftButtonUp);
  EXPECT_EQ(mailViews, 1);
  EXPECT_FALSE(form.NewMailAnimation);
  EXPECT_FALSE(form.TTrayIconAnimation.Enabled());
  EXPECT_FALSE(form.isVisible());
}

// New mail is the profile's own: the next profile's tray icon neither blinks for it nor opens it.
TEST_F(MainWindowTest, TheNewMailBlinkEndsWhenAnotherProfileTakesOver) {
  WriteProfiles({{"max@b.de", true, 7}, {"anna@b.de", true, 8}}, "max@b.de");
  int mailViews = 0;
  StartupDialogs().OpenMailView = [&] { ++mailViews; };
  StartupDialogs().UserSelection = [](std::string& email) {
    email = "anna@b.de";
    return mrOk;
  };
  TFormQuorvel& form = Start();
  // One tick starts the blink for the first profile. Logging off to the second profile must stop
  // it and put the icon back to index 0.
  form.TTrayIconAnimationTimer();
  ASSERT_EQ(form.TrayIcon->IconIndex(), 1);
  TestDialogs().Expect(IDYES, "max@b.de");
  form.MenuItemLogOffUser->trigger();
  ASSERT_EQ(DataModuleCust->CurrentEmail, "anna@b.de");
  EXPECT_FALSE(form.TTrayIconAnimation.Enabled());
  EXPECT_FALSE(form.NewMailAnimation);
  EXPECT_EQ(form.TrayIcon->IconIndex(), 0);
  tray.shell->OnMouse(TTrayMouseEvent::LeftButtonUp);
  EXPECT_EQ(mailViews, 0);
  EXPECT_TRUE(form.isVisible());

  // Another profile taken on through "add account", without a log-off, ends it too.
  form.TTrayIconAnimationTimer();
  // The hook only moves the customer cursor to the first profile and returns OK. The window then
  // logs on to that current record, which also ends the blink.
  StartupDialogs().NewUserOrMember = [](bool) {
    TClientDataSet& customers = DataModuleCust->CDSCustomer;
    for (customers.First(); !customers.Eof() && customers.FieldByName("EMAIL_ADDRESS")->AsString() != "max@b.de";
         customers.Next()) {
    }
    return mrOk;
  };
  form.MenuItemAddNewAccount->trigger();
  ASSERT_EQ(DataModuleCust->CurrentEmail, "max@b.de");
  EXPECT_FALSE(form.TTrayIconAnimation.Enabled());
  EXPECT_FALSE(form.NewMailAnimation);
  EXPECT_EQ(form.TrayIcon->IconIndex(), 0);
}

TEST_F(MainWindowTest, InfoShowsNameAndVersionAndTheResellerWhenThereIsOne) {
  WriteProfiles({{"max@b.de", true, 7}}, "max@b.de");
  TFormQuorvel& form = Start();
  TestDialogs().Expect(IDOK);
  form.MenuItemInfo->trigger();
  ASSERT_EQ(TestDialogs().History().size(), 1u);
  // Without a reseller id the box shows name and version only. With id 393, a bracketed reseller
  // mark is appended after a blank line.
  EXPECT_EQ(TestDialogs().History()[0].text, "Quorvel\n\nVersion 1.06.03");
  EXPECT_EQ(TestDialogs().History()[0].caption, "Information");

  DataCollectionReseller->ResellerId = 393;
  TestDialogs().Expect(IDOK);
  form.MenuItemInfo->trigger();
  EXPECT_EQ(TestDialogs().History()[1].text, "Quorvel\n\nVersion 1.06.03\n\n[R 393]");
}

TEST_F(MainWindowTest, ANewerVersionIsOfferedAtStartAndAfterASend) {
  WriteProfiles({{"max@b.de", true, 7}}, "max@b.de");
  // A stored latest version above the program's own makes the start offer the update dialog once.
  Ini().WriteString("update", "sLatestVersion", "1.07.00");
  int offers = 0;
  auto answerNo = [&](TForm&) {
    ++offers;
    return mrCancel;
  };
  TModalHooks::Expect("TFormNewVersion", answerNo);
  Start();
  EXPECT_EQ(offers, 1);

  // The SMS sender's offer after a send is the real dialog, at most once a day.
  ASSERT_TRUE(SMSSender->Services.ShowNewVersionDialog);
  // The first call, on the same day as the start's offer, shows nothing. After the last ask is
  // backdated by two days, the dialog comes again.
  SMSSender->Services.ShowNewVersionDialog(1);
  AppParam->dtLastAskedForUpdate = Now() - 2;
  TModalHooks::Expect("TFormNewVersion", answerNo);
  SMSSender->Services.ShowNewVersionDialog(1);
  EXPECT_EQ(offers, 2);
}

TEST_F(MainWindowTest, AutoStartItemWritesTheDesktopEntry) {
  WriteProfiles({{"max@b.de", true, 7}}, "max@b.de");
  TFormQuorvel& form = Start();
  EXPECT_FALSE(form.MenuItemAutoStart->isChecked());
  // Each trigger flips bAutostart and either writes or deletes the desktop entry under the config
  // folder.
  form.MenuItemAutoStart->trigger();
  EXPECT_TRUE(AppParam->bAutostart);
  EXPECT_TRUE(std::filesystem::exists(dir / "config/autostart/Quorvel.desktop"));
  form.MenuItemAutoStart->trigger();
  EXPECT_FALSE(AppParam->bAutostart);
  EXPECT_FALSE(std::filesystem::exists(dir / "config/autostart/Quorvel.desktop"));
}

TEST_F(MainWindowTest, MailCheckerItemRefusesWhileCheckingAndSwitchesOtherwise) {
  WriteProfiles({{"max@b.de", true, 7}}, "max@b.de");
  bool checking = true;
  std::vector<bool> switched;
  // While a mail check runs, the toggle is refused with a box and the tick stays. Otherwise the
  // checker is switched off once.
  StartupDialogs().MailCheckRunning = [&] { return checking; };
  StartupDialogs().SetMailCheckerEnabled = [&](bool on) { switched.push_back(on); };
  TFormQuorvel& form = Start();
  ASSERT_TRUE(form.MenuItemEmailInfoWindow->isChecked());
  TestDialogs().Expect(IDOK, "gerade \xFC" "berpr\xFC" "ft");
  form.MenuItemEmailInfoWindow->trigger();
  EXPECT_TRUE(form.MenuItemEmailInfoWindow->isChecked());
  EXPECT_TRUE(switched.empty());
  checking = false;
  form.MenuItemEmailInfoWindow->trigger();
  EXPECT_EQ(switched, std::vector<bool>{false});
}

TEST_F(MainWindowTest, SettingsDialogIsNotOpenedTwice) {
  WriteProfiles({{"max@b.de", true, 7}}, "max@b.de");
  TFormQuorvel& form = Start();
  int opened = 0;
  // The hook calls the settings click again while the dialog is open, and that call must be
  // refused. Log-off is disabled while the dialog is open and enabled again afterwards.
  StartupDialogs().Settings = [&] {
    ++opened;
    EXPECT_FALSE(form.MenuItemLogOffUser->isEnabled());
    form.MenuItemSettingsClick();  // the navigation's way in, while it is open
    return mrOk;
  };
  form.MenuItemSettings->trigger();
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(form.MenuItemLogOffUser->isEnabled());
}

// ---- The skinned window --------------------------------------------------------------------------

void ClickPanel(QWidget* panel) {
  // The panels act on a left-button release at (5,5), so no press is sent.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(panel, &release);
}

TEST_F(MainWindowTest, SkinnedWindowSwitchesPagesWithTheirHooksAndShowsTheBalance) {
  WriteProfiles({{"max@b.de", true, 7}}, "max@b.de");
  std::vector<std::string> log;
  std::map<int, QWidget*> frames;
  // Only the send and organizer pages get frames. Each creation and skinning call is logged with
  // its page number, which makes the send page 2 and the organizer 8 in the logs.
  StartupDialogs().CreatePage = [&](int page, QWidget* window) -> QWidget* {
    if (page != PageSendSMS && page != PageOrganizer) return nullptr;
    log.push_back("create" + std::to_string(page));
    return frames[page] = new QWidget(window);
  };
  StartupDialogs().SkinPage = [&](int page, QWidget* frame, const TResellerCI& ci) {
    EXPECT_EQ(frame, frames[page]);
    EXPECT_EQ(ci.PRG_NAME_ON_LABELS, "Quorvel");
    log.push_back("skin" + std::to_string(page));
  };
  StartupDialogs().LeavePage = [&](int page) { log.push_back("leave" + std::to_string(page)); };
  StartupDialogs().PageShown = [&](int page) { log.push_back("show" + std::to_string(page)); };
  int settings = 0;
  StartupDialogs().Settings = [&] { return ++settings, mrOk; };
  TFormQuorvel& form = Start({"popup"});
  ASSERT_NE(form.Skin, nullptr);
  // The first switch leaves the start page too (the current page starts as 0).
  EXPECT_EQ(log, (std::vector<std::string>{"create2", "create8", "skin2", "skin8", "leave0", "show0"}));
  log.clear();

  // The designed face: title bar over the whole width, the navigation below the head images,
  // the start page in the page area and the balance of the profile in the status bar.
  EXPECT_EQ(form.Skin->ITitleBar->width(), 640);
  EXPECT_EQ(form.Skin->TitleCaptions[3]->text().toStdString(), form.ResellerCI->TITLE_BAR_CAPTION);
  // The navigation sits 2 pixels in from each side of the 640-pixel title bar, which gives a width
  // of 636.
  EXPECT_EQ(form.Skin->PNavigation->geometry(), QRect(2, 70, 636, 37));
  EXPECT_EQ(form.Skin->Page(PageStart), form.StartBrowser->Widget());
  EXPECT_TRUE(form.StartBrowser->Widget()->isVisible());
  EXPECT_EQ(form.Skin->StatusBar.CreditsValue->text().toStdString(), TMainWindowSkin::CreditsText(0));
  EXPECT_EQ(form.Skin->StatusBar.QueueValue->text(), "0");
  EXPECT_FALSE(FormImages2->Image(0).isNull());
  // The tray icon list holds two images, the ones the animation's index 0 and 1 choose between.
  ASSERT_EQ(form.TrayIconImageList.size(), 2u);

  ClickPanel(form.Skin->CategoryPanels[CatCommunication]);
  EXPECT_EQ(form.CurrentPage, PageSendSMS);
  EXPECT_TRUE(frames[PageSendSMS]->isVisible());
  EXPECT_FALSE(form.StartBrowser->Widget()->isVisible());
  ClickPanel(form.Skin->ItemPanels[CatCommunication][1]);  // the logo page does not exist yet
  EXPECT_EQ(form.CurrentPage, PageSendLogo);
  EXPECT_FALSE(frames[PageSendSMS]->isVisible());
  form.ShowPage(PageOrganizer);
  EXPECT_TRUE(frames[PageOrganizer]->isVisible());
  // The configuration category opens the settings dialog rather than a page, so the current page
  // stays the organizer.
  ClickPanel(form.Skin->CategoryPanels[CatConfiguration]);
  EXPECT_EQ(settings, 1);
  EXPECT_EQ(form.CurrentPage, PageOrganizer);
  form.MenuItemHelp->trigger();
  EXPECT_EQ(form.CurrentPage, PageHelp);
  EXPECT_TRUE(form.HelpBrowser->Widget()->isVisible());
  EXPECT_EQ(form.HelpBrowser->LocationUrl(), form.ResellerCI->MINI_BROWSER_URL_HELP);
  // Help opens the window on the start page first.
  EXPECT_EQ(log, (std::vector<std::string>{"leave0", "show2", "leave2", "show3", "leave3", "show8", "leave8", "show0",
                                           "leave0", "show14"}));

  DataModuleCust->CDSCustomer.Edit();
  DataModuleCust->CDSCustomer.FieldByName("CREDITS")->SetAsInteger(125);
  DataModuleCust->CDSCustomer.Post();
  // UpdateCreditsDisplay reads CREDITS from the current customer record into the status bar.
  form.UpdateCreditsDisplay();
  EXPECT_EQ(form.Skin->StatusBar.CreditsValue->text().toStdString(), TMainWindowSkin::CreditsText(125));

  // A stored message: the queue field counts it and the queue buttons come on.
  std::vector<bool> queueButtons;
  StartupDialogs().EnableQueueButtons = [&](bool enabled) { queueButtons.push_back(enabled); };
  DataModuleSMS->CDSSMSQueue.Append();
  DataModuleSMS->CDSSMSQueue.FieldByName("QUEUE_ID")->SetAsInteger(1);
  DataModuleSMS->CDSSMSQueue.Post();
  // OnQueueChanged recounts the queue: one stored row shows 1 and switches the queue buttons on
  // once.
  DataModuleSMS->OnQueueChanged();
  EXPECT_EQ(form.Skin->StatusBar.QueueValue->text(), "1");
  EXPECT_EQ(queueButtons, std::vector<bool>{true});

  // The settings dialog's switch of the news ticker: a strip under the pages, its page in the
  // temporary directory.
  form.ShowNewsTicker();
  // The ticker strip adds 19 pixels to the height, 460 without it and 479 with it. Its page is
  // written into the temp directory.
  EXPECT_EQ(form.height(), 479);
  EXPECT_TRUE(std::filesystem::exists(DataCollection->TempDir + "/newsticker.html"));
  form.HideNewsTicker();
  EXPECT_EQ(form.height(), 460);

  // The close image hides like every close.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(form.Skin->ITitleBarBtnClose, &release);
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(form.Closed());
}

// A web page the desktop cannot open is named in a box.
TEST_F(MainWindowTest, AWebPageTheDesktopCannotOpenIsNamed) {
  WriteProfiles({{"max@b.de", true, 7}}, "max@b.de");
  TFormQuorvel& form = Start();
  // The opener reports failure, so the website item must show a box naming the home address.
  SetUrlOpener([](const std::string&) { return false; });
  TestDialogs().Expect(IDOK, form.UrlHome);
  form.MenuItemKvWebsite->trigger();
  SetUrlOpener(nullptr);
  ASSERT_EQ(TestDialogs().History().size(), 1u);
  EXPECT_EQ(TestDialogs().History()[0].caption, "Information");
}

TEST_F(MainWindowTest, PartnerEditionGoesWithoutTheEMailFeatures) {
  {
    // A reseller id in the machine key, written before the start, leads to a start without the
    // e-mail module. Its menu items are hidden and its page is never requested, leaving five
    // communication items.
    TRegistry registry;
    registry.RootKey = HKEY_LOCAL_MACHINE;
    ASSERT_TRUE(registry.OpenKey("\\Software\\Quorvel", true));
    registry.WriteInteger("iResellerId", 341);
  }
  WriteProfiles({{"max@b.de", true, 7}}, "max@b.de");
  std::vector<int> asked;
  StartupDialogs().CreatePage = [&](int page, QWidget*) -> QWidget* { return asked.push_back(page), nullptr; };
  TFormQuorvel& form = Start();
  EXPECT_EQ(DataModuleEMail, nullptr);
  EXPECT_FALSE(form.MenuItemEmailInfoWindow->isVisible());
  EXPECT_FALSE(form.MenuItemGetWelcomeCredits->isVisible());
  EXPECT_EQ(std::count(asked.begin(), asked.end(), PageEMailChecker), 0);
  EXPECT_EQ(form.Skin->ItemPanels[CatCommunication].size(), 5u);
  EXPECT_EQ(form.Skin->CategoryPanels[CatStart]->width(), 131);
}

TEST_F(MainWindowTest, DamagedBrandingTableKeepsTheBuiltInLook) {
  WriteProfiles({{"max@b.de", true, 7}}, "max@b.de");
  {
    // A file that is not a table at the branding path must not stop the start. The defaults of a
    // plain TResellerCI are used for caption, home address and start page.
    std::ofstream damaged(dir / "db/reseller_ci_1.07.cds", std::ios::binary);
    damaged << "not a table";
  }
  TFormQuorvel& form = Start();
  EXPECT_FALSE(form.Terminating);
  EXPECT_TRUE(tray.shown);
  TResellerCI defaults;
  EXPECT_EQ(form.ResellerCI->TITLE_BAR_CAPTION, defaults.TITLE_BAR_CAPTION);
  EXPECT_EQ(form.UrlHome, defaults.URL_HOME);
  EXPECT_EQ(form.StartBrowser->LocationUrl(), defaults.MINI_BROWSER_URL_HOME);
}

TEST_F(MainWindowTest, StartGuideRunsWhileTheSettingsAskForIt) {
  WriteProfiles({{"max@b.de", true, 7}}, "max@b.de");
  Ini().WriteBool("ui", "bShowWelcomeWindow", true);
  bool guided = false;
  // The guide opens during the start, before the start timer has set the title. Unticking show
  // there is saved, so the next start has no guide.
  TModalHooks::Expect("TFormWelcome", [&](TForm& f) {
    auto& guide = static_cast<TFormWelcome&>(f);
    guided = true;
    EXPECT_EQ(guide.windowTitle(), "Willkommen beim Quorvel - Kurzanleitung");
    EXPECT_EQ(FormQuorvel->windowTitle(), "Loading...");  // before the start timer
    EXPECT_TRUE(guide.CentredOnScreen);  // where it opens when shown: the desktop tests
    guide.CBShow->setChecked(false);
    guide.BtnCloseGlimClick();
    return mrCancel;
  });
  Start();
  EXPECT_TRUE(guided);
  program.reset();
  ClearQuitRequest();
  // Unticked: the next start goes without it (an unexpected guide would fail the test).
  TFormQuorvel& again = Start();
  EXPECT_FALSE(again.Terminating);
  EXPECT_FALSE(TIniFile(dir / "Quorvel.ini").ReadBool("ui", "bShowWelcomeWindow", true));
}

// With QV_SCREENSHOT_DIR set, the running main window with the built-in branding is saved there
// (docs/mainwindow-skin.png, shown in the README).
TEST_F(MainWindowTest, Screenshot) {
  const char* folder = std::getenv("QV_SCREENSHOT_DIR");
  // The test is skipped unless the variable is set. With it, credits are set to 125 so the saved
  // image shows a balance in the status bar.
  if (!folder) GTEST_SKIP();
  WriteProfiles({{"max@b.de", true, 7}}, "max@b.de");
  TFormQuorvel& form = Start({"popup"});
  DataModuleCust->CDSCustomer.Edit();
  DataModuleCust->CDSCustomer.FieldByName("CREDITS")->SetAsInteger(125);
  DataModuleCust->CDSCustomer.Post();
  form.UpdateCreditsDisplay();
  form.grab().save(QString("%1/mainwindow-skin.png").arg(folder));
}

}  // namespace
