/*
 * Connects the update's progress-window interface to a Qt form. InstallFormUpdateProgress
 * registers a factory whose windows each own a TFormUpdateProgress; the window shows the form when
 * it is created and closes it when it is destroyed. Calls on the interface reset the labels, set
 * the start time, pass on byte counts, and read or clear the form's cancel flag. SetProgress turns
 * the time elapsed since ResetStartTime into estimates through EstimateTransfer and fills the
 * three texts from message-table formats.
 */
#include "ui/account/formupdateprogress.h"

#include <QFont>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>

#include "foundation/messagetable.h"
#include "foundation/updateprogresswindow.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"

namespace {

constexpr int MsgBytesCopied = 54111;  // "%d von %d Byte kopiert"
constexpr int MsgSecondsLeft = 54112;  // "%d Sek."
constexpr int MsgKBPerSecond = 54113;  // "%d KB/Sek."

// Cut toward zero; a huge estimate (a few bytes after a long wait) stays within int.
int TruncToInt(double value) {
  // NaN gives 0, and values beyond int are clamped to INT_MIN or INT_MAX, because converting an
  // out-of-range double to int is undefined behaviour.
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(value);
}

// The message's "%d" fields filled from the table's own format text.
QString FormatMessage(int id, int first, int second = 0) {
  char text[256];
  // The text is cut at 255 characters. A one-field format simply ignores the extra second
  // argument.
  std::snprintf(text, sizeof text, LoadStr(id).c_str(), first, second);
  return ToQString(text);
}

class TFormUpdateProgressWindow : public TUpdateProgressWindow {
public:
  TFormUpdateProgressWindow() { form_.show(); }
  ~TFormUpdateProgressWindow() override {
    // MayClose is set first, because the form's close query refuses every close while it is false.
    form_.MayClose = true;
    form_.Close();
  }
  void ShowStatus(const std::string& action) override {
    // A new action resets the bar and clears the three texts, so nothing from the previous step
    // shows until the next SetProgress.
    form_.LUpdateAction->setText(ToQString(action));
    form_.ProgressBar1->setValue(0);
    form_.LProgress->clear();
    form_.LEstimatedTimeLeft->clear();
    form_.LTransferRate->clear();
  }
  void ResetStartTime() override { form_.ResetStartTime(); }
  void SetProgress(int total, int received) override { form_.SetProgress(total, received); }
  bool Cancelled() const override { return form_.Cancelled; }
  void ClearCancel() override { form_.Cancelled = false; }

private:
  TFormUpdateProgress form_;
};

}  // namespace

TTransferEstimate EstimateTransfer(int total, int done, double elapsedSeconds) {
  const double elapsed = elapsedSeconds < 0.01 ? 0.01 : elapsedSeconds;
  const double d = done == 0 ? 1.0 : done;
  TTransferEstimate estimate;
  // Time left is the total time projected from the rate so far, minus the time already spent.
  // Example: total 1000, done 250 after 10 s gives 1000/250*10−10 = 30 s left, and 250/1024/10 ≈
  // 0.02 is cut to 0 KB/s.
  estimate.SecondsLeft = TruncToInt(total / d * elapsed - elapsed);
  estimate.KBPerSecond = TruncToInt(d / 1024 / elapsed);
  return estimate;
}

TFormUpdateProgress::TFormUpdateProgress(QWidget* owner) : TForm("TFormUpdateProgress", owner) {
  setWindowTitle(ToQString("Update Fortschritt"));
  // No system buttons: only the thread ends the window.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(396, 150);
  setFont(QFont("Verdana", 8));

  LUpdateAction = new TLabel(this);
  LUpdateAction->setGeometry(8, 8, 380, 16);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setGeometry(8, 30, 380, 18);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setRange(0, 100);
  LProgress = new TLabel(this);
  LProgress->setGeometry(8, 54, 380, 16);
  auto* timeLeftCaption = new TLabel(ToQString("Verbleibende Zeit:"), this);
  timeLeftCaption->setGeometry(8, 74, 140, 16);
  LEstimatedTimeLeft = new TLabel(this);
  LEstimatedTimeLeft->setGeometry(150, 74, 238, 16);
  auto* rateCaption = new TLabel(ToQString("\xDC" "bertragungsrate:"), this);
  rateCaption->setGeometry(8, 92, 140, 16);
  LTransferRate = new TLabel(this);
  LTransferRate->setGeometry(150, 92, 238, 16);
  BtnCancel = new QPushButton(ToQString("Abbrechen"), this);
  BtnCancel->setGeometry(300, 118, 88, 24);

  OnSignal(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
}

void TFormUpdateProgress::ResetStartTime() { StartTime = Now(); }

void TFormUpdateProgress::SetProgress(int total, int done) {
  if (total == 0) return;
  ProgressBar1->setMaximum(total);
  ProgressBar1->setValue(done);
  LProgress->setText(FormatMessage(MsgBytesCopied, done, total));
  // The difference of two TDateTime values is in days, so multiplying by 86400 gives the seconds
  // EstimateTransfer expects.
  const TTransferEstimate estimate = EstimateTransfer(total, done, (Now() - StartTime) * 86400.0);
  LEstimatedTimeLeft->setText(FormatMessage(MsgSecondsLeft, estimate.SecondsLeft));
  LTransferRate->setText(FormatMessage(MsgKBPerSecond, estimate.KBPerSecond));
  // repaint paints at once instead of queueing an update, so each step's numbers appear
  // immediately.
  repaint();
}

void TFormUpdateProgress::BtnCancelClick() { Cancelled = true; }

// canClose follows only MayClose, so every close is refused until the owner sets MayClose.
void TFormUpdateProgress::FormCloseQuery(bool& canClose) { canClose = MayClose; }

void InstallFormUpdateProgress() {
  SetUpdateProgressWindowFactory([] { return std::make_unique<TFormUpdateProgressWindow>(); });
}
