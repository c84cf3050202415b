/*
 * The configuration dialog, with four tabs (profiles, connection, proxy, other) built once in the
 * constructor, filled from AppParam and the customer table each time it is shown, and written back
 * on OK. FormShow loads the controls and then calls the click handlers directly, so that the
 * enabled states match. The same handlers are wired to the toggles. BtnOKClick checks the entries
 * with CheckEntries, copies them into AppParam, updates the logged-on customer's confirmation
 * flag, closes the dialog and only then saves, reporting each failure. Adding and removing
 * profiles act at once on the customer data and the settings file, without waiting for OK. Run
 * shows the dialog modally and keeps FormSettings pointing at it while it is open.
 */
#include "ui/account/formsettings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "data/datamodulecust.h"
#include "foundation/appparam.h"
#include "foundation/kvexceptions.h"
#include "foundation/messagetable.h"
#include "foundation/modem.h"
#include "foundation/msgbox.h"
#include "foundation/savefailure.h"
#include "foundation/stringutil.h"
#include "platform/fieldvalue.h"
#include "platform/label.h"
#include "platform/messageboxbackend.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "platform/tablefilewrite.h"
#include "ui/account/accountformutil.h"
#include "ui/account/formautodetectinternetconnection.h"
#include "ui/account/formnewuserormember.h"
#include "ui/account/settingsentries.h"
#include "ui/main/formquorvel.h"
#include "ui/main/resellerci.h"

// The dialog Run is showing at the moment. Run puts back the previous value when the dialog
// closes, so it is null when none is open.
TFormSettings* FormSettings = nullptr;

namespace {

// Ids in the message table, passed to MsgBox and LoadStr.
constexpr int MsgSelectProfileToRemove = 10201;
constexpr int MsgInvalidProxyAddress = 10203;
constexpr int MsgInvalidProxyPort = 10204;
constexpr int MsgInvalidSendInterval = 10205;
constexpr int QuestionRemoveProfile = 20201;
constexpr int MsgRemovingLoggedOnProfile = 20202;
constexpr int MsgConnectionConfigured = 30101;

constexpr int KeyInsert = Qt::Key_Insert;
constexpr int KeyDelete = Qt::Key_Delete;

// Each helper builds a child widget whose caption is a narrow string converted with ToQString, the
// form all captions in this file take.
QLabel* NewLabel(QWidget* parent, const char* cp1252) { return new TLabel(ToQString(cp1252), parent); }
QRadioButton* NewRadio(QWidget* parent, const char* cp1252) { return new QRadioButton(ToQString(cp1252), parent); }
QCheckBox* NewCheck(QWidget* parent, const char* cp1252) { return new QCheckBox(ToQString(cp1252), parent); }

// Profiles are compared case-insensitively, so "A@x" and "a@x" are the same profile.
bool SameProfile(const std::string& a, const std::string& b) { return LowerCase1252(a) == LowerCase1252(b); }

// The customer table is open once the start has loaded it; before that (a connection problem on
// the way there) there are no profiles to show.
bool ProfilesLoaded() { return DataModuleCust && DataModuleCust->CDSCustomer.Active(); }

// Empty when the customer table is not loaded. The sort ignores case, so the order of the lists
// does not depend on how the addresses were typed.
std::vector<std::string> SortedProfileNames() {
  std::vector<std::string> emails;
  if (ProfilesLoaded()) DataModuleCust->ListCustomerEmails(emails);
  std::sort(emails.begin(), emails.end(),
            [](const std::string& a, const std::string& b) { return LowerCase1252(a) < LowerCase1252(b); });
  return emails;
}

// The index of the first entry that matches case-insensitively, or -1 when there is none, as in an
// empty box.
int IndexOfProfile(const QComboBox* box, const std::string& email) {
  for (int i = 0; i < box->count(); ++i)
    if (SameProfile(FromQString(box->itemText(i)), email)) return i;
  return -1;
}

void SetEnabled(std::initializer_list<QWidget*> widgets, bool enabled) {
  for (QWidget* w : widgets) w->setEnabled(enabled);
}

// The logged-on profile's record is the customer table's current one while the dialog is open.
bool ProfileLoggedOn() {
  return ProfilesLoaded() && !DataModuleCust->CurrentEmail.empty() && DataModuleCust->CDSCustomer.RecordCount() > 0;
}

}  // namespace

// The whole dialog is built here. Values are loaded later, on each show.
TFormSettings::TFormSettings(QWidget* owner) : TForm("TFormSettings", owner) { FormCreate(); }

TFormSettings::~TFormSettings() = default;

