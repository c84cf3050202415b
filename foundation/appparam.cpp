/*
 * Holds the user settings as public fields, reads them from the ini file once at construction and
 * writes them back on Save, on the setters' saves and at destruction. The constructor works out
 * where the settings file lives, creating its folder when needed, and then calls Load. Load reads
 * every key with a built-in default and decides whether the preferred server is drawn anew. It
 * reads the auto-start state from the registry's Run key, not from the file. SetAutostart changes
 * that registry entry directly. The setters change fields and save through SaveKeepingAnswer,
 * which traces a failed write instead of raising it.
 */
#include "foundation/appparam.h"

#include "foundation/messagetable.h"
#include "foundation/trace.h"
#include "platform/productname.h"
#include "platform/programlayout.h"
#include "platform/registry.h"

// Null until other code assigns it; nothing in this class sets or clears it.
TAppParam* AppParam = nullptr;

// The service's real hosts are not reachable from here; ".invalid" names never resolve.
const char* const TAppParam::DefaultServerList =
    "kv1.quorvel.invalid;kv2.quorvel.invalid;kv3.quorvel.invalid;kv4.quorvel.invalid;"
    "kv5.quorvel.invalid;kv6.quorvel.invalid;kv7.quorvel.invalid;kv8.quorvel.invalid;";

namespace {

// The key under which a value starts a program at log-on.
const char* const RunKey = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The preferred server is drawn anew when it was drawn longer ago than this, which spreads the
// clients over the servers.
constexpr double NewDefaultServerDays = 14.0;
// Used only by ShouldRemindAddrBookSave: an unsaved address-book change must be older than this
// many days before a reminder is due.
constexpr double AddrBookReminderDays = 3.0;

// The program's own version, the default of the two update keys.
constexpr int MsgProgramVersion = 50001;

// Beside the program, or in the user's configuration folder for an installed program; that
// folder is made here when the data collection has not made it yet.
std::string IniFileNameFor(const std::string& programFileName) {
  // The program layout alone decides where the settings file goes. The folder is made before the
  // path is returned, so the TIniFile opened with this path can write there.
  const TProgramLayout layout = ProgramLayoutFor(programFileName);
  MakeSettingsDirectory(layout);
  return layout.SettingsFile;
}

}  // namespace

// Members are initialized in declaration order. IniFileName is declared before IniFile, so IniFile
// opens the computed path. programFileName_ is already set when Load runs in the body, and Load
// needs it for the auto-start comparison.
TAppParam::TAppParam(const std::string& programFileName)
    : IniFileName(IniFileNameFor(programFileName)),
      IniFile(IniFileName),
      programFileName_(programFileName) {
  Load();
}

TAppParam::~TAppParam() {
  // A destructor must not throw. A failing Save is only traced, and the unsaved changes are lost
  // with the object.
  try {
    Save();
  } catch (const std::exception& error) {
    Trace(std::string("Settings not saved at exit: ") + error.what());
  }
}

