/*
 * A frameless, always-on-top notifier that lists each active mailbox (nickname, last server
 * message, unread and total counts) and runs the periodic mail check. TimerEMailChecker starts a
 * check through TEMailChecker, and CheckDone processes new mail, rebuilds the rows, blinks the
 * panel and restarts the timer. Rebuild re-creates the row labels from the accounts table and
 * resizes the window. UpdatePosition places it and shows or hides it from the AppParam settings.
 * Menu items write position, colours, font and frame to AppParam and save them. Dragging the rows
 * switches the position to free, and the global FormEMailInfoWindow points to the live instance.
 */
#include "ui/account/formemailinfowindow.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QFontDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "data/datamodulecust.h"
#include "data/datamoduleemail.h"
#include "foundation/appparam.h"
#include "foundation/messagetable.h"
#include "foundation/msgbox.h"
#include "foundation/savefailure.h"
#include "platform/application.h"
#include "platform/label.h"
#include "platform/owneddialog.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "transactions/emailchecker.h"
#include "ui/account/frameemailchecker.h"
#include "ui/account/mailcheckinterval.h"
#include "ui/account/mailfolderseams.h"
#include "ui/main/formquorvel.h"
#include "ui/main/glimtrayicon.h"
#include "ui/main/navigation.h"
#include "ui/main/skincolor.h"
#include "ui/main/skinwidgets.h"

// Set by the constructor; the destructor clears it only if it still points to that instance.
TFormEMailInfoWindow* FormEMailInfoWindow = nullptr;

