#include "ui/account/formnewversion.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <filesystem>
#include <functional>
#include <fstream>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "data/datamodulecust.h"
#include "foundation/appparam.h"
#include "foundation/datacollection.h"
#include "foundation/datacollectionreseller.h"
#include "foundation/msgbox.h"
#include "platform/qtext.h"
#include "platform/application.h"
#include "platform/registry.h"
#include "platform/startutil.h"
#include "tests/support/testdialogs.h"
#include "tests/transactions/accountfixture.h"

namespace {

namespace fs = std::filesystem;

TEST(DecideNewVersionOffer, ModesDayLimitAndDontAsk) {
  const TDateTime day = EncodeDateTime(2026, 12, 12, 12, 0, 0, 0);
  using O = TNewVersionOffer;
  struct Case {
    int mode;
    TDateTime now, lastAsked;
    bool dontAsk;
    const char* latest;
    O offer;
  };
  const Case cases[] = {
      {1, day, day - 1.5, false, "1.06.04", O::Offer},
      {1, day, day - 0.5, false, "1.06.04", O::Silent},  // asked today already
      {1, day, day - 1.0, false, "1.06.04", O::Silent},  // not later than a day after
      {2, day, day - 0.5, false, "1.06.04", O::Offer},   // start-up is not limited by the day
      {0, day, day, false, "1.06.04", O::Offer},
      {1, day, day - 2, true, "1.06.04", O::Silent},
      {2, day, day - 2, true, "1.06.04", O::Silent},
      {0, day, day, true, "1.06.04", O::Offer},  // asking by hand ignores "don't ask"
      {0, day, day, false, "1.06.03", O::NoUpdate},
      {0, day, day, false, "1.05.99", O::NoUpdate},
      {2, day, day - 2, false, "1.06.03", O::Silent},
      {2, day, day - 2, false, "1.10.00", O::Offer},  // compared as text
      {2, day, day - 2, false, "1.6.0", O::Offer},
      {2, day, day - 2, false, "", O::Silent},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecideNewVersionOffer(c.mode, c.now, c.lastAsked, c.dontAsk, c.latest, "1.06.03"), c.offer)
        << "mode " << c.mode << " latest " << c.latest << " asked " << (c.now - c.lastAsked) << " days ago";
}

class FormNewVersionTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "formnewversion_test.XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
    SetRegistryMachineDirectory(dir_.string());
    SetUserConfigDirectory((dir_ / "config").string());
    now_ = EncodeDateTime(2026, 12, 12, 12, 0, 0, 0);
    SetNowFunction([this] { return now_; });
    appParam_ = std::make_unique<TAppParam>((dir_ / "quorvel").string());
    AppParam = appParam_.get();
    MsgBox = &msgBox_;
    dataCollection_ = std::make_unique<TDataCollection>(dir_.string());
    DataCollection = dataCollection_.get();
    dataModuleCust_ = std::make_unique<TDataModuleCust>(DataCollection->DataDir);
    DataModuleCust = dataModuleCust_.get();
    TFormNewVersion::Services.ExecuteServerAction = [this](int statusId, int& resultCode) {
      actions_.push_back(statusId);
      resultCode = resultCode_;
      if (serverWrites_) serverWrites_(statusId);
      return executeResult_;
    };
  }
  void TearDown() override {
    TFormNewVersion::Services = {};
    DataModuleCust = nullptr;
    dataModuleCust_.reset();
    DataCollection = nullptr;
    dataCollection_.reset();
    MsgBox = nullptr;
    AppParam = nullptr;
    appParam_.reset();
    SetUrlOpener(nullptr);
    SetRegistryMachineDirectory("");
    SetUserConfigDirectory("");
    fs::remove_all(dir_);
  }

  // A newer version reported by an earlier answer, last offered two days ago.
  void NewerVersionKnown() {
    AppParam->sLatestVersion = "1.07.00";
    AppParam->dtLastAskedForUpdate = now_ - 2;
  }
  // The next dialog is answered with "Ja" or "Nein", "Nicht mehr fragen" ticked as given.
  void Answer(bool yes, bool dontAskAgain = false) {
    TModalHooks::Expect("TFormNewVersion", [=](TForm& form) {
      auto& dialog = static_cast<TFormNewVersion&>(form);
      EXPECT_EQ(FromQString(dialog.LThisVersion->text()), "1.06.03");
      EXPECT_EQ(FromQString(dialog.LNewVersion->text()), "1.07.00");
      EXPECT_FALSE(dialog.CBDontAskAgain->isChecked());
      dialog.CBDontAskAgain->setChecked(dontAskAgain);
      (yes ? dialog.BtnYes : dialog.BtnNo)->click();
      return mrNone;
    });
  }
  // The update table as the server's answer leaves it.
  void StoreInstructions(const std::vector<std::pair<std::string, std::string>>& rows) {
    TClientDataSet& table = DataModuleCust->CDSUpdate;
    table.CreateDataSet();
    for (const auto& [command, params] : rows) {
      table.Append();
      table.FieldByName("COMMAND")->SetAsString(command);
      table.FieldByName("PARAMS")->SetAsString(params);
      table.Post();
    }
    table.SaveToFile(DataModuleCust->UpdateFileName);
    table.Close();
  }
  // Runs the message loop until the update thread has ended.
  bool UpdateEnded() {
    for (int i = 0; i < 2000 && DataModuleCust->UpdateRunning; ++i) {
      Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !DataModuleCust->UpdateRunning;
  }
  // What the settings file holds now.
  std::unique_ptr<TAppParam> Reloaded() const { return std::make_unique<TAppParam>((dir_ / "quorvel").string()); }

  fs::path dir_;
  TDateTime now_ = 0;
  std::unique_ptr<TAppParam> appParam_;
  std::unique_ptr<TDataCollection> dataCollection_;
  std::unique_ptr<TDataModuleCust> dataModuleCust_;
  TMsgBox msgBox_{1, 3, 2, 4};
  std::vector<int> actions_;
  // What the server's answer writes, as the transaction would.
  std::function<void(int statusId)> serverWrites_;
  int executeResult_ = 1;
  int resultCode_ = 0;
};

