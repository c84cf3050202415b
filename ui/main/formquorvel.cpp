// The main window's creation, its start-up on the message loop, the services it gives pages and
// dialogs, its window events and its end. Log-on and log-off: formquorvellogon.cpp; the tray menu:
// formquorveltray.cpp.
#include "ui/main/formquorvel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSessionManager>
#include <algorithm>
#include <cctype>

#include "data/datamoduleaddresses.h"
#include "data/datamodulecontent.h"
#include "data/datamodulecust.h"
#include "data/datamoduleemail.h"
#include "data/datamodulereminder.h"
#include "data/datamodulesms.h"
#include "data/datamoduleutil.h"
#include "foundation/appparam.h"
#include "foundation/datacollection.h"
#include "foundation/datacollectionencryption.h"
#include "foundation/datacollectionreseller.h"
#include "foundation/kvexceptions.h"
#include "foundation/messagetable.h"
#include "foundation/modem.h"
#include "foundation/msgbox.h"
#include "foundation/savefailure.h"
#include "foundation/trace.h"
#include "platform/application.h"
#include "platform/atomicfile.h"
#include "platform/form.h"
#include "platform/messageboxbackend.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "platform/singleinstance.h"
#include "platform/startutil.h"
#include "platform/tablereadahead.h"
#include "platform/webbrowser.h"
#include "platform/windowplacement.h"
#include "transactions/contentserveractions.h"
#include "transactions/communicationscreen.h"
#include "transactions/smssender.h"
#include "ui/account/accountdialogs.h"
#include "ui/account/formemailinfowindow.h"
#include "ui/account/formnewuserormember.h"
#include "ui/account/formnewversion.h"
#include "ui/account/formselectreceiver.h"
#include "ui/account/formupdateprogress.h"
#include "ui/account/formuserlogin.h"
#include "ui/account/formuserselection.h"
#include "ui/main/formimages2.h"
#include "ui/main/formprogress.h"
#include "ui/main/formquorvelparts.h"
#include "ui/main/formwelcome.h"
#include "ui/main/glimtrayicon.h"
#include "ui/main/logocursors.h"
#include "ui/main/mainwindowskin.h"
#include "ui/main/resellerci.h"
#include "ui/main/skinbrowsers.h"
#include "ui/main/skinwidgets.h"

// Set by the constructor. The destructor clears it only while it still points to that window.
TFormQuorvel* FormQuorvel = nullptr;

namespace {

// Message ids of the start-up.
constexpr int MsgParameterHelp = 30100;
constexpr int MsgRunningCaption = 50003;
constexpr int QuestionStartOnline = 20203;

// Appended to the share folder; FormCreate reads this file together with the reseller id.
constexpr const char* BrandingTableFile = "/reseller_ci_1.07.cds";

// These are the values of AppParam->iConnectType that StartupTimerTimer switches on. Any other
// value uses the stored default or asks the user.
constexpr int ConnectLan = 1;
constexpr int ConnectDialUp = 2;

std::string Lower(std::string text) {
  // Each byte is converted through unsigned char, because tolower needs a value that is not
  // negative for bytes above 127.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

void Freed(const std::string& name) {
  // Reports a freed object by name, but only when a hook is set.
  if (ObjectFreedHook()) ObjectFreedHook()(name);
}

// Frees one of the program's globals, if it exists, and names it.
template <class T>
void FreeGlobal(T*& global, const char* name) {
  // A null global is skipped without a report, so a global is reported at most once.
  if (!global) return;
  delete global;
  global = nullptr;
  Freed(name);
}

// The profile dialogs of the start and the tray menu. A seam already set (by a test) is kept.
void InstallProfileDialogs() {
  TStartupDialogs& dialogs = StartupDialogs();
  // Each entry is filled only while it is still empty.
  if (!dialogs.NewUserOrMember) dialogs.NewUserOrMember = &TFormNewUserOrMember::Run;
  if (!dialogs.UserSelection) dialogs.UserSelection = &TFormUserSelection::Run;
  if (!dialogs.UserLogin) dialogs.UserLogin = &TFormUserLogin::Run;
}

}  // namespace

namespace MainWindowParts {

std::string FormatWith(const std::string& format, const std::string& value) {
  std::string text = format;
  const auto at = text.find("%s");
  // Only the first "%s" is replaced; a format without one comes back unchanged.
  if (at != std::string::npos) text.replace(at, 2, value);
  return text;
}

// The program's picture until the branding brings its own (and where its picture is empty): a
// blue tile, orange for new mail.
QIcon ProgramPicture(bool newMail) {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(newMail ? QColor(0xE0, 0x80, 0x10) : QColor(0x20, 0x50, 0xA0));
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(1, 1, 30, 30, 6, 6);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(22);
  painter.setFont(font);
  painter.drawText(pixmap.rect(), Qt::AlignCenter, "Q");
  return QIcon(pixmap);
}

}  // namespace MainWindowParts

using MainWindowParts::ProgramPicture;

TStartupDialogs& StartupDialogs() {
  static TStartupDialogs dialogs;
  return dialogs;
}

std::function<void(const std::string& name)>& ObjectFreedHook() {
  static std::function<void(const std::string& name)> hook;
  return hook;
}

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  TCommandLine line;
  // Index 0 is the program's own name, so it is skipped.
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string argument = Lower(arguments[i]);
    // Any argument that contains a question mark asks for help and ends parsing, so the arguments
    // after it are not read.
    if (argument.find('?') != std::string::npos) {
      line.Help = true;
      return line;
    }
    // Arguments are lowered first, so "POPUP" and "User=X" both match, and the user name comes
    // back in lower case.
    if (argument == "popup")
      line.Popup = true;
    else if (argument.rfind("user=", 0) == 0)
      line.User = argument.substr(5);
  }
  return line;
}