// A missing key takes the default given here; these defaults match the field initializers in the
// header.
void TAppParam::Load() {
  TIniFile& ini = IniFile;
  bPromptForUser = ini.ReadBool("user", "bPromptForUser", false);
  sDefaultUser = ini.ReadString("user", "sDefaultUser", "");

  // Stored as a plain day count, not as a date text.
  const double lastDraw = ini.ReadFloat("servers", "dtLastTimeNewDefaultServer", 0.0);
  const TDateTime now = Now();
  // Time values are day counts. On a first start lastDraw is 0, so now - 0 > 14 and the server is
  // drawn. A draw made 10 days ago gives 10 > 14, false, and the stored preference is kept.
  const bool randomize = now - lastDraw > NewDefaultServerDays;
  if (randomize) {
    // Also creates the file on a first start. Start-up goes on without it: the draw is then
    // simply repeated at the next start.
    try {
      // This key is written only here, never by Save. Its timestamp therefore changes only when a
      // draw happens.
      ini.WriteFloat("servers", "dtLastTimeNewDefaultServer", now);
    } catch (const EIniFileException& error) {
      Trace(std::string("Settings: ") + error.what());
    }
  }
  // The randomize flag passes the draw decision on to the server list. The list itself is read
  // back exactly as Save wrote it with AsText.
  ServerNames.SetList(ini.ReadString("servers", "sServerList", DefaultServerList), randomize);
  // A list emptied by hand would leave no server to ask, and the connection-error dialog nothing
  // to show: the built-in list takes its place.
  if (ServerNames.Names().empty()) ServerNames.SetList(DefaultServerList, true);

  // Files of older versions have no connection type: it follows from the two start flags.
  bConnectionDefault = ini.ReadBool("internet", "bConnectionDefault", true);
  bConnectionDefaultOnline = ini.ReadBool("internet", "bConnectionDefaultOnline", true);
  // Used only when the file has no iConnectType. With both flags true the type defaults to 1
  // (LAN). With either flag false it defaults to 3 (manual): for example, bConnectionDefaultOnline
  // = false gives 3.
  iConnectType = ini.ReadInteger("internet", "iConnectType",
                                 bConnectionDefault && bConnectionDefaultOnline ? 1 : 3);
  bConnectModemAsk = ini.ReadBool("internet", "bConnectModemAsk", false);
  bConnectModemHangUp = ini.ReadBool("internet", "bConnectModemHangUp", false);
  sSelectedModem = ini.ReadString("internet", "sSelectedModem", "");
  sModemLogin = ini.ReadString("internet", "sModemLogin", "");
  sModemPassword = ini.ReadString("internet", "sModemPassword", "");
  iHttpPort = ini.ReadInteger("internet", "iHttpPort", 80);
  // Enabled is an integer here; Save turns it back into a boolean with Enabled != 0.
  ProxyInfo.Enabled = ini.ReadBool("internet", "bProxyEnabled", false) ? 1 : 0;
  ProxyInfo.Host = ini.ReadString("internet", "sProxyAddress", "0.0.0.0");
  ProxyInfo.Port = ini.ReadInteger("internet", "iProxyPort", 0);
  ProxyInfo.User = ini.ReadString("internet", "sProxyUserCode", "");
  ProxyInfo.Password = ini.ReadString("internet", "sProxyPassword", "");
  bEncodeBase64 = ini.ReadBool("internet", "bEncodeBase64", true);

  sValidPaymentOptions = ini.ReadString("other-data", "sValidPaymentOptions", "");
  bUserWarnedAboutMultipleSMS = ini.ReadBool("other-data", "bUserWarnedAboutMultipleSMS", false);

  // When the update keys are missing, both hold the running program's own version.
  const std::string ownVersion = LoadStr(MsgProgramVersion);
  sLatestVersion = ini.ReadString("update", "sLatestVersion", ownVersion);
  sInstructionsLoadedFor = ini.ReadString("update", "sInstructionsLoadedFor", ownVersion);
  bDontAskForUpdates = ini.ReadBool("update", "bDontAskForUpdates", false);
  // A date of 0 stands for "never" for every date key read below.
  dtLastAskedForUpdate = ini.ReadDateTime("update", "dtLastAskedForUpdate", 0);

  dtLastAddrBookChange = ini.ReadDateTime("addressbook", "dtLastAddrBookChange", 0);
  dtLastAddrBookSave = ini.ReadDateTime("addressbook", "dtLastAddrBookSave", 0);
  bDoNotRemindSaving = ini.ReadBool("addressbook", "bDoNotRemindSaving", false);

  sLastSelectedNode = ini.ReadString("history-tree", "sLastSelectedNode", "");
  sImportContactsSource = ini.ReadString("import", "sImportContactsSource", "");
  sImportCalendarSource = ini.ReadString("import", "sImportCalendarSource", "");

  sPriceList = ini.ReadString("prices/discounts", "sPriceList", "");
  iSMSPrice = ini.ReadInteger("prices/discounts", "iSMSPrice", 15);
  fVAT = ini.ReadFloat("prices/discounts", "fVAT", 16.0);
  dtPricesDiscountsLastUpdated2 =
      ini.ReadDateTime("prices/discounts", "dtPricesDiscountsLastUpdated2", 0);

  sPreWireAccountOwner = ini.ReadString("bank", "sPreWireAccountOwner", "");
  sPreWireAccountNumber = ini.ReadString("bank", "sPreWireAccountNumber", "");
  sPreWireRoutingNumber = ini.ReadString("bank", "sPreWireRoutingNumber", "");
  sPreWireBankName = ini.ReadString("bank", "sPreWireBankName", "");

  dtContentCategoriesLastUpdated =
      ini.ReadDateTime("content", "dtContentCategoriesLastUpdated", 0);
  bNoRingtones = ini.ReadBool("content", "bNoRingtones", false);
  sNoRingtonesHead = ini.ReadString("content", "sNoRingtonesHead", "");
  sNoRingtonesBody = ini.ReadString("content", "sNoRingtonesBody", "");

  bShowMailChecker = ini.ReadBool("email", "bShowMailChecker", true);
  bShowEmailInfoWindow = ini.ReadBool("email", "bShowEmailInfoWindow", true);
  bShowMsgByNewMail = ini.ReadBool("email", "bShowMsgByNewMail", false);
  iEMailCheckTimer = ini.ReadInteger("email", "iEMailCheckTimer", 300);
  sMailInfoPosition = ini.ReadString("email", "sMailInfoPosition", "RightTop");
  iMailInfoPositionX = ini.ReadInteger("email", "iMailInfoPositionX", 0);
  iMailInfoPositionY = ini.ReadInteger("email", "iMailInfoPositionY", 0);
  // Older versions hid the notifier window by this position.
  if (sMailInfoPosition == "NoWhere") {
    // Save writes the replacement position back, so after the next save the file no longer holds
    // "NoWhere".
    sMailInfoPosition = "RightBottom";
    bShowEmailInfoWindow = false;
  }
  // 16777215 is 0x00FFFFFF, white in the 0x00BBGGRR layout.
  clMCBackgroundColor = ini.ReadInteger("email", "clMCBackgroundColor", 16777215);
  sMCFontName = ini.ReadString("email", "sMCFontName", "Tahoma");
  iMCFontSize = ini.ReadInteger("email", "iMCFontSize", 8);
  clMCFontColor = ini.ReadInteger("email", "clMCFontColor", 0);
  bMCFontItalic = ini.ReadBool("email", "bMCFontItalic", false);
  bMCFontBold = ini.ReadBool("email", "bMCFontBold", true);
  bMCFontUnderline = ini.ReadBool("email", "bMCFontUnderline", false);
  bMCFontStrikeOut = ini.ReadBool("email", "bMCFontStrikeOut", false);
  bDeleteFromServer = ini.ReadBool("email", "bDeleteFromServer", false);
  bShowFrame = ini.ReadBool("email", "bShowFrame", true);

  bShowNewsticker = ini.ReadBool("ui", "bShowNewsticker", true);
  bShowWelcomeWindow = ini.ReadBool("ui", "bShowWelcomeWindow", true);
  bAutoSend = ini.ReadBool("ui", "bAutoSend", false);
  iAutoSendMinutes = ini.ReadInteger("ui", "iAutoSendMinutes", 15);

  // Only an entry that starts this very program counts as switched on.
  bAutostart = false;
  // The auto-start state is read from HKEY_CURRENT_USER on every load. The key is opened read-only
  // (false: not created).
  TRegistry registry;
  registry.RootKey = HKEY_CURRENT_USER;
  if (registry.OpenKey(RunKey, false)) {
    try {
      const std::string program = registry.ReadString(ProductName);
      // The comparison is exact and case-sensitive. An entry naming this program with different
      // letter case, or naming another path, counts as off.
      bAutostart = !program.empty() && program == programFileName_;
    } catch (const ERegistryException& error) {
      Trace(std::string("Settings: auto-start entry not understood: ") + error.what());
    }
    // The catch does not rethrow, so the key is closed after an unreadable value as well.
    registry.CloseKey();
  }

  bRememberPosition = ini.ReadBool("position", "bRememberPosition", false);
  iPositionX = ini.ReadInteger("position", "iPositionX", 0);
  iPositionY = ini.ReadInteger("position", "iPositionY", 0);
}

