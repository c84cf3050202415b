// The main window's tray menu: its items, their handlers and the tray icon's timers.
#include <QAction>
#include <QMenu>
#include <QScopeGuard>
#include <functional>

#include "data/datamodulecust.h"
#include "foundation/appparam.h"
#include "foundation/datacollectionreseller.h"
#include "foundation/messagetable.h"
#include "foundation/msgbox.h"
#include "foundation/savefailure.h"
#include "platform/application.h"
#include "platform/form.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "platform/startutil.h"
#include "ui/account/formemailinfowindow.h"
#include "ui/account/formnewversion.h"
#include "ui/main/formquorvel.h"
#include "ui/main/formquorvelparts.h"
#include "ui/main/glimtrayicon.h"

using MainWindowParts::FormatWith;
using MainWindowParts::ProgramPicture;

namespace {

// Message ids of the tray menu.
constexpr int MsgCheckingMailboxes = 30978;
constexpr int MsgVersion = 50001;
constexpr int MsgVersionLabel = 50002;
// Settings dialog result on which MenuItemSettingsClick logs the user off.
constexpr int ResultProfileRemoved = 3;

// Where the desktop could not open a web page: the address, so that the user can open it.
constexpr const char* kUrlNotOpened =
    "Die Webseite konnte nicht ge\xF6" "ffnet werden. Bitte \xF6" "ffnen Sie diese Adresse selbst in Ihrem "
    "Web-Browser:\n\n%s";

// An empty function counts as a cancelled dialog, so callers can pass a StartupDialogs member that
// was never set.
int RunDialog(const std::function<int()>& dialog) { return dialog ? dialog() : mrCancel; }

}  // namespace

// ---- Tray menu -----------------------------------------------------------------------------------

void TFormQuorvel::CreateTrayMenu() {
  // Parented to the window, so Qt deletes the menu along with it; each item gets the same object
  // name as the member that holds it.
  TrayIconPopupMenu = new QMenu(this);
  TrayIconPopupMenu->setObjectName("TrayIconPopupMenu");
  // Adds a captioned action to menu and, when handler is non-null, connects its triggered signal
  // to that member function on self.
  auto item = [](QMenu* menu, const char* name, const char* caption, void (TFormQuorvel::*handler)(), TFormQuorvel* self) {
    QAction* action = menu->addAction(ToQString(caption));
    action->setObjectName(name);
    if (handler) OnSignal(action, &QAction::triggered, self, [self, handler] { (self->*handler)(); });
    return action;
  };
  auto separator = [](QMenu* menu, const char* name) {
    QAction* action = menu->addSeparator();
    action->setObjectName(name);
    return action;
  };
  QMenu* m = TrayIconPopupMenu;
  MenuItemQuorvel = item(m, "MenuItemQuorvel", "Quorvel \xF6" "ffnen", &TFormQuorvel::MenuItemQuorvelClick, this);
  // The default item is the same one that the tray icon's click and double-click run.
  m->setDefaultAction(MenuItemQuorvel);
  N1 = separator(m, "N1");
  MenuItemKvWebsite = item(m, "MenuItemKvWebsite", "Webseite \xF6" "ffnen", &TFormQuorvel::MenuItemKvWebsiteClick, this);
  MenuItemHelp = item(m, "MenuItemHelp", "Hilfe", &TFormQuorvel::MenuItemHelpClick, this);
  MenuItemInfo = item(m, "MenuItemInfo", "Info...", &TFormQuorvel::MenuItemInfoClick, this);
  N3 = separator(m, "N3");
  MenuItemAutomaticUpdate =
      item(m, "MenuItemAutomaticUpdate", "Quorvel aktualisieren", &TFormQuorvel::MenuItemAutomaticUpdateClick, this);
  MenuItemRecommendQuorvel = item(m, "MenuItemRecommendQuorvel", "Quorvel weiterempfehlen...",
                                  &TFormQuorvel::MenuItemRecommendQuorvelClick, this);
  N4 = separator(m, "N4");
  MenuItemYourAccount = item(m, "MenuItemYourAccount", "Ihr Konto...", &TFormQuorvel::MenuItemYourAccountClick, this);
  MenuItemSettings = item(m, "MenuItemSettings", "Einstellungen...", &TFormQuorvel::MenuItemSettingsClick, this);
  // The submenu is parented to the tray menu; addMenu returns the QAction that stands for it, and
  // that action gets the object name.
  MenuFastSettings = new QMenu(ToQString("Schnelle Einstellungen"), m);
  MenuItemFastSettings = m->addMenu(MenuFastSettings);
  MenuItemFastSettings->setObjectName("MenuItemFastSettings");
  MenuItemAddNewAccount =
      item(MenuFastSettings, "MenuItemAddNewAccount", "Neuer Benutzer...", &TFormQuorvel::MenuItemAddNewAccountClick, this);
  MenuItemAutoStart = item(MenuFastSettings, "MenuItemAutoStart", "Quorvel Tray Icon automatisch starten",
                           &TFormQuorvel::MenuItemAutoStartClick, this);
  // Checkable, so MenuItemAutoStartClick can read the state the click produced.
  MenuItemAutoStart->setCheckable(true);
  MenuItemEmailInfoWindow = item(MenuFastSettings, "MenuItemEmailInfoWindow", "E-Mail Info Fenster anzeigen",
                                 &TFormQuorvel::MenuItemEmailInfoWindowClick, this);
  MenuItemEmailInfoWindow->setCheckable(true);
  MenuItemGetWelcomeCredits = item(m, "MenuItemGetWelcomeCredits", "Willkommens-Credit anfordern/einl\xF6sen",
                                   &TFormQuorvel::MenuItemGetWelcomeCreditsClick, this);
  N2 = separator(m, "N2");
  MenuItemLogOffUser = item(m, "MenuItemLogOffUser", "Abmelden", &TFormQuorvel::MenuItemLogOffUserClick, this);
  MenuItemLogOffUser->setVisible(false);
  MenuItemExit = item(m, "MenuItemExit", "Beenden", &TFormQuorvel::MenuItemExitClick, this);

  // Index 0 is the plain picture and index 1 the new-mail one; TTrayIconAnimationTimer alternates
  // between them and StopNewMailAnimation goes back to 0.
  TrayIconImageList = {ProgramPicture(false), ProgramPicture(true)};
  TrayIcon->PopupMenu = TrayIconPopupMenu;
  // The icon keeps the address of this member list, so the list lives as long as the window does.
  TrayIcon->Icons = &TrayIconImageList;
  TrayIcon->OnClick = [this] { MenuItemQuorvelClick(); };
  TrayIcon->OnDblClick = [this] { MenuItemQuorvelClick(); };
  TrayIcon->OnShownChanged = [this](bool shown) { NotificationAreaChanged(shown); };
  TrayIcon->Loaded();
}