bool IsIgnoredSocketError(const std::string& message) {
  // rfind at position 0 can only match at the start, so this is a prefix test.
  auto startsWith = [&](const char* prefix) { return message.rfind(prefix, 0) == 0; };
  return startsWith("Host Lookup Canceled") || startsWith("Null Remote Address") ||
         message.find("Asynchronous socket error") != std::string::npos || startsWith("Windows socket error");
}

void TApplicationComponents::FreeAll() {
  // Frees the components in the reverse order of Add, so each one goes before the components it
  // was built from. Each entry is taken off the list before its free function runs.
  while (!owned_.empty()) {
    Owned last = std::move(owned_.back());
    owned_.pop_back();
    last.free();
    Freed(last.name);
  }
}

// ---- Creation -----------------------------------------------------------------------------------

TFormQuorvel::TFormQuorvel(const TStartEnvironment& environment, TApplicationComponents& components)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), components_(components) {
  setObjectName("FormQuorvel");
  FormQuorvel = this;
  // Boxes and dialogs opened while no other window of the program is active stand over it.
  SetMainWindow(this);
  FormCreate(environment);
}

TFormQuorvel::~TFormQuorvel() {
  // Set before FormDestroy so that a hide during teardown does not dispatch FormHide, which would
  // save settings while their objects are being freed.
  destroying_ = true;
  FormDestroy();
  SetMainWindow(nullptr);
  if (FormQuorvel == this) FormQuorvel = nullptr;
}

