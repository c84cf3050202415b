/*
 * Offers a newer program version and starts the update. CheckForUpdate optionally asks the server
 * for the latest version, lets DecideNewVersionOffer choose between silence, a "no update" note
 * and the dialog, and shows the dialog modally. On "Ja" it deletes the old update file, has the
 * server write fresh instructions, and StartUpdate hands them to a TUpdate thread. RunServerAction
 * is the one path to the server, through Services.ExecuteServerAction when a test sets it, else
 * through CommunicationScreen. Every offer shown ends by storing the time of the offer in AppParam
 * and saving the settings.
 */
#include "ui/account/formnewversion.h"

#include <QCheckBox>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "data/datamodulecust.h"
#include "foundation/appparam.h"
#include "foundation/datacollectionreseller.h"
#include "foundation/messagetable.h"
#include "foundation/msgbox.h"
#include "foundation/savefailure.h"
#include "foundation/trace.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "platform/startutil.h"
#include "transactions/communicationscreen.h"
#include "transactions/update.h"

namespace {

constexpr int MsgOwnVersion = 50001;
constexpr int MsgUpdateAlreadyRunning = 10102;
constexpr int MsgUnknownServerError = 10901;
constexpr int MsgNoUpdate = 30841;
constexpr int StatusSearchUpdates = 50416;      // GET_LATEST_VERSION, "Suche nach Updates..."
constexpr int StatusLoadInstructions = 50418;  // GET_LATEST_VERSION with the instructions

constexpr const char* VersionHistoryHost = "https://www.quorvel.invalid";

// A server action through the communication screen (or the test's seam); false when it was
// cancelled or failed (the failure has been reported).
bool RunServerAction(int statusId) {
  const auto& execute = TFormNewVersion::Services.ExecuteServerAction;
  int resultCode = 0;
  // Starts as "cancelled", so with neither the seam nor a CommunicationScreen the action counts as
  // not done and nothing else is reported.
  int done = 2;
  if (execute) {
    done = execute(statusId, resultCode);
  } else if (CommunicationScreen) {
    done = CommunicationScreen->Execute(statusId, false);
    resultCode = CommunicationScreen->ResultCode;
  }
  if (done == 2) return false;
  // The action finished but the server answered with an error code. It is reported here, so
  // callers only have to stop on false.
  if (resultCode != 0) {
    MsgBox->Error(UnexpectedResultMessage(resultCode));
    return false;
  }
  return true;
}

// Hands the instructions the server stored, in the table's order, to a new update thread and
// starts it. The table is read before the thread exists: a table that cannot be read is reported
// and leaves no thread behind.
void StartUpdate() {
  TUpdateInstructions instructions;
  try {
    // The table is read before the thread is created, so a read failure leaves no thread behind.
    instructions = ReadUpdateInstructions(*DataModuleCust);
  } catch (const std::exception& e) {
    Trace(std::string("update instructions not readable: ") + e.what());
    MsgBox->Error(MsgUnknownServerError);
    return;
  }
  auto* update = new TUpdate;
  // Each instruction is added in the table's order before Resume, so the thread sees the complete
  // list from its first step.
  for (const auto& [command, params] : instructions) update->AddInstruction(command, params);
  update->Resume();
}

}  // namespace

TFormNewVersion::TServices TFormNewVersion::Services;

TNewVersionOffer DecideNewVersionOffer(int mode, TDateTime now, TDateTime lastAsked, bool dontAsk,
                                       const std::string& latestVersion, const std::string& ownVersion) {
  // TDateTime counts in days, so 1.0 is one day. Example: mode 1 with lastAsked half a day ago
  // gives now > lastAsked + 1.0 false, and the result is Silent.
  if (mode == 1 && !(now > lastAsked + 1.0)) return TNewVersionOffer::Silent;
  if (mode != 0 && dontAsk) return TNewVersionOffer::Silent;
  // Example: latest "5.2", own "5.1" gives Offer. Equal strings give NoUpdate in mode 0 and Silent
  // otherwise.
  if (!(latestVersion > ownVersion)) return mode == 0 ? TNewVersionOffer::NoUpdate : TNewVersionOffer::Silent;
  return TNewVersionOffer::Offer;
}

std::string VersionHistoryUrl(int resellerId) {
  // A missing reseller collection gives resellerId 0, so the query ends in "reseller=0".
  return std::string(VersionHistoryHost) + "/quorvel/version_history.asp?reseller=" + std::to_string(resellerId);
}

