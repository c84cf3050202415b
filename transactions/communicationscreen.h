#pragma once
// The one modal window through which every exchange with the service runs: it makes sure the
// computer is online, creates the transaction of the status id, lets it run while a progress
// bar moves, and closes when the transaction reports. Callers read ResultCode.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/modem.h"
#include "platform/form.h"
#include "platform/timer.h"
#include "transactions/comtask.h"

class QLabel;
class QProgressBar;
class QPushButton;

class TCommunicationScreen : public TForm {
  Q_OBJECT
public:
  explicit TCommunicationScreen(QWidget* parent = nullptr);
  ~TCommunicationScreen() override;

  // Runs one action modally: 2 when it did not complete (cancelled, not online, every server
  // failed and the user gave up, re-log-on abandoned), else 1 and ResultCode holds the result.
  // A cancel after a change had gone out whole is told to the user (MsgOutcomeUnknown) here.
  // Only the transaction's own report completes an action, whatever the window's result was;
  // ResultCode is cleared at the start of every run.
  int Execute(int taskId, bool keepOnline);
  void HangUp();
  void OnTaskFinished(int taskId, int resultCode, int tag);

  QLabel* LabelLog;
  QProgressBar* ProgressBar1;
  QPushButton* BtnCancel;
  TTimer TimerAnim;
  TTimer TimerStart;

  int ResultCode = 0;
  // The user cancelled the run after its request of a command that changes something had been
  // sent whole: whether the service carried it out is not known (Execute returned 2, after
  // telling the user so).
  bool CancelledAfterSending = false;
  int TaskId = 0;
  bool Finished = true;
  std::unique_ptr<TComTask> CurrentTask;
  THRasConn DialHandle = 0;
  bool KeepOnline = false;
  // Told each status line as it is set and drawn; tests listen here, since whether the first
  // line gets painted depends on when the window system exposes the new window.
  std::function<void(const std::string&)> OnStatusLine;

private:
  // What the transaction of the running pass reported; empty until it reports.
  std::optional<int> reported_;

  void FormShow();
  void FormHide();
  void FormCloseQuery(bool& canClose);
  void TimerStartTimer();
  void TimerAnimTimer();
  void SetLog(int messageId);
};

extern TCommunicationScreen* CommunicationScreen;
