/*
 * Runs one service transaction behind a modal progress window. Execute first checks the connection
 * type: for dial-up it may ask before dialling, and for manual it asks when offline. It then shows
 * the window in a loop. Showing starts a one-shot timer that dials if needed, creates the
 * transaction for TaskId and runs it, while a second timer moves the progress bar. The
 * transaction's report arrives in OnTaskFinished, which records it, may hang up and closes the
 * window. A bad log-on on an ordinary task offers the re-log-on dialog and runs the same task
 * again.
 */
#include "transactions/communicationscreen.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "foundation/appparam.h"
#include "foundation/datacollection.h"
#include "foundation/messagetable.h"
#include "foundation/msgbox.h"
#include "foundation/stringutil.h"
#include "platform/application.h"
#include "platform/messageboxbackend.h"
#include "platform/qtext.h"
#include "transactions/comtaskfactory.h"
#include "transactions/transactiondialogs.h"

// Cleared by the destructor only while it still points at this screen.
TCommunicationScreen* CommunicationScreen = nullptr;

namespace {

// Compared against AppParam->iConnectType.
constexpr int kConnectLan = 1;
constexpr int kConnectDialUp = 2;
constexpr int kConnectManual = 3;
// Task ids that are log-ons themselves, so a bad log-on result from them ends the loop instead of
// asking to log on again.
constexpr int kSignUp = 50411;
constexpr int kMemberLogOn = 50412;
// Result codes the transaction reports.
constexpr int kBadLogOn = 11;
constexpr int kNotConnected = 3;
constexpr int kGaveUp = 4;

}  // namespace

TCommunicationScreen::TCommunicationScreen(QWidget* parent) : TForm("TCommunicationScreen", parent) {
  RunsWithoutAnswer = true;
  CentredOnScreen = true;
  setWindowTitle(ToQString("Daten\xFC" "bertragung"));
  setFixedSize(313, 122);
  QFont font(QStringLiteral("Verdana"));
  font.setPointSize(8);
  setFont(font);
  LabelLog = new QLabel(this);
  LabelLog->setGeometry(12, 12, 289, 29);
  LabelLog->setAlignment(Qt::AlignCenter);
  LabelLog->setWordWrap(true);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setGeometry(12, 52, 289, 21);
  // With the wrap in TimerAnimTimer and the 500 ms interval, one sweep is 23 steps, about 11.5 s.
  ProgressBar1->setRange(0, 22);
  ProgressBar1->setTextVisible(false);
  BtnCancel = new QPushButton(ToQString("A&bbrechen"), this);
  BtnCancel->setGeometry(112, 89, 90, 23);
  connect(BtnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });

  TimerAnim.SetInterval(500);
  TimerAnim.OnTimer = [this] { TimerAnimTimer(); };
  // A 1 ms one-shot starts the transaction from the event loop once ShowModal has shown the
  // window, not inside Execute.
  TimerStart.SetInterval(1);
  TimerStart.OnTimer = [this] { TimerStartTimer(); };
  OnShow = [this] { FormShow(); };
  OnHide = [this] { FormHide(); };
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
}

TCommunicationScreen::~TCommunicationScreen() {
  TimerAnim.SetEnabled(false);
  TimerStart.SetEnabled(false);
  // Destroying the task disables its retry timer and aborts its HTTP request before the global is
  // cleared.
  CurrentTask.reset();
  if (CommunicationScreen == this) CommunicationScreen = nullptr;
}

int TCommunicationScreen::Execute(int taskId, bool keepOnline) {
  if (AppParam->iConnectType == kConnectDialUp) {
    KeepOnline = keepOnline;
    // Online is refreshed from the modem's actual state rather than trusted from before.
    DataCollection->Online = ModemInstance && ModemInstance->IsConnected();
    if (!DataCollection->Online && AppParam->bConnectModemAsk) {
      const std::string text = ReplaceAll(LoadStr(20981), "%s", AppParam->sSelectedModem);
      if (MsgBox->QuestionText(text) != IDYES) return mrCancel;
    }
  } else if (AppParam->iConnectType == kConnectManual && !DataCollection->Online) {
    if (MsgBox->Question(20982) != IDYES) return mrCancel;
  }
  TaskId = taskId;
  for (;;) {
    ResultCode = 0;
    CancelledAfterSending = false;
    // Cleared so that a report from an earlier pass cannot complete this one.
    reported_.reset();
    ShowModal();
    // The window may have been closed by a cancel whose question was answered only after the
    // transaction had ended (or a transaction may have given up under an unanswered question):
    // the transaction's own report decides.
    if (!reported_ || *reported_ == kNotConnected || *reported_ == kGaveUp) {
      // Cancelled after a change went out whole (a send, a purchase, a saved list): the user
      // learns that it may have been carried out, before trying it again.
      if (CancelledAfterSending) MsgBox->Error(MsgOutcomeUnknown);
      return mrCancel;
    }
    ResultCode = *reported_;
    // Example: result 11 on an ordinary task opens the InvalidLogin dialog; on mrOk the loop runs
    // the same TaskId again. For 50411 or 50412 it breaks with ResultCode 11 and returns mrOk.
    if (ResultCode != kBadLogOn || taskId == kSignUp || taskId == kMemberLogOn) break;
    const auto& relogon = TransactionDialogs().InvalidLogin;
    if (!relogon || relogon() != mrOk) return mrCancel;
  }
  return mrOk;
}

