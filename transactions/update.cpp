/*
 * A background thread that carries out update instructions: it downloads an installer over HTTP,
 * saves it and starts it. Execute walks Commands and Params in the order they were added. A
 * LOAD_INSTALLER command goes through DownloadAndRun, which repeats download, save and start while
 * the user answers yes to each retry question. Get runs the HTTP client on the main thread through
 * Synchronize and only polls Finished from the worker. The HTTP callbacks and the idle timer fill
 * Total, Received, Succeeded and Finished, which the worker then reads.
 */
#include "transactions/update.h"

#include <chrono>
#include <string_view>
#include <thread>

#include "data/datamodulecust.h"
#include "foundation/appparam.h"
#include "foundation/datacollection.h"
#include "foundation/messagetable.h"
#include "foundation/msgbox.h"
#include "foundation/stringutil.h"
#include "net/httpprot.h"
#include "platform/application.h"
#include "platform/atomicfile.h"
#include "platform/messageboxbackend.h"
#include "platform/startutil.h"

namespace {

constexpr int MsgStartFailed = 10101;
constexpr int MsgUnknownInstruction = 10103;  // "... Instruktion gefunden: %s. ..."
constexpr int MsgDownloadFailed = 10104;
constexpr int MsgSaveFailed = 10105;
constexpr int MsgLoadingUpdate = 54101;
constexpr int MsgStartingUpdate = 54102;

constexpr auto PollInterval = std::chrono::milliseconds(100);
// Progress is shown at most every half second.
constexpr TDateTime ProgressInterval = 0.5 / 86400;

}  // namespace


// Returns the COMMAND/PARAMS pairs in table order; on any failure the table is closed if it is
// open, and the exception passes on to the caller.
TUpdateInstructions ReadUpdateInstructions(TDataModuleCust& customers) {
  TUpdateInstructions instructions;
  TClientDataSet& table = customers.CDSUpdate;
  try {
    table.LoadFromFile(customers.UpdateFileName);
    for (table.First(); !table.Eof(); table.Next())
      instructions.emplace_back(table.FieldByName("COMMAND")->AsString(), table.FieldByName("PARAMS")->AsString());
    table.Close();
  } catch (...) {
    if (table.Active()) table.Close();
    throw;
  }
  return instructions;
}

// Created suspended and freed by itself once it ends; the customer module counts an update as
// running until the destructor. Response bytes go to Buffer, and the client's events go to the
// handlers below.
TUpdate::TUpdate() : TThread(true), Http(std::make_unique<THttpCli>()) {
  FreeOnTerminate = true;
  installerPath_ = DataCollection->TempDir + "/update_installer.exe";
  if (DataModuleCust) DataModuleCust->UpdateRunning = true;
  window_ = CreateUpdateProgressWindow();
  Http->RcvdStream = &Buffer;
  Http->OnSessionConnected = [this](THttpCli*) { HttpSessionConnected(); };
  Http->OnDocData = [this](THttpCli*, const void*, int) { HttpDocData(); };
  Http->OnRequestDone = [this](THttpCli*, THttpRequest, int error) { HttpRequestDone(error); };
  IdleTimer.OnTimer = [this] { IdleTimerTimer(); };
}

TUpdate::~TUpdate() {
  // Only a thread that never ran is deleted from outside; a running one ends on its own.
  WaitFor();
  IdleTimer.SetEnabled(false);
  Http.reset();
  window_.reset();
  if (DataModuleCust) DataModuleCust->UpdateRunning = false;
}

void TUpdate::AddInstruction(const std::string& command, const std::string& param) {
  Commands.push_back(command);
  Params.push_back(param);
}

// Stops after the first instruction that leaves Succeeded false; an unknown command shows its
// error on the main thread.
void TUpdate::Execute() {
  for (std::size_t i = 0; i < Commands.size(); ++i) {
    if (Commands[i] == "LOAD_INSTALLER") {
      DownloadAndRun(Params[i]);
    } else {
      // The name is put in as it stands, never read as a format.
      const std::string text = ReplaceAll(LoadStr(MsgUnknownInstruction), "%s", Commands[i]);
      Synchronize([&] { MsgBox->ErrorText(text); });
    }
    if (!Succeeded) break;
  }
}