TEST_F(FormNewVersionTest, AfterServerActionsTheOfferComesAtMostOnceADay) {
  NewerVersionKnown();
  Answer(false);
  TFormNewVersion::ShowNewVersionDialog(1);
  EXPECT_EQ(AppParam->dtLastAskedForUpdate, now_);
  EXPECT_EQ(Reloaded()->dtLastAskedForUpdate, now_);
  EXPECT_FALSE(AppParam->bDontAskForUpdates);

  now_ += 0.5;
  TFormNewVersion::ShowNewVersionDialog(1);  // no dialog expected: the strict hooks would fail it
  now_ += 0.6;
  Answer(false);
  TFormNewVersion::ShowNewVersionDialog(1);
  // Start-up is not limited by the day.
  Answer(false);
  TFormNewVersion::ShowNewVersionDialog(2);
  EXPECT_TRUE(actions_.empty());  // modes 1 and 2 never ask the server for the version
}

TEST_F(FormNewVersionTest, DontAskAgainSilencesModesOneAndTwoUntilANewerVersionIsStored) {
  NewerVersionKnown();
  Answer(false, true);
  TFormNewVersion::ShowNewVersionDialog(2);
  EXPECT_TRUE(Reloaded()->bDontAskForUpdates);

  now_ += 3;
  TFormNewVersion::ShowNewVersionDialog(1);
  TFormNewVersion::ShowNewVersionDialog(2);
  // Asking by hand still offers it (the dialog comes with the box unticked).
  Answer(false, true);
  TFormNewVersion::ShowNewVersionDialog(0);
  EXPECT_EQ(actions_, std::vector<int>{50416});

  AppParam->SetLatestVersion("1.07.00");  // the same version again: still quiet
  TFormNewVersion::ShowNewVersionDialog(2);
  AppParam->SetLatestVersion("1.08.00");
  TModalHooks::Expect("TFormNewVersion", [](TForm& form) {
    EXPECT_EQ(FromQString(static_cast<TFormNewVersion&>(form).LNewVersion->text()), "1.08.00");
    return mrCancel;  // closing the window is "Nein" too
  });
  TFormNewVersion::ShowNewVersionDialog(2);
  EXPECT_FALSE(AppParam->bDontAskForUpdates);
}

TEST_F(FormNewVersionTest, AskingByHandReportsTheServerAndTheNewestVersion) {
  // The user cancelled or no server answered: nothing more.
  executeResult_ = 2;
  TFormNewVersion::ShowNewVersionDialog(0);
  // The server failed the request.
  executeResult_ = 1;
  resultCode_ = 3;
  TestDialogs().Expect(IDOK, "unbekannter Fehler");
  TFormNewVersion::ShowNewVersionDialog(0);
  // The running version is the newest.
  resultCode_ = 0;
  TestDialogs().Expect(IDOK, "Es steht kein Update zur Verf\xFCgung.");
  TFormNewVersion::ShowNewVersionDialog(0);
  EXPECT_EQ(actions_, (std::vector<int>{50416, 50416, 50416}));
  EXPECT_EQ(TestDialogs().History().back().caption, "Information");
  EXPECT_EQ(AppParam->dtLastAskedForUpdate, 0);  // none of these was an offer
}

TEST_F(FormNewVersionTest, YesLoadsTheInstructionsAndStartsTheUpdate) {
  NewerVersionKnown();
  // The update thread carries the stored instructions out in order; an unknown first one is
  // reported by name and ends the run.
  serverWrites_ = [this](int statusId) {
    if (statusId != 50418) return;
    StoreInstructions({{"FIRST_ONE", "a"}, {"LOAD_INSTALLER", "http://127.0.0.1:9/never"}});
    AppParam->sInstructionsLoadedFor = "1.07.00";
  };
  Answer(true, true);
  TestDialogs().Expect(IDOK, "Update-Instruktion gefunden: FIRST_ONE.");
  TFormNewVersion::ShowNewVersionDialog(1);
  EXPECT_EQ(actions_, std::vector<int>{50418});
  EXPECT_TRUE(DataModuleCust->UpdateRunning);
  ASSERT_TRUE(UpdateEnded());
  EXPECT_FALSE(DataModuleCust->CDSUpdate.Active());
  EXPECT_FALSE(AppParam->bDontAskForUpdates);  // "Ja" does not take the box
  EXPECT_EQ(Reloaded()->dtLastAskedForUpdate, now_);
}