// When the notification area appears, the mail notifier is moved off the icon; when it disappears,
// the window is shown unless it is already visible, the program is terminating or the window was
// closed.
void TFormQuorvel::NotificationAreaChanged(bool shown) {
  if (shown) {
    PlaceMailNotifierOffTheIcon();
  } else if (!isVisible() && !Terminating && !closed_) {
    // With the notification area gone, a hidden window could never be reached again.
    show();
  }
}

// While the new-mail animation runs, a click stops the animation timer and opens the mail view
// (only with reseller mail features and a set handler) instead of bringing the window up.
void TFormQuorvel::MenuItemQuorvelClick() {
  if (NewMailAnimation) {
    TTrayIconAnimation.SetEnabled(false);
    if (DataCollectionReseller->EMailFeatures && StartupDialogs().OpenMailView) StartupDialogs().OpenMailView();
    NewMailAnimation = false;
    return;
  }
  // A hidden window comes to the front as well: only then does the window manager report where it
  // put the window, which the dialogs centred on it need (without, they open at the screen's corner).
  if (!isVisible()) show();
  // Clears only the minimised bit, so a maximised or full-screen state is kept.
  setWindowState(windowState() & ~Qt::WindowMinimized);
  raise();
  activateWindow();
  ShowPage(0);
}

void TFormQuorvel::MenuItemKvWebsiteClick() { OpenUrl(UrlHome); }

// Shows kUrlNotOpened with its %s replaced by url; without a MsgBox nothing is shown.
void TFormQuorvel::UrlNotOpened(const std::string& url) {
  if (MsgBox) MsgBox->InfoText(FormatWith(kUrlNotOpened, url));
}

// While the new-mail animation runs, MenuItemQuorvelClick only stops it and opens the mail view,
// so the page changes without the window being brought up.
void TFormQuorvel::MenuItemHelpClick() {
  MenuItemQuorvelClick();
  ShowPage(14);
}

void TFormQuorvel::MenuItemInfoClick() {
  std::string text = std::string("Quorvel") + "\n\n" + LoadStr(MsgVersionLabel) + " " + LoadStr(MsgVersion);
  // A reseller id of 0 or less adds nothing; an id of 7, for example, appends a blank line and
  // then "[R 7]".
  if (DataCollectionReseller->ResellerId > 0)
    text += "\n\n[R " + std::to_string(DataCollectionReseller->ResellerId) + "]";
  MsgBox->InfoText(text);
}

void TFormQuorvel::MenuItemAutomaticUpdateClick() { TFormNewVersion::ShowNewVersionDialog(0); }

void TFormQuorvel::MenuItemRecommendQuorvelClick() {
  // Without the EarnSms handler, neither it nor the version dialog runs.
  if (!StartupDialogs().EarnSms) return;
  StartupDialogs().EarnSms();
  TFormNewVersion::ShowNewVersionDialog(1);
}