TFormNewVersion::TFormNewVersion(QWidget* owner) : TForm("TFormNewVersion", owner) {
  setWindowTitle(ToQString("Neue Version verf\xFCgbar"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(340, 196);
  setFont(QFont("Verdana", 8));

  auto* intro = new TLabel(ToQString("Es ist eine neue Version verf\xFCgbar. Jetzt aktualisieren?"), this);
  intro->setGeometry(12, 12, 316, 16);
  auto* thisCaption = new TLabel(ToQString("Ihre Version:"), this);
  thisCaption->setGeometry(12, 40, 120, 16);
  LThisVersion = new TLabel(this);
  LThisVersion->setGeometry(140, 40, 188, 16);
  auto* newCaption = new TLabel(ToQString("Neue Version:"), this);
  newCaption->setGeometry(12, 60, 120, 16);
  LNewVersion = new TLabel(this);
  LNewVersion->setGeometry(140, 60, 188, 16);
  Label8 = new TLabel(ToQString("Eine \xDC" "bersicht \xFC" "ber die neuen Features finden Sie hier"), this);
  Label8->setGeometry(12, 88, 316, 16);
  Label8->setCursor(Qt::PointingHandCursor);
  QFont linkFont = Label8->font();
  linkFont.setUnderline(true);
  Label8->setFont(linkFont);
  Label8->setStyleSheet("color: blue");
  CBDontAskAgain = new QCheckBox(ToQString("Nicht mehr fragen*"), this);
  CBDontAskAgain->setGeometry(12, 120, 316, 18);
  BtnYes = new QPushButton(ToQString("Ja"), this);
  BtnYes->setGeometry(148, 156, 86, 26);
  BtnNo = new QPushButton(ToQString("Nein"), this);
  BtnNo->setGeometry(242, 156, 86, 26);

  // Each button only sets the modal result, and CheckForUpdate acts on it after ShowModal returns.
  OnSignal(BtnYes, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
  OnSignal(BtnNo, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
  // A label has no click signal; the link reacts to the press of the left button.
  Label8->installEventFilter(this);
}

bool TFormNewVersion::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Label8 && event->type() == QEvent::MouseButtonRelease) {
    Label8Click();
    // Returning true consumes the release, so the label does no further handling of it; all other
    // events and widgets go to the base filter.
    return true;
  }
  return TForm::eventFilter(watched, event);
}

void TFormNewVersion::ShowNewVersionDialog(int mode) {
  // The unique_ptr frees the dialog once CheckForUpdate returns, including on its early returns.
  auto dialog = std::make_unique<TFormNewVersion>();
  dialog->CheckForUpdate(mode);
}

void TFormNewVersion::CheckForUpdate(int mode) {
  // Only mode 0 queries the server here. If that query is cancelled or fails, the method returns
  // before the time of the last offer is touched.
  if (mode == 0 && !RunServerAction(StatusSearchUpdates)) return;

  const std::string ownVersion = LoadStr(MsgOwnVersion);
  switch (DecideNewVersionOffer(mode, Now(), AppParam->dtLastAskedForUpdate, AppParam->bDontAskForUpdates,
                                AppParam->sLatestVersion, ownVersion)) {
    case TNewVersionOffer::Silent:
      return;
    case TNewVersionOffer::NoUpdate:
      MsgBox->Info(MsgNoUpdate);
      return;
    case TNewVersionOffer::Offer:
      break;
  }

  LThisVersion->setText(ToQString(ownVersion));
  LNewVersion->setText(ToQString(AppParam->sLatestVersion));
  CBDontAskAgain->setChecked(false);
  if (ShowModal() != mrOk) {
    // The "don't ask" box is stored only when the dialog is declined or closed. Accepting leaves
    // the earlier setting as it was.
    AppParam->bDontAskForUpdates = CBDontAskAgain->isChecked();
  } else if (DataModuleCust->UpdateRunning) {
    MsgBox->Error(MsgUpdateAlreadyRunning);
  } else {
    // Only instructions the server writes now, for the version offered, are ever carried out:
    // never a file left over from an earlier check.
    const std::string offered = AppParam->sLatestVersion;
    std::error_code ignored;
    // The error_code overload does not throw, so a file that is already gone is fine.
    std::filesystem::remove(DataModuleCust->UpdateFileName, ignored);
    if (RunServerAction(StatusLoadInstructions)) {
      // Both checks are needed: the server must report instructions for exactly the version that
      // was offered, and the file must exist after the action.
      if (AppParam->sInstructionsLoadedFor == offered && std::filesystem::exists(DataModuleCust->UpdateFileName))
        StartUpdate();
      else
        MsgBox->Info(MsgNoUpdate);
    }
  }
  // The offer counts from now, whatever came of it.
  AppParam->dtLastAskedForUpdate = Now();
  SaveSettingsOrReport("der Zeitpunkt des Angebots der neuen Version und Ihre Antwort darauf");
}

void TFormNewVersion::Label8Click() {
  OpenUrl(VersionHistoryUrl(DataCollectionReseller ? DataCollectionReseller->ResellerId : 0));
}