// A cancelled download ends quietly; a failed one asks whether to load again. After a good
// download, saving and then starting are each retried only while the user answers yes.
void TUpdate::DownloadAndRun(const std::string& url) {
  for (;;) {
    StatusText = LoadStr(MsgLoadingUpdate);
    Total = 0;
    ShowStatus();
    Get(url);
    if (Cancelled()) return;
    if (Succeeded) {
      while (!SaveInstaller())
        if (Ask(MsgSaveFailed) != IDYES) return;
      StatusText = LoadStr(MsgStartingUpdate);
      Total = 100;
      for (;;) {
        ShowStatus();
        if (StartInstaller()) return;
        if (Ask(MsgStartFailed) != IDYES) return;
      }
    }
    if (Ask(MsgDownloadFailed) != IDYES) return;
  }
}

// The client is set up and GetASync is called on the main thread, where its callbacks also arrive.
// A GetASync that throws finishes at once as failed. On cancel, Abort is sent and the wait goes on
// until HttpRequestDone sets Finished, so no request outlives Get.
void TUpdate::Get(const std::string& url) {
  Synchronize([&] {
    Http->URL = url;
    const TProxyInfo& proxy = AppParam->ProxyInfo;
    if (proxy.Enabled != 0) {
      Http->Proxy = proxy.Host;
      Http->ProxyPort = std::to_string(proxy.Port);
      Http->ProxyUsername = proxy.User;
      Http->ProxyPassword = proxy.Password;
    } else {
      Http->Proxy.clear();
      Http->ProxyPort = "0";
    }
    Http->ModifiedSince = 0;
    Buffer.Clear();
    Http->MaxBodySize = MaxInstallerSize;
    Finished = false;
    Total = 0;
    Received = 0;
    LastProgress = 0;
    // The idle timer is restarted on connect and on every data block, so it fires only when
    // nothing arrives for IdleTimeout.
    IdleTimer.SetInterval(IdleTimeout);
    RestartIdleTimer();
    window_->ClearCancel();
    try {
      Http->GetASync();
    } catch (...) {
      IdleTimer.SetEnabled(false);
      Succeeded = false;
      Finished = true;
    }
  });
  while (!Finished && !Cancelled()) std::this_thread::sleep_for(PollInterval);
  if (!Finished) {
    Synchronize([&] { Http->Abort(); });
    while (!Finished) std::this_thread::sleep_for(PollInterval);
  }
}

void TUpdate::ShowStatus() {
  Synchronize([&] {
    window_->ShowStatus(StatusText);
    if (Application) Application->ProcessMessages();
  });
}

bool TUpdate::Cancelled() const { return window_->Cancelled(); }

int TUpdate::Ask(int messageId) {
  int answer = IDNO;
  Synchronize([&] { answer = MsgBox->Question(messageId); });
  return answer;
}

bool TUpdate::SaveInstaller() {
  const std::vector<std::uint8_t>& bytes = Buffer.Bytes();
  const std::string_view contents(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Only the user may run it.
  return WriteFileAtomically(installerPath_, contents, 0700);
}

bool TUpdate::StartInstaller() {
  bool started = false;
  Synchronize([&] { started = RunProgram(installerPath_); });
  return started;
}

// Disabling before enabling starts the interval afresh.
void TUpdate::RestartIdleTimer() {
  IdleTimer.SetEnabled(false);
  IdleTimer.SetEnabled(true);
}

void TUpdate::HttpSessionConnected() {
  RestartIdleTimer();
  window_->ResetStartTime();
}

void TUpdate::HttpDocData() {
  RestartIdleTimer();
  // An answer without a length shows no progress.
  Total = Http->ContentLength() > 0 ? Http->ContentLength() : 0;
  Received = Http->RcvdCount();
  const TDateTime now = Now();
  // ProgressInterval is half a second as a day fraction (0.5 / 86400 ≈ 5.8e-6 days). LastProgress
  // 0, set in Get, makes the first block show at once.
  if (now - LastProgress >= ProgressInterval) {
    window_->SetProgress(Total, Received);
    LastProgress = now;
  }
}

void TUpdate::HttpRequestDone(int error) {
  IdleTimer.SetEnabled(false);
  // A download refused for its length ends as aborted; what came of it is freed.
  if (Http->BodyRefused()) Buffer.Clear();
  const int announced = Http->ContentLength();
  // With 1000 bytes announced, 900 received counts as failed. With no length announced (negative),
  // any count passes, given error 0 and status 200.
  Succeeded = error == 0 && Http->StatusCode() == 200 && (announced < 0 || Http->RcvdCount() == announced);
  Finished = true;
}

// Stops itself so it fires once, then aborts the stalled request.
void TUpdate::IdleTimerTimer() {
  IdleTimer.SetEnabled(false);
  Http->Abort();
}
