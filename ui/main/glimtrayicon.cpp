/*
 * Shows the program's icon in the notification area and follows that area as it appears and
 * disappears. TGlimTrayIcon keeps one notification record (flags, icon, tip) and two flags:
 * visible_ for what the caller asked and shown_ for whether an area holds the icon. A timer runs
 * CheckNotificationArea every second while visible_ is set, and adds or drops the icon through the
 * shell. The system tray shell turns the toolkit's activation reasons into TTrayMouseEvent and
 * passes them to DoMessage. DoMessage then calls OnClick or OnDblClick, or opens PopupMenu.
 */
#include "ui/main/glimtrayicon.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include "platform/application.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "platform/screenrect.h"

namespace {

class TSystemTrayShell : public TNotifyIconShell {
public:
  bool Available() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }
  bool Add(const TNotifyIconData& data) override {
    if (!Available()) return false;
    // A new icon each time: the toolkit chooses how to reach the notification area when the icon
    // is made, and the area that came up may be of another kind than none at all.
    tray_ = std::make_unique<QSystemTrayIcon>();
    OnSignal(tray_.get(), &QSystemTrayIcon::activated, tray_.get(), [this](QSystemTrayIcon::ActivationReason reason) {
      SafeDispatch([this, reason] {
        if (!OnMouse) return;
        switch (reason) {
          // A single click maps to left-button-up and the context request maps to right-button-up.
          // Other reasons are dropped.
          case QSystemTrayIcon::Trigger: OnMouse(TTrayMouseEvent::LeftButtonUp); break;
          case QSystemTrayIcon::DoubleClick: OnMouse(TTrayMouseEvent::LeftDoubleClick); break;
          case QSystemTrayIcon::Context: OnMouse(TTrayMouseEvent::RightButtonUp); break;
          default: break;
        }
      });
    });
    Apply(data);
    tray_->show();
    // Success means the toolkit really shows the icon.
    return tray_->isVisible();
  }
  bool Modify(const TNotifyIconData& data) override {
    if (tray_) Apply(data);
    // Always reports success, even with no icon made yet.
    return true;
  }
  bool Delete() override {
    if (tray_) tray_->hide();
    tray_.reset();
    return true;
  }
  void PopupMenu(QMenu& menu, const QPoint& position) override { menu.popup(position); }
  QPoint CursorPos() const override { return QCursor::pos(); }
  QRect Geometry() const override {
    if (!tray_) return {};
    // The toolkit tells an icon embedded in an X notification area at its place inside the area's
    // window; the X server knows where that is on the screen.
    const QRect told = tray_->geometry();
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->inherits("QSystemTrayIconSys") && window->size() == told.size())
        if (const QRect onScreen = ScreenRectOf(*window); !onScreen.isEmpty()) return onScreen;
    return told;
  }

private:
  void Apply(const TNotifyIconData& data) {
    if (data.Flags & NIF_ICON) tray_->setIcon(data.Icon);
    // Without NIF_TIP the tip is cleared. Without NIF_ICON the picture stays as it was.
    tray_->setToolTip(data.Flags & NIF_TIP ? PlainToolTip(ToQString(data.Tip)) : QString());
  }
  std::unique_ptr<QSystemTrayIcon> tray_;
};

QIcon ApplicationIcon() { return QApplication::windowIcon(); }

}  // namespace

std::unique_ptr<TNotifyIconShell> CreateSystemTrayShell() { return std::make_unique<TSystemTrayShell>(); }

TGlimTrayIcon::TGlimTrayIcon(std::unique_ptr<TNotifyIconShell> shell)
    : shell_(shell ? std::move(shell) : CreateSystemTrayShell()), areaCheck_(std::make_unique<QTimer>()),
      icon_(ApplicationIcon()) {
  // Every mouse event from the shell reaches DoMessage.
  shell_->OnMouse = [this](TTrayMouseEvent event) { DoMessage(event); };
  // The timer is only set up here. SetVisible(true) starts it.
  areaCheck_->setInterval(AreaCheckInterval);
  OnSignal(areaCheck_.get(), &QTimer::timeout, areaCheck_.get(),
           [this] { SafeDispatch([this] { CheckNotificationArea(); }); });
  data_.Icon = icon_;
  data_.Flags = NIF_MESSAGE | NIF_ICON;
  data_.CallbackMessage = TrayCallbackMessage;
  // Nothing is shown yet, so Update only copies the icon into the record.
  Update();
}

