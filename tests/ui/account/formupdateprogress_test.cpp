/*
 * Checks the transfer estimate that turns bytes and elapsed seconds into time left and rate, and
 * the update progress form that shows it. The form tests cover the labels and bar that SetProgress
 * fills, the cancel flag, the close guard kept by MayClose, and the form's use as the window that
 * the update progress factory creates. The form reads the clock through SetNowFunction, so the
 * tests move a captured time value instead of waiting.
 */
#include "ui/account/formupdateprogress.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <climits>
#include <memory>

#include "foundation/updateprogresswindow.h"
#include "platform/qtext.h"

TEST(EstimateTransfer, TimeLeftAndRate) {
  struct Case {
    int total, done;
    double elapsed;
    int secondsLeft, kbPerSecond;
  };
  // The expected values follow total x elapsed / done - elapsed, truncated, for the seconds and
  // done / 1024 / elapsed, truncated, for the rate, with done taken as at least 1 and elapsed as
  // at least 0.01 s; for example 51200 of 102400 after 10 s gives 20 - 10 = 10 s and 50 KB / 10 s
  // = 5 KB/s.
  const Case cases[] = {
      {1000, 0, 0.0, 9, 0},              // d = 1, elapsed 0.01 s: 1000 x 0.01 - 0.01
      {1000, 500, 2.0, 2, 0},
      {102400, 51200, 10.0, 10, 5},
      {102400, 102400, 4.0, 0, 25},
      {300000, 100000, 7.5, 15, 13},     // 22.5 - 7.5; 97.66 KB in 7.5 s
      {1000, 10, -5.0, 0, 0},            // a clock that went back counts as 0.01 s
      {INT_MAX, 1, 100000.0, INT_MAX, 0},  // kept within int
  };
  for (const Case& c : cases) {
    const TTransferEstimate e = EstimateTransfer(c.total, c.done, c.elapsed);
    EXPECT_EQ(e.SecondsLeft, c.secondsLeft) << c.total << " " << c.done << " " << c.elapsed;
    EXPECT_EQ(e.KBPerSecond, c.kbPerSecond) << c.total << " " << c.done << " " << c.elapsed;
  }
}

TEST(FormUpdateProgress, ShowsProgressAndClosesOnlyWhenAllowed) {
  TDateTime now = EncodeDateTime(2026, 12, 12, 11, 0, 0, 0);
  SetNowFunction([&] { return now; });
  TFormUpdateProgress form;
  EXPECT_EQ(FromQString(form.windowTitle()), "Update Fortschritt");
  form.show();
  // The start is the captured clock value, so the elapsed time below is whatever the test adds to
  // now.
  form.ResetStartTime();
  form.SetProgress(0, 0);  // no total yet: nothing changes
  EXPECT_EQ(FromQString(form.LProgress->text()), "");

  // Elapsed time is 0 here, so the estimate works with 0.01 s, as in the first case of the table
  // above: 9.99 truncated to 9.
  form.SetProgress(1000, 0);  // right after the start
  EXPECT_EQ(FromQString(form.LProgress->text()), "0 von 1000 Byte kopiert");
  EXPECT_EQ(FromQString(form.LEstimatedTimeLeft->text()), "9 Sek.");
  EXPECT_EQ(FromQString(form.LTransferRate->text()), "0 KB/Sek.");

  // 10.5 s in: 204800 x 10.5 / 102400 - 10.5 = 10.5, shown as 10, and 100 KB / 10.5 s = 9.5, shown
  // as 9; with exactly 10 s both values would sit on a whole number, where a tiny error in the day
  // fraction could tip them down by one.
  now += 10.5 / 86400;  // half a second keeps the cut away from rounding
  form.SetProgress(204800, 102400);
  EXPECT_EQ(form.ProgressBar1->maximum(), 204800);
  EXPECT_EQ(form.ProgressBar1->value(), 102400);
  EXPECT_EQ(FromQString(form.LProgress->text()), "102400 von 204800 Byte kopiert");
  EXPECT_EQ(FromQString(form.LEstimatedTimeLeft->text()), "10 Sek.");
  EXPECT_EQ(FromQString(form.LTransferRate->text()), "9 KB/Sek.");

  EXPECT_FALSE(form.Cancelled);
  // Cancel sets the flag while the form stays open for the close checks below.
  form.BtnCancel->click();
  EXPECT_TRUE(form.Cancelled);

  form.close();  // the user cannot close it
  EXPECT_TRUE(form.isVisible());
  form.MayClose = true;
  form.Close();
  EXPECT_FALSE(form.isVisible());
}

TEST(FormUpdateProgress, IsTheUpdatesProgressWindowOnceInstalled) {
  // Once installed, CreateUpdateProgressWindow builds a window backed by a TFormUpdateProgress;
  // clearing the factory right after keeps later tests from getting one, while the window already
  // made stays in use.
  InstallFormUpdateProgress();
  std::unique_ptr<TUpdateProgressWindow> window = CreateUpdateProgressWindow();
  SetUpdateProgressWindowFactory(nullptr);
  TFormUpdateProgress* form = nullptr;
  // The window does not hand out its form, so the form is found among the visible top-level
  // widgets.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* candidate = dynamic_cast<TFormUpdateProgress*>(widget); candidate && candidate->isVisible()) form = candidate;
  ASSERT_NE(form, nullptr);

  window->ResetStartTime();
  window->SetProgress(2000, 1000);
  EXPECT_EQ(FromQString(form->LProgress->text()), "1000 von 2000 Byte kopiert");
  // A status line starts a new step: the bar goes back to 0 and the byte and rate labels are
  // cleared.
  window->ShowStatus("Starte Update...");
  EXPECT_EQ(FromQString(form->LUpdateAction->text()), "Starte Update...");
  EXPECT_EQ(form->ProgressBar1->value(), 0);
  EXPECT_EQ(FromQString(form->LProgress->text()), "");
  EXPECT_EQ(FromQString(form->LTransferRate->text()), "");

  form->BtnCancel->click();
  EXPECT_TRUE(window->Cancelled());
  window->ClearCancel();
  EXPECT_FALSE(window->Cancelled());
  // Releasing the window destroys the form rather than only hiding it, so no top-level
  // TFormUpdateProgress is left afterwards.
  window.reset();  // the update is done with it: the window closes
  for (QWidget* widget : QApplication::topLevelWidgets())
    EXPECT_FALSE(dynamic_cast<TFormUpdateProgress*>(widget)) << "the window was not freed";
}
