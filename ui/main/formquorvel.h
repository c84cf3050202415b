#pragma once
// The main window: it creates every long-lived object of the program in its order, finishes the
// start-up on the message loop (local data, log-on of a profile, online decision, start page),
// logs profiles off and on, hides instead of closing, and frees its objects at exit. The program
// lives behind its tray icon; the window is shown for a new user, with "popup", from the tray
// menu, or when the desktop has no notification area.
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/timer.h"

class QAction;
class QMenu;
class TDialogReceiverPickers;
class TGlimTrayIcon;
class TMainWindowSkin;
class TModem;
class TNotifyIconShell;
class TResellerCI;
class TSingleInstance;
class TSkinBrowsers;
class TTableReadAhead;
class TWebBrowserView;

// ---- The command line ------------------------------------------------------------------------
struct TCommandLine {
  bool Help = false;   // an argument holds "?": show the help and end
  bool Popup = false;  // "popup": show the window at start
  std::string User;    // "user=<profile>", lower-cased
};

// arguments[0] is the program path and is never read as an option; every argument is
// lower-cased first. A "?" ends the scan.
TCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The socket layer's messages that the exception hook swallows.
bool IsIgnoredSocketError(const std::string& message);

// ---- What the start needs of the machine ------------------------------------------------------
struct TStartEnvironment {
  std::vector<std::string> Arguments;  // [0] the program path
  // Full path of the program file: settings, tables and the auto-start entry go by it.
  std::string ProgramFileName;
  // Where the single-instance lock lives; empty: the user's runtime directory.
  std::string InstanceDirectory;
  // Empty: the system tray; the dial-up backend of the platform.
  std::function<std::unique_ptr<TNotifyIconShell>()> CreateTrayShell;
  std::function<std::unique_ptr<TModem>()> CreateModem;
};

// ---- Windows and pages the start-up opens that come with later work ----------------------------
// Each is a seam: unset, a dialog counts as cancelled and a page step does nothing.
struct TStartupDialogs {
  // The sign-up or member log-on (first start, or a further profile from the tray); its modal
  // result. On OK the new profile is stored, is AppParam's sDefaultUser and the customer table's
  // current record.
  std::function<int(bool firstStart)> NewUserOrMember;
  // The profile choice; on OK email holds the chosen profile.
  std::function<int(std::string& email)> UserSelection;
  // The profile password; given the profile's address and stored password. On OK remember holds
  // the dialog's "remember" box.
  std::function<int(const std::string& email, const std::string& password, bool& remember)> UserLogin;
  std::function<void()> GetWelcomeCredits;  // modal, freed after
  std::function<void()> EarnSms;            // the recommendation dialog
  // The settings dialog; 3 when the logged-on profile was removed there.
  std::function<int()> Settings;
  // The organizer's auto-send timer armed again from the settings (bAutoSend, iAutoSendMinutes).
  std::function<void()> SetAutoSendTimer;
  // The SMS page's options from and into the customer record, and its sender panel.
  std::function<void()> LoadSmsOptions;
  std::function<void()> SaveSmsOptions;
  std::function<void()> UpdateSenderPanel;
  std::function<void()> UpdateReminderOptions;
  std::function<void()> RefreshHome;
  // The pages' customer-dependent state after data changed (SMS, credits, reminder, address
  // book, e-mail checker).
  std::function<void()> RefreshPages;
  // The address imports: from Outlook (contacts, or appointments with calendar set; true when
  // rows were taken over) and from a text file (the import dialog's modal result). Unset, the
  // pages' import buttons stay disabled.
  std::function<bool(bool calendar)> ImportFromOutlook;
  std::function<int()> ImportAddressFile;
  // The mail notifier: checking right now; switch the checker on or off; whether it is on for
  // the logged-on profile (switched on and a mailbox to check: the tray item's tick, as the
  // e-mail page's box shows it); open the mail view.
  std::function<bool()> MailCheckRunning;
  std::function<void(bool on)> SetMailCheckerEnabled;
  std::function<bool()> MailCheckerOn;
  std::function<void()> OpenMailView;