void TFormQuorvel::MenuItemYourAccountClick() {
  MenuItemQuorvelClick();
  ShowPage(12);
}

void TFormQuorvel::MenuItemSettingsClick() {
  // A click while the dialog is already open does nothing.
  if (settingsOpen_) return;
  if (!StartupDialogs().Settings) return;
  EnableUserMenuItems(false);
  settingsOpen_ = true;
  int result = mrCancel;
  {
    // Also when something in the dialog went wrong: the items stay usable.
    const auto reopen = qScopeGuard([this] {
      settingsOpen_ = false;
      UpdateMenuChecks();
      EnableUserMenuItems(true);
    });
    result = RunDialog(StartupDialogs().Settings);
  }
  // Checked only after the guard has run, so the log-off happens with the menu items enabled again
  // and the ticks updated.
  if (result == ResultProfileRemoved) LogOffUser(false, true);
}

void TFormQuorvel::MenuItemAddNewAccountClick() {
  EnableUserMenuItems(false);
  // A missing handler counts as cancel, so nothing is activated.
  const int result = StartupDialogs().NewUserOrMember ? StartupDialogs().NewUserOrMember(false) : mrCancel;
  if (result == mrOk) {
    // The new profile is logged on as a whole, not only selected: the log-on members would
    // otherwise stay the previous profile's, and so would what its modules insert.
    ActivateProfile(DataModuleCust->CDSCustomer.FieldByName("EMAIL_ADDRESS")->AsString());
    // Runs after the activation, so the welcome credits and the refreshed frames belong to the new
    // profile.
    OfferWelcomeCredits();
    RefreshFrames();
  }
  // Re-enabled whether or not a user was added.
  EnableUserMenuItems(true);
  FormShowSteps();
}

void TFormQuorvel::MenuItemAutoStartClick() {
  // The tick tells the entry's state, also when it could not be written or removed.
  SetAutostartOrReport(MenuItemAutoStart->isChecked());
  MenuItemAutoStart->setChecked(AppParam->bAutostart);
}

void TFormQuorvel::MenuItemEmailInfoWindowClick() {
  // QAction has already flipped the tick; a refused change flips it back.
  if (StartupDialogs().MailCheckRunning && StartupDialogs().MailCheckRunning()) {
    MenuItemEmailInfoWindow->setChecked(!MenuItemEmailInfoWindow->isChecked());
    MsgBox->Info(MsgCheckingMailboxes);
    return;
  }
  // Passes the new tick state on; without the handler only the tick changes.
  if (StartupDialogs().SetMailCheckerEnabled) StartupDialogs().SetMailCheckerEnabled(MenuItemEmailInfoWindow->isChecked());
}

void TFormQuorvel::MenuItemGetWelcomeCreditsClick() {
  if (!StartupDialogs().GetWelcomeCredits) return;
  OfferWelcomeCredits();
  UpdateCreditsDisplay();
  // Hidden in the partner edition and once the credits are redeemed, so the item disappears right
  // after a redemption.
  MenuItemGetWelcomeCredits->setVisible(!DataCollectionReseller->PartnerEdition && !WelcomeCreditsRedeemed());
  if (StartupDialogs().UpdateSenderPanel) StartupDialogs().UpdateSenderPanel();
  if (StartupDialogs().UpdateReminderOptions) StartupDialogs().UpdateReminderOptions();
}

void TFormQuorvel::MenuItemLogOffUserClick() { LogOffUser(true, false); }

void TFormQuorvel::MenuItemExitClick() { Exit(); }

// Each tick swaps picture 0 and picture 1, so the icon blinks at the timer's pace; setting
// NewMailAnimation makes the next tray click open the mail view.
void TFormQuorvel::TTrayIconAnimationTimer() {
  TTrayIconAnimation.SetEnabled(false);
  NewMailAnimation = true;
  TrayIcon->SetIconIndex(TrayIcon->IconIndex() != 0 ? 0 : 1);
  TTrayIconAnimation.SetEnabled(true);
}

// TrayIcon is checked for null, so this can run whether or not the icon exists; afterwards the
// timer is off and picture 0 is shown.
void TFormQuorvel::StopNewMailAnimation() {
  TTrayIconAnimation.SetEnabled(false);
  if (TrayIcon) TrayIcon->SetIconIndex(0);
  NewMailAnimation = false;
}

void TFormQuorvel::TSetMailChekerPositionTimer() {
  // The timer fires once: it turns itself off before placing the notifier.
  TSetMailChekerPosition.SetEnabled(false);
  PlaceMailNotifier();
}

// Does nothing unless the info window exists, the reseller data is loaded and reseller mail
// features are on.
void TFormQuorvel::PlaceMailNotifier() {
  if (FormEMailInfoWindow && DataCollectionReseller && DataCollectionReseller->EMailFeatures)
    FormEMailInfoWindow->UpdatePosition();
}
