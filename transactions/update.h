#pragma once
// The update: carries out the instructions the service sent with its latest version. The one it
// knows, "LOAD_INSTALLER", downloads the installer from the given address with a progress window,
// saves it as "update_installer.exe" in the temporary directory and starts it as a process of its
// own (whatever program the service offers for this platform).
//
// The body runs on a thread of its own but only waits there: the download (its HTTP client and
// the no-data timer), the progress window and every question run on the user-interface thread
// through Synchronize, and the two sides share only atomic flags and counters. A download counts
// only when it ended with status 200 and every announced byte: a truncated installer is never
// started, nor is one longer than MaxInstallerSize kept: it is refused as soon as its announced
// length or its received bytes pass that. Created with FreeOnTerminate: the object deletes itself on the user-interface thread
// once the body has ended, and the body ends only after the client's request is done, so no
// event of the client can reach a deleted object.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/updateprogresswindow.h"
#include "platform/datetime.h"
#include "platform/stream.h"
#include "platform/thread.h"
#include "platform/timer.h"

class TDataModuleCust;
class THttpCli;

// The instructions the version check stored (command, parameter), in the table's order.
using TUpdateInstructions = std::vector<std::pair<std::string, std::string>>;
// Reads them from the customer module's update table file and closes the table again; raises
// when the file cannot be read.
TUpdateInstructions ReadUpdateInstructions(TDataModuleCust& customers);

// The installer is the program's package: a few MB, below 100 MB even with its debugging data. This
// leaves it room to grow.
constexpr std::int64_t kMaxInstallerSize = 256LL * 1024 * 1024;

class TUpdate : public TThread {
public:
  // On the user-interface thread: created suspended, with the progress window open and the customer
  // data module's UpdateRunning set (the update dialog then refuses a second update); both end
  // with the object. Add the instructions, then Resume.
  TUpdate();
  ~TUpdate() override;

  void AddInstruction(const std::string& command, const std::string& param);

  // Milliseconds without data after which a download is given up.
  int IdleTimeout = 10000;
  // The longest download kept.
  std::int64_t MaxInstallerSize = kMaxInstallerSize;

protected:
  void Execute() override;

private:
  void DownloadAndRun(const std::string& url);
  void Get(const std::string& url);
  void ShowStatus();
  bool Cancelled() const;
  int Ask(int messageId);
  bool SaveInstaller();
  bool StartInstaller();
  // Client events and the timer, on the user-interface thread.
  void RestartIdleTimer();
  void HttpSessionConnected();
  void HttpDocData();
  void HttpRequestDone(int error);
  void IdleTimerTimer();

  std::vector<std::string> Commands;
  std::vector<std::string> Params;
  std::string StatusText;
  std::atomic<int> Received{0};
  std::atomic<int> Total{0};
  std::atomic<bool> Succeeded{false};
  std::atomic<bool> Finished{false};
  TDateTime LastProgress = 0;
  std::string installerPath_;
  std::unique_ptr<TUpdateProgressWindow> window_;
  std::unique_ptr<THttpCli> Http;
  TMemoryStream Buffer;
  TTimer IdleTimer;
};