void TFormQuorvel::FormCreate(const TStartEnvironment& environment) {
  Terminating = false;
  // The previous handler is kept, and FormDestroy puts it back.
  previousHook_ = Application->OnException;
  Application->OnException = [this](std::exception_ptr error) { AppException(error); };
  // The normal size, which the window never goes below (the skin keeps it while the news ticker
  // makes the window taller).
  resize(640, 460);
  setMinimumSize(640, 460);
  // The drawn picture is set only when no application icon exists yet, so an icon that is already
  // set is kept.
  if (QApplication::windowIcon().isNull()) QApplication::setWindowIcon(ProgramPicture(false));

  // The environment may supply the modem; otherwise a TModem is created. In both cases FormDestroy
  // deletes it.
  ModemInstance = environment.CreateModem ? environment.CreateModem().release() : new TModem();
  LoadLogoCursors();
  MsgBox = new TMsgBox(1, 3, 2, 4);

  Popup = false;
  CommandLineUser.clear();
  const TCommandLine line = ParseCommandLine(environment.Arguments);
  // A help request shows its message and ends before anything is loaded. The start-up timer is
  // never enabled on this path, and FormDestroy frees only what exists.
  if (line.Help) {
    MsgBox->Info(MsgParameterHelp);
    Application->Terminate();
    Terminating = true;
    return;
  }
  Popup = line.Popup;
  CommandLineUser = line.User;

  // A second copy ends here, before it has loaded or written anything: its settings object would
  // overwrite the running copy's file when freed. The first copy is not told anything and stays
  // as it is (no OnActivate): its window must not come up over a start guide or a log-on dialog.
  instance_ = std::make_unique<TSingleInstance>(environment.InstanceDirectory);
  if (!instance_->Acquire()) {
    Trace("another copy is running; ending");
    Application->Terminate();
    Terminating = true;
    return;
  }

  // Beside the program file, or in the user's own folders when the program is installed.
  DataCollection = new TDataCollection(ProgramLayoutFor(environment.ProgramFileName));
  // This is the one copy running: a table save's temporary still in the data folder was left by a
  // run that ended in the middle of it.
  RemoveLeftoverTableSaves(DataCollection->DataDir, FileClockNow());
  DataCollectionEncryption = new TDataCollectionEncryption();
  DataCollectionReseller = new TDataCollectionReseller();
  DataCollectionReseller->ReadResellerId();
  // The history and the address book are decoded on threads of their own while the windows are
  // built; their loads in the start-up timer take the rows from there.
  tablesReadAhead_ = std::make_unique<TTableReadAhead>(LargeTablePaths(DataCollection->DataDir));

  // A null tray shell is passed when the environment supplies none.
  TrayIcon = std::make_unique<TGlimTrayIcon>(environment.CreateTrayShell ? environment.CreateTrayShell() : nullptr);
  CreateTrayMenu();
  MenuItemEmailInfoWindow->setVisible(DataCollectionReseller->EMailFeatures);

  // The components free the data modules in reverse order and clear each global through its
  // lambda. The later modules are built from DataModuleCust, so it must be added first.
  DataModuleCust = components_.Add("DataModuleCust", std::make_unique<TDataModuleCust>(DataCollection->DataDir),
                                   [] { DataModuleCust = nullptr; });
  DataModuleSMS = components_.Add("DataModuleSMS",
                                  std::make_unique<TDataModuleSMS>(DataCollection->DataDir, DataModuleCust),
                                  [] { DataModuleSMS = nullptr; });
  DataModuleContent = components_.Add(
      "DataModuleContent",
      std::make_unique<TDataModuleContent>(DataCollection->DataDir, DataCollection->TempDir, DataCollection->UserDir,
                                           DataModuleCust),
      [] { DataModuleContent = nullptr; });
  DataModuleReminder = components_.Add("DataModuleReminder",
                                       std::make_unique<TDataModuleReminder>(DataCollection->DataDir, DataModuleCust),
                                       [] { DataModuleReminder = nullptr; });
  DataModuleAddresses = components_.Add(
      "DataModuleAddresses", std::make_unique<TDataModuleAddresses>(DataCollection->DataDir, DataModuleCust),
      [] { DataModuleAddresses = nullptr; });
  // The mail notifier loads its data when it is created.
  if (DataCollectionReseller->EMailFeatures)
    DataModuleEMail = components_.Add("DataModuleEMail",
                                      std::make_unique<TDataModuleEMail>(DataCollection->DataDir, DataModuleCust),
                                      [] { DataModuleEMail = nullptr; });

  SMSSender = new TSMSSender();
  // These callbacks are the sender's only way back to the window.
  SMSSender->Services.ShowPage = [this](int page) { ShowPage(page); };
  SMSSender->Services.UpdateCreditsDisplay = [this] { UpdateCreditsDisplay(); };
  SMSSender->Services.ShowNewVersionDialog = &TFormNewVersion::ShowNewVersionDialog;
  SMSSender->Services.ConfirmAccount = [] { return DataModuleCust && DataModuleCust->ConfirmAccount(); };
  SMSSender->Services.FillBirthdays = [] {
    if (StartupDialogs().FillBirthdays) StartupDialogs().FillBirthdays();
  };
  // The queue count on the skin follows every change to the SMS queue.
  DataModuleSMS->OnQueueChanged = [this] { UpdateQueueDisplay(); };

  AppParam = new TAppParam(environment.ProgramFileName);

  // The windows the layers below open.
  InstallFormProgress();
  InstallFormUpdateProgress();
  InstallAccountDialogs();
  InstallProfileDialogs();
  InstallContentServerActions();
  // The handler it replaces is kept; urlHandlerSet_ tells FormDestroy that there is one to
  // restore.
  previousUrlNotOpened_ = SetUrlNotOpenedHandler([this](const std::string& url) { UrlNotOpened(url); });
  urlHandlerSet_ = true;
  pickers_ = std::make_unique<TDialogReceiverPickers>();
  // FormDestroy clears this pointer again, and only while it still points to pickers_.
  DataModuleAddresses->Pickers = pickers_.get();

  // A missing or damaged branding table keeps the built-in look and what was read; start-up goes on.
  ResellerCI = std::make_unique<TResellerCI>();
  if (!ResellerCI->LoadFromDataSet(DataCollection->ShareDir + BrandingTableFile, DataCollectionReseller->ResellerId))
    Trace("branding: built-in defaults kept for reseller " + std::to_string(DataCollectionReseller->ResellerId));
  // The URLs are copied after loading, so a failed load leaves whatever the record already held.
  UrlHome = ResellerCI->URL_HOME;
  MiniBrowserUrlHome = ResellerCI->MINI_BROWSER_URL_HOME;
  MiniBrowserUrlHelp = ResellerCI->MINI_BROWSER_URL_HELP;

  // Created before CreateFrames and ApplySkin; ApplySkin fills its pictures, and NewPageButton
  // uses them when it is called.
  FormImages2 = components_.Add("FormImages2", std::make_unique<TFormImages2>(), [] { FormImages2 = nullptr; });
  CreateFrames();
  // Runs after CreateFrames, because ApplySkin walks the pages that were registered there.
  ApplySkin();
  ShowPage(PageStart);
  // The notifier creates the checking engine, loads the e-mail data and arms its check timer.
  if (DataCollectionReseller->EMailFeatures)
    FormEMailInfoWindow = components_.Add("FormEMailInfoWindow", std::make_unique<TFormEMailInfoWindow>(),
                                          [] { FormEMailInfoWindow = nullptr; });

  setWindowTitle("Loading...");

  // The welcome window is modal and runs before the start-up timer is armed, so the loading in
  // StartupTimerTimer waits until the welcome window closes.
  if (AppParam->bShowWelcomeWindow) {
    TFormWelcome welcome(this);
    welcome.ApplySkin(*ResellerCI);
    welcome.ShowModal();
  }

  // The start-up work runs from this timer after the event loop starts, not in the constructor.
  StartupTimer.SetInterval(50);
  StartupTimer.OnTimer = [this] { StartupTimerTimer(); };
  TTrayIconAnimation.SetInterval(700);
  TTrayIconAnimation.OnTimer = [this] { TTrayIconAnimationTimer(); };
  // Each restart of this timer, by disabling and then enabling it, moves the notifier's placement
  // to 250 ms after the latest trigger.
  TSetMailChekerPosition.SetInterval(250);
  TSetMailChekerPosition.OnTimer = [this] { TSetMailChekerPositionTimer(); };
  OnSignal(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { QueryEndSession(); });
  created_ = true;
  // Enabled last, after created_ is set and every object it uses exists.
  StartupTimer.SetEnabled(true);
}