  // The frame pages (ids 1 to 12), asked for in page order once at creation, parented to the
  // main window; none: the page does not exist and show and hide skip it.
  std::function<QWidget*(int page, QWidget* window)> CreatePage;
  // Each existing frame's skin operation, in page order, after the window's own skin.
  std::function<void(int page, QWidget* frame, const TResellerCI& ci)> SkinPage;
  // A page stops being current / became current (the browsers' part is the window's own).
  std::function<void(int page)> LeavePage;
  std::function<void(int page)> PageShown;
  // Ctrl+Enter or Alt+S on a page.
  std::function<void(int page)> SendOnPage;
  // The send pages' and the organizer's queue buttons: enabled while the queue holds a message.
  std::function<void(bool enabled)> EnableQueueButtons;
  // The reminder page's birthday list, refilled after every change of the address book: the
  // address book page calls it, and so does the SMS sender after it added a contact.
  std::function<void()> FillBirthdays;
  // The credits page's balance line, written with the status bar's ("%s Credits").
  std::function<void(const std::string& text)> ShowCredits;
  // The price list of the credits page, which the send pages show too.
  std::function<void()> ShowPriceList;
};

TStartupDialogs& StartupDialogs();

// Names each object as it is freed at exit (tests check the order).
std::function<void(const std::string& name)>& ObjectFreedHook();

// ---- What the application object owns ----------------------------------------------------------
// The objects created for the whole run besides the main window; freed newest first, before
// the main window.
class TApplicationComponents {
public:
  ~TApplicationComponents() { FreeAll(); }
  // Takes the object; clear resets its global when it is freed.
  template <class T>
  T* Add(const std::string& name, std::unique_ptr<T> object, std::function<void()> clear = {}) {
    T* raw = object.release();
    owned_.push_back({name, [raw, clear] {
                        if (clear) clear();
                        delete raw;
                      }});
    return raw;
  }
  void FreeAll();
  std::size_t Count() const { return owned_.size(); }

private:
  struct Owned {
    std::string name;
    std::function<void()> free;
  };
  std::vector<Owned> owned_;
};

// ---- The main window ---------------------------------------------------------------------------
class TFormQuorvel : public QWidget {
  Q_OBJECT
public:
  // Runs FormCreate: creates everything and arms the start timer.
  TFormQuorvel(const TStartEnvironment& environment, TApplicationComponents& components);
  ~TFormQuorvel() override;  // FormDestroy

  // ---- State ----
  bool Terminating = false;
  bool ReallyClose = false;
  bool Popup = false;
  std::string CommandLineUser;
  bool NewUser = false;
  bool NewMailAnimation = false;
  int CurrentPage = 0;
  // From the branding record: the maker's web site and the start and help pages.
  std::string UrlHome;
  std::string MiniBrowserUrlHome;
  std::string MiniBrowserUrlHelp;

  // ---- Components ----
  TTimer StartupTimer;
  TTimer TTrayIconAnimation;
  TTimer TSetMailChekerPosition;
  std::unique_ptr<TGlimTrayIcon> TrayIcon;
  std::vector<QIcon> TrayIconImageList;
  QMenu* TrayIconPopupMenu;
  QMenu* MenuFastSettings;
  QAction *MenuItemQuorvel, *N1, *MenuItemKvWebsite, *MenuItemHelp, *MenuItemInfo, *N3,
      *MenuItemAutomaticUpdate, *MenuItemRecommendQuorvel, *N4, *MenuItemYourAccount, *MenuItemSettings,
      *MenuItemFastSettings, *MenuItemAddNewAccount, *MenuItemAutoStart, *MenuItemEmailInfoWindow,
      *MenuItemGetWelcomeCredits, *N2, *MenuItemLogOffUser, *MenuItemExit;
  std::unique_ptr<TWebBrowserView> StartBrowser;
  std::unique_ptr<TWebBrowserView> HelpBrowser;
  // The branding record (owned; freed first at exit), the skinned face over the window with its
  // navigation and status bar, and the browsers' fall-back and news-ticker logic.
  std::unique_ptr<TResellerCI> ResellerCI;
  TMainWindowSkin* Skin = nullptr;
  std::unique_ptr<TSkinBrowsers> Browsers;

