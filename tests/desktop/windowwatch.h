#pragma once
// Watches the event loop (also the nested loop of a modal dialog) for a window the test waits for.
// Once the window stands where it stays (the program has placed it, the window manager has framed
// it and has had its moment to activate it), the watch reads its frame, focus and stacking back
// from the X server, then lets close end it as a person would; a window that does not go is closed
// directly, so that the test fails instead of waiting.
#include <QElapsedTimer>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

struct TWindowSeen {
  QRect frame;          // the window manager's frame
  QRect workArea;       // the screen without the panels' strips
  bool active = false;  // the window manager's active window
  bool onTop = false;   // nothing but the panel stands above it where it is
  std::string title;
};

class TWindowWatch {
public:
  using Pick = std::function<bool(QWidget& window)>;
  using Act = std::function<void(QWidget& window)>;

  // measure runs on the window once it stands, before close; it may read more of it.
  TWindowWatch(Pick pick, Act close, Act measure = nullptr);
  ~TWindowWatch();

  bool Done() const { return done_; }
  const TWindowSeen& Seen() const { return seen_; }

private:
  void Tick();
  Pick pick_;
  Act close_, measure_;
  QTimer timer_;
  QPointer<QWidget> window_;
  QElapsedTimer standing_, closing_;
  bool measured_ = false, done_ = false, busy_ = false;
  TWindowSeen seen_;
};

// A window of the given class (a form's class name or a toolkit class such as "QMessageBox").
TWindowWatch::Pick WindowOfClass(const char* className);