void TFormQuorvel::CreateFrames() {
  Skin = new TMainWindowSkin(this, *ResellerCI, DataCollectionReseller->EMailFeatures, DataCollectionReseller->ResellerId);
  // The news-ticker browser first, so that the pages lie above it.
  Browsers = std::make_unique<TSkinBrowsers>(*Skin, *ResellerCI);
  Browsers->TempDir = DataCollection->TempDir;
  Browsers->NewsTickerWanted = [] { return AppParam && AppParam->bShowNewsticker; };
  Browsers->IsOnline = [] { return DataCollection && DataCollection->Online; };

  StartBrowser = CreateWebBrowserView(this);
  StartBrowser->Widget()->setObjectName("StartBrowser");
  Skin->RegisterPage(PageStart, StartBrowser->Widget());
  // Pages exist only when the CreatePage entry is set. The mail page is skipped without mail
  // features, and a null frame registers nothing.
  if (StartupDialogs().CreatePage) {
    for (int page = PageHome; page <= PageMyAccount; ++page) {
      if (page == PageEMailChecker && !DataCollectionReseller->EMailFeatures) continue;
      if (QWidget* frame = StartupDialogs().CreatePage(page, this)) Skin->RegisterPage(page, frame);
    }
  }
  HelpBrowser = CreateWebBrowserView(this);
  HelpBrowser->Widget()->setObjectName("HelpBrowser");
  Skin->RegisterPage(PageHelp, HelpBrowser->Widget());
  // The browsers are attached only after both exist, and the help browser's page is registered
  // after the others.
  Browsers->AttachBrowsers(StartBrowser.get(), HelpBrowser.get());
  Browsers->HelpUrlToShow = MiniBrowserUrlHelp;

  Skin->OnOpenSettings = [this] { MenuItemSettingsClick(); };
  Skin->OnClose = [this] { CloseRequest(); };
  Skin->OnLeavePage = [](int page) {
    if (StartupDialogs().LeavePage) StartupDialogs().LeavePage(page);
  };
  Skin->OnShowPage = [this](int page) {
    CurrentPage = page;
    if (page == PageStart && StartupDialogs().RefreshHome) StartupDialogs().RefreshHome();
    if (StartupDialogs().PageShown) StartupDialogs().PageShown(page);
  };
  Skin->OnSend = [](int page) {
    if (StartupDialogs().SendOnPage) StartupDialogs().SendOnPage(page);
  };
  // Each move or resize restarts the placement timer, so the notifier is placed once the window
  // has stopped moving.
  Skin->OnMovedOrResized = [this] {
    if (AppParam && AppParam->bShowMailChecker) {
      TSetMailChekerPosition.SetEnabled(false);
      TSetMailChekerPosition.SetEnabled(true);
    }
  };
}