TGlimTrayIcon::~TGlimTrayIcon() {
  areaCheck_->stop();
  if (shown_) shell_->Delete();
  // OnMouse captures this, so it is cleared before the object goes away.
  shell_->OnMouse = nullptr;
}

void TGlimTrayIcon::SetVisible(bool visible) {
  if (visible == visible_) return;
  // visible_ is set before Add. If Add refuses and raises, the icon stays wanted and the running
  // timer tries again at each check.
  visible_ = visible;
  if (visible) {
    areaCheck_->start();
    if (!shell_->Available()) return;
    if (!shell_->Add(data_)) throw EOutOfResources("could not create tray icon");
    shown_ = true;
  } else {
    areaCheck_->stop();
    // Delete is skipped only when nothing was shown and no area exists. A refusal to delete
    // raises.
    if (!shown_ && !shell_->Available()) return;
    shown_ = false;
    if (!shell_->Delete()) throw EOutOfResources("could not remove tray icon");
  }
}

void TGlimTrayIcon::CheckNotificationArea() {
  if (!visible_) return;
  const bool available = shell_->Available();
  if (!shown_ && available) {
    // A refusal now is tried again at the next check.
    if (!shell_->Add(data_)) return;
    shown_ = true;
  } else if (shown_ && !available) {
    shell_->Delete();
    shown_ = false;
  } else {
    return;
  }
  // Runs only when shown_ really changed. SetVisible never calls it.
  if (OnShownChanged) OnShownChanged(shown_);
}

void TGlimTrayIcon::SetHint(const std::string& hint) {
  if (hint == hint_ || hint.size() >= 64) return;
  hint_ = hint;
  // hint_ keeps the full text and the record keeps at most TrayTipSize - 1 bytes. For example,
  // "abc" sets NIF_TIP and "" removes it.
  data_.Tip = hint.substr(0, TrayTipSize - 1);
  if (hint.empty())
    data_.Flags &= ~NIF_TIP;
  else
    data_.Flags |= NIF_TIP;
  Update();
}

void TGlimTrayIcon::SetIconIndex(int index) {
  // The index is stored even without Icons or when out of range. The icon then stays as it was
  // until Loaded resolves it.
  iconIndex_ = index;
  if (Icons && index >= 0 && index < static_cast<int>(Icons->size())) icon_ = (*Icons)[index];
  Update();
}

void TGlimTrayIcon::SetDefaultIcon() {
  icon_ = ApplicationIcon();
  Update();
}

void TGlimTrayIcon::Loaded() {
  if (Icons && iconIndex_ >= 0 && iconIndex_ < static_cast<int>(Icons->size()))
    icon_ = (*Icons)[iconIndex_];
  else
    icon_ = ApplicationIcon();
  Update();
}

void TGlimTrayIcon::Update() {
  data_.Icon = icon_;
  // While hidden, only the record changes. Add sends it once an area takes the icon.
  if (shown_) shell_->Modify(data_);
}

void TGlimTrayIcon::EndSession() {
  areaCheck_->stop();
  // Delete's result is ignored, nothing is raised and OnShownChanged is not called.
  if (shown_) shell_->Delete();
  visible_ = false;
  shown_ = false;
}

void TGlimTrayIcon::DoMessage(TTrayMouseEvent event) {
  switch (event) {
    case TTrayMouseEvent::LeftButtonUp:
      if (OnClick) OnClick();
      break;
    case TTrayMouseEvent::LeftDoubleClick:
      if (OnDblClick) OnDblClick();
      break;
    case TTrayMouseEvent::RightButtonUp:
      ShowMenu();
      break;
  }
}

void TGlimTrayIcon::ShowMenu() {
  // The cursor is read before any window is activated, so the menu opens where the click happened.
  const QPoint at = shell_->CursorPos();
  // The menu closes properly only when one of the program's windows is in the foreground.
  if (QWidget* active = QApplication::activeWindow()) active->activateWindow();
  if (PopupMenu) shell_->PopupMenu(*PopupMenu, at);
}