void TFormSettings::FormCreate() {
  setWindowTitle(ToQString("Konfiguration"));
  auto* layout = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  TSUserProfiles = CreateUserProfilesTab();
  TSInternetConnection = CreateInternetConnectionTab();
  TSProxy = CreateProxyTab();
  TSOther = CreateOtherTab();
  PageControl1->addTab(TSUserProfiles, ToQString("Benutzer"));
  PageControl1->addTab(TSInternetConnection, ToQString("Internet Verbindung"));
  PageControl1->addTab(TSProxy, ToQString("Proxy"));
  PageControl1->addTab(TSOther, ToQString("Sonstiges"));
  layout->addWidget(PageControl1);
  BtnOK = NewButton(this, "OK");
  BtnCancel = NewButton(this, "Abbrechen");
  AddButtonRow(layout, {BtnOK, BtnCancel});
  OnSignal(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  OnSignal(BtnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
  // FormShow runs on every show, so the controls reflect AppParam at that moment and not as it was
  // at construction.
  OnShow = [this] { FormShow(); };
  // Key preview: the form sees Escape and Enter before the control that has the focus, and the
  // profile list's Insert and Delete.
  installEventFilter(this);
  // The filter reaches only the widgets that exist now. This must stay after the four Create*Tab
  // calls, or their controls would miss Escape, Enter and the list keys.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

QWidget* TFormSettings::CreateUserProfilesTab() {
  auto* tab = new QWidget(this);
  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(NewLabel(tab, "Die folgenden Benutzer sind auf diesem Computer registriert:"));
  auto* row = new QHBoxLayout;
  ListBoxUsers = new QListWidget(tab);
  row->addWidget(ListBoxUsers, 1);
  auto* buttons = new QVBoxLayout;
  BtnNewUser = NewButton(tab, "Neuen Benutzer anlegen");
  BtnRemoveUser = NewButton(tab, "Benutzer entfernen");
  buttons->addWidget(BtnNewUser);
  buttons->addWidget(BtnRemoveUser);
  buttons->addStretch();
  row->addLayout(buttons);
  layout->addLayout(row);
  layout->addWidget(NewLabel(tab, "Beim Start des Quorvels..."));
  RadioButtonPrompt = NewRadio(tab, "... eine Liste anzeigen, um den Benutzer auszuw\xE4hlen");
  RadioButtonDefault = NewRadio(tab, "... folgenden Benutzer anmelden:");
  // A default only: FormShow sets the real choice.
  RadioButtonPrompt->setChecked(true);
  layout->addWidget(RadioButtonPrompt);
  auto* defaultRow = new QHBoxLayout;
  defaultRow->addWidget(RadioButtonDefault);
  DropDownListUsers = new QComboBox(tab);
  defaultRow->addWidget(DropDownListUsers, 1);
  layout->addLayout(defaultRow);

  OnSignal(BtnNewUser, &QPushButton::clicked, this, [this] { BtnNewUserClick(); });
  OnSignal(BtnRemoveUser, &QPushButton::clicked, this, [this] { BtnRemoveUserClick(); });
  // These two buttons are the only radio buttons with this tab as parent, so they are exclusive
  // and each change toggles both. The handler then runs twice, which does no harm because it only
  // reads state.
  for (QRadioButton* b : {RadioButtonPrompt, RadioButtonDefault})
    OnSignal(b, &QRadioButton::toggled, this, [this] { RadioButtonPromptOrDefaultClick(); });
  return tab;
}

QWidget* TFormSettings::CreateInternetConnectionTab() {
  auto* tab = new QWidget(this);
  auto* layout = new QVBoxLayout(tab);
  RBConnectLAN = NewRadio(tab, "Verbindung \xFC" "ber ein lokales Netz (LAN, immer online)");
  RBConnectModem = NewRadio(tab, "Verbindung \xFC" "ber ein Modem/ISDN");
  RBConnectManually = NewRadio(tab, "Verbindung manuell herstellen");
  // The group keeps exactly these three exclusive, apart from the manual-mode pair nested in
  // PConnectManually.
  auto* connectGroup = new QButtonGroup(tab);
  for (QRadioButton* b : {RBConnectLAN, RBConnectModem, RBConnectManually}) connectGroup->addButton(b);
  layout->addWidget(RBConnectLAN);
  layout->addWidget(RBConnectModem);

  auto* modem = new QGridLayout;
  // Indented under the modem radio button.
  modem->setContentsMargins(24, 0, 0, 0);
  CBConnectModemAsk = NewCheck(tab, "Fragen, bevor eine Verbindung aufgebaut wird");
  CBConnectModemHangUp = NewCheck(tab, "Verbindung nach Versand wieder trennen");
  LSelectModem = NewLabel(tab, "Folgende DF\xDC-Verbindung verwenden:");
  CBSelectModem = new QComboBox(tab);
  LModemLogin = NewLabel(tab, "Benutzername:");
  EModemLogin = new QLineEdit(tab);
  EModemLogin->setMaxLength(200);
  LModemPassword = NewLabel(tab, "Passwort:");
  EModemPassword = new QLineEdit(tab);
  EModemPassword->setMaxLength(200);
  MakePasswordEdit(EModemPassword);
  modem->addWidget(CBConnectModemAsk, 0, 0, 1, 2);
  modem->addWidget(CBConnectModemHangUp, 1, 0, 1, 2);
  modem->addWidget(LSelectModem, 2, 0);
  modem->addWidget(CBSelectModem, 2, 1);
  modem->addWidget(LModemLogin, 3, 0);
  modem->addWidget(EModemLogin, 3, 1);
  modem->addWidget(LModemPassword, 4, 0);
  modem->addWidget(EModemPassword, 4, 1);
  layout->addLayout(modem);

  layout->addWidget(RBConnectManually);
  // The container only indents the manual choices. RBConnectClick enables its buttons one by one.
  PConnectManually = new QWidget(tab);
  auto* manual = new QVBoxLayout(PConnectManually);
  manual->setContentsMargins(24, 0, 0, 0);
  RBConnectionPrompt = NewRadio(PConnectManually, "Verbindungsstatus beim Start manuell ausw\xE4hlen ");
  manual->addWidget(RBConnectionPrompt);
  auto* note = NewLabel(PConnectManually, "(hier werden Sie beim Start gefragt, ob Sie online sind oder nicht) ");
  note->setContentsMargins(20, 0, 0, 0);
  manual->addWidget(note);
  RBConnectionDefault = NewRadio(PConnectManually, "Verbindungsstatus jetzt festlegen:");
  auto* connectionGroup = new QButtonGroup(PConnectManually);
  connectionGroup->addButton(RBConnectionPrompt);
  connectionGroup->addButton(RBConnectionDefault);
  auto* fixed = new QHBoxLayout;
  fixed->addWidget(RBConnectionDefault);
  // Online and Offline sit in their own widget, so they are exclusive with each other and apart
  // from the Prompt/Default pair.
  PConnectionDefault = new QWidget(PConnectManually);
  auto* onOff = new QHBoxLayout(PConnectionDefault);
  onOff->setContentsMargins(0, 0, 0, 0);
  RBConnectionOnline = NewRadio(PConnectionDefault, "Online");
  RBConnectionOffline = NewRadio(PConnectionDefault, "Offline");
  onOff->addWidget(RBConnectionOnline);
  onOff->addWidget(RBConnectionOffline);
  fixed->addWidget(PConnectionDefault);
  fixed->addStretch();
  manual->addLayout(fixed);
  layout->addWidget(PConnectManually);
  layout->addStretch();

  // Any change of connection kind reruns the enabling rules. RBConnectClick goes on into
  // RBConnectionClick, so Online and Offline follow too.
  for (QRadioButton* b : {RBConnectLAN, RBConnectModem, RBConnectManually})
    OnSignal(b, &QRadioButton::toggled, this, [this] { RBConnectClick(); });
  for (QRadioButton* b : {RBConnectionPrompt, RBConnectionDefault})
    OnSignal(b, &QRadioButton::toggled, this, [this] { RBConnectionClick(); });
  return tab;
}

QWidget* TFormSettings::CreateProxyTab() {
  auto* tab = new QWidget(this);
  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(NewLabel(tab, "Verwenden Sie einen Proxy?"));
  RBInetConnectionDirect = NewRadio(tab, "Nein");
  RBInetConnectionProxy = NewRadio(tab, "Ja...");
  auto* proxyGroup = new QButtonGroup(tab);
  proxyGroup->addButton(RBInetConnectionDirect);
  proxyGroup->addButton(RBInetConnectionProxy);
  auto* direct = new QHBoxLayout;
  direct->addWidget(RBInetConnectionDirect);
  direct->addSpacing(24);
  LUsePort = NewLabel(tab, "Folgenden Port verwenden:");
  direct->addWidget(LUsePort);
  CBDirectPort = new QComboBox(tab);
  // The fixed port choices. LoadProxyTab picks the entry through DirectPortChoice, and BtnOKClick
  // reads the chosen text back as a number.
  for (const char* port : DirectPorts) CBDirectPort->addItem(ToQString(port));
  direct->addWidget(CBDirectPort);
  direct->addStretch();
  layout->addLayout(direct);
  layout->addWidget(RBInetConnectionProxy);

  auto* proxy = new QGridLayout;
  proxy->setContentsMargins(24, 0, 0, 0);
  LProxyAddress = NewLabel(tab, "Adresse:");
  EProxyAddress = new QLineEdit(tab);
  LProxyPort = NewLabel(tab, "Port:");
  EProxyPort = new QLineEdit(tab);
  // Five digit places, none of them required.
  EProxyPort->setInputMask("00000; ");
  // Wide enough for six digit glyphs plus a margin.
  EProxyPort->setMaximumWidth(EProxyPort->fontMetrics().horizontalAdvance("000000") + 16);
  LProxyUserCode = NewLabel(tab, "Benutzercode:");
  EProxyUserCode = new QLineEdit(tab);
  LProxyPassword = NewLabel(tab, "Passwort:");
  EProxyPassword = new QLineEdit(tab);
  // Masked like the dial-up password: the proxy's password is not for onlookers either.
  MakePasswordEdit(EProxyPassword);
  proxy->addWidget(LProxyAddress, 0, 0);
  proxy->addWidget(EProxyAddress, 0, 1);
  proxy->addWidget(LProxyPort, 0, 2);
  proxy->addWidget(EProxyPort, 0, 3);
  proxy->addWidget(LProxyUserCode, 1, 0);
  proxy->addWidget(EProxyUserCode, 1, 1);
  proxy->addWidget(LProxyPassword, 2, 0);
  proxy->addWidget(EProxyPassword, 2, 1);
  layout->addLayout(proxy);
  auto* detect = new QHBoxLayout;
  BtnAutoDetect = NewButton(tab, "Automatische Erkennung...");
  detect->addStretch();
  detect->addWidget(BtnAutoDetect);
  layout->addLayout(detect);

  layout->addWidget(NewLabel(tab, "Daten\xFC" "bertragung"));
  RBHttpBinary = NewRadio(tab, "Bin\xE4r (schneller, spart Systemresourcen)");
  RBHttpEncodeBase64 = NewRadio(tab, "Base64-kodiert (notwendig bei best. Providern u. Proxys)");
  auto* codingGroup = new QButtonGroup(tab);
  codingGroup->addButton(RBHttpBinary);
  codingGroup->addButton(RBHttpEncodeBase64);
  layout->addWidget(RBHttpBinary);
  layout->addWidget(RBHttpEncodeBase64);
  layout->addStretch();

  for (QRadioButton* b : {RBInetConnectionDirect, RBInetConnectionProxy})
    OnSignal(b, &QRadioButton::toggled, this, [this] { RBInetConnectionClick(); });
  OnSignal(BtnAutoDetect, &QPushButton::clicked, this, [this] { BtnAutoDetectClick(); });
  return tab;
}

QWidget* TFormSettings::CreateOtherTab() {
  auto* tab = new QWidget(this);
  auto* layout = new QVBoxLayout(tab);
  CBAutoStart = NewCheck(tab, "Quorvel Tray Icon automatisch starten");
  CBShowSuccessMessage = NewCheck(tab, "Meldung anzeigen, dass SMS versendet wurde");
  CBRememberPosition = NewCheck(tab, "Position des Quorvels merken");
  CBNewsticker = NewCheck(tab, "Newsticker (Thema: Handy + SMS) anzeigen");
  CBShowWelcomeWindow = NewCheck(tab, "Kurzanleitung beim Start des Quorvels anzeigen");
  CBAutoSend = NewCheck(tab, "Gelagerte SMS automatisch versenden");
  for (QCheckBox* c : {CBAutoStart, CBShowSuccessMessage, CBRememberPosition, CBNewsticker, CBShowWelcomeWindow, CBAutoSend})
    layout->addWidget(c);
  auto* interval = new QHBoxLayout;
  interval->setContentsMargins(24, 0, 0, 0);
  interval->addWidget(NewLabel(tab, "Im Abstand von"));
  ESendMinutes = new QLineEdit(tab);
  // Three characters at most. CheckEntries leaves the range to ReadSendMinutes on OK.
  ESendMinutes->setMaxLength(3);
  ESendMinutes->setMaximumWidth(ESendMinutes->fontMetrics().horizontalAdvance("0000") + 16);
  interval->addWidget(ESendMinutes);
  interval->addWidget(NewLabel(tab, "min."));
  interval->addStretch();
  layout->addLayout(interval);
  layout->addStretch();
  OnSignal(CBAutoSend, &QCheckBox::toggled, this, [this] { CBAutoSendClick(); });
  return tab;
}

void TFormSettings::ShowProxyTabOnly() {
  // Hides the other three tabs by index and opens Proxy. FormShow still loads every tab.
  for (QWidget* tab : {TSUserProfiles, TSOther, TSInternetConnection}) PageControl1->setTabVisible(PageControl1->indexOf(tab), false);
  PageControl1->setCurrentWidget(TSProxy);
}

// ---- Show --------------------------------------------------------------------------------------

void TFormSettings::FillProfileLists(const std::string& selectEmail) {
  // Rebuilds both lists from the customer table. The combo box selects selectEmail
  // case-insensitively, else the first entry, else nothing (-1) when there are no profiles.
  ListBoxUsers->clear();
  DropDownListUsers->clear();
  for (const std::string& email : SortedProfileNames()) {
    ListBoxUsers->addItem(ToQString(email));
    DropDownListUsers->addItem(ToQString(email));
  }
  const int index = IndexOfProfile(DropDownListUsers, selectEmail);
  DropDownListUsers->setCurrentIndex(index >= 0 ? index : (DropDownListUsers->count() > 0 ? 0 : -1));
}

void TFormSettings::FormShow() {
  // Profiles.
  FillProfileLists(AppParam->sDefaultUser);
  // There is nothing to remove without a profile.
  BtnRemoveUser->setVisible(ListBoxUsers->count() > 0);
  (AppParam->bPromptForUser ? RadioButtonPrompt : RadioButtonDefault)->setChecked(true);
  // setChecked emits toggled only on a change of state. The direct call makes the combo box's
  // enabled state right even when the radio button was already checked.
  RadioButtonPromptOrDefaultClick();

  // Connection.
  switch (AppParam->iConnectType) {
    // iConnectType 2 means modem and 3 means manual. Any other value shows LAN, which BtnOKClick
    // writes as 1.
    case 2:
      RBConnectModem->setChecked(true);
      break;
    case 3:
      RBConnectManually->setChecked(true);
      break;
    default:
      RBConnectLAN->setChecked(true);
      break;
  }
  CBConnectModemAsk->setChecked(AppParam->bConnectModemAsk);
  CBConnectModemHangUp->setChecked(AppParam->bConnectModemHangUp);
  CBSelectModem->clear();
  // Without a usable modem the modem choice is disabled and the list of entries stays empty.
  if (!ModemInstance || !ModemInstance->Available) {
    RBConnectModem->setEnabled(false);
  } else {
    std::vector<std::string> entries;
    ModemInstance->EnumEntries(entries);
    for (const std::string& entry : entries) CBSelectModem->addItem(ToQString(entry));
    const int index = CBSelectModem->findText(ToQString(AppParam->sSelectedModem));
    // The stored entry if it is listed, else the first, else none.
    CBSelectModem->setCurrentIndex(index >= 0 ? index : (CBSelectModem->count() > 0 ? 0 : -1));
  }
  EModemLogin->setText(ToQString(AppParam->sModemLogin));
  EModemPassword->setText(ToQString(AppParam->sModemPassword));
  (AppParam->bConnectionDefault ? RBConnectionDefault : RBConnectionPrompt)->setChecked(true);
  (AppParam->bConnectionDefaultOnline ? RBConnectionOnline : RBConnectionOffline)->setChecked(true);
  // Called directly for the same reason as RadioButtonPromptOrDefaultClick above: the enabling of
  // both connection groups must match the loaded values.
  RBConnectClick();

  LoadProxyTab();

  // Other.
  CBAutoStart->setChecked(AppParam->bAutostart);
  // -1 means no profile was logged on, and the check box is then unchecked and disabled. Otherwise
  // the flag is 0 or 1 from the customer record. BtnOKClick compares against it so that it writes
  // only on a change.
  shownSuccessMessage_ = -1;
  if (ProfileLoggedOn())
    shownSuccessMessage_ = DataModuleCust->CDSCustomer.FieldByName("UI_SHOW_SEND_CONFIRMATION")->AsBoolean() ? 1 : 0;
  CBShowSuccessMessage->setChecked(shownSuccessMessage_ == 1);
  CBShowSuccessMessage->setEnabled(shownSuccessMessage_ >= 0);
  CBRememberPosition->setChecked(AppParam->bRememberPosition);
  CBShowWelcomeWindow->setChecked(AppParam->bShowWelcomeWindow);
  CBAutoSend->setChecked(AppParam->bAutoSend);
  ESendMinutes->setText(ToQString(std::to_string(AppParam->iAutoSendMinutes)));
  CBAutoSendClick();
  // The ticker is offered only when the main form and its reseller data say it is available.
  // BtnOKClick applies the check box only while it is visible.
  const bool tickerOffered = FormQuorvel && FormQuorvel->ResellerCI && FormQuorvel->ResellerCI->NEWSTICKER_AVAILABLE;
  CBNewsticker->setVisible(tickerOffered);
  CBNewsticker->setChecked(AppParam->bShowNewsticker);
}

void TFormSettings::LoadProxyTab() {
  // Selects the port entry that DirectPortChoice gives for the stored iHttpPort.
  CBDirectPort->setCurrentIndex(CBDirectPort->findText(ToQString(DirectPortChoice(AppParam->iHttpPort))));
  (AppParam->ProxyInfo.Enabled ? RBInetConnectionProxy : RBInetConnectionDirect)->setChecked(true);
  // A direct call, as setChecked may not emit when the state is unchanged.
  RBInetConnectionClick();
  EProxyAddress->setText(ToQString(AppParam->ProxyInfo.Host));
  // A port of zero or less shows as an empty field, not "0".
  EProxyPort->setText(AppParam->ProxyInfo.Port > 0 ? QString::number(AppParam->ProxyInfo.Port) : QString());
  EProxyUserCode->setText(ToQString(AppParam->ProxyInfo.User));
  EProxyPassword->setText(ToQString(AppParam->ProxyInfo.Password));
  (AppParam->bEncodeBase64 ? RBHttpEncodeBase64 : RBHttpBinary)->setChecked(true);
}

// ---- Enabling rules ----------------------------------------------------------------------------

void TFormSettings::RBConnectClick() {
  // The modem settings are usable only with the modem chosen, and the manual pair only with manual
  // connection.
  SetEnabled({CBConnectModemAsk, CBConnectModemHangUp, LSelectModem, CBSelectModem, LModemLogin, LModemPassword,
              EModemLogin, EModemPassword},
             RBConnectModem->isChecked());
  SetEnabled({RBConnectionPrompt, RBConnectionDefault}, RBConnectManually->isChecked());
  RBConnectionClick();
}

void TFormSettings::RBConnectionClick() {
  // Online and Offline need both the manual mode and a fixed status. Leaving manual mode disables
  // them even while Default stays checked.
  const bool fixed = RBConnectManually->isChecked() && RBConnectionDefault->isChecked();
  SetEnabled({RBConnectionOnline, RBConnectionOffline}, fixed);
}

void TFormSettings::RBInetConnectionClick() {
  // The port choice belongs to the direct connection and the address and login fields to the
  // proxy, so only one set is enabled at a time.
  SetEnabled({LUsePort, CBDirectPort}, RBInetConnectionDirect->isChecked());
  SetEnabled({LProxyAddress, EProxyAddress, LProxyPort, EProxyPort, LProxyUserCode, EProxyUserCode, LProxyPassword,
              EProxyPassword},
             RBInetConnectionProxy->isChecked());
}

void TFormSettings::CBAutoSendClick() { ESendMinutes->setEnabled(CBAutoSend->isChecked()); }

void TFormSettings::RadioButtonPromptOrDefaultClick() { DropDownListUsers->setEnabled(RadioButtonDefault->isChecked()); }

// ---- Keys --------------------------------------------------------------------------------------

bool TFormSettings::eventFilter(QObject* watched, QEvent* event) {
  // Key presses reach this filter from the form and from every child, before the focused control.
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // The list's key is recorded on press, without repeats, so that its release can be matched.
    if (watched == ListBoxUsers && !key->isAutoRepeat()) listKeyDown_ = key->key();
    // Escape cancels from any control and is consumed.
    if (key->key() == Qt::Key_Escape) {
      SetModalResult(mrCancel);
      return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // Enter runs OK through SafeDispatch from any control and is consumed, so the focused
      // control does not act on it too.
      SafeDispatch([this] { BtnOKClick(); });
      return true;
    }
  } else if (event->type() == QEvent::KeyRelease && watched == ListBoxUsers) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Repeated releases are ignored, so holding Insert down runs the new-user dialog once.
    if (key->isAutoRepeat()) return false;
    // Only a key that went down in the list counts: one pressed elsewhere and released here does not.
    const int pressed = listKeyDown_;
    // Cleared before the comparison, so a second release does not trigger again.
    listKeyDown_ = 0;
    if (key->key() != pressed) return false;
    // Insert adds a profile and Delete removes one, both on release.
    if (pressed == KeyInsert) SafeDispatch([this] { BtnNewUserClick(); });
    if (pressed == KeyDelete) SafeDispatch([this] { BtnRemoveUserClick(); });
  } else if (event->type() == QEvent::FocusOut && watched == ListBoxUsers) {
    // A key pressed before the focus leaves the list no longer counts when the list gets it back.
    listKeyDown_ = 0;
  }
  // All other events, and keys not consumed above, go on to TForm.
  return TForm::eventFilter(watched, event);
}

// ---- Confirm -----------------------------------------------------------------------------------

bool TFormSettings::CheckEntries(int& proxyPort, int& sendMinutes) {
  // Each refusal opens the field's tab, focuses the field, shows the message and returns false.
  // The first failing check stops the rest.
  const auto refuse = [this](int messageId, QWidget* tab, QWidget* field) {
    PageControl1->setCurrentWidget(tab);
    field->setFocus();
    MsgBox->Error(messageId);
    return false;
  };
  // The proxy fields are checked only when a proxy is chosen. The address must not be blank after
  // trimming.
  if (RBInetConnectionProxy->isChecked()) {
    if (EProxyAddress->text().trimmed().isEmpty()) return refuse(MsgInvalidProxyAddress, TSProxy, EProxyAddress);
    if (!ReadProxyPort(FromQString(EProxyPort->text()), proxyPort))
      return refuse(MsgInvalidProxyPort, TSProxy, EProxyPort);
  }
  // The interval is checked only while auto-send is on. Otherwise sendMinutes keeps the caller's
  // value.
  if (CBAutoSend->isChecked() && !ReadSendMinutes(FromQString(ESendMinutes->text()), sendMinutes))
    return refuse(MsgInvalidSendInterval, TSOther, ESendMinutes);
  return true;
}

void TFormSettings::BtnOKClick() {
  // proxyPort stays 0 unless a proxy is chosen. sendMinutes starts at the stored interval, so an
  // unchecked auto-send leaves it as it was.
  int proxyPort = 0;
  int sendMinutes = AppParam->iAutoSendMinutes;
  if (!CheckEntries(proxyPort, sendMinutes)) return;

  TAppParam& p = *AppParam;
  // Empty when the combo box has no profiles.
  p.sDefaultUser = FromQString(DropDownListUsers->currentText());
  p.bPromptForUser = RadioButtonPrompt->isChecked();
  // Written back in the coding that FormShow reads: 2 modem, 3 manual, 1 LAN.
  p.iConnectType = RBConnectModem->isChecked() ? 2 : RBConnectManually->isChecked() ? 3 : 1;
  p.bConnectModemAsk = CBConnectModemAsk->isChecked();
  p.bConnectModemHangUp = CBConnectModemHangUp->isChecked();
  p.sSelectedModem = FromQString(CBSelectModem->currentText());
  p.sModemLogin = FromQString(EModemLogin->text());
  p.sModemPassword = FromQString(EModemPassword->text());
  p.bConnectionDefault = RBConnectionDefault->isChecked();
  p.bConnectionDefaultOnline = RBConnectionOnline->isChecked();
  // The chosen port text as a number. toInt gives 0 for text that is not a number.
  p.iHttpPort = CBDirectPort->currentText().toInt();
  // The whole proxy record is reset first, so choosing the direct connection drops the old host,
  // port, user and password.
  p.ProxyInfo = TProxyInfo{};
  if (RBInetConnectionProxy->isChecked()) {
    p.ProxyInfo.Enabled = 1;
    p.ProxyInfo.Host = FromQString(EProxyAddress->text());
    p.ProxyInfo.Port = proxyPort;
    p.ProxyInfo.User = FromQString(EProxyUserCode->text());
    p.ProxyInfo.Password = FromQString(EProxyPassword->text());
  }
  p.bEncodeBase64 = RBHttpEncodeBase64->isChecked();

  const int successMessage = CBShowSuccessMessage->isChecked() ? 1 : 0;
  // Written only when a profile was logged on at show, the box has changed, and a profile is still
  // logged on, since the profile buttons may have changed that in between.
  const bool customerChanged = shownSuccessMessage_ >= 0 && successMessage != shownSuccessMessage_ && ProfileLoggedOn();
  if (customerChanged) {
    TClientDataSet& customer = DataModuleCust->CDSCustomer;
    // Changes the customer table's current record, which is the logged-on profile's while the
    // dialog is open.
    customer.Edit();
    customer.FieldByName("UI_SHOW_SEND_CONFIRMATION")->SetAsBoolean(successMessage == 1);
    customer.Post();
  }

  p.bRememberPosition = CBRememberPosition->isChecked();
  p.bShowWelcomeWindow = CBShowWelcomeWindow->isChecked();

  const bool autoSend = CBAutoSend->isChecked();
  // Acts only when auto-send was switched, or when its interval changed while it is on. Switching
  // it off keeps the old interval. The timer is reset through SetAutoSendTimer when one is set.
  if (autoSend != p.bAutoSend || (autoSend && sendMinutes != p.iAutoSendMinutes)) {
    p.bAutoSend = autoSend;
    if (autoSend) p.iAutoSendMinutes = sendMinutes;
    if (StartupDialogs().SetAutoSendTimer) StartupDialogs().SetAutoSendTimer();
  }

  // A hidden check box leaves bShowNewsticker alone. The ticker is shown or hidden only on a
  // change.
  if (!CBNewsticker->isHidden()) {
    const bool ticker = CBNewsticker->isChecked();
    if (ticker != p.bShowNewsticker && FormQuorvel) {
      if (ticker) FormQuorvel->ShowNewsTicker();
      else FormQuorvel->HideNewsTicker();
    }
    p.bShowNewsticker = ticker;
  }

  // Every choice is in effect and the dialog closed before anything is written: a file that cannot
  // be written is then reported over the window the user goes back to, and stops nothing.
  SetModalResult(mrOk);
  // The customer file is saved only when the flag changed. A write failure is reported with
  // SaveFailureText and is not rethrown, and the dialog has already closed with mrOk.
  if (customerChanged) {
    try {
      DataModuleCust->SaveCustomer();
    } catch (const EDBClientWrite&) {
      MsgBox->ErrorText(SaveFailureText(std::current_exception(), "die Einstellung \"Meldung anzeigen, dass SMS versendet wurde\""));
    }
  }
  // Autostart and the settings file are written whatever the customer save did.
  SetAutostartOrReport(CBAutoStart->isChecked());
  SaveSettingsOrReport("die Einstellungen der Konfiguration");
}

// ---- Profiles ----------------------------------------------------------------------------------

void TFormSettings::SelectLoggedOnProfile() {
  // With no one logged on there is no record to go back to.
  if (DataModuleCust->CurrentEmail.empty()) return;
  try {
    // Makes the logged-on customer current again after an operation moved the table's current
    // record.
    DataModuleCust->SelectCurrentCustomer();
  } catch (const EKvError&) {
    // The logged-on profile is gone; the caller closes with 3.
  }
}

void TFormSettings::BtnNewUserClick() {
  // The combo box's choice is kept from before the new-user dialog, so the rebuilt lists select
  // the same profile.
  const std::string selected = FromQString(DropDownListUsers->currentText());
  if (TFormNewUserOrMember::Run(false) == mrOk) {
    // Once there is more than one profile, the start-up switches to asking. With a single profile
    // the choice stays as it is.
    if (DataModuleCust->CDSCustomer.RecordCount() > 1) RadioButtonPrompt->setChecked(true);
    // The new profile's record is current: the offer goes to it.
    if (FormQuorvel) FormQuorvel->OfferWelcomeCredits();
  }
  // The lists are rebuilt even after a cancel. The offer above must come before
  // SelectLoggedOnProfile, which moves the current record back to the logged-on profile.
  FillProfileLists(selected);
  BtnRemoveUser->setVisible(ListBoxUsers->count() > 0);
  SelectLoggedOnProfile();
}

void TFormSettings::BtnRemoveUserClick() {
  const QListWidgetItem* item = ListBoxUsers->currentItem();
  // Needs a current item that is also selected, otherwise the dialog shows an error and stops.
  if (!item || !item->isSelected()) {
    MsgBox->Error(MsgSelectProfileToRemove);
    return;
  }
  const std::string email = FromQString(item->text());
  const bool loggedOn = SameProfile(email, DataModuleCust->CurrentEmail);
  // The address takes the place of %s in the question. For the logged-on profile a warning comes
  // before it.
  std::string question = ReplaceAll(LoadStr(QuestionRemoveProfile), "%s", email);
  if (loggedOn) question = LoadStr(MsgRemovingLoggedOnProfile) + "\n\n" + question;
  if (MsgBox->QuestionText(question) != IDYES) return;

  // The start-up choice without the profile is saved first: a settings file that cannot be
  // written leaves the profile, the lists and the log-on as they were. Once the profile is
  // removed, the log-off (result 3) always follows.
  const std::string shownDefault = FromQString(DropDownListUsers->currentText());
  const bool shownPrompt = RadioButtonPrompt->isChecked();
  // The stored values, put back if the settings file cannot be written.
  const std::string savedDefault = AppParam->sDefaultUser;
  const bool savedPrompt = AppParam->bPromptForUser;

  // takeItem unlinks the row and delete frees it. item must not be used after this line, which is
  // why the address was copied first.
  delete ListBoxUsers->takeItem(ListBoxUsers->row(item));
  const int index = IndexOfProfile(DropDownListUsers, email);
  // Whether the removed profile was the one the combo box showed.
  const bool wasSelected = index >= 0 && index == DropDownListUsers->currentIndex();
  if (index >= 0) DropDownListUsers->removeItem(index);
  const int remaining = DropDownListUsers->count();
  // Rules for the start-up choice. If the shown profile was removed and two or more remain, the
  // start-up switches to asking. The first entry is chosen when the shown one is gone or nothing
  // is selected. Exactly one left means log on that one. Example: with two profiles, removing
  // either leaves one, with Default checked.
  if (wasSelected && remaining > 1) RadioButtonPrompt->setChecked(true);
  if (remaining > 0 && (wasSelected || DropDownListUsers->currentIndex() < 0)) DropDownListUsers->setCurrentIndex(0);
  if (remaining == 1) RadioButtonDefault->setChecked(true);

  // AppParam takes the new choice before the save. The default user is empty when no profile is
  // left.
  AppParam->sDefaultUser = remaining > 0 ? FromQString(DropDownListUsers->currentText()) : std::string();
  AppParam->bPromptForUser = RadioButtonPrompt->isChecked();
  // On a failed save the lambda restores AppParam and rebuilds the lists with the combo text and
  // radio choice shown before, and the profile stays.
  if (!SaveSettingsOrTakeBack("Das Benutzerprofil \"" + email + "\" wurde nicht entfernt.", [&] {
        AppParam->sDefaultUser = savedDefault;
        AppParam->bPromptForUser = savedPrompt;
        FillProfileLists(shownDefault);
        (shownPrompt ? RadioButtonPrompt : RadioButtonDefault)->setChecked(true);
      }))
    return;

  // The result is set before the removal, so the dialog closes with it even when the write fails.
  if (loggedOn) SetModalResult(mrProfileRemoved);
  try {
    // A failed write is reported with the file's name and stops nothing, since the profile is
    // already gone for this run.
    DataModuleCust->RemoveCustomer(email);
  } catch (const EDBClientWrite& error) {
    // Gone for this run (and logged off when it was the logged-on one); the file keeps it.
    MsgBox->ErrorText("Das Benutzerprofil \"" + email + "\" wurde entfernt, aber nicht vollst\xE4ndig gespeichert: "
                      "beim n\xE4" "chsten Start ist es wieder da.\n\n" + FileNotWrittenText(error.FileName));
  }
  // Removing another profile may move the current record, so the logged-on one is selected again.
  // When the logged-on profile itself was removed there is nothing to select.
  if (!loggedOn) SelectLoggedOnProfile();
}

// ---- Detection ---------------------------------------------------------------------------------

void TFormSettings::BtnAutoDetectClick() {
  // Nothing changes when detection fails or is cancelled. On success the proxy tab is reloaded
  // from AppParam, so its fields show what was stored.
  if (!TFormAutoDetectInternetConnection::DetectAndStore()) return;
  LoadProxyTab();
  MsgBox->Info(MsgConnectionConfigured);
}

int TFormSettings::Run(bool proxyTabOnly) {
  // Centred on the main window.
  TFormSettings dialog(FormQuorvel);
  // A settings dialog may already be open below (a sign-up from it met a connection problem).
  TFormSettings* const previous = FormSettings;
  // Restored after ShowModal returns, so a dialog opened from inside another gives the pointer
  // back to the outer one.
  FormSettings = &dialog;
  // Hides the other tabs before the dialog is shown.
  if (proxyTabOnly) dialog.ShowProxyTabOnly();
  const int result = dialog.ShowModal();
  FormSettings = previous;
  return result;
}