void TAppParam::Save() {
  TIniFile& ini = IniFile;
  // Every write below is bracketed by BeginUpdate and EndUpdate. The catch runs EndUpdate before
  // rethrowing, so a failing write never leaves the update open.
  ini.BeginUpdate();
  try {
    ini.WriteBool("user", "bPromptForUser", bPromptForUser);
    ini.WriteString("user", "sDefaultUser", sDefaultUser);

    // The preferred server is saved as part of this text, so the next Load finds the same list.
    ini.WriteString("servers", "sServerList", ServerNames.AsText());

    ini.WriteInteger("internet", "iConnectType", iConnectType);
    ini.WriteBool("internet", "bConnectModemAsk", bConnectModemAsk);
    ini.WriteBool("internet", "bConnectModemHangUp", bConnectModemHangUp);
    ini.WriteString("internet", "sSelectedModem", sSelectedModem);
    ini.WriteString("internet", "sModemLogin", sModemLogin);
    ini.WriteString("internet", "sModemPassword", sModemPassword);
    ini.WriteInteger("internet", "iHttpPort", iHttpPort);
    ini.WriteBool("internet", "bProxyEnabled", ProxyInfo.Enabled != 0);
    ini.WriteString("internet", "sProxyAddress", ProxyInfo.Host);
    ini.WriteInteger("internet", "iProxyPort", ProxyInfo.Port);
    ini.WriteString("internet", "sProxyUserCode", ProxyInfo.User);
    ini.WriteString("internet", "sProxyPassword", ProxyInfo.Password);
    // Still written although iConnectType now exists. Load uses these two flags only to default
    // iConnectType when that key is missing.
    ini.WriteBool("internet", "bConnectionDefault", bConnectionDefault);
    ini.WriteBool("internet", "bConnectionDefaultOnline", bConnectionDefaultOnline);
    ini.WriteBool("internet", "bEncodeBase64", bEncodeBase64);

    ini.WriteString("other-data", "sValidPaymentOptions", sValidPaymentOptions);
    ini.WriteBool("other-data", "bUserWarnedAboutMultipleSMS", bUserWarnedAboutMultipleSMS);

    ini.WriteString("update", "sLatestVersion", sLatestVersion);
    ini.WriteString("update", "sInstructionsLoadedFor", sInstructionsLoadedFor);
    ini.WriteBool("update", "bDontAskForUpdates", bDontAskForUpdates);
    ini.WriteDateTime("update", "dtLastAskedForUpdate", dtLastAskedForUpdate);

    ini.WriteDateTime("addressbook", "dtLastAddrBookChange", dtLastAddrBookChange);
    ini.WriteDateTime("addressbook", "dtLastAddrBookSave", dtLastAddrBookSave);
    ini.WriteBool("addressbook", "bDoNotRemindSaving", bDoNotRemindSaving);

    ini.WriteString("history-tree", "sLastSelectedNode", sLastSelectedNode);

    ini.WriteString("prices/discounts", "sPriceList", sPriceList);
    ini.WriteInteger("prices/discounts", "iSMSPrice", iSMSPrice);
    ini.WriteFloat("prices/discounts", "fVAT", fVAT);
    ini.WriteDateTime("prices/discounts", "dtPricesDiscountsLastUpdated2",
                      dtPricesDiscountsLastUpdated2);

    ini.WriteString("bank", "sPreWireAccountOwner", sPreWireAccountOwner);
    ini.WriteString("bank", "sPreWireAccountNumber", sPreWireAccountNumber);
    ini.WriteString("bank", "sPreWireRoutingNumber", sPreWireRoutingNumber);
    ini.WriteString("bank", "sPreWireBankName", sPreWireBankName);

    ini.WriteDateTime("content", "dtContentCategoriesLastUpdated", dtContentCategoriesLastUpdated);
    ini.WriteBool("content", "bNoRingtones", bNoRingtones);
    ini.WriteString("content", "sNoRingtonesHead", sNoRingtonesHead);
    ini.WriteString("content", "sNoRingtonesBody", sNoRingtonesBody);

    ini.WriteBool("email", "bShowMailChecker", bShowMailChecker);
    ini.WriteBool("email", "bShowEmailInfoWindow", bShowEmailInfoWindow);
    ini.WriteBool("email", "bShowMsgByNewMail", bShowMsgByNewMail);
    ini.WriteInteger("email", "iEMailCheckTimer", iEMailCheckTimer);
    ini.WriteString("email", "sMailInfoPosition", sMailInfoPosition);
    ini.WriteInteger("email", "iMailInfoPositionX", iMailInfoPositionX);
    ini.WriteInteger("email", "iMailInfoPositionY", iMailInfoPositionY);
    ini.WriteInteger("email", "clMCBackgroundColor", clMCBackgroundColor);
    ini.WriteString("email", "sMCFontName", sMCFontName);
    ini.WriteInteger("email", "iMCFontSize", iMCFontSize);
    ini.WriteInteger("email", "clMCFontColor", clMCFontColor);
    ini.WriteBool("email", "bMCFontItalic", bMCFontItalic);
    ini.WriteBool("email", "bMCFontBold", bMCFontBold);
    ini.WriteBool("email", "bMCFontUnderline", bMCFontUnderline);
    ini.WriteBool("email", "bMCFontStrikeOut", bMCFontStrikeOut);
    ini.WriteBool("email", "bDeleteFromServer", bDeleteFromServer);
    ini.WriteBool("email", "bShowFrame", bShowFrame);

    ini.WriteBool("position", "bRememberPosition", bRememberPosition);
    ini.WriteInteger("position", "iPositionX", iPositionX);
    ini.WriteInteger("position", "iPositionY", iPositionY);

    ini.WriteBool("ui", "bShowNewsticker", bShowNewsticker);
    ini.WriteBool("ui", "bShowWelcomeWindow", bShowWelcomeWindow);
    ini.WriteBool("ui", "bAutoSend", bAutoSend);
    ini.WriteInteger("ui", "iAutoSendMinutes", iAutoSendMinutes);

    ini.WriteString("import", "sImportContactsSource", sImportContactsSource);
    ini.WriteString("import", "sImportCalendarSource", sImportCalendarSource);
  } catch (...) {
    ini.EndUpdate();
    throw;
  }
  ini.EndUpdate();
}