namespace {

constexpr int MsgNewMail = 30971;
constexpr int MsgAllMailsOn = 52406;
constexpr int MsgNewMailsOn = 52407;

// Colour numbers keep red in the low byte, then green, then blue, as ColorNumber builds them, so
// 255 is pure red and 16777215 white.
constexpr std::uint32_t Red = 255;
constexpr std::uint32_t White = 16777215;
constexpr std::uint32_t Black = 0;
constexpr std::uint32_t QuorvelBackground = 12904956;
constexpr std::uint32_t QuorvelFont = 8142677;
constexpr const char* kColours = "die Farben des E-Mail-Info-Fensters";
// Ten toggles at TimerGotMail's 100 ms give about one second of blinking.
constexpr int BlinkSteps = 10;
// The letter crosses the 100-pixel animation in 20 moves of 100 / 20 = 5 pixels, one per 100 ms
// tick, then starts over.
constexpr int AnimationSteps = 20;
constexpr int AnimationWidth = 100, AnimationHeight = 30;

// What a row's height is measured with: digits, the separator and letters reaching up and down.
constexpr const char* kRowSample = "0123456789 / Ag";

// One entry of the Position submenu: the mode it selects and its caption.
struct TPositionItem {
  TNotifierMode mode;
  const char* caption;
};
constexpr TPositionItem kPositionItems[] = {
    {TNotifierMode::RightBottom, "Rechts unten"},
    {TNotifierMode::RightTop, "Rechts oben"},
    {TNotifierMode::LeftBottom, "Links unten"},
    {TNotifierMode::LeftTop, "Links oben"},
    {TNotifierMode::FormTop, "\xDC" "ber das Hauptfenster"},
    {TNotifierMode::FormLeft, "Links vom Hauptfenster"},
    {TNotifierMode::Free, "Frei verschiebbar"},
};

// ColorNumber(QColor(0, 0, 255)) gives 255 << 16 = 16711680.
std::uint32_t ColorNumber(const QColor& color) {
  return static_cast<std::uint32_t>(color.red()) | static_cast<std::uint32_t>(color.green()) << 8 |
         static_cast<std::uint32_t>(color.blue()) << 16;
}

// A size of 0 or less keeps the default point size. link adds underlining for the clickable
// counts.
QFont MakeFont(const TNotifierFont& f, bool link) {
  QFont font(ToQString(f.Name));
  if (f.Size > 0) font.setPointSize(f.Size);
  font.setBold(f.Bold);
  font.setItalic(f.Italic);
  font.setUnderline(f.Underline || link);
  font.setStrikeOut(f.StrikeOut);
  return font;
}

// adjustSize makes the label's width follow its text, which Rebuild uses to place the next label
// of the row.
QLabel* MakeRowLabel(QLabel* label, const QFont& font, std::uint32_t color, const std::string& text,
                     const std::string& hint) {
  label->setFont(font);
  SetFontColor(label, color);
  label->setText(ToQString(text));
  label->setToolTip(PlainToolTip(ToQString(hint)));
  label->adjustSize();
  label->show();
  return label;
}

// The pictures of the connection animation: two computers and the letter travelling between.
QImage ComputerPicture() {
  QImage image(22, 22, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setPen(QColor(0x40, 0x40, 0x40));
  p.setBrush(QColor(0xC8, 0xD8, 0xF0));
  p.drawRect(2, 2, 17, 12);
  p.setBrush(QColor(0x90, 0x90, 0x90));
  p.drawRect(8, 15, 5, 2);
  p.drawRect(4, 18, 13, 2);
  return image;
}

QImage MailPicture() {
  QImage image(16, 11, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setPen(QColor(0x80, 0x60, 0x10));
  p.setBrush(QColor(0xFF, 0xF0, 0xB0));
  p.drawRect(0, 0, 15, 10);
  p.drawLine(0, 0, 8, 6);
  p.drawLine(8, 6, 15, 0);
  return image;
}

}  // namespace

TFormEMailInfoWindow::TFormEMailInfoWindow(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
  setObjectName("FormEMailInfoWindow");
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAutoFillBackground(true);
  FormEMailInfoWindow = this;

  PMails = new QWidget(this);
  PMails->setObjectName("PMails");
  PMails->setAutoFillBackground(true);
  // Presses on the rows panel go through eventFilter, which turns them into drags.
  PMails->installEventFilter(this);
  PAnimation = new QWidget(this);
  PAnimation->setObjectName("PAnimation");
  PAnimation->setAutoFillBackground(true);
  PAnimation->hide();
  IComputerLeft = CreateImage(PAnimation, 0, 4, 22, 22);
  IComputerRight = CreateImage(PAnimation, AnimationWidth - 22, 4, 22, 22);
  IMail = CreateImage(PAnimation, 0, 9, 16, 11);
  IComputerLeft->SetPicture(ComputerPicture());
  IComputerRight->SetPicture(ComputerPicture());
  IMail->SetPicture(MailPicture());
  // The frame lies over the rows; the presses on it go to the rows panel, which drags.
  SFrame = new TShape(this);
  SFrame->setObjectName("SFrame");
  SFrame->SetBrush(White, false);
  // Presses pass through the frame to the panels below it.
  SFrame->setAttribute(Qt::WA_TransparentForMouseEvents);

  PopupMenu1 = new QMenu(this);
  // Connects a menu action to a member handler and returns the action, so it can be stored in a
  // member.
  const auto on = [this](QAction* action, void (TFormEMailInfoWindow::*handler)()) {
    OnSignal(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return action;
  };
  // Uses the timer's own handler, so a check already running makes this item do nothing.
  MenuItemCheckNow = on(PopupMenu1->addAction(ToQString("Postf\xE4" "cher pr\xFC" "fen")),
                        &TFormEMailInfoWindow::TimerEMailCheckerTimer);
  MenuItemGoToAccounts = on(PopupMenu1->addAction(ToQString("E-Mail Konten")), &TFormEMailInfoWindow::MenuItemGoToAccountsClick);
  PopupMenu1->addSeparator();
  QMenu* position = PopupMenu1->addMenu(ToQString("Position"));
  positions_ = new QActionGroup(this);
  for (const TPositionItem& item : kPositionItems) {
    QAction* action = position->addAction(ToQString(item.caption));
    const std::string mode = NotifierModeName(item.mode);
    // The mode's name becomes the action's object name; UpdateMenuChecks ticks the action whose
    // name matches the stored mode.
    action->setObjectName(QString::fromLatin1(mode.c_str()));
    action->setCheckable(true);
    positions_->addAction(action);
    OnSignal(action, &QAction::triggered, this, [this, mode] { PositionClick(mode); });
    PositionItems.push_back(action);
  }
  QMenu* colours = PopupMenu1->addMenu(ToQString("Farben"));
  MIColorDesktop = on(colours->addAction(ToQString("Windows Desktop")), &TFormEMailInfoWindow::MIColorDesktopClick);
  MIColorQuorvel = on(colours->addAction(ToQString("Quorvel")), &TFormEMailInfoWindow::MIColorQuorvelClick);
  MIColorBW = on(colours->addAction(ToQString("Schwarzwei\xDF")), &TFormEMailInfoWindow::MIColorBWClick);
  colours->addSeparator();
  MIColorBackground = on(colours->addAction(ToQString("Hintergrund")), &TFormEMailInfoWindow::MIColorBackgroundClick);
  MIFont = on(PopupMenu1->addAction(ToQString("Schrift")), &TFormEMailInfoWindow::MIFontClick);
  MIFrame = on(PopupMenu1->addAction(ToQString("Rahmen")), &TFormEMailInfoWindow::MIFrameClick);
  MIFrame->setCheckable(true);
  PopupMenu1->addSeparator();
  MenuItemHide = on(PopupMenu1->addAction(ToQString("Ausblenden")), &TFormEMailInfoWindow::MenuItemHideClick);
  // The ticks are refreshed each time the menu opens, since other windows can change the same
  // settings.
  OnSignal(PopupMenu1, &QMenu::aboutToShow, this, [this] { UpdateMenuChecks(); });

  // Both choices open over the window the user works in, not at the notifier in its corner.
  ChooseColor = [](std::uint32_t& color) {
    TOwnedDialog<QColorDialog> dialog(SkinColor(color));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || !dialog.selectedColor().isValid()) return false;
    color = ColorNumber(dialog.selectedColor());
    return true;
  };
  ChooseFont = [](TNotifierFont& f) {
    TOwnedDialog<QFontDialog> dialog(MakeFont(f, false));
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted) return false;
    const QFont chosen = dialog.selectedFont();
    f.Name = FromQString(chosen.family());
    // pointSize() is -1 for a font sized in pixels; the old size is kept then.
    f.Size = chosen.pointSize() > 0 ? chosen.pointSize() : f.Size;
    f.Bold = chosen.bold();
    f.Italic = chosen.italic();
    f.Underline = chosen.underline();
    f.StrikeOut = chosen.strikeOut();
    return true;
  };
  WorkArea = [] {
    QScreen* screen = QGuiApplication::primaryScreen();
    // A fixed rectangle stands in when there is no primary screen.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  };
  // An empty rectangle when the main window or its tray icon is missing.
  TrayIconArea = [] { return FormQuorvel && FormQuorvel->TrayIcon ? FormQuorvel->TrayIcon->Geometry() : QRect(); };

  TimerEMailChecker.OnTimer = [this] { TimerEMailCheckerTimer(); };
  TimerGotMail.SetInterval(100);
  TimerGotMail.OnTimer = [this] { TimerGotMailTimer(); };
  TimerConnectionAnimator.SetInterval(100);
  TimerConnectionAnimator.OnTimer = [this] { TimerConnectionAnimatorTimer(); };

  // FormCreate.
  checker_ = std::make_unique<TEMailChecker>();
  checker_->OnCheckDone = [this](TEMailChecker*, bool newMail) { CheckDone(newMail); };
  // Loads the mail data before the first Rebuild reads the accounts table.
  if (DataModuleEMail) DataModuleEMail->LoadEMailData();
  // Starts with no rows, at 1x1 through SetFormSize, until Rebuild gives it a size.
  SetFormSize(0, 0);
  ApplyColours();
  ScheduleCheck();
}

TFormEMailInfoWindow::~TFormEMailInfoWindow() {
  TimerEMailChecker.SetEnabled(false);
  TimerGotMail.SetEnabled(false);
  TimerConnectionAnimator.SetEnabled(false);
  checker_.reset();
  if (FormEMailInfoWindow == this) FormEMailInfoWindow = nullptr;
}

// ---- Checking ------------------------------------------------------------------------------------

void TFormEMailInfoWindow::ScheduleCheck() {
  if (!AppParam) return;
  // An interval of 0 means no periodic check: the timer stays off and the rows are built once now,
  // because no CheckDone will build them.
  if (MailCheckTimerInterval(AppParam->iEMailCheckTimer) == 0) {
    TimerEMailChecker.SetEnabled(false);
    Rebuild();
    return;
  }
  StartCheckTimer();
}

// Called again after each check. The timer was switched off when the check began, so the next
// interval counts from the end of the last check.
void TFormEMailInfoWindow::StartCheckTimer() {
  const int interval = AppParam ? MailCheckTimerInterval(AppParam->iEMailCheckTimer) : 0;
  if (interval == 0) return;
  TimerEMailChecker.SetInterval(interval);
  TimerEMailChecker.SetEnabled(true);
}

void TFormEMailInfoWindow::TimerEMailCheckerTimer() {
  // CheckRunning keeps a second check from starting while one runs, from the timer or the menu.
  if (CheckRunning || !DataModuleEMail) return;
  // Nobody is logged on while the next profile is chosen: the last one's mailboxes wait.
  if (DataModuleCust && DataModuleCust->CurrentCustomerId < 0) return;
  CheckRunning = true;
  TimerEMailChecker.SetEnabled(false);
  // Restored by CheckDone, which also rebuilds the rows.
  SetRowsClickable(false);
  if (isVisible()) SetConnectionAnimation(true);
  checker_->Check();
}

void TFormEMailInfoWindow::CheckDone(bool newMail) {
  // Only when the checker saw new mail and ProcessNewMails returned true do the tray, the account
  // list, the folder view and the blinking hear of it.
  const bool confirmed = newMail && DataModuleEMail && DataModuleEMail->ProcessNewMails();
  if (isVisible()) Rebuild();
  shownOnce_ = true;
  // The animation runs only when the window was visible at the start; hidden since, it still
  // has to give the rows their place back.
  if (animating_) SetConnectionAnimation(false);
  if (confirmed) {
    // Refreshing and blinking are done in this order, then the optional message box, which waits
    // for the user.
    if (FormQuorvel) FormQuorvel->TTrayIconAnimationTimer();
    if (FrameEMailChecker) FrameEMailChecker->FillAccountList();
    if (MailFolderSeams().Refresh) MailFolderSeams().Refresh();
    if (isVisible()) {
      raise();
      // Each blink starts from the background, so that an even count ends there.
      blinkRed_ = false;
      SetPanelColor(PMails, AppParam->clMCBackgroundColor);
      blinkCount_ = BlinkSteps;
      TimerGotMail.SetEnabled(true);
      if (AppParam->bShowMsgByNewMail) MsgBox->Info(MsgNewMail);
    }
  }
  SetRowsClickable(true);
  // CheckRunning is cleared last, so a check asked for while the handlers above still run is
  // refused.
  StartCheckTimer();
  CheckRunning = false;
}

// ---- Rows ----------------------------------------------------------------------------------------

TNotifierFont TFormEMailInfoWindow::StoredFont() const {
  // Without settings, a default TNotifierFont is returned.
  TNotifierFont f;
  if (!AppParam) return f;
  f.Name = AppParam->sMCFontName;
  f.Size = AppParam->iMCFontSize;
  f.Color = static_cast<std::uint32_t>(AppParam->clMCFontColor);
  f.Bold = AppParam->bMCFontBold;
  f.Italic = AppParam->bMCFontItalic;
  f.Underline = AppParam->bMCFontUnderline;
  f.StrikeOut = AppParam->bMCFontStrikeOut;
  return f;
}

void TFormEMailInfoWindow::FreeRows() {
  for (TRow& row : rows_) {
    // A count label may be the one whose click is running: it goes when the loop is back.
    for (QLabel* label : {row.Account, static_cast<QLabel*>(row.NewCount), row.Separator, static_cast<QLabel*>(row.TotalCount)}) {
      label->hide();
      // Hidden at once, deleted later by the event loop.
      label->deleteLater();
    }
  }
  rows_.clear();
}

void TFormEMailInfoWindow::Rebuild() {
  // rebuilding_ stops re-entry: UpdatePosition at the end, or a show it causes, would otherwise
  // call back into Rebuild.
  if (rebuilding_ || !AppParam) return;
  rebuilding_ = true;
  const TNotifierFont font = StoredFont();
  SFrame->SetPen(font.Color, true);
  FreeRows();
  width_ = 0;

  const QFont rowFont = MakeFont(font, false);
  const QFont linkFont = MakeFont(font, true);
  {
    TLabel sample;
    sample.setFont(linkFont);
    sample.setText(QString::fromLatin1(kRowSample));
    // Measured with the underlined link font plus 2 pixels; a 16-pixel sample gives 18-pixel rows.
    rowHeight_ = sample.sizeHint().height() + 2;
  }

  if (DataModuleEMail) {
    TClientDataSet& accounts = DataModuleEMail->CDSEMailAccounts;
    // The organizer shows the mails of the current account: the walk leaves it where it was.
    const TBookmark current = accounts.GetBookmark();
    for (accounts.First(); !accounts.Eof(); accounts.Next()) {
      // Inactive mailboxes get no row.
      if (!accounts.FieldByName("ACTIVE")->AsBoolean()) continue;
      const std::string email = accounts.FieldByName("EMAIL_ADDRESS")->AsString();
      const int unread = accounts.FieldByName("NEW_EMAILS")->AsInteger();
      // The total is unread plus read: 3 new and 40 read show "3 / 43".
      const int all = unread + accounts.FieldByName("READ_EMAILS")->AsInteger();
      TRow row;
      row.Account = MakeRowLabel(new TLabel(PMails), rowFont, font.Color,
                                 accounts.FieldByName("NICK_NAME")->AsString() + ": " +
                                     accounts.FieldByName("LAST_POP3_MSG")->AsString() + " ",
                                 email);
      row.Account->installEventFilter(this);
      row.NewCount = static_cast<TClickLabel*>(MakeRowLabel(new TClickLabel(QString(), PMails), linkFont, font.Color,
                                                            std::to_string(unread), LoadStr(MsgNewMailsOn) + " '" + email + "'"));
      row.Separator = MakeRowLabel(new TLabel(PMails), rowFont, font.Color, " / ", "");
      row.TotalCount = static_cast<TClickLabel*>(MakeRowLabel(new TClickLabel(QString(), PMails), linkFont, font.Color,
                                                              std::to_string(all), LoadStr(MsgAllMailsOn) + " '" + email + "'"));
      // Both counts carry the account's record number in Tag.
      row.NewCount->Tag = row.TotalCount->Tag = accounts.RecNo();
      // Rows stack from y = 3. With 18-pixel rows, the third row (index 2) starts at 2 * 18 + 3 =
      // 39.
      const int top = static_cast<int>(rows_.size()) * rowHeight_ + 3;
      // Labels sit side by side from x = 4. The window is as wide as the widest row plus 4 pixels
      // on the right.
      int left = 4;
      for (QLabel* label : {row.Account, static_cast<QLabel*>(row.NewCount), row.Separator, static_cast<QLabel*>(row.TotalCount)}) {
        label->move(left, top);
        left += label->width();
      }
      width_ = std::max(width_, left + 4);
      rows_.push_back(row);
    }
    if (!current.IsEmpty() && accounts.BookmarkValid(current)) accounts.GotoBookmark(current);
  }

  // 5 pixels beyond the rows: 3 above the first and 2 below the last. Without rows the height is
  // 5.
  height_ = static_cast<int>(rows_.size()) * rowHeight_ + 5;
  // Saved so that ending the connection animation restores this size.
  savedWidth_ = width_;
  savedHeight_ = height_;
  SetFormSize(width_, height_);
  SetRowsClickable(true);
  UpdatePosition();
  rebuilding_ = false;
}

void TFormEMailInfoWindow::SetFormSize(int width, int height) {
  width_ = width;
  height_ = height;
  // A window cannot be empty: without rows it keeps one column.
  resize(std::max(width, 1), std::max(height, 1));
  // The panels and the frame get the requested size, even 0, while the window stays at least 1x1.
  for (QWidget* part : {PMails, PAnimation, static_cast<QWidget*>(SFrame)}) part->setGeometry(0, 0, width, height);
}

void TFormEMailInfoWindow::SetRowsClickable(bool clickable) {
  for (TRow& row : rows_) {
    for (TClickLabel* count : {row.NewCount, row.TotalCount}) {
      // Without a handler, a click on a count does nothing; the arrow cursor shows that.
      if (clickable) count->OnClick = [this](TClickLabel*) { LabelClick(); };
      else count->OnClick = nullptr;
      count->setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
  }
}

// Stops the main window's new-mail animation, brings it back from minimized or hidden to the
// front, and opens the organizer page.
void TFormEMailInfoWindow::LabelClick() {
  if (FormQuorvel) {
    FormQuorvel->StopNewMailAnimation();
    if (!FormQuorvel->isVisible()) FormQuorvel->show();
    FormQuorvel->setWindowState(FormQuorvel->windowState() & ~Qt::WindowMinimized);
    FormQuorvel->raise();
    FormQuorvel->activateWindow();
    FormQuorvel->ShowPage(PageOrganizer);
  }
  if (MailFolderSeams().Show) MailFolderSeams().Show();
}

// ---- Placement -----------------------------------------------------------------------------------

bool TFormEMailInfoWindow::AnyActiveMailbox() {
  // Between a log-off and the next log-on the table still holds the last profile's mailboxes.
  if (!DataModuleEMail || (DataModuleCust && DataModuleCust->CurrentCustomerId < 0)) return false;
  TClientDataSet& accounts = DataModuleEMail->CDSEMailAccounts;
  const TBookmark current = accounts.GetBookmark();
  bool any = false;
  // The walk stops at the first active record, and the cursor is put back afterwards.
  for (accounts.First(); !accounts.Eof() && !any; accounts.Next()) any = accounts.FieldByName("ACTIVE")->AsBoolean();
  if (!current.IsEmpty() && accounts.BookmarkValid(current)) accounts.GotoBookmark(current);
  return any;
}

void TFormEMailInfoWindow::UpdatePosition() {
  if (!AppParam) return;
  // Both switches must be on; otherwise the window is hidden whatever the mailboxes hold.
  if (!AppParam->bShowMailChecker || !AppParam->bShowEmailInfoWindow) {
    if (isVisible()) hide();
    return;
  }
  TNotifierPlacement placement;
  // NotifierPosition computes the top-left corner from the mode, work area, main window, window
  // size, stored free position and tray icon.
  placement.Mode = NotifierModeByName(AppParam->sMailInfoPosition);
  placement.WorkArea = WorkArea();
  if (FormQuorvel) {
    placement.MainWindow = FormQuorvel->frameGeometry();
    placement.MainWindowVisible = FormQuorvel->isVisible();
  }
  placement.Size = size();
  placement.FreePosition = {AppParam->iMailInfoPositionX, AppParam->iMailInfoPositionY};
  if (TrayIconArea) placement.TrayIcon = TrayIconArea();
  // The window is moved even when it will be hidden next, so a later show finds it in place.
  move(NotifierPosition(placement));
  // The switches are the computer's; a profile without an active mailbox has nothing to show.
  if (!AnyActiveMailbox()) {
    if (isVisible()) hide();
    return;
  }
  if (!isVisible()) {
    // A hidden window with outdated or no rows is rebuilt instead of shown. Rebuild ends in
    // UpdatePosition, which shows it, because an active mailbox gives at least one row.
    if ((stale_ || rows_.empty()) && !rebuilding_) {
      stale_ = false;
      Rebuild();
      return;
    }
    show();
  }
}

// A hidden window is not rebuilt now; stale_ makes UpdatePosition rebuild it before it is next
// shown.
void TFormEMailInfoWindow::ProfileChanged() {
  if (isVisible()) Rebuild();
  else stale_ = true;
}

// AppParam must exist here; the mode is written without a check.
void TFormEMailInfoWindow::SetPositionMode(const std::string& mode) {
  AppParam->sMailInfoPosition = mode;
  UpdatePosition();
  UpdateMenuChecks();
  // The main window keeps its own ticks for the same setting.
  if (FormQuorvel) FormQuorvel->UpdateMenuChecks();
  SaveSettingsOrReport("die Position des E-Mail-Info-Fensters");
}

void TFormEMailInfoWindow::PositionClick(const std::string& mode) { SetPositionMode(mode); }

void TFormEMailInfoWindow::UpdateMenuChecks() {
  if (!AppParam) return;
  // The round trip maps an unknown stored name to the mode it falls back to, so that mode's item
  // is ticked.
  const std::string mode = NotifierModeName(NotifierModeByName(AppParam->sMailInfoPosition));
  for (QAction* item : PositionItems) item->setChecked(item->objectName() == QString::fromLatin1(mode.c_str()));
  MIFrame->setChecked(AppParam->bShowFrame);
}

void TFormEMailInfoWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only shows made by the program, not spontaneous ones from the window system, rebuild. The work
  // goes through SafeDispatch rather than running inside the event.
  if (!event->spontaneous()) SafeDispatch([this] { FormShow(); });
}

void TFormEMailInfoWindow::FormShow() {
  // The rows are built at every showing, the first one too: a window first shown at start-up
  // would otherwise stay empty until the first check ends.
  Rebuild();
  shownOnce_ = true;
  if (!AppParam) return;
  MIFrame->setChecked(AppParam->bShowFrame);
  SFrame->setVisible(AppParam->bShowFrame);
}

// ---- Timers --------------------------------------------------------------------------------------

void TFormEMailInfoWindow::TimerGotMailTimer() {
  TimerGotMail.SetEnabled(false);
  // Each tick switches the timer off and turns it back on only while toggles remain, so a count of
  // 0 ends the blinking.
  if (blinkCount_ <= 0) return;
  blinkRed_ = !blinkRed_;
  SetPanelColor(PMails, blinkRed_ ? Red : static_cast<std::uint32_t>(AppParam->clMCBackgroundColor));
  --blinkCount_;
  TimerGotMail.SetEnabled(true);
}

// Swaps the rows panel for the 100x30 animation and back. The row size is saved on the way in and
// restored on the way out.
void TFormEMailInfoWindow::SetConnectionAnimation(bool on) {
  if (on) {
    savedWidth_ = width_;
    savedHeight_ = height_;
    SetFormSize(AnimationWidth, AnimationHeight);
    animationStep_ = 1;
    // The letter starts each animation at the left computer.
    IMail->move(0, IMail->y());
    PMails->hide();
    PAnimation->show();
    animating_ = true;
    TimerConnectionAnimator.SetEnabled(true);
  } else {
    SetFormSize(savedWidth_, savedHeight_);
    PMails->show();
    PAnimation->hide();
    animating_ = false;
    TimerConnectionAnimator.SetEnabled(false);
  }
  UpdatePosition();
}

void TFormEMailInfoWindow::TimerConnectionAnimatorTimer() {
  TimerConnectionAnimator.SetEnabled(false);
  if (animationStep_ >= AnimationSteps) animationStep_ = 0;
  // The width is divided before the multiplication: 100 / 20 = 5, and step 7 puts the letter at x
  // = 35.
  IMail->move(width() / AnimationSteps * animationStep_, IMail->y());
  ++animationStep_;
  // The timer stops for good once animating_ is cleared.
  if (animating_) TimerConnectionAnimator.SetEnabled(true);
}

// ---- Menu ----------------------------------------------------------------------------------------

void TFormEMailInfoWindow::MenuItemGoToAccountsClick() {
  if (!FormQuorvel) return;
  FormQuorvel->MenuItemQuorvelClick();
  FormQuorvel->ShowPage(PageEMailChecker);
}

void TFormEMailInfoWindow::MenuItemHideClick() {
  // Turns the notifier off in the settings and in the checker page's checkbox, then saves that
  // switch.
  AppParam->bShowEmailInfoWindow = false;
  if (FrameEMailChecker) FrameEMailChecker->CBShowEmailInfoWindow->setChecked(false);
  hide();
  TFrameEMailChecker::SaveNotifierSwitch();
}

void TFormEMailInfoWindow::MIColorDesktopClick() {
  // Linux keeps no desktop colour: the style's window colour stands for it. The text takes the
  // inverse of what the window itself shows without its panels.
  PMails->hide();
  PAnimation->hide();
  // With the panels hidden, the window is shrunk to 2x2, grabbed, and pixel (1,1) read. Without a
  // valid pixel, the palette's window colour is used.
  const QSize before = size();
  resize(2, 2);
  const QImage shot = grab().toImage();
  const std::uint32_t pixel = shot.valid(1, 1) ? ColorNumber(QColor(shot.pixel(1, 1))) : ColorNumber(palette().color(QPalette::Window));
  resize(before);
  // Restores whichever panel belongs to the current state, the animation or the rows.
  PMails->setVisible(!animating_);
  PAnimation->setVisible(animating_);
  // Example: a grabbed white 16777215 XOR 0xFFFFFF gives 0, black text.
  SetColours(ColorNumber(QApplication::palette().color(QPalette::Window)), pixel ^ 0xFFFFFFu);
}

void TFormEMailInfoWindow::MIColorQuorvelClick() { SetColours(QuorvelBackground, QuorvelFont); }

void TFormEMailInfoWindow::MIColorBWClick() { SetColours(White, Black); }

// Writes both colours, repaints the panels, and rebuilds so the labels take the new font colour,
// then saves.
void TFormEMailInfoWindow::SetColours(std::uint32_t background, std::uint32_t font) {
  AppParam->clMCBackgroundColor = static_cast<int>(background);
  AppParam->clMCFontColor = static_cast<int>(font);
  ApplyColours();
  Rebuild();
  SaveSettingsOrReport(kColours);
}

// Only the background changes, so ApplyColours is enough and no Rebuild is needed; cancelling
// changes nothing.
void TFormEMailInfoWindow::MIColorBackgroundClick() {
  std::uint32_t color = static_cast<std::uint32_t>(AppParam->clMCBackgroundColor);
  if (!ChooseColor || !ChooseColor(color)) return;
  AppParam->clMCBackgroundColor = static_cast<int>(color);
  ApplyColours();
  SaveSettingsOrReport(kColours);
}

void TFormEMailInfoWindow::MIFontClick() {
  TNotifierFont font = StoredFont();
  if (!ChooseFont || !ChooseFont(font)) return;
  AppParam->sMCFontName = font.Name;
  AppParam->iMCFontSize = font.Size;
  // Color passes through unchanged, because the font dialog does not set it.
  AppParam->clMCFontColor = static_cast<int>(font.Color);
  AppParam->bMCFontBold = font.Bold;
  AppParam->bMCFontItalic = font.Italic;
  AppParam->bMCFontUnderline = font.Underline;
  AppParam->bMCFontStrikeOut = font.StrikeOut;
  Rebuild();
  SaveSettingsOrReport("die Schrift des E-Mail-Info-Fensters");
}

void TFormEMailInfoWindow::MIFrameClick() {
  // The item's tick has already changed with the click.
  AppParam->bShowFrame = MIFrame->isChecked();
  SFrame->setVisible(AppParam->bShowFrame);
  SaveSettingsOrReport("der Rahmen des E-Mail-Info-Fensters");
}

void TFormEMailInfoWindow::ApplyColours() {
  if (!AppParam) return;
  const auto background = static_cast<std::uint32_t>(AppParam->clMCBackgroundColor);
  for (QWidget* w : {static_cast<QWidget*>(this), PAnimation, PMails}) SetPanelColor(w, background);
}

// ---- Dragging and the menu -----------------------------------------------------------------------

void TFormEMailInfoWindow::SFrameMouseDown(const QPoint& globalPosition) {
  // Stores where in the window the press was, so that point stays under the cursor while dragging.
  dragging_ = true;
  dragOffset_ = globalPosition - pos();
}

void TFormEMailInfoWindow::FormMouseMove(const QPoint& globalPosition) {
  // Pressed at (500, 300) with the window at (450, 280), the offset is (50, 20); the mouse at
  // (600, 400) moves the window to (550, 380).
  if (dragging_) move(globalPosition - dragOffset_);
}

void TFormEMailInfoWindow::FormMouseUp() {
  if (!dragging_) return;
  dragging_ = false;
  AppParam->iMailInfoPositionX = x();
  AppParam->iMailInfoPositionY = y();
  // A drag stores the new corner and switches to free placement, which also repositions and saves.
  SetPositionMode(NotifierModeName(TNotifierMode::Free));
}

bool TFormEMailInfoWindow::eventFilter(QObject* watched, QEvent* event) {
  // The name labels and the rows panel around the counts drag the window; the widget that got
  // the press gets the moves and the release.
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // Other buttons are not consumed, so the right button can still bring up the context menu.
      if (mouse->button() != Qt::LeftButton) break;
      const QPoint at = mouse->globalPosition().toPoint();
      SafeDispatch([this, at] { SFrameMouseDown(at); });
      // The press is consumed, so the label or panel itself does not act on it.
      return true;
    }
    case QEvent::MouseMove: {
      const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
      // Moves count only while a drag is running.
      if (dragging_) SafeDispatch([this, at] { FormMouseMove(at); });
      break;
    }
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && dragging_)
        SafeDispatch([this] { FormMouseUp(); });
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void TFormEMailInfoWindow::contextMenuEvent(QContextMenuEvent* event) {
  // Ticks are refreshed before the menu pops up at the cursor.
  UpdateMenuChecks();
  PopupMenu1->popup(event->globalPos());
}
