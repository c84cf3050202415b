#pragma once
// "Konfiguration": the settings dialog. It edits the profiles kept on this computer and which one
// starts, the kind of internet connection with the dial-up entry, the proxy, the HTTP port and
// the transfer coding, and some options of the user interface. Every value is read from AppParam
// (and the logged-on profile's record) when it is shown and written back, saving the settings
// file, on OK. New and removed profiles take effect at once. The connection-error dialog shows
// it with the proxy tab alone.
#include <string>

#include "platform/form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

// The dialog's result when the logged-on profile was removed (the caller logs off).
constexpr int mrProfileRemoved = 3;

class TFormSettings : public TForm {
  Q_OBJECT
public:
  explicit TFormSettings(QWidget* owner = nullptr);
  ~TFormSettings() override;

  QTabWidget* PageControl1;
  QPushButton* BtnOK;
  QPushButton* BtnCancel;

  // "Benutzer"
  QWidget* TSUserProfiles;
  QListWidget* ListBoxUsers;
  QPushButton* BtnNewUser;
  QPushButton* BtnRemoveUser;
  QRadioButton* RadioButtonPrompt;
  QRadioButton* RadioButtonDefault;
  QComboBox* DropDownListUsers;

  // "Internet Verbindung"
  QWidget* TSInternetConnection;
  QRadioButton* RBConnectLAN;
  QRadioButton* RBConnectModem;
  QCheckBox* CBConnectModemAsk;
  QCheckBox* CBConnectModemHangUp;
  QLabel* LSelectModem;
  QComboBox* CBSelectModem;
  QLabel* LModemLogin;
  QLineEdit* EModemLogin;
  QLabel* LModemPassword;
  QLineEdit* EModemPassword;
  QRadioButton* RBConnectManually;
  QWidget* PConnectManually;
  QRadioButton* RBConnectionPrompt;
  QRadioButton* RBConnectionDefault;
  QWidget* PConnectionDefault;
  QRadioButton* RBConnectionOnline;
  QRadioButton* RBConnectionOffline;

  // "Proxy"
  QWidget* TSProxy;
  QRadioButton* RBInetConnectionDirect;
  QRadioButton* RBInetConnectionProxy;
  QLabel* LUsePort;
  QComboBox* CBDirectPort;
  QLabel* LProxyAddress;
  QLineEdit* EProxyAddress;
  QLabel* LProxyPort;
  QLineEdit* EProxyPort;
  QLabel* LProxyUserCode;
  QLineEdit* EProxyUserCode;
  QLabel* LProxyPassword;
  QLineEdit* EProxyPassword;
  QPushButton* BtnAutoDetect;
  QRadioButton* RBHttpBinary;
  QRadioButton* RBHttpEncodeBase64;

  // "Sonstiges"
  QWidget* TSOther;
  QCheckBox* CBAutoStart;
  QCheckBox* CBShowSuccessMessage;
  QCheckBox* CBRememberPosition;
  QCheckBox* CBNewsticker;
  QCheckBox* CBShowWelcomeWindow;
  QCheckBox* CBAutoSend;
  QLineEdit* ESendMinutes;

  // Hides every tab but the proxy tab and makes it current (before ShowModal).
  void ShowProxyTabOnly();

  void FormShow();
  void BtnOKClick();
  void BtnNewUserClick();
  void BtnRemoveUserClick();
  void RadioButtonPromptOrDefaultClick();
  void RBConnectClick();
  void RBConnectionClick();
  void RBInetConnectionClick();
  void CBAutoSendClick();
  void BtnAutoDetectClick();

  // Shows the dialog modally (with proxyTabOnly the proxy tab alone) as FormSettings; its result.
  static int Run(bool proxyTabOnly = false);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void FormCreate();
  QWidget* CreateUserProfilesTab();
  QWidget* CreateInternetConnectionTab();
  QWidget* CreateProxyTab();
  QWidget* CreateOtherTab();
  // The two profile lists from the customer table; the drop-down list selects selectEmail (the
  // first entry when it is not there).
  void FillProfileLists(const std::string& selectEmail);
  void LoadProxyTab();
  // The checks of OK in their order; false after the first failure was shown.
  bool CheckEntries(int& proxyPort, int& sendMinutes);
  // The logged-on profile made the customer table's current record again.
  static void SelectLoggedOnProfile();
  // Insert or Delete released in the profile list after it was pressed there.
  int listKeyDown_ = 0;
  // The profile's "show success message" field as shown; -1 when no profile is logged on.
  int shownSuccessMessage_ = -1;
};

extern TFormSettings* FormSettings;