void TCommunicationScreen::HangUp() {
  if (ModemInstance) ModemInstance->HangUp(DialHandle);
  DataCollection->Online = false;
}

void TCommunicationScreen::FormShow() {
  Finished = false;
  ProgressBar1->setValue(1);
  TimerAnim.SetEnabled(true);
  TimerStart.SetEnabled(true);
}

void TCommunicationScreen::FormHide() {
  TimerAnim.SetEnabled(false);
  TimerStart.SetEnabled(false);
  Finished = true;
}

void TCommunicationScreen::SetLog(int messageId) {
  const std::string line = LoadStr(messageId);
  LabelLog->setText(ToQString(line));
  LabelLog->repaint();
  if (OnStatusLine) OnStatusLine(line);
}

void TCommunicationScreen::TimerStartTimer() {
  TimerStart.SetEnabled(false);
  if (AppParam->iConnectType == kConnectDialUp && !DataCollection->Online) {
    SetLog(50403);
    std::string errorText;
    DataCollection->Online = ModemInstance && ModemInstance->Dial(AppParam->sSelectedModem, AppParam->sModemLogin,
                                                                  AppParam->sModemPassword, DialHandle, errorText);
    if (!DataCollection->Online) {
      // A failed dial still hangs up, releasing DialHandle and clearing Online.
      HangUp();
      Finished = true;
      SetModalResult(mrCancel);
      return;
    }
  }
  SetLog(50401);
  // The previous pass's task, whose OnFinished points at this screen, is destroyed before a new
  // one is made.
  CurrentTask.reset();
  try {
    CurrentTask = CreateComTask(TaskId);
  } catch (...) {
    // The id has no transaction: the screen closes, and the error goes to the exception hook.
    Finished = true;
    SetModalResult(mrCancel);
    throw;
  }
  // The task id doubles as the message id of its status line.
  SetLog(TaskId);
  CurrentTask->OnFinished = [this](int id, int result, int tag) { OnTaskFinished(id, result, tag); };
  CurrentTask->Execute();
}

void TCommunicationScreen::TimerAnimTimer() {
  // At the maximum of 22 the bar wraps to 0.
  ProgressBar1->setValue(ProgressBar1->value() >= ProgressBar1->maximum() ? 0 : ProgressBar1->value() + 1);
  Application->ProcessMessages();
}

void TCommunicationScreen::OnTaskFinished(int, int resultCode, int) {
  // Recorded before anything else, so Execute sees the report even when a cancel has already
  // closed the window.
  reported_ = resultCode;
  if (AppParam->iConnectType == kConnectDialUp && AppParam->bConnectModemHangUp && !KeepOnline) {
    SetLog(50404);
    HangUp();
  }
  TimerAnim.SetEnabled(false);
  if (resultCode == kNotConnected || resultCode == kGaveUp) {
    Finished = true;
    SetModalResult(mrCancel);
    return;
  }
  SetLog(50402);
  ResultCode = resultCode;
  // A completed exchange proves the connection, whatever the result code.
  DataCollection->Online = true;
  Finished = true;
  SetModalResult(mrOk);
}

void TCommunicationScreen::FormCloseQuery(bool& canClose) {
  if (!Finished) {
    canClose = MsgBox->Question(20001) == IDYES;
    if (!canClose) return;
    Finished = true;  // cancelled: whatever the transaction still does is not reported
    // Read before Abort, while the task still knows whether its changing request went out whole.
    CancelledAfterSending = CurrentTask && CurrentTask->MayHaveBeenCarriedOut();
  }
  canClose = true;
  // After Abort the task's Report does nothing, so a cancelled run never reaches OnTaskFinished.
  if (CurrentTask) CurrentTask->Abort();
}
