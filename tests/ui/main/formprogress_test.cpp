/*
 * Checks the progress window. Its counter text appears only once the window is shown and a
 * position is set. Neither a user close nor the program's Close ends a run before Finish. A run of
 * zero steps still gets a normal bar. Code that knows no form type gets the window through the
 * factory that InstallFormProgress sets up.
 */
#include "ui/main/formprogress.h"

#include "platform/qtext.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>

namespace {

std::string Text(QLabel* label) { return FromQString(label->text()); }

TEST(FormProgressTest, TheCounterFormatIsReadWhenTheWindowIsShown) {
  TFormProgress form;
  form.Start("Adressen werden \xFC" "bernommen...", 10);
  EXPECT_EQ(Text(form.LAction), "Adressen werden \xFC" "bernommen...");
  EXPECT_EQ(form.ProgressBar1->maximum(), 10);
  // Start before show leaves the counter empty, and showing alone does not fill it either. Only
  // the first SetPosition writes "3 von 10 erledigt".
  EXPECT_EQ(Text(form.LProgress), "") << "started before it was shown";
  form.show();
  EXPECT_EQ(Text(form.LProgress), "");
  form.SetPosition(3);
  EXPECT_EQ(form.ProgressBar1->value(), 3);
  EXPECT_EQ(Text(form.LProgress), "3 von 10 erledigt");
  form.Finish();
}

TEST(FormProgressTest, TheUserCannotCloseItDuringARun) {
  TFormProgress form;
  form.show();
  form.Start("x", 2);
  EXPECT_EQ(Text(form.LProgress), "0 von 2 erledigt");
  // The system's close command.
  QCloseEvent close;
  QCoreApplication::sendEvent(&form, &close);
  // A close event sent during a run leaves the window up, and so does the program's own Close.
  // Only Finish hides it.
  EXPECT_TRUE(form.isVisible());
  form.Close();
  EXPECT_TRUE(form.isVisible());
  form.Finish();
  EXPECT_FALSE(form.isVisible());
}

TEST(FormProgressTest, AnEmptyRunShowsAnEmptyBar) {
  TFormProgress form;
  form.show();
  form.Start("x", 0);
  // A QProgressBar with range 0 to 0 turns into the toolkit's busy indicator, so an empty run gets
  // maximum 1 with the value left at 0.
  EXPECT_EQ(form.ProgressBar1->maximum(), 1) << "not the toolkit's busy indicator";
  EXPECT_EQ(Text(form.LProgress), "0 von 0 erledigt");
  form.Finish();
}

TEST(FormProgressTest, CodeBelowTheUserInterfaceGetsTheWindow) {
  InstallFormProgress();
  auto window = CreateProgressWindow();
  window->Start("Kopieren", 4);
  bool shown = false;
  // CreateProgressWindow hands back a window handle, so the test finds the actual form among the
  // application's top-level widgets. It checks that the visible form is modeless and carries the
  // action text.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* f = dynamic_cast<TFormProgress*>(widget); f && f->isVisible()) {
      shown = true;
      EXPECT_FALSE(f->isModal());
      EXPECT_EQ(Text(f->LAction), "Kopieren");
    }
  }
  EXPECT_TRUE(shown);
  window->SetPosition(2);
  window->Finish();
  window.reset();
  // Once the handle is reset, no progress form is left among the top-level widgets. The factory is
  // cleared afterwards so the next tests run without it.
  for (QWidget* widget : QApplication::topLevelWidgets())
    EXPECT_EQ(dynamic_cast<TFormProgress*>(widget), nullptr) << "freed with its window";
  SetProgressWindowFactory(nullptr);
}

}  // namespace
