#include "platform/form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "platform/messageboxbackend.h"
#include "platform/qtext.h"
#include "platform/titlewidth.h"
#include "platform/windowplacement.h"
#include "tests/support/testdialogs.h"

namespace {

// A small form as the program writes them: an edit, OK that checks it, Cancel.
class TFormAsk : public TForm {
public:
  TFormAsk() : TForm("TFormAsk") {
    EName = new QLineEdit(this);
    BtnOK = new QPushButton("OK", this);
    BtnCancel = new QPushButton("Abbrechen", this);
    QObject::connect(BtnOK, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    QObject::connect(BtnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    OnCloseQuery = [this](bool& canClose) { canClose = ModalResult() != mrOk || !EName->text().isEmpty(); };
    OnShow = [this] { ++shows; };
  }
  QLineEdit* EName;
  QPushButton* BtnOK;
  QPushButton* BtnCancel;
  int shows = 0;
};

}  // namespace

TEST(Form, AHookAnswersShowModalAndCloseQueryStillDecides) {
  TFormAsk form;
  TModalHooks::Expect("TFormAsk", [](TForm& f) {
    auto& ask = static_cast<TFormAsk&>(f);
    ask.BtnOK->click();  // refused: the name is empty
    EXPECT_EQ(ask.ModalResult(), mrNone);
    ask.EName->setText(ToQString("M\xFCller"));
    ask.BtnOK->click();
    return mrNone;  // take what the buttons set
  });
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(form.shows, 1);
  EXPECT_EQ(FromQString(form.EName->text()), "M\xFCller");
}

TEST(Form, AnswersAreUsedInOrderPerClass) {
  TModalHooks::Expect("TFormAsk", [](TForm&) { return mrCancel; });
  TModalHooks::Expect("TFormAsk", [](TForm&) { return mrRetry; });
  TFormAsk a, b;
  EXPECT_EQ(a.ShowModal(), mrCancel);
  EXPECT_EQ(b.ShowModal(), mrRetry);
  EXPECT_TRUE(TModalHooks::Pending().empty());
}

TEST(Form, UnexpectedFormsAndBoxesAreReportedInsteadOfWaiting) {
  std::vector<std::string> reported;
  TModalHooks::OnUnexpected = [&](const std::string& what) { reported.push_back(what); };
  TestDialogs().OnUnexpected = [&](const std::string& what) { reported.push_back(what); };
  TFormAsk form;
  EXPECT_EQ(form.ShowModal(), mrCancel);
  EXPECT_EQ(MessageBoxBackend()->MessageBox("Nicht erwartet", "Fehler", MB_OK | MB_ICONERROR), IDCANCEL);
  TestDialogs().Expect(IDYES, "Frage");
  EXPECT_EQ(MessageBoxBackend()->MessageBox("Eine andere", "Best\xE4tigung", MB_YESNO), IDCANCEL);
  ASSERT_EQ(reported.size(), 3u);
  EXPECT_EQ(reported[0], "unexpected modal form TFormAsk");
  TestDialogs().Reset();
}

TEST(Form, RealModalLoopEndsOnAnAllowedResult) {
  TModalHooks::SetStrict(false);
  TFormAsk form;
  QTimer::singleShot(0, &form, [&] {
    form.BtnOK->click();  // refused
    form.EName->setText("x");
    form.BtnOK->click();
  });
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_FALSE(form.isVisible());
}

// The close query asks a question; while it is open, the form is closed from inside (a result
// that arrives meanwhile), and then the question is answered No. That close stands: the loop
// ended with its result, never with a result nobody set.
TEST(Form, ACloseAllowedWhileTheCloseQueryAskedStands) {
  TModalHooks::SetStrict(false);
  TForm form("TFormBusy");
  bool finished = false;
  form.OnCloseQuery = [&](bool& canClose) {
    if (finished) return;
    // The question's own loop: the work ends and closes the form with its result.
    finished = true;
    form.SetModalResult(mrOk);
    canClose = false;  // No to "really cancel?"
  };
  QTimer::singleShot(0, &form, [&] { form.SetModalResult(mrCancel); });
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_FALSE(form.isVisible());

  // A refused close with nothing else going on still keeps the form open.
  TFormAsk ask;
  QTimer::singleShot(0, &ask, [&] {
    ask.BtnOK->click();
    EXPECT_EQ(ask.ModalResult(), mrNone);
    ask.BtnCancel->click();
  });
  EXPECT_EQ(ask.ShowModal(), mrCancel);
}

namespace {

// A narrow dialog is widened so that the window manager can show its title whole.
TEST(TitleWidthTest, NarrowWindowsGetTheWidthOfTheirTitle) {
  QWidget narrow;
  narrow.setWindowTitle("Willkommen beim Quorvel - Kurzanleitung");
  narrow.resize(60, 40);
  KeepTitleWhole(narrow);
  const QFontMetrics metrics(QApplication::font());
  EXPECT_GE(narrow.width(), metrics.horizontalAdvance(narrow.windowTitle()) + 60);
  EXPECT_EQ(narrow.minimumWidth(), TitleWidth(narrow.windowTitle()));
  EXPECT_GT(TitleWidth("Information"), TitleWidth("Info"));

  QWidget wide;
  wide.setWindowTitle("Info");
  wide.resize(700, 40);
  KeepTitleWhole(wide);
  EXPECT_EQ(wide.width(), 700);  // wide enough already: left as it is
}

}  // namespace

namespace {

// The frame goes whole onto the screen: centred over what the dialog belongs to, moved inside the
// available area where that would reach past it, its top left corner kept when it is too large.
TEST(WindowPlacementTest, TheWholeFrameStandsInsideTheAvailableArea) {
  const QRect area(0, 24, 1280, 1000);  // a panel of 24 pixels at the top
  const QMargins frame(1, 20, 1, 1);
  struct Case {
    QRect around;
    QSize client;
    QPoint expected;
  } cases[] = {
      {area, {400, 300}, {439, 383}},                    // centred on the screen
      {{0, 0, 100, 50}, {400, 300}, {1, 44}},            // a small owner in the corner: below the panel
      {{1180, 900, 100, 100}, {400, 300}, {879, 723}},   // an owner at the bottom right
      {area, {2000, 1200}, {1, 44}},                     // larger than the screen: its title bar shows
  };
  for (const Case& c : cases)
    EXPECT_EQ(CentredClientPosition(area, c.around, c.client, frame), c.expected) << c.around.x();
}

// A dialog whose owner is hidden in the corner (the main window before it was ever shown) stands
// with room for its title bar above it, not with its client area at the screen's top edge.
TEST(WindowPlacementTest, AModalFormOfAHiddenOwnerLeavesRoomForItsTitleBar) {
  TModalHooks::SetStrict(false);
  QWidget owner;
  owner.setGeometry(0, 0, 120, 40);
  TForm form("TFormPlaced", &owner);
  form.resize(400, 300);
  QRect shown;
  QTimer::singleShot(0, &form, [&] {
    shown = form.geometry();
    form.SetModalResult(mrOk);
  });
  form.ShowModal();
  const QRect area = form.screen()->availableGeometry();
  EXPECT_GE(shown.top(), area.top() + 20);
  EXPECT_TRUE(area.contains(shown)) << shown.x() << "," << shown.y();
}

}  // namespace
