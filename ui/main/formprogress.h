#pragma once
// The non-modal progress window of long local work (automatic filing, takeovers from the
// calendar and the contacts, the transfer of an older version's tables). The user cannot close
// it while a run is in progress.
#include "foundation/progresswindow.h"
#include "platform/form.h"

#include <string>

class QLabel;
class QProgressBar;

class TFormProgress : public TForm {
  Q_OBJECT
public:
  explicit TFormProgress(QWidget* owner = nullptr);

  // Calling order: create, Start, show, SetPosition as the work proceeds, Finish, free.
  void Start(const std::string& caption, int maximum);
  // Sets the bar and the counter and lets waiting events run, so that the window repaints
  // during the caller's loop.
  void SetPosition(int position);
  void Finish();

  QLabel* LAction;
  QProgressBar* ProgressBar1;
  QLabel* LProgress;

  int Maximum() const { return maximum_; }
  int Position() const { return position_; }

private:
  void FormShow();
  void FormCloseQuery(bool& canClose);

  bool mayClose_ = false;
  int maximum_ = 0;
  int position_ = 0;
  // Read when the window is shown: a counter set before that stays empty.
  std::string counterFormat_;
  std::string counterText_;
};

// Makes CreateProgressWindow (used below the user interface) show a TFormProgress.
void InstallFormProgress();
