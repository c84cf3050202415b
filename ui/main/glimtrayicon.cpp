#include "ui/main/glimtrayicon.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

#include "platform/application.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"

namespace {

class TSystemTrayShell : public TNotifyIconShell {
public:
  TSystemTrayShell() {
    OnSignal(&tray_, &QSystemTrayIcon::activated, &tray_, [this](QSystemTrayIcon::ActivationReason reason) {
      SafeDispatch([this, reason] {
        if (!OnMouse) return;
        switch (reason) {
          case QSystemTrayIcon::Trigger: OnMouse(TTrayMouseEvent::LeftButtonUp); break;
          case QSystemTrayIcon::DoubleClick: OnMouse(TTrayMouseEvent::LeftDoubleClick); break;
          case QSystemTrayIcon::Context: OnMouse(TTrayMouseEvent::RightButtonUp); break;
          default: break;
        }
      });
    });
  }

  bool Available() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }
  bool Add(const TNotifyIconData& data) override {
    if (!Available()) return false;
    Apply(data);
    tray_.show();
    return tray_.isVisible();
  }
  bool Modify(const TNotifyIconData& data) override {
    Apply(data);
    return true;
  }
  bool Delete() override {
    tray_.hide();
    return true;
  }
  void PopupMenu(QMenu& menu, const QPoint& position) override { menu.popup(position); }
  QPoint CursorPos() const override { return QCursor::pos(); }
  QRect Geometry() const override { return tray_.geometry(); }

private:
  void Apply(const TNotifyIconData& data) {
    if (data.Flags & NIF_ICON) tray_.setIcon(data.Icon);
    tray_.setToolTip(data.Flags & NIF_TIP ? PlainToolTip(ToQString(data.Tip)) : QString());
  }
  QSystemTrayIcon tray_;
};

QIcon ApplicationIcon() { return QApplication::windowIcon(); }

}  // namespace

std::unique_ptr<TNotifyIconShell> CreateSystemTrayShell() { return std::make_unique<TSystemTrayShell>(); }

TGlimTrayIcon::TGlimTrayIcon(std::unique_ptr<TNotifyIconShell> shell)
    : shell_(shell ? std::move(shell) : CreateSystemTrayShell()), icon_(ApplicationIcon()) {
  shell_->OnMouse = [this](TTrayMouseEvent event) { DoMessage(event); };
  data_.Icon = icon_;
  data_.Flags = NIF_MESSAGE | NIF_ICON;
  data_.CallbackMessage = TrayCallbackMessage;
  Update();
}

TGlimTrayIcon::~TGlimTrayIcon() {
  if (visible_) shell_->Delete();
  shell_->OnMouse = nullptr;
}

void TGlimTrayIcon::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (!shell_->Available()) return;
  if (visible) {
    if (!shell_->Add(data_)) throw EOutOfResources("could not create tray icon");
  } else {
    if (!shell_->Delete()) throw EOutOfResources("could not remove tray icon");
  }
}

void TGlimTrayIcon::SetHint(const std::string& hint) {
  if (hint == hint_ || hint.size() >= 64) return;
  hint_ = hint;
  data_.Tip = hint.substr(0, TrayTipSize - 1);
  if (hint.empty())
    data_.Flags &= ~NIF_TIP;
  else
    data_.Flags |= NIF_TIP;
  Update();
}

void TGlimTrayIcon::SetIconIndex(int index) {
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
  if (visible_ && shell_->Available()) shell_->Modify(data_);
}

void TGlimTrayIcon::EndSession() {
  if (visible_ && shell_->Available()) shell_->Delete();
  visible_ = false;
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
  const QPoint at = shell_->CursorPos();
  // The menu closes properly only when one of the program's windows is in the foreground.
  if (QWidget* active = QApplication::activeWindow()) active->activateWindow();
  if (PopupMenu) shell_->PopupMenu(*PopupMenu, at);
}