void TFormQuorvel::ApplySkin() {
  Skin->ApplySkin();
  // Index 0 holds the normal tray picture and index 1 the new-mail picture. A branding picture
  // that comes out null falls back to the drawn tile.
  TrayIconImageList.clear();
  const QIcon normal = MaskedIcon(ResellerCI->TRAY_ICON, ResellerCI->CL_TRAY_ICON_MASK);
  const QIcon newMail = MaskedIcon(ResellerCI->TRAY_ICON_NEW_MAIL, ResellerCI->CL_TRAY_ICON_NEW_MAIL_MASK);
  TrayIconImageList.push_back(normal.isNull() ? ProgramPicture(false) : normal);
  TrayIconImageList.push_back(newMail.isNull() ? ProgramPicture(true) : newMail);
  TrayIcon->SetIconIndex(0);
  QIcon programIcon = QApplication::windowIcon();
  // The branding may replace the current program icon. The result becomes both the application's
  // icon and this window's icon.
  ResellerCI->ApplyProgramIcon(programIcon);
  QApplication::setWindowIcon(programIcon);
  setWindowIcon(programIcon);
  FormImages2->ApplySkin(*ResellerCI);
  if (StartupDialogs().SkinPage)
    for (int page = PageHome; page <= PageMyAccount; ++page)
      if (QWidget* frame = Skin->Page(page)) StartupDialogs().SkinPage(page, frame, *ResellerCI);
}

// ---- Start-up -----------------------------------------------------------------------------------

void TFormQuorvel::StartupTimerTimer() {
  // Disabled first, so the start-up runs only once.
  StartupTimer.SetEnabled(false);
  if (Terminating) return;
  setWindowTitle(ToQString(LoadStr(MsgRunningCaption)));

  DataModuleCust->LoadCustomer();
  DataModuleSMS->LoadAll();
  DataModuleContent->LoadContent();
  DataModuleAddresses->LoadAddressBook();
  DataModuleReminder->LoadReminders();
  // Released once the loads that take their rows from it are done.
  tablesReadAhead_.reset();
  if (StartupDialogs().RefreshHome) StartupDialogs().RefreshHome();

  LogOnUser(false);
  // Checked after each step that can set Terminating, so an ending start-up does nothing more.
  if (Terminating) return;
  UpdateMenuChecks();
  if (Terminating) return;
  SetTrayIconVisible(true);
  if (Terminating) return;

  switch (AppParam->iConnectType) {
    case ConnectLan:
      DataCollection->Online = true;
      break;
    case ConnectDialUp:
      DataCollection->Online = ModemInstance->IsConnected();
      break;
    // Any other connect type uses the stored default when one is set, and otherwise asks the user.
    default:
      if (AppParam->bConnectionDefault)
        DataCollection->Online = AppParam->bConnectionDefaultOnline;
      else
        DataCollection->Online = MsgBox->Question(QuestionStartOnline) == IDYES;
      break;
  }

  if (StartBrowser) {
    StartBrowser->SetOffline(!DataCollection->Online);
    StartBrowser->Navigate(MiniBrowserUrlHome);
  }

  // Only a new user or a popup start shows the window. Otherwise the program stays in the tray,
  // and only the mail notifier is placed.
  if (NewUser || Popup) show();
  else PlaceMailNotifier();

  CurrentPage = 0;
  ShowPage(0);
  TFormNewVersion::ShowNewVersionDialog(2);
  Trace("start-up finished");
}

