#include "transactions/update.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "data/datamodulecust.h"
#include "foundation/appparam.h"
#include "foundation/datacollection.h"
#include "foundation/msgbox.h"
#include "platform/application.h"
#include "platform/messageboxbackend.h"
#include "platform/registry.h"
#include "platform/startutil.h"
#include "tests/net/loopbackserver.h"
#include "tests/support/testdialogs.h"
#include "tools/servicepeer.h"

namespace {

namespace fs = std::filesystem;

// What the progress window was told, in order; cancelled by the test.
struct TWindowLog {
  std::vector<std::string> statuses;
  std::vector<std::pair<int, int>> progress;  // total, received
  int startTimeResets = 0;
  bool closed = false;
  std::atomic<bool> cancel{false};
  std::function<void()> onProgress;
};

class TRecordingWindow : public TUpdateProgressWindow {
public:
  explicit TRecordingWindow(TWindowLog& log) : log_(log) {}
  ~TRecordingWindow() override { log_.closed = true; }
  void ShowStatus(const std::string& action) override { log_.statuses.push_back(action); }
  void ResetStartTime() override { ++log_.startTimeResets; }
  void SetProgress(int total, int received) override {
    log_.progress.emplace_back(total, received);
    if (log_.onProgress) log_.onProgress();
  }
  bool Cancelled() const override { return log_.cancel; }
  void ClearCancel() override { log_.cancel = false; }

private:
  TWindowLog& log_;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class UpdateTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "update_test.XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
    SetRegistryMachineDirectory(dir_.string());
    SetUserConfigDirectory((dir_ / "config").string());
    dataCollection_ = std::make_unique<TDataCollection>(dir_.string());
    DataCollection = dataCollection_.get();
    appParam_ = std::make_unique<TAppParam>((dir_ / "quorvel").string());
    AppParam = appParam_.get();
    MsgBox = &msgBox_;
    SetUpdateProgressWindowFactory([this] { return std::make_unique<TRecordingWindow>(window_); });
    dataModuleCust_ = std::make_unique<TDataModuleCust>(DataCollection->DataDir);
    DataModuleCust = dataModuleCust_.get();
    peer_.Start();
    // A small program stands in for the installer: it leaves a mark that it ran.
    installer_ = "#!/bin/sh\necho ran > \"" + (dir_ / "ran").string() + "\"\n#" + std::string(200000, 'x') + "\n";
    peer_.SetInstaller("/download/setup", installer_);
  }
  void TearDown() override {
    peer_.Stop();
    SetUpdateProgressWindowFactory(nullptr);
    DataModuleCust = nullptr;
    dataModuleCust_.reset();
    SetProgramStarter(nullptr);
    MsgBox = nullptr;
    AppParam = nullptr;
    appParam_.reset();
    DataCollection = nullptr;
    dataCollection_.reset();
    SetRegistryMachineDirectory("");
    SetUserConfigDirectory("");
    fs::remove_all(dir_);
  }

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(peer_.Port()) + "/download/setup"; }
  fs::path Saved() const { return dir_ / "temp" / "update_installer.exe"; }

  // Runs the update with the instructions until it has deleted itself.
  void Run(const std::vector<std::pair<std::string, std::string>>& instructions, int idleTimeoutMs = 10000,
           std::int64_t maxInstallerSize = kMaxInstallerSize) {
    window_.closed = false;
    auto* update = new TUpdate;
    EXPECT_TRUE(DataModuleCust->UpdateRunning);
    update->IdleTimeout = idleTimeoutMs;
    update->MaxInstallerSize = maxInstallerSize;
    for (const auto& [command, param] : instructions) update->AddInstruction(command, param);
    update->Resume();
    for (int i = 0; i < 3000 && DataModuleCust->UpdateRunning; ++i) {
      Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(DataModuleCust->UpdateRunning) << "the update did not end";
    EXPECT_TRUE(window_.closed);
  }
  // The mark of the stand-in installer appears on its own time.
  bool InstallerRan() const {
    for (int i = 0; i < 200 && !fs::exists(dir_ / "ran"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(dir_ / "ran");
  }

  fs::path dir_;
  std::unique_ptr<TDataCollection> dataCollection_;
  std::unique_ptr<TAppParam> appParam_;
  TMsgBox msgBox_{1, 3, 2, 4};
  TServicePeer peer_;
  std::string installer_;
  TWindowLog window_;
  std::unique_ptr<TDataModuleCust> dataModuleCust_;
};

TEST_F(UpdateTest, ACompleteDownloadIsSavedAndStarted) {
  Run({{"LOAD_INSTALLER", Url()}, {"LOAD_INSTALLER", Url()}});  // after a success the next one runs
  EXPECT_EQ(window_.statuses,
            (std::vector<std::string>{"Lade Update...", "Starte Update...", "Lade Update...", "Starte Update..."}));
  EXPECT_EQ(peer_.Requests().size(), 2u);
  EXPECT_EQ(window_.startTimeResets, 2);
  ASSERT_FALSE(window_.progress.empty());
  for (const auto& [total, received] : window_.progress) {
    EXPECT_EQ(total, static_cast<int>(installer_.size()));
    EXPECT_LE(received, total);
  }
  EXPECT_EQ(ReadFile(Saved()), installer_);
  EXPECT_EQ(fs::status(Saved()).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_TRUE(InstallerRan());
  EXPECT_TRUE(TestDialogs().History().empty());
}

TEST_F(UpdateTest, ATruncatedDownloadIsNeverStartedAndYesLoadsItAgain) {
  std::vector<std::string> started;
  SetProgramStarter([&](const std::string& path) {
    started.push_back(path);
    return true;
  });
  peer_.SetFault("127.0.0.1", TPeerFault::CutBody);
  TestDialogs().Expect(IDNO, "konnte nicht geladen werden");
  Run({{"LOAD_INSTALLER", Url()}, {"LOAD_INSTALLER", Url()}});  // the second runs only after a success
  EXPECT_FALSE(fs::exists(Saved()));
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(peer_.Requests().size(), 1u);

  window_.statuses.clear();
  TestDialogs().Expect(IDYES, "konnte nicht geladen werden");
  TestDialogs().Expect(IDNO, "konnte nicht geladen werden");
  Run({{"LOAD_INSTALLER", Url()}});
  EXPECT_EQ(window_.statuses, (std::vector<std::string>{"Lade Update...", "Lade Update..."}));
  EXPECT_TRUE(started.empty());
}

TEST_F(UpdateTest, AStalledDownloadIsGivenUpAfterTheIdleTime) {
  peer_.SetFault("127.0.0.1", TPeerFault::Silent);
  TestDialogs().Expect(IDNO, "konnte nicht geladen werden");
  const auto start = std::chrono::steady_clock::now();
  Run({{"LOAD_INSTALLER", Url()}}, 300);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
  EXPECT_FALSE(fs::exists(Saved()));
  EXPECT_TRUE(window_.progress.empty());
}

TEST_F(UpdateTest, CancelAbortsTheDownloadWithoutAQuestion) {
  installer_ = "#!/bin/sh\n#" + std::string(400, 'x') + "\n";
  peer_.SetInstaller("/download/setup", installer_);
  peer_.SetFault("127.0.0.1", TPeerFault::Trickle, "5");
  window_.onProgress = [this] { window_.cancel = true; };
  Run({{"LOAD_INSTALLER", Url()}, {"LOAD_INSTALLER", Url()}});
  EXPECT_EQ(window_.statuses, std::vector<std::string>{"Lade Update..."});
  EXPECT_FALSE(fs::exists(Saved()));
  EXPECT_EQ(peer_.Requests().size(), 1u);
}

TEST_F(UpdateTest, AnInstallerPastItsLimitIsRefusedWhileItComes) {
  std::vector<std::string> started;
  SetProgramStarter([&](const std::string& path) {
    started.push_back(path);
    return true;
  });
  // An announced length past the limit: the connection is closed at the header, before the idle
  // time (a minute here) could end it.
  TLoopbackServer server("127.0.0.2");
  std::atomic<bool> closedByClient{false};
  server.Script = [&](TPeer& p) {
    p.ReadRequest();
    p.Write("HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(kMaxInstallerSize + 1) + "\r\n\r\n#!/bin/sh\n");
    closedByClient = p.WaitForClose(60000);
  };
  TestDialogs().Expect(IDNO, "konnte nicht geladen werden");
  Run({{"LOAD_INSTALLER", server.Url("/setup")}}, 60000);
  ASSERT_TRUE(WaitUntil([&] { return closedByClient.load(); }, 10000));

  // No length: the bytes received count. A whole answer that stays under the limit is taken.
  const std::string installer = "#!/bin/sh\n#" + std::string(5000, 'x') + "\n";
  server.Script = [&](TPeer& p) {
    p.ReadRequest();
    p.Write("HTTP/1.0 200 OK\r\n\r\n" + installer);
  };
  TestDialogs().Expect(IDNO, "konnte nicht geladen werden");
  Run({{"LOAD_INSTALLER", server.Url("/setup")}}, 10000, 4000);
  EXPECT_FALSE(fs::exists(Saved()));
  EXPECT_TRUE(started.empty());
  Run({{"LOAD_INSTALLER", server.Url("/setup")}}, 10000, static_cast<std::int64_t>(installer.size()));
  EXPECT_EQ(ReadFile(Saved()), installer);
  EXPECT_EQ(started.size(), 1u);
}

TEST_F(UpdateTest, AnInstallerThatCannotBeStartedIsAskedAbout) {
  peer_.SetInstaller("/download/setup", "no program at all");
  TestDialogs().Expect(IDYES, "konnte nicht gestartet werden");
  TestDialogs().Expect(IDNO, "konnte nicht gestartet werden");
  Run({{"LOAD_INSTALLER", Url()}});
  EXPECT_EQ(window_.statuses, (std::vector<std::string>{"Lade Update...", "Starte Update...", "Starte Update..."}));
  EXPECT_EQ(ReadFile(Saved()), "no program at all");
}

TEST_F(UpdateTest, AnInstallerThatCannotBeSavedIsAskedAbout) {
  fs::remove_all(dir_ / "temp");
  std::ofstream(dir_ / "temp") << "a file where the directory should be";
  TestDialogs().Expect(IDYES, "nicht gespeichert werden");
  TestDialogs().Expect(IDNO, "nicht gespeichert werden");
  Run({{"LOAD_INSTALLER", Url()}});
  EXPECT_EQ(window_.statuses, std::vector<std::string>{"Lade Update..."});
  EXPECT_FALSE(fs::exists(dir_ / "ran"));
}

TEST_F(UpdateTest, UnknownInstructionsAndNoInstructions) {
  Run({});
  EXPECT_TRUE(window_.statuses.empty());

  TestDialogs().Expect(IDOK, "unbekannte Update-Instruktion gefunden: RUN_%s%d.");
  Run({{"RUN_%s%d", "x"}, {"LOAD_INSTALLER", Url()}});  // nothing has succeeded: the run ends
  EXPECT_TRUE(peer_.Requests().empty());
  EXPECT_EQ(TestDialogs().History().back().caption, "Fehler");
}

}  // namespace
