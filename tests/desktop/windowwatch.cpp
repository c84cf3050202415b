/*
 * A QTimer ticks every 25 ms in whichever event loop is running, so it keeps working inside a
 * modal dialog's nested loop, and each tick moves the watch one step on. It first finds a visible
 * top-level widget that the pick accepts. It then waits until that widget is exposed, placed and
 * either active or standing for over five seconds, records what the desktop reports and runs
 * measure, then close. If the widget is still there ten seconds later, it cancels, rejects or
 * hides it. Done turns true on the first tick after the measured window is hidden or deleted.
 */
#include "tests/desktop/windowwatch.h"

#include <QApplication>
#include <QDialog>
#include <QWindow>

#include "platform/form.h"
#include "platform/qtext.h"
#include "platform/windowplacement.h"
#include "tests/desktop/testdesktop.h"

TWindowWatch::TWindowWatch(Pick pick, Act close, Act measure)
    : pick_(std::move(pick)), close_(std::move(close)), measure_(std::move(measure)) {
  timer_.setInterval(25);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
  timer_.start();
}

TWindowWatch::~TWindowWatch() { timer_.stop(); }

void TWindowWatch::Tick() {
  // While busy_ is set, a nested tick (run by a desktop query that spins the loop) returns at
  // once, so it cannot pick, measure or close the window a second time.
  if (done_ || busy_) return;
  // QPointer becomes null when the widget is deleted, so a destroyed window counts as gone, just
  // like a hidden one.
  if (measured_ && (!window_ || !window_->isVisible())) {
    done_ = true;
    return;
  }
  busy_ = true;  // the X queries below may run the loop
  if (!window_) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && pick_(*w)) window_ = w;
    if (window_) standing_.start();
  } else if (!measured_) {
    const QWindow* handle = window_->windowHandle();
    const bool placed = handle && handle->isExposed() && !PlacementPending(*window_);
    // Activation follows the mapping: it has five seconds, then whatever is, is measured.
    if (placed && (TestDesktop::IsActive(*window_) || standing_.elapsed() > 5000)) {
      seen_.frame = TestDesktop::FrameOf(*window_);
      seen_.workArea = TestDesktop::WorkArea();
      seen_.active = TestDesktop::IsActive(*window_);
      seen_.onTop = TestDesktop::IsOnTop(*window_);
      seen_.title = FromQString(window_->windowTitle());
      if (measure_) measure_(*window_);
      measured_ = true;
      closing_.start();
      close_(*window_);
    }
  } else if (closing_.elapsed() > 10000) {
    // The person's input did not reach it: it goes all the same, and the test tells.
    if (auto* form = qobject_cast<TForm*>(window_.data())) form->SetModalResult(mrCancel);
    else if (auto* dialog = qobject_cast<QDialog*>(window_.data())) dialog->reject();
    else window_->hide();
  }
  busy_ = false;
}

// The name is copied into the returned function, so the caller's text may go away. Forms compare
// their own ClassName, and other widgets use Qt's inherits, which also accepts subclasses.
TWindowWatch::Pick WindowOfClass(const char* className) {
  const std::string name = className;
  return [name](QWidget& window) {
    if (auto* form = qobject_cast<TForm*>(&window)) return form->ClassName() == name;
    return window.inherits(name.c_str());
  };
}
