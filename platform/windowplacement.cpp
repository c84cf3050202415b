#include "platform/windowplacement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "platform/screenrect.h"

namespace {

QPointer<QWidget>& MainWindow() {
  static QPointer<QWidget> window;
  return window;
}

// A window the user can work in: shown, taking focus, not a menu, tip or splash.
bool CanOwn(const QWidget* window, const QWidget* except) {
  if (!window || window == except || !window->isVisible() || window->isMinimized()) return false;
  if (window->windowFlags() & Qt::WindowDoesNotAcceptFocus) return false;
  switch (window->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
      return false;
    default:
      return true;
  }
}

// The frame of a framed window of the program's, as the window manager drew it; before any is
// known, room for a title bar and a border.
QMargins GuessedFrame(const QWidget& dialog) {
  if (dialog.windowFlags() & Qt::FramelessWindowHint) return {};
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == &dialog || !other->isVisible() || (other->windowFlags() & Qt::FramelessWindowHint)) continue;
    const QWindow* handle = other->windowHandle();
    if (!handle || !handle->isExposed()) continue;
    const QMargins frame = handle->frameMargins();
    if (frame.top() > 0 && frame.top() < 100 && frame.left() >= 0 && frame.left() < 50) return frame;
  }
  return QMargins(4, 30, 4, 4);
}

// Moves a dialog to its place as long as the window manager may still frame or move it.
class TPlacementKeeper : public QObject {
public:
  TPlacementKeeper(QWidget& dialog, QWidget* owner, bool onScreen)
      : QObject(&dialog), dialog_(dialog), owner_(owner), onScreen_(onScreen) {
    setObjectName("TPlacementKeeper");
    dialog.installEventFilter(this);
    if (QWindow* handle = dialog.windowHandle()) handle->installEventFilter(this);
    // A window manager that never exposes the dialog (or an offscreen one that needs no frame)
    // does not keep it waiting for ever.
    QTimer::singleShot(3000, this, [this] { Finish(); });
    Place();
  }

  bool Done() const { return done_; }

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Expose:
        if (watched == dialog_.windowHandle() && dialog_.windowHandle()->isExposed() && !exposed_) {
          exposed_ = true;
          // Some window managers tell the frame only after the first picture: look again shortly.
          for (int ms : {50, 200, 500}) QTimer::singleShot(ms, this, [this] { Place(); });
          QTimer::singleShot(600, this, [this] { Finish(); });
        }
        Place();
        break;
      case QEvent::Move:
      case QEvent::Resize:
        if (watched == &dialog_) Place();
        break;
      case QEvent::Hide:
        if (watched == &dialog_) Finish();
        break;
      default:
        break;
    }
    return false;
  }

private:
  void Place() {
    if (done_ || !dialog_.isVisible() || placing_) return;
    const QWidget* owner = owner_ && owner_->isVisible() ? owner_.data() : nullptr;
    QScreen* screen = owner ? owner->screen() : dialog_.screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QRect around = owner && !onScreen_ ? ScreenFrameOf(*owner) : area;
    // Once shown, the frame is the window manager's (none for a frameless window).
    const QMargins frame = exposed_ && dialog_.windowHandle() ? dialog_.windowHandle()->frameMargins() : GuessedFrame(dialog_);
    const QPoint client = CentredClientPosition(area, around, dialog_.size(), frame);
    if (dialog_.geometry().topLeft() == client) return;
    if (++moves_ > 6) return;  // a window manager that insists has the last word
    placing_ = true;
    dialog_.setGeometry(QRect(client, dialog_.size()));
    placing_ = false;
  }

  void Finish() {
    if (done_) return;
    done_ = true;
    deleteLater();
  }

  QWidget& dialog_;
  QPointer<QWidget> owner_;
  bool onScreen_;
  bool exposed_ = false;
  bool done_ = false;
  bool placing_ = false;
  int moves_ = 0;
};

TPlacementKeeper* KeeperOf(const QWidget& dialog) {
  return dialog.findChild<TPlacementKeeper*>("TPlacementKeeper", Qt::FindDirectChildrenOnly);
}

}  // namespace

QPoint CentredClientPosition(const QRect& area, const QRect& around, const QSize& client, const QMargins& frame) {
  const QSize outer = client.grownBy(frame);
  QPoint topLeft = around.center() - QPoint(outer.width() / 2, outer.height() / 2);
  topLeft.setX(std::max(std::min(topLeft.x(), area.right() + 1 - outer.width()), area.left()));
  topLeft.setY(std::max(std::min(topLeft.y(), area.bottom() + 1 - outer.height()), area.top()));
  return topLeft + QPoint(frame.left(), frame.top());
}

void SetMainWindow(QWidget* window) { MainWindow() = window; }

QWidget* WorkingWindow(const QWidget* except) {
  if (QWidget* active = QApplication::activeWindow(); CanOwn(active, except)) return active;
  if (QWidget* modal = QApplication::activeModalWidget(); CanOwn(modal, except)) return modal;
  if (QWidget* main = MainWindow(); CanOwn(main, except)) return main;
  return nullptr;
}

void ShowOverWorkingWindow(QWidget& dialog, bool onScreen) {
  if (TPlacementKeeper* old = KeeperOf(dialog)) delete old;
  QWidget* owner = WorkingWindow(&dialog);
  if (QWindow* handle = dialog.windowHandle()) {
    // The window manager keeps a dialog above the window it belongs to; without one shown it
    // belongs to the program as a whole.
    handle->setTransientParent(owner ? owner->windowHandle() : nullptr);
  }
  new TPlacementKeeper(dialog, owner, onScreen);
  dialog.raise();
  dialog.activateWindow();
}

bool PlacementPending(const QWidget& dialog) {
  const TPlacementKeeper* keeper = KeeperOf(dialog);
  return keeper && !keeper->Done();
}