// ---- Services ------------------------------------------------------------------------------------

void TFormQuorvel::ShowPage(int page) {
  // Out-of-range pages, and calls made before the skin exists, are ignored.
  if (!Skin || page < 0 || page >= PageCount) return;
  Skin->ShowPage(page);
  // The current page is read back from the skin rather than taken from the argument.
  CurrentPage = Skin->CurrentPage();
}

void TFormQuorvel::UpdateCreditsDisplay() {
  if (!Skin || !DataModuleCust) return;
  TClientDataSet& customer = DataModuleCust->CDSCustomer;
  const int tenths =
      DataModuleCust->CurrentCustomerId >= 0 && customer.RecordCount() > 0 ? customer.FieldByName("CREDITS")->AsInteger() : 0;
  const std::string text = TMainWindowSkin::CreditsText(tenths);
  Skin->SetCreditsText(text);
  if (StartupDialogs().ShowCredits) StartupDialogs().ShowCredits(text);
  // The credits display also refreshes the queue display.
  UpdateQueueDisplay();
}

void TFormQuorvel::UpdateQueueDisplay() {
  if (!Skin || !DataModuleSMS) return;
  const int queued = DataModuleSMS->CDSSMSQueue.RecordCount();
  Skin->SetQueueCount(queued);
  // The queue buttons are enabled only while the queue has at least one message.
  if (StartupDialogs().EnableQueueButtons) StartupDialogs().EnableQueueButtons(queued != 0);
}

void TFormQuorvel::RefreshFrames() {
  if (StartupDialogs().RefreshPages) StartupDialogs().RefreshPages();
  UpdateCreditsDisplay();
}

void TFormQuorvel::ShowNewsTicker() {
  // The ticker follows the start browser's offline state; without a start browser, it counts as
  // online.
  if (Skin && DataCollection) Skin->ShowNewsTicker(DataCollection->TempDir, StartBrowser && StartBrowser->Offline());
}

void TFormQuorvel::HideNewsTicker() {
  if (Skin) Skin->HideNewsTicker();
}

void TFormQuorvel::EnableUserMenuItems(bool enabled) {
  MenuItemSettings->setEnabled(enabled);
  MenuItemAddNewAccount->setEnabled(enabled);
  MenuItemYourAccount->setEnabled(enabled);
  MenuItemLogOffUser->setEnabled(enabled);
}

void TFormQuorvel::UpdateMenuChecks() {
  // setChecked runs no click handler: only triggered is connected.
  MenuItemAutoStart->setChecked(AppParam->bAutostart);
  if (DataCollectionReseller->EMailFeatures)
    MenuItemEmailInfoWindow->setChecked(StartupDialogs().MailCheckerOn ? StartupDialogs().MailCheckerOn()
                                                                       : AppParam->bShowMailChecker);
}

void TFormQuorvel::SetTrayIconVisible(bool visible) {
  TrayIcon->SetVisible(visible);
  // Without a notification area the window is the program's only face.
  if (visible && !TrayIcon->Shown() && !Terminating) show();
  // Only a shown icon has a place that the notifier must stay off.
  if (visible && TrayIcon->Shown()) PlaceMailNotifierOffTheIcon();
}

void TFormQuorvel::PlaceMailNotifierOffTheIcon() {
  // The notification area takes the icon in after a moment; only then does its place show where
  // the mail notifier must not stand.
  TSetMailChekerPosition.SetEnabled(false);
  TSetMailChekerPosition.SetEnabled(true);
}

// ---- Window events -------------------------------------------------------------------------------

