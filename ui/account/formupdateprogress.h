#pragma once
// The window in which the update download shows its progress: action text, bar, bytes copied,
// time left, transfer rate and a cancel button. The update thread creates it, reaches it only
// through calls run on the user-interface thread, and reads its cancel flag from its own thread.
// The user cannot close it; the thread sets MayClose just before it closes it.
#include <atomic>

#include "platform/datetime.h"
#include "platform/form.h"

class QLabel;
class QProgressBar;
class QPushButton;

// What the window shows for a download: whole seconds left and kilobytes per second, both cut
// toward zero (and kept within int). An elapsed time below 0.01 s counts as 0.01 s, and nothing
// received yet counts as one byte, so that neither divides by zero.
struct TTransferEstimate {
  int SecondsLeft = 0;
  int KBPerSecond = 0;
};
TTransferEstimate EstimateTransfer(int total, int done, double elapsedSeconds);

class TFormUpdateProgress : public TForm {
  Q_OBJECT
public:
  explicit TFormUpdateProgress(QWidget* owner = nullptr);

  // The download starts now (the base of time left and rate).
  void ResetStartTime();
  // Shows done of total bytes with the time left and the rate, and repaints at once; nothing
  // while the total is 0 (not yet announced).
  void SetProgress(int total, int done);

  QLabel* LUpdateAction;
  QProgressBar* ProgressBar1;
  QLabel* LProgress;
  QLabel* LEstimatedTimeLeft;
  QLabel* LTransferRate;
  QPushButton* BtnCancel;

  // Set by the cancel button, read by the update thread between its waits.
  std::atomic<bool> Cancelled{false};
  // Set by the update thread when it is done with the window.
  bool MayClose = false;
  TDateTime StartTime = 0;

  void BtnCancelClick();

private:
  void FormCloseQuery(bool& canClose);
};

// Makes the update's progress window (CreateUpdateProgressWindow) a TFormUpdateProgress, shown
// when it is created and closed when the update is done with it.
void InstallFormUpdateProgress();