  // ---- Start-up and profiles ----
  void StartupTimerTimer();
  void LogOnUser(bool afterLogOff);
  void LogOffUser(bool ask, bool keepRunning);
  void OfferWelcomeCredits();
  void AppException(std::exception_ptr error);
  // The desktop session asks whether it may end: yes, and the window closes for real.
  void QueryEndSession();

  // ---- Services for pages and dialogs ----
  void ShowPage(int page);
  void UpdateCreditsDisplay();
  void UpdateQueueDisplay();
  void RefreshFrames();
  // The news-ticker strip (the settings dialog switches it).
  void ShowNewsTicker();
  void HideNewsTicker();
  void EnableUserMenuItems(bool enabled);
  // The log-off item names the profile by its address (50101).
  void SetLogOffCaption(const std::string& email);
  void UpdateMenuChecks();
  void SetTrayIconVisible(bool visible);
  // The exit item: the icon goes, the window closes for real and the message loop ends.
  void Exit();
  // Closing: hides unless the window closes for real. True when it closed.
  bool CloseForm();
  // The user's close (close command, Escape).
  void CloseRequest();
  bool Closed() const { return closed_; }

  // ---- Tray menu and timers ----
  void MenuItemQuorvelClick();
  void MenuItemKvWebsiteClick();
  void MenuItemHelpClick();
  void MenuItemInfoClick();
  void MenuItemAutomaticUpdateClick();
  void MenuItemRecommendQuorvelClick();
  void MenuItemYourAccountClick();
  void MenuItemSettingsClick();
  void MenuItemAddNewAccountClick();
  void MenuItemAutoStartClick();
  void MenuItemEmailInfoWindowClick();
  void MenuItemGetWelcomeCreditsClick();
  void MenuItemLogOffUserClick();
  void MenuItemExitClick();
  void TTrayIconAnimationTimer();
  // The tray icon stops blinking for new mail and shows its normal picture again.
  void StopNewMailAnimation();
  void TSetMailChekerPositionTimer();
  // A web page the desktop could not open: a box names its address.
  void UrlNotOpened(const std::string& url);

  // The show handler's steps (also run without showing, after a log-off).
  void FormShowSteps();

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void FormCreate(const TStartEnvironment& environment);
  void FormDestroy();
  void FormHide();
  void FormClose();
  void CreateTrayMenu();
  void CreateFrames();
  void ApplySkin();
  // Logs the profile on: the customer module and its listeners, the SMS page's options, the
  // balance and the profile's tray items.
  void ActivateProfile(const std::string& email);
  // The mail notifier places itself (beside this window, or at its corner when this one hides).
  void PlaceMailNotifier();
  // The notification area took the icon in (shown) or went away with it.
  void NotificationAreaChanged(bool shown);
  // Again a moment after the icon went into a notification area, once the area has laid it out.
  void PlaceMailNotifierOffTheIcon();
  bool WelcomeCreditsRedeemed() const;

  TApplicationComponents& components_;
  std::unique_ptr<TSingleInstance> instance_;
  std::unique_ptr<TTableReadAhead> tablesReadAhead_;
  std::unique_ptr<TDialogReceiverPickers> pickers_;
  std::function<void(std::exception_ptr)> previousHook_;
  bool settingsOpen_ = false;
  std::function<void(const std::string&)> previousUrlNotOpened_;
  bool urlHandlerSet_ = false;
  bool closed_ = false;
  bool destroying_ = false;
  // Which objects FormCreate got to make (a help request stops early).
  bool created_ = false;
};

extern TFormQuorvel* FormQuorvel;

// ---- The entry point's objects -----------------------------------------------------------------
// The main window, then the communication screen; at the end the application's components go
// newest first and the main window last.
class TQuorvelProgram {
public:
  explicit TQuorvelProgram(const TStartEnvironment& environment);
  ~TQuorvelProgram();
  TQuorvelProgram(const TQuorvelProgram&) = delete;
  TQuorvelProgram& operator=(const TQuorvelProgram&) = delete;

  TApplicationComponents Components;
  std::unique_ptr<TFormQuorvel> MainForm;
};
