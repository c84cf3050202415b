#pragma once
// The offer of a newer program version. ShowNewVersionDialog is the one entry point, in three
// modes: 0 the tray menu's update check (the only mode that asks the server), 1 after a successful
// server action (at most once a day), 2 at program start. On "Ja" the dialog has the server store
// the update instructions in the customer data module's update table and hands them to the update
// thread (TUpdate).
#include <functional>
#include <string>

#include "platform/datetime.h"
#include "platform/form.h"

class QCheckBox;
class QLabel;
class QPushButton;

// What the check decides before anything is shown.
enum class TNewVersionOffer {
  Silent,    // nothing to say
  NoUpdate,  // mode 0 only: the running version is the newest
  Offer,     // show the dialog
};

// Steps before the dialog for a mode, from the settings. Versions compare as strings: a newer
// version exists when latestVersion is greater than ownVersion. Mode 0 is never limited; mode 1
// waits a day after the last offer; modes 1 and 2 keep quiet when the user asked not to be asked.
TNewVersionOffer DecideNewVersionOffer(int mode, TDateTime now, TDateTime lastAsked, bool dontAsk,
                                       const std::string& latestVersion, const std::string& ownVersion);

// The maker's page of what changed between versions, for the reseller.
std::string VersionHistoryUrl(int resellerId);

class TFormNewVersion : public TForm {
  Q_OBJECT
public:
  explicit TFormNewVersion(QWidget* owner = nullptr);

  // Creates the dialog, runs CheckForUpdate with the mode, frees the dialog.
  static void ShowNewVersionDialog(int mode);
  // Needs AppParam and MsgBox; starting the update also DataModuleCust and DataCollection.
  void CheckForUpdate(int mode);

  QLabel* LThisVersion;
  QLabel* LNewVersion;
  QCheckBox* CBDontAskAgain;
  QPushButton* BtnYes;
  QPushButton* BtnNo;
  QLabel* Label8;

  void Label8Click();

  // How the dialog runs its server actions: through the communication screen unless a test puts
  // its own here. Returns 2 when the user cancelled or no server answered, otherwise 1 with the
  // server's result in resultCode.
  struct TServices {
    std::function<int(int statusId, int& resultCode)> ExecuteServerAction;
  };
  static TServices Services;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