// bAutostart is set before the key is opened. The catch below restores it when the registry write
// or delete fails.
void TAppParam::SetAutostart(bool on) {
  if (on == bAutostart) return;
  bAutostart = on;
  TRegistry registry;
  registry.RootKey = HKEY_CURRENT_USER;
  if (!registry.OpenKey(RunKey, false)) return;
  try {
    if (on) {
      registry.WriteString(ProductName, programFileName_);
    } else if (!registry.DeleteValue(ProductName) && registry.ValueExists(ProductName)) {
      throw ERegistryException(std::string("Failed to delete data for '") + ProductName + "'");
    }
  } catch (...) {
    // The field keeps telling the truth about the entry.
    bAutostart = !on;
    throw;
  }
}

// Only std::exception is caught here. The fields keep their values, so the next successful Save
// writes them.
bool TAppParam::SaveKeepingAnswer() {
  try {
    Save();
    return true;
  } catch (const std::exception& e) {
    Trace("settings not saved, kept for the next save: " + std::string(e.what()));
    return false;
  }
}

// A new version clears bDontAskForUpdates, so the update question comes up again for that version.
// Calling again with the same version changes and saves nothing.
void TAppParam::SetLatestVersion(const std::string& version) {
  if (version == sLatestVersion) return;
  sLatestVersion = version;
  bDontAskForUpdates = false;
  SaveKeepingAnswer();
}

void TAppParam::SetValidPaymentOptions(const std::string& options) {
  if (options == sValidPaymentOptions) return;
  sValidPaymentOptions = options;
  SaveKeepingAnswer();
}

// There is no equality check, unlike the two setters above. The timestamp changes on every call,
// so each call writes the file.
void TAppParam::SetPrices(const std::string& priceList, int smsPrice, double vat) {
  sPriceList = priceList;
  iSMSPrice = smsPrice;
  fVAT = vat;
  dtPricesDiscountsLastUpdated2 = Now();
  SaveKeepingAnswer();
}

// Example: last change on day 100, last save on day 95. On day 104, 95 < 100 and 104 - 3 = 101 >
// 100, so a reminder is due unless bDoNotRemindSaving is set. On day 102.5 it is not due, since
// 99.5 > 100 is false. A save at or after the change always suppresses the reminder.
bool TAppParam::ShouldRemindAddrBookSave() const {
  return dtLastAddrBookSave < dtLastAddrBookChange &&
         Now() - AddrBookReminderDays > dtLastAddrBookChange && !bDoNotRemindSaving;
}