void TFormQuorvel::FormShowSteps() {
  if (Terminating || !AppParam) return;
  if (AppParam->bRememberPosition) {
    // The stored position is used exactly as saved, and FormHide writes it back.
    move(AppParam->iPositionX, AppParam->iPositionY);
  } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // Without a remembered position, the window goes to the lower right corner of the work area.
    // QRect::right is the last pixel column, so right() + 1 - width() puts the window flush
    // against the edge.
    move(area.right() + 1 - width(), area.bottom() + 1 - height());
  }
  // Showing the window resets ReallyClose, refreshes the pages and credits, and moves the
  // notifier, whose placement depends on the main window.
  ReallyClose = false;
  RefreshFrames();
  PlaceMailNotifier();
}

void TFormQuorvel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only shows that the program requests run these steps; a spontaneous show from the window
  // system skips them.
  if (!event->spontaneous()) SafeDispatch([this] { FormShowSteps(); });
}

void TFormQuorvel::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // destroying_ keeps a hide during destruction from saving anything.
  if (!event->spontaneous() && !destroying_) SafeDispatch([this] { FormHide(); });
}

void TFormQuorvel::FormHide() {
  if (!AppParam) return;
  // The position saved here is the one FormShowSteps restores when bRememberPosition is set.
  AppParam->iPositionX = x();
  AppParam->iPositionY = y();
  PlaceMailNotifier();
  SaveSettingsOrReport("die Position des Hauptfensters");
}

void TFormQuorvel::closeEvent(QCloseEvent* event) {
  // The close is always ignored here, and the request goes to CloseRequest instead.
  event->ignore();
  SafeDispatch([this] { CloseRequest(); });
}

void TFormQuorvel::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Escape follows the same path as the close button.
    SafeDispatch([this] { CloseRequest(); });
    return;
  }
  QWidget::keyPressEvent(event);
}

// ---- Destruction ---------------------------------------------------------------------------------

void TFormQuorvel::FormDestroy() {
  // The timers stop first, so none can fire into objects that are being freed.
  StartupTimer.SetEnabled(false);
  TTrayIconAnimation.SetEnabled(false);
  TSetMailChekerPosition.SetEnabled(false);
  if (DataModuleAddresses && DataModuleAddresses->Pickers == pickers_.get()) DataModuleAddresses->Pickers = nullptr;
  pickers_.reset();
  // The skin and the browsers read the branding record: they go before it.
  Browsers.reset();
  delete Skin;
  Skin = nullptr;
  HelpBrowser.reset();
  StartBrowser.reset();
  TrayIcon.reset();
  if (ResellerCI) {
    ResellerCI.reset();
    Freed("ResellerCI");
  }
  // DataCollection goes last among these globals, after the objects that are listed before it.
  FreeGlobal(AppParam, "AppParam");
  FreeGlobal(SMSSender, "SMSSender");
  FreeGlobal(DataCollectionReseller, "DataCollectionReseller");
  FreeGlobal(DataCollectionEncryption, "DataCollectionEncryption");
  FreeGlobal(DataCollection, "DataCollection");
  // Unlike FreeGlobal, these two always report their names, even when nothing was created.
  delete MsgBox;
  MsgBox = nullptr;
  Freed("MsgBox");
  delete ModemInstance;
  ModemInstance = nullptr;
  Freed("ModemInstance");
  // The single-instance lock is released only after the data objects have been freed.
  instance_.reset();
  if (urlHandlerSet_) SetUrlNotOpenedHandler(std::move(previousUrlNotOpened_));
  // Restoring the previous exception handler is the last step, after everything this window
  // created is gone.
  Application->OnException = previousHook_;
}

// ---- Entry point -----------------------------------------------------------------------------------

TQuorvelProgram::TQuorvelProgram(const TStartEnvironment& environment) {
  // The main form adds its data modules to Components while it is being constructed, so
  // CommunicationScreen comes after them.
  MainForm = std::make_unique<TFormQuorvel>(environment, Components);
  CommunicationScreen =
      Components.Add("CommunicationScreen", std::make_unique<TCommunicationScreen>(), [] { CommunicationScreen = nullptr; });
}

TQuorvelProgram::~TQuorvelProgram() {
  // Components are freed first, in reverse order, while the main form still exists.
  // CommunicationScreen therefore goes before the data modules, and the form frees its own objects
  // afterwards.
  Components.FreeAll();
  MainForm.reset();
}
