#pragma once
// Every user setting of the program, as plain public fields, kept in the settings file
// "Quorvel.ini" beside the program (in the user's configuration folder for an installed program,
// programlayout.h). The file is read once, at construction; code that changes a
// field calls Save right after (a change without it reaches the file with the next Save, at the
// latest at destruction). Whether the program starts at log-on is kept in the desktop's
// auto-start entry instead (see SetAutostart).
#include <string>

#include "platform/datetime.h"
#include "platform/inifile.h"
#include "protocol/proxyinfo.h"
#include "protocol/servernames.h"

class TAppParam {
public:
  // programFileName is the program file's full path: the program layout places the settings file
  // by it and the auto-start entry starts it. Loads the settings.
  explicit TAppParam(const std::string& programFileName);
  // Saves; a failure is traced, never thrown.
  virtual ~TAppParam();
  TAppParam(const TAppParam&) = delete;
  TAppParam& operator=(const TAppParam&) = delete;

  // Each field bears the name of its key in the file; the comments give the section.
  // user
  bool bPromptForUser = false;  // at start, choose a profile instead of logging on sDefaultUser
  std::string sDefaultUser;     // e-mail address of the profile logged on at start
  // servers: the list and its preferred server, "sServerList" in the file
  TServerNames ServerNames;
  // internet
  int iConnectType = 1;  // 1 LAN (always online), 2 dial-up networking, 3 manual
  bool bConnectModemAsk = false;
  bool bConnectModemHangUp = false;
  std::string sSelectedModem;  // dial-up phone-book entry
  std::string sModemLogin;
  std::string sModemPassword;
  int iHttpPort = 80;
  TProxyInfo ProxyInfo;  // bProxyEnabled, sProxyAddress, iProxyPort, sProxyUserCode, sProxyPassword
  bool bConnectionDefault = true;        // manual type: start without asking...
  bool bConnectionDefaultOnline = true;  // ...online (true) or offline (false)
  bool bEncodeBase64 = true;             // requests get the final Base64 coding
  // not in the file: the program starts at log-on
  bool bAutostart = false;
  // other-data
  std::string sValidPaymentOptions;
  bool bUserWarnedAboutMultipleSMS = false;
  // update
  std::string sLatestVersion;
  std::string sInstructionsLoadedFor;
  bool bDontAskForUpdates = false;
  TDateTime dtLastAskedForUpdate = 0;
  // addressbook
  TDateTime dtLastAddrBookChange = 0;
  TDateTime dtLastAddrBookSave = 0;
  bool bDoNotRemindSaving = false;
  // history-tree
  std::string sLastSelectedNode;
  // import: the folder or file the contact and the calendar import read (1252 paths)
  std::string sImportContactsSource;
  std::string sImportCalendarSource;
  // prices/discounts
  std::string sPriceList;
  int iSMSPrice = 15;
  double fVAT = 16.0;
  TDateTime dtPricesDiscountsLastUpdated2 = 0;
  // bank: the service's account for payment by transfer
  std::string sPreWireAccountOwner;
  std::string sPreWireAccountNumber;
  std::string sPreWireRoutingNumber;
  std::string sPreWireBankName;
  // content
  TDateTime dtContentCategoriesLastUpdated = 0;
  bool bNoRingtones = false;
  std::string sNoRingtonesHead;
  std::string sNoRingtonesBody;
  // email: the checker and its notifier window
  bool bShowMailChecker = true;
  bool bShowEmailInfoWindow = true;
  bool bShowMsgByNewMail = false;
  int iEMailCheckTimer = 300;  // seconds; -1: checking by hand only
  // "RightTop", "RightBottom", "LeftTop", "LeftBottom", "FormTop", "FormLeft" or "Free"
  std::string sMailInfoPosition = "RightTop";
  int iMailInfoPositionX = 0;
  int iMailInfoPositionY = 0;
  int clMCBackgroundColor = 16777215;  // Windows colour 0x00BBGGRR: white
  std::string sMCFontName = "Tahoma";
  int iMCFontSize = 8;
  int clMCFontColor = 0;
  bool bMCFontItalic = false;
  bool bMCFontBold = true;
  bool bMCFontUnderline = false;
  bool bMCFontStrikeOut = false;
  bool bDeleteFromServer = false;
  bool bShowFrame = true;
  // position: the main window
  bool bRememberPosition = false;
  int iPositionX = 0;
  int iPositionY = 0;
  // ui
  bool bShowNewsticker = true;
  bool bShowWelcomeWindow = true;
  bool bAutoSend = false;
  int iAutoSendMinutes = 15;

  std::string IniFileName;  // full path of the settings file
  TIniFile IniFile;

  // Writes every key (all but "dtLastTimeNewDefaultServer") in one atomic replacement of the file.
  // Raises EIniFileException when the file cannot be written; it is then unchanged.
  void Save();
  // Save for what a server's answer or a posted table change brings: a file that cannot be
  // written never undoes either. The failure is traced, the settings stay in memory for the next
  // Save; false then.
  bool SaveKeepingAnswer();
  // Writes or removes the auto-start entry; nothing happens when on is the current state. An entry
  // that cannot be written or removed raises ERegistryException; bAutostart then keeps the state
  // the entry is in.
  void SetAutostart(bool on);
  // These three note what an answer brought and save it with SaveKeepingAnswer.
  // A version other than the stored one is noted, the update question re-enabled, and saved.
  void SetLatestVersion(const std::string& version);
  void SetValidPaymentOptions(const std::string& options);
  // Every call stores the prices with the current time and saves.
  void SetPrices(const std::string& priceList, int smsPrice, double vat);
  // The address book changed more than three days ago and was not saved on the server since.
  bool ShouldRemindAddrBookSave() const;

  // The host names of the built-in server list, each followed by ";".
  static const char* const DefaultServerList;

private:
  void Load();

  std::string programFileName_;
};

extern TAppParam* AppParam;
