#pragma once
// The mail notifier: a small frameless window on top of all others, never in the task bar and
// shown without taking the focus, with one row per active mailbox ("name: status  new / all").
// It owns the checking engine and its check timer, so checks start and end here. A click on a
// count opens the organizer's mail folder; the right button opens its menu (check now, mailbox
// page, position, colours, font, frame, hide); the name labels and the frame drag it to a free
// position. The main window creates it with the e-mail features and frees it at exit.
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/timer.h"
#include "ui/account/notifierplacement.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class TClickLabel;
class TEMailChecker;
class TImage;
class TShape;

// The notifier's font as the settings keep it.
struct TNotifierFont {
  std::string Name;
  int Size = 8;
  std::uint32_t Color = 0;
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
};

class TFormEMailInfoWindow : public QWidget {
  Q_OBJECT
public:
  explicit TFormEMailInfoWindow(QWidget* owner = nullptr);  // FormCreate
  ~TFormEMailInfoWindow() override;                          // FormDestroy

  // ---- Components ----
  QWidget* PMails;
  QWidget* PAnimation;
  TImage* IMail;
  TImage* IComputerLeft;
  TImage* IComputerRight;
  TShape* SFrame;
  QMenu* PopupMenu1;
  QAction *MenuItemCheckNow, *MenuItemGoToAccounts, *MenuItemHide, *MIColorDesktop, *MIColorQuorvel, *MIColorBW,
      *MIColorBackground, *MIFont, *MIFrame;
  // The seven position items, named after their modes.
  std::vector<QAction*> PositionItems;
  TTimer TimerEMailChecker;
  TTimer TimerGotMail;
  TTimer TimerConnectionAnimator;

  // One row per active mailbox: name, new count, " / ", total count. The counts carry the
  // mailbox's record number.
  struct TRow {
    QLabel* Account;
    TClickLabel* NewCount;
    QLabel* Separator;
    TClickLabel* TotalCount;
  };

  // ---- State ----
  bool CheckRunning = false;
  const std::vector<TRow>& Rows() const { return rows_; }
  int RowHeight() const { return rowHeight_; }
  // The size the rows want (0 wide without a row); the window itself is at least 1 x 1.
  int FormWidth() const { return width_; }
  int FormHeight() const { return height_; }
  int BlinkCount() const { return blinkCount_; }
  bool ConnectionAnimation() const { return animating_; }
  TEMailChecker& Checker() { return *checker_; }

  // ---- Seams ----
  // The colour and font dialogs: true on OK, with the choice written back.
  std::function<bool(std::uint32_t& color)> ChooseColor;
  std::function<bool(TNotifierFont& font)> ChooseFont;
  // The desktop's work area (the primary screen's available geometry by default).
  std::function<QRect()> WorkArea;
  // The program's icon in the notification area (the main window's tray icon by default).
  std::function<QRect()> TrayIconArea;

  // ---- Interface ----
  void ScheduleCheck();
  void UpdatePosition();
  // Whether the logged-on profile has a mailbox the checker watches.
  static bool AnyActiveMailbox();
  // Another profile logged on: a shown notifier lists its mailboxes at once, a hidden one when
  // it is shown next.
  void ProfileChanged();
  void Rebuild();
  void LabelClick();
  void CheckDone(bool newMail);

  // ---- Handlers ----
  void TimerEMailCheckerTimer();
  void TimerGotMailTimer();
  void TimerConnectionAnimatorTimer();
  void MenuItemGoToAccountsClick();
  void PositionClick(const std::string& mode);
  void MenuItemHideClick();
  void MIColorDesktopClick();
  void MIColorQuorvelClick();
  void MIColorBWClick();
  void MIColorBackgroundClick();
  void MIFontClick();
  void MIFrameClick();
  // Dragging, in screen coordinates: a press on a name label or the frame, the moves, the release.
  void SFrameMouseDown(const QPoint& globalPosition);
  void FormMouseMove(const QPoint& globalPosition);
  void FormMouseUp();

  void SetRowsClickable(bool clickable);
  void SetConnectionAnimation(bool on);
  void SetPositionMode(const std::string& mode);
  void ApplyColours();

protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  void FormShow();
  void FreeRows();
  // Applies the remembered logical size to the window.
  void SetFormSize(int width, int height);
  TNotifierFont StoredFont() const;
  void UpdateMenuChecks();
  void StartCheckTimer();
  // A colour scheme: stored, applied, and the rows built in its font colour.
  void SetColours(std::uint32_t background, std::uint32_t font);

  std::unique_ptr<TEMailChecker> checker_;
  std::vector<TRow> rows_;
  bool stale_ = false;
  int rowHeight_ = 0;
  int width_ = 0, height_ = 0;
  int savedWidth_ = 0, savedHeight_ = 0;
  bool shownOnce_ = false;
  bool rebuilding_ = false;
  bool animating_ = false;
  int blinkCount_ = 0;
  bool blinkRed_ = false;
  int animationStep_ = 0;
  bool dragging_ = false;
  QPoint dragOffset_;
  QActionGroup* positions_ = nullptr;
};

extern TFormEMailInfoWindow* FormEMailInfoWindow;
