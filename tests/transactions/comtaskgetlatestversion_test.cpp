/*
 * Checks the update check: after log-on the task asks the peer for the latest version and stores
 * it in the settings. When that version is newer than the running 1.06.03, it also writes the
 * peer's instructions to the customer's update file and saves the version they belong to in
 * sInstructionsLoadedFor. Answers that are refused, fail or come outside the envelope leave the
 * settings and the file as they were.
 */
#include "transactions/comtaskgetlatestversion.h"

#include "data/datamoduleutil.h"
#include "tests/transactions/accountfixture.h"

namespace {

class ComTaskGetLatestVersionTest : public AccountFixture {
protected:
  void SetUp() override {
    AccountFixture::SetUp();
    LogOnMax();
    peer.Store().UpdateInstructions = {{"LOAD_INSTALLER", "http://127.0.0.4/setup.exe"}, {"RUN", "/S"}};
  }

  // Reads the saved update file into a fresh data set, so the rows show what reached disk; each
  // row becomes "COMMAND PARAMS", with " done" added when DONE is set.
  std::vector<std::string> StoredInstructions() {
    TClientDataSet update;
    update.LoadFromFile(cust->UpdateFileName);
    std::vector<std::string> rows;
    for (update.First(); !update.Eof(); update.Next())
      rows.push_back(update.FieldByName("COMMAND")->AsString() + " " + update.FieldByName("PARAMS")->AsString() +
                     (update.FieldByName("DONE")->AsBoolean() ? " done" : ""));
    return rows;
  }
};

// Plain character order: "1.6" wins over "1.06.03" because '6' beats '0' at the third place,
// "1.06" loses as a prefix, and a trailing "a" makes the longer string newer.
TEST(VersionComparison, IsByCharacters) {
  EXPECT_TRUE(IsNewerVersion("1.10.00", "1.06.03"));
  EXPECT_TRUE(IsNewerVersion("1.6", "1.06.03"));
  EXPECT_TRUE(IsNewerVersion("1.06.03a", "1.06.03"));
  EXPECT_FALSE(IsNewerVersion("1.06.03", "1.06.03"));
  EXPECT_FALSE(IsNewerVersion("1.06", "1.06.03"));
  EXPECT_FALSE(IsNewerVersion("1.05.99", "1.06.03"));
}

TEST_F(ComTaskGetLatestVersionTest, ANewerVersionStoresItsInstructionsForBothStatusIds) {
  for (int status : {50416, 50418}) {
    // Each pass starts from no update file and an empty marker, so the second status id cannot
    // pass on what the first one left.
    std::filesystem::remove(cust->UpdateFileName);
    AppParam->sInstructionsLoadedFor = "";
    peer.SetLatestVersion("1.10.00");
    ASSERT_EQ(Run(status), 0);
    EXPECT_EQ(ServiceRequests().back().command, "GET_LATEST_VERSION");
    EXPECT_EQ(Names(LastParams()), (std::vector<std::string>{"email_address", "password", "my_version"}));
    EXPECT_EQ(AppParam->sLatestVersion, "1.10.00");
    EXPECT_EQ(AppParam->sInstructionsLoadedFor, "1.10.00");
    EXPECT_EQ(StoredInstructions(),
              (std::vector<std::string>{"LOAD_INSTALLER http://127.0.0.4/setup.exe", "RUN /S"}));
    // The update table is closed once written, and settings read back from disk show the version
    // was saved.
    EXPECT_FALSE(cust->CDSUpdate.Active());
    TAppParam reread((dir / "quorvel").string());
    EXPECT_EQ(reread.sInstructionsLoadedFor, "1.10.00");
  }
}

TEST_F(ComTaskGetLatestVersionTest, TheRunningVersionReadsNoInstructions) {
  peer.SetLatestVersion("1.06.03");
  AppParam->sInstructionsLoadedFor = "1.05.00";
  ASSERT_EQ(Run(50416), 0);
  EXPECT_EQ(AppParam->sInstructionsLoadedFor, "1.05.00");
  EXPECT_FALSE(std::filesystem::exists(cust->UpdateFileName));
}

TEST_F(ComTaskGetLatestVersionTest, WithoutLatestVersionTheStoredOneDecidesAndNoRowsStillCount) {
  // The peer names no latest version here, so the stored "1.6" decides; an empty instruction list
  // still marks that version as loaded.
  AppParam->SetLatestVersion("1.6");
  peer.Store().UpdateInstructions.clear();
  ASSERT_EQ(Run(50416), 0);
  EXPECT_EQ(AppParam->sInstructionsLoadedFor, "1.6");
  EXPECT_TRUE(StoredInstructions().empty());
}

TEST_F(ComTaskGetLatestVersionTest, InstructionsOutsideTheEnvelopeAreRefused) {
  peer.SetLatestVersion("1.10.00");
  // Plain answers on all three loopback addresses are refused with 2002 while a newer version is
  // on offer.
  for (const char* a : {"127.0.0.1", "127.0.0.2", "127.0.0.3"}) peer.SetFault(a, TPeerFault::PlainAnswer);
  const std::string loadedFor = AppParam->sInstructionsLoadedFor;
  EXPECT_EQ(Run(50418), 2002);
  EXPECT_EQ(AppParam->sInstructionsLoadedFor, loadedFor);
  EXPECT_FALSE(std::filesystem::exists(cust->UpdateFileName));
  // A plain answer without anything newer is read as usual.
  peer.SetLatestVersion("1.06.03");
  EXPECT_EQ(Run(50418), 0);
}

TEST_F(ComTaskGetLatestVersionTest, AServerErrorWritesNothing) {
  AppParam->SetLatestVersion("1.06.03");
  peer.Store().SetHandler("GET_LATEST_VERSION", [](TPeerStore&, const TCSDataString&, TCSDataString& answer) {
    answer.AddParam(TCSParam("latest_version", "1.20.00"));
    return 1;
  });
  EXPECT_EQ(Run(50416), 1);
  EXPECT_EQ(AppParam->sLatestVersion, "1.06.03");
}

}  // namespace