TEST_F(FormNewVersionTest, YesStartsNoSecondUpdateAndNoneWhenTheInstructionsFail) {
  NewerVersionKnown();
  DataModuleCust->UpdateRunning = true;
  Answer(true);
  TestDialogs().Expect(IDOK, "bereits gestartet");
  TFormNewVersion::ShowNewVersionDialog(2);
  EXPECT_TRUE(actions_.empty());

  DataModuleCust->UpdateRunning = false;
  executeResult_ = 2;
  Answer(true);
  TFormNewVersion::ShowNewVersionDialog(2);
  executeResult_ = 1;
  resultCode_ = 11;
  Answer(true);
  TestDialogs().Expect(IDOK, "unbekannter Fehler");
  TFormNewVersion::ShowNewVersionDialog(2);
  EXPECT_EQ(actions_, (std::vector<int>{50418, 50418}));
  EXPECT_FALSE(DataModuleCust->UpdateRunning);  // no update was started
  EXPECT_EQ(AppParam->dtLastAskedForUpdate, now_);

  // The server reported success but wrote no instructions (no newer version in its answer), while
  // a file of an earlier check is still there: a message, nothing is run, the program goes on.
  resultCode_ = 0;
  StoreInstructions({{"RUN", "old.exe"}});
  AppParam->sInstructionsLoadedFor = "1.06.09";
  Answer(true);
  TestDialogs().Expect(IDOK, "Es steht kein Update zur Verf\xFCgung.");
  TFormNewVersion::ShowNewVersionDialog(2);
  EXPECT_FALSE(DataModuleCust->UpdateRunning);
  EXPECT_FALSE(std::filesystem::exists(DataModuleCust->UpdateFileName)) << "the old instructions are gone";

  // Instructions written for the version offered, but unreadable: reported, no thread starts.
  serverWrites_ = [this](int) {
    std::ofstream(DataModuleCust->UpdateFileName) << "damaged";
    AppParam->sInstructionsLoadedFor = "1.07.00";
  };
  Answer(true);
  TestDialogs().Expect(IDOK, "unbekannter Fehler");
  TFormNewVersion::ShowNewVersionDialog(2);
  EXPECT_FALSE(DataModuleCust->UpdateRunning);
  EXPECT_FALSE(DataModuleCust->CDSUpdate.Active());
}

TEST_F(FormNewVersionTest, TheLinkOpensTheVersionHistoryOfTheReseller) {
  TDataCollectionReseller reseller;
  reseller.ResellerId = 393;
  DataCollectionReseller = &reseller;
  std::vector<std::string> opened;
  SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  NewerVersionKnown();
  TModalHooks::Expect("TFormNewVersion", [](TForm& form) {
    QLabel* link = static_cast<TFormNewVersion&>(form).Label8;
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), link->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(link, &release);
    return mrCancel;
  });
  TFormNewVersion::ShowNewVersionDialog(2);
  DataCollectionReseller = nullptr;
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].rfind("/quorvel/version_history.asp?reseller=393"), opened[0].size() - 41);
}

// Against the service: "Ja" while the service no longer names a newer version. Nothing is written
// for the version offered, so nothing is run (also not the file an earlier check left), the user
// is told, and the program goes on.
class FormNewVersionPeerTest : public AccountFixture {};

TEST_F(FormNewVersionPeerTest, YesWithoutInstructionsShowsAMessageAndTheProgramRunsOn) {
  LogOnMax();
  AppParam->sLatestVersion = "1.07.00";
  AppParam->dtLastAskedForUpdate = 0;
  AppParam->sInstructionsLoadedFor = "1.07.00";
  TClientDataSet& leftover = cust->CDSUpdate;
  leftover.CreateDataSet();
  leftover.Append();
  leftover.FieldByName("COMMAND")->SetAsString("RUN");
  leftover.FieldByName("PARAMS")->SetAsString("old.exe");
  leftover.Post();
  leftover.SaveToFile(cust->UpdateFileName);
  leftover.Close();
  peer.SetLatestVersion("1.06.03");
  TModalHooks::Expect("TFormNewVersion", [](TForm& form) {
    static_cast<TFormNewVersion&>(form).BtnYes->click();
    return mrNone;
  });
  TestDialogs().Expect(IDOK, "Es steht kein Update zur Verf\xFCgung.");
  TFormNewVersion::ShowNewVersionDialog(2);
  EXPECT_EQ(peer.CarriedOut("GET_LATEST_VERSION"), 1);
  EXPECT_FALSE(cust->UpdateRunning);
  EXPECT_FALSE(std::filesystem::exists(cust->UpdateFileName));
  EXPECT_EQ(AppParam->sLatestVersion, "1.06.03");
}

}  // namespace
