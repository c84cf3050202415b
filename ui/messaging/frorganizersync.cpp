// The organizer's lower bar: the history's changes saved to the service and the service's
// history loaded back, the stored messages sent (all of them, the selected ones, or by the
// auto-send timer).
#include <QApplication>
#include <algorithm>
#include <climits>

#include "data/datamodulesms.h"
#include "foundation/appparam.h"
#include "foundation/msgbox.h"
#include "transactions/communicationscreen.h"
#include "transactions/comtask.h"
#include "transactions/smssender.h"
#include "ui/messaging/frorganizer.h"
#include "ui/messaging/organizertables.h"

namespace {

constexpr int StatusLoadHistory = 50445;
constexpr int StatusSaveHistory = 50447;
constexpr int MsgNoStoredSms = 11508;
constexpr int MsgSelectEntry = 11604;
constexpr int MsgReplaceHistory = 20922;
constexpr int MsgHistoryCurrent = 30851;
constexpr int MsgSaved = 30852;

// The longest period a timer can hold, in minutes.
constexpr int kMaxAutoSendMinutes = INT_MAX / 60000;

// Auto-send runs only with a period: a zero interval would fire on every pass of the loop.
bool AutoSendOn() { return AppParam && AppParam->bAutoSend && AppParam->iAutoSendMinutes >= 1; }

// Runs the transaction; false when it did not complete (cancelled: nothing to say) or the
// service refused it (said here).
bool RunHistoryTransaction(int statusId) {
  if (!CommunicationScreen || CommunicationScreen->Execute(statusId, false) == mrCancel) return false;
  if (CommunicationScreen->ResultCode == 0) return true;
  if (MsgBox) MsgBox->Error(UnexpectedResultMessage(CommunicationScreen->ResultCode));
  return false;
}

// Sets the flag for its life.
class TFlagOn {
public:
  explicit TFlagOn(bool& flag) : flag_(flag) { flag_ = true; }
  ~TFlagOn() { flag_ = false; }
  TFlagOn(const TFlagOn&) = delete;
  TFlagOn& operator=(const TFlagOn&) = delete;

private:
  bool& flag_;
};

}  // namespace

// ---- The history on the service ------------------------------------------------------------------

void TFrameOrganizer::BtnSaveClick() {
  if (!DataModuleSMS) return;
  TClientDataSet& history = DataModuleSMS->CDSSMSHistory;
  if (history.Locate("CHANGED", Variant(true))) {
    if (!RunHistoryTransaction(StatusSaveHistory)) return;
    // The service holds the changes now: rows marked deleted go, the others are no longer
    // changed.
    OrganizerBusy busy(*this);
    TField* deleted = history.FieldByName("DELETE");
    TField* changed = history.FieldByName("CHANGED");
    for (history.First(); !history.Eof();) {
      if (deleted->AsBoolean()) {
        history.Delete();
        continue;
      }
      if (changed->AsBoolean()) {
        history.Edit();
        changed->SetAsBoolean(false);
        history.Post();
      }
      history.Next();
    }
    DataModuleSMS->SaveSMSData();
  }
  if (MsgBox) MsgBox->Info(MsgSaved);
}

void TFrameOrganizer::BtnLoadClick() {
  if (!MsgBox || MsgBox->Question(MsgReplaceHistory) != mrYes) return;
  UpdateSelection();
  const std::string path = CurrentPath;
  if (!RunHistoryTransaction(StatusLoadHistory)) return;
  RebuildTreeShowing(path);
  MsgBox->Info(MsgHistoryCurrent);
}

// ---- Sending the queue ---------------------------------------------------------------------------

void TFrameOrganizer::SendQueue(const std::string& ids) {
  if (!DataModuleSMS || !SMSSender) return;
  TFlagOn running(sendingQueue_);
  DataModuleSMS->MarkQueueForSending(ids);
  SMSSender->SendQueuedSms();
  if (CurrentKind == FolderKindStored) FillMessageList();
}

void TFrameOrganizer::BtnSendQueueClick() {
  if (!DataModuleSMS) return;
  if (DataModuleSMS->CDSSMSQueue.IsEmpty()) {
    if (MsgBox) MsgBox->Error(MsgNoStoredSms);
    return;
  }
  SendQueue("all");
}

void TFrameOrganizer::MenuItemSendFromQueueClick() {
  UpdateSelection();
  const std::vector<QTreeWidgetItem*> rows = SelectedRows();
  if (rows.empty()) {
    if (MsgBox) MsgBox->Error(MsgSelectEntry);
    return;
  }
  if (!CurrentIsProgramFolder(FolderKindStored)) return;
  std::string ids;
  for (const QTreeWidgetItem* row : rows) ids += SubItem(row, 3) + ",";
  SendQueue(ids);
}

// ---- Auto-send -----------------------------------------------------------------------------------

void TFrameOrganizer::SetAutoSendTimer() {
  TimerAutoSend.SetEnabled(false);
  if (!AutoSendOn()) return;
  TimerAutoSend.SetInterval(std::min(AppParam->iAutoSendMinutes, kMaxAutoSendMinutes) * 60000);
  TimerAutoSend.SetEnabled(true);
}

bool TFrameOrganizer::BusyWithModal() const {
  return sendingQueue_ || (CommunicationScreen && !CommunicationScreen->Finished) ||
         QApplication::activeModalWidget() != nullptr;
}

void TFrameOrganizer::TimerAutoSendTimer() {
  // Timers fire inside modal loops: a second transaction must never start on the one screen.
  // The tick is skipped and the timer stays armed.
  if (BusyWithModal()) return;
  TimerAutoSend.SetEnabled(false);
  struct TRearm {
    TTimer& timer;
    ~TRearm() { timer.SetEnabled(AutoSendOn()); }
  } rearm{TimerAutoSend};
  if (!DataModuleSMS || !DataModuleSMS->CDSSMSQueue.Active() || DataModuleSMS->CDSSMSQueue.IsEmpty()) return;
  // A stored message whose send may have gone out waits for the user, who was told at log-on (or
  // by the box of the send that lost its answer).
  const std::string ids = DataModuleSMS->AutoSendQueueIds();
  if (!ids.empty()) SendQueue(ids);
}
