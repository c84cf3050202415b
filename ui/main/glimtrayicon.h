#pragma once
// The program's icon in the notification area: picture, tip, a popup menu on the right button
// and click events on the left. The notification area may come up after the program (a start at
// log-on before the panel) or go away: the icon follows it. The icon itself goes through a
// TNotifyIconShell (add, modify, delete the icon with its picture and tip); the running program
// uses the toolkit's system tray, tests put a fake in its place.
#include <QIcon>
#include <QRect>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/exception.h"

class QMenu;
class QPoint;
class QTimer;

// The framework's error for a resource the system refused.
class EOutOfResources : public Exception {
public:
  using Exception::Exception;
};

// Flags of the notification record: which of its parts are valid.
constexpr unsigned NIF_MESSAGE = 1;
constexpr unsigned NIF_ICON = 2;
constexpr unsigned NIF_TIP = 4;
// The message the icon's mouse events arrive with (the first user message + 1).
constexpr unsigned TrayCallbackMessage = 0x0400 + 1;
// Room of the tip in the record, terminator included.
constexpr std::size_t TrayTipSize = 128;

struct TNotifyIconData {
  unsigned Flags = 0;
  unsigned CallbackMessage = 0;
  QIcon Icon;
  std::string Tip;  // 1252 bytes, at most TrayTipSize - 1
};

// The icon's mouse events as the shell reports them.
enum class TTrayMouseEvent { LeftButtonUp, LeftDoubleClick, RightButtonUp };

class TNotifyIconShell {
public:
  virtual ~TNotifyIconShell() = default;
  // False on a desktop without a notification area: the icon cannot be shown at all.
  virtual bool Available() const = 0;
  // Each is false when the shell refused.
  virtual bool Add(const TNotifyIconData& data) = 0;
  virtual bool Modify(const TNotifyIconData& data) = 0;
  virtual bool Delete() = 0;
  // Pops the menu up at the position (screen coordinates).
  virtual void PopupMenu(QMenu& menu, const QPoint& position) = 0;
  virtual QPoint CursorPos() const = 0;
  // Where the shown icon lies on the screen; empty where the desktop does not say.
  virtual QRect Geometry() const { return {}; }

  // Set by the icon component; the shell calls it for every mouse event on the icon.
  std::function<void(TTrayMouseEvent event)> OnMouse;
};

// The shell on the toolkit's system tray.
std::unique_ptr<TNotifyIconShell> CreateSystemTrayShell();

class TGlimTrayIcon {
public:
  // Takes the shell over (null: the system tray). Hint "", icon index 0, the application's
  // icon, not visible.
  explicit TGlimTrayIcon(std::unique_ptr<TNotifyIconShell> shell = nullptr);
  virtual ~TGlimTrayIcon();
  TGlimTrayIcon(const TGlimTrayIcon&) = delete;
  TGlimTrayIcon& operator=(const TGlimTrayIcon&) = delete;

  bool Visible() const { return visible_; }
  // Adds or removes the icon; raises EOutOfResources when the shell refuses. On a desktop
  // without a notification area nothing is added and nothing raised: the icon is added as soon as
  // a notification area comes up.
  virtual void SetVisible(bool visible);
  // The icon stands in a notification area: it is visible and the area took it (and is still there).
  bool Shown() const { return shown_; }
  // Adds a visible icon to a notification area that came up since, and lets go of one whose area
  // went away. Runs every AreaCheckInterval milliseconds while the icon is visible.
  void CheckNotificationArea();
  static constexpr int AreaCheckInterval = 1000;
  // Called when a notification area took the visible icon in (true) or went away with it (false).
  std::function<void(bool shown)> OnShownChanged;
  const std::string& Hint() const { return hint_; }
  // Only a different hint shorter than 64 characters is taken; an empty one removes the tip.
  void SetHint(const std::string& hint);
  int IconIndex() const { return iconIndex_; }
  // Takes picture index of Icons when they are set.
  virtual void SetIconIndex(int index);
  // The application's icon.
  virtual void SetDefaultIcon();
  // After Icons was set: takes picture IconIndex, else the application's icon.
  void Loaded();

  QMenu* PopupMenu = nullptr;
  const std::vector<QIcon>* Icons = nullptr;
  std::function<void()> OnClick;
  std::function<void()> OnDblClick;

  // The desktop has a notification area.
  bool Available() const { return shell_->Available(); }
  // Where the icon lies on the screen: empty while it is not shown or the desktop does not say.
  QRect Geometry() const { return shown_ ? shell_->Geometry() : QRect(); }
  // The session ends: the icon goes without a word.
  void EndSession();
  // The icon's mouse events (the shell's notification).
  virtual void DoMessage(TTrayMouseEvent event);
  virtual void ShowMenu();
  virtual void Update();

  const TNotifyIconData& Data() const { return data_; }
  const QIcon& Icon() const { return icon_; }

private:
  std::unique_ptr<TNotifyIconShell> shell_;
  std::unique_ptr<QTimer> areaCheck_;
  TNotifyIconData data_;
  QIcon icon_;
  bool visible_ = false;
  bool shown_ = false;
  std::string hint_;
  int iconIndex_ = 0;
};
