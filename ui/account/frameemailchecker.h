#pragma once
// The e-mail checker page (page 7, only with the e-mail features): the logged-on profile's POP3
// mailboxes with new, edit and delete through the mailbox dialog, the check interval, and the
// switches of the checker, its notifier window, the popup on new mail and deletion on the server.
// The checking itself belongs to the notifier window; while it checks, the mailboxes and the
// switches stay as they are (message 30978).
#include <QWidget>
#include <string>
#include <vector>

#include "ui/account/mailcheckinterval.h"

class QCheckBox;
class QComboBox;
class QLabel;
class TClickLabel;
class TGlimButton2;
class TResellerCI;
class TShape;
class TSortedListView;

class TFrameEMailChecker : public QWidget {
  Q_OBJECT
public:
  explicit TFrameEMailChecker(QWidget* parent = nullptr);

  // ---- Controls ----
  TShape* ShapeBackLayer1;
  TShape *ShapeLeftBox1, *ShapeLeftBox2, *ShapeLeftBox3, *ShapeLeftBox4;
  QLabel *LLeftBox1, *LLeftBox2, *LLeftBox3, *LLeftBox4;
  QLabel* LInfo1;
  QCheckBox* CBEmailCheckerEnabled;
  QCheckBox* CBShowEmailInfoWindow;
  QCheckBox* CBPopup;
  QCheckBox* CBDeleteFromServer;
  TClickLabel* LInfoChangeView;
  TClickLabel* LInfoDeleteFromServer;
  QComboBox* CBInterval;
  // Columns "Konto", "EMail Adresse" (hidden), "Aktiv", "Neu", "Alle", "ID" (hidden).
  TSortedListView* LVAccount;
  TGlimButton2 *BtnNew, *BtnEdit, *BtnDel;

  // The entries of the interval list after "Manuell".
  std::vector<TMailCheckInterval> Intervals;

  // ---- Interface ----
  void LoadOptions();
  void FillAccountList();
  void FillIntervalList();
  void UpdateEnabledState();
  void SetCheckerEnabled(bool enabled);
  // Save the "E-Mail Checker aktiv" and "E-Mail-Info-Fenster anzeigen" switches (also set from the
  // tray and the notifier): a file that cannot be written is reported; false then.
  static bool SaveCheckerSwitch();
  static bool SaveNotifierSwitch();
  void ApplySkin(const TResellerCI& ci);

  // ---- Handlers ----
  void CBEmailCheckerEnabledClick();
  void CBShowEmailInfoWindowClick();
  void CBPopupClick();
  void CBDeleteFromServerClick();
  void CBIntervalChange();
  void BtnNewClick();
  void BtnEditClick();
  void BtnDelClick();
  void LInfoChangeViewClick();
  void LInfoDeleteFromServerClick();

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  // While the notifier checks: message 30978, true.
  bool RefusedWhileChecking();
  // The dialog on the current record (or a new one); after a save what every change needs.
  void EditAccount(bool newAccount);
  void AfterAccountsChanged();
  // The checker on or off, in memory and on screen; the caller saves.
  void SwitchChecker(bool enabled);
  // The tray item "E-Mail Info Fenster anzeigen" ticked as the "E-Mail Checker aktiv" box.
  void ShowCheckerInTray();
  void ScheduleCheckUnlessBusy();
  void Layout();
};

extern TFrameEMailChecker* FrameEMailChecker;
