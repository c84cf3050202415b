#pragma once
// The skinned face of the borderless main window: title bar with caption and its two buttons,
// head images, the two-row navigation, side borders, the status bar with the credits and queue
// fields and size grip, the news-ticker strip, moving and resizing with the mouse, hot keys, and
// showing one page at a time. The main window creates one over itself, registers its pages and
// answers the hooks:
//
//   Skin = std::make_unique<TMainWindowSkin>(this, *ResellerCI, emailFeatures, resellerId);
//   Skin->RegisterPage(PageSendSMS, frameSendSMS); ...
//   Skin->OnOpenSettings = ...; Skin->OnClose = ...; Skin->OnLeavePage / OnShowPage = ...;
//   Skin->ApplySkin();
//   Skin->ShowPage(PageStart);
//
// It follows the window's resizes, its mouse and every key typed in it by itself (one event
// filter on the application).
#include <QLabel>
#include <QObject>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/main/navigation.h"
#include "ui/main/resellerci.h"

class QWidget;
class TImage;
class TShape;

class TMainWindowSkin : public QObject {
  Q_OBJECT
public:
  TMainWindowSkin(QWidget* window, const TResellerCI& ci, bool emailFeatures, int resellerId);
  ~TMainWindowSkin() override;

  // A page's control (frame or browser view); pages not registered are skipped by show and hide.
  void RegisterPage(int page, QWidget* control);
  QWidget* Page(int page) const { return pages_[page]; }

  void ApplySkin();
  void Layout();  // after the window's size changed

  void ShowPage(int page) { nav_.ShowPage(page); }
  void SelectCategory(int category) { nav_.SelectCategory(category); }
  void SelectItem(int index) { nav_.SelectItem(index); }
  int CurrentPage() const { return nav_.CurrentPage(); }
  const TNavigationController& Navigation() const { return nav_; }

  // The status bar's fields.
  void SetCreditsText(const std::string& text);
  void SetQueueCount(int count);
  // "%s Credits" of the balance in tenths.
  static std::string CreditsText(int tenths);

  // The news-ticker strip: shows the page written into tempDir + "/newsticker.html".
  void ShowNewsTicker(const std::string& tempDir, bool offline);
  void HideNewsTicker();
  void SetNewsTickerOffline(bool offline);
  bool NewsTickerShown() const { return tickerShown_; }
  int NormalWidth = 640;
  int NormalHeight = 460;

  // The news-ticker strip's browser as the skin drives it (TSkinBrowsers fills these).
  struct TTickerHooks {
    QWidget* Widget = nullptr;
    std::function<void(bool visible)> SetVisible;
    std::function<void(bool offline)> SetOffline;
    std::function<void(const std::string& url)> Navigate;
    std::function<void()> RefreshCompletely;
    std::function<void()> Stop;
  } Ticker;
  // The browsers' part of a page's show hook (pages 0 and 14), before OnShowPage.
  std::function<void(int page)> BrowserShowHook;

  void ShowAccelerators(bool show);
  bool AcceleratorsShown() const { return acceleratorsShown_; }

  // Hooks of the window.
  std::function<void()> OnOpenSettings;
  std::function<void()> OnClose;     // the close image and Escape: hide the window
  std::function<void()> OnMinimize;
  std::function<void(int page)> OnLeavePage;
  std::function<void(int page)> OnShowPage;
  std::function<void(int page)> OnSend;  // Ctrl+Enter and Alt+S
  std::function<void()> OnMovedOrResized;

  // Controls by their names.
  TImage *ITitleBar, *ITitleBarBtnMin, *ITitleBarBtnClose;
  std::array<QLabel*, 4> TitleCaptions;  // three shadow copies, then the white one
  TImage *IHeaderLeft, *IHeaderMiddle, *IHeaderRight;
  QWidget* PNavigation;
  std::array<QLabel*, CategoryCount> CategoryPanels;  // PStart ... PHelp
  QWidget* ShapeSelectedCategory;
  QWidget* PSelectedCategory;
  std::array<std::vector<QLabel*>, CategoryCount> ItemPanels;
  QWidget *PLeftBorder, *PRightBorder, *PStatusBar;
  TStatusBarControls StatusBar;
  QWidget *TopLine, *SeparatorTop, *SeparatorBottom;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void ApplyNavigationColors();
  void UpdateNavigationFonts();
  void LayoutNavigation();
  void LayoutStatusBar();
  void PlaceNewsTicker();
  bool MouseEvent(QWidget* source, QEvent* event);
  bool KeyEvent(QEvent* event);
  void SetCursorShape(int zone);

  QWidget* window_;
  const TResellerCI& ci_;
  int resellerId_;
  TNavigationController nav_;
  std::array<QWidget*, PageCount> pages_{};
  std::array<TPageEntry, PageCount> pageTable_;
  void ShowHook(int page);

  bool tickerShown_ = false;
  bool tickerOffline_ = false;
  bool acceleratorsShown_ = false;
  std::string hotKeyLetters_ = "S";
  std::string hotKeyPages_ = " ";
  // The window and the skin's own controls whose mouse moves and resizes the window.
  std::vector<QWidget*> mouseSources_;
  int drag_ = ZoneNone;  // the zone pressed, while moving or resizing
  QPoint pressCursor_;
  TWindowRect pressRect_;
};
