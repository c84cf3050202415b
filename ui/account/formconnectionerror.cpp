/*
 * Builds the connection-problem dialog and runs it modally for one error text. Run creates the
 * dialog on the stack, points the global FormConnectionError at it while it is shown, and puts the
 * error text into the read-only detail box. It then returns the modal result and resets the global
 * to null. Retry and Cancel close at once with mrOk and mrCancel. The two configuration buttons
 * close with mrOk only when their own step succeeds, so the caller can treat every mrOk as a
 * request to try again.
 */
#include "ui/account/formconnectionerror.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/appparam.h"
#include "foundation/msgbox.h"
#include "foundation/savefailure.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "ui/account/accountformutil.h"
#include "ui/account/formautodetectinternetconnection.h"
#include "ui/account/formsettings.h"

// Non-null only while Run is showing its dialog, and then it points at a local object, so no one
// may keep the pointer after Run returns.
TFormConnectionError* FormConnectionError = nullptr;

namespace {

// The message shown after the detected settings have been saved.
constexpr int MsgConnectionConfigured = 30101;

}  // namespace

TFormConnectionError::TFormConnectionError(QWidget* owner) : TForm("TFormConnectionError", owner) {
  setWindowTitle(ToQString("Verbindungsproblem"));
  auto* layout = new QVBoxLayout(this);
  LErrorMessage = NewTextLabel(this, "Bei der Verbindung mit dem Server sind folgende Fehler aufgetreten:");
  layout->addWidget(LErrorMessage);
  MErrorDetail = new QPlainTextEdit(this);
  MErrorDetail->setReadOnly(true);
  // Without wrapping, each error line stays on one row and long lines scroll sideways.
  MErrorDetail->setLineWrapMode(QPlainTextEdit::NoWrap);
  layout->addWidget(MErrorDetail);
  layout->addWidget(NewTextLabel(this, "Dies kann zwei m\xF6gliche Ursachen haben:"));
  layout->addWidget(NewTextLabel(this, "1)  Sie sind nicht mit dem Internet verbunden..."));
  layout->addWidget(NewTextLabel(this, "Stellen Sie eine Verbindung zum Internet her und klicken Sie dann auf \"Wiederholen\"."));
  layout->addWidget(NewTextLabel(this, "2)  Sie sind verbunden, aber verwenden einen Proxy..."));
  layout->addWidget(NewTextLabel(this, "Klicken Sie auf \"Automatisch konfigurieren\" oder, wenn das nicht hilft, auf "
                               "\"Manuell konfigurieren\"."));
  auto* buttons = new QHBoxLayout;
  BtnRetry = new QPushButton(ToQString("Wiederholen"), this);
  // Retry is the default button, so Enter tries again.
  BtnRetry->setDefault(true);
  BtnAutodetectInternetConnection = new QPushButton(ToQString("Automatisch konfigurieren"), this);
  BtnSetupInternetConnection = new QPushButton(ToQString("Manuell konfigurieren"), this);
  BtnCancel = new QPushButton(ToQString("Abbrechen"), this);
  buttons->addStretch();
  buttons->addWidget(BtnRetry);
  buttons->addWidget(BtnAutodetectInternetConnection);
  buttons->addWidget(BtnSetupInternetConnection);
  buttons->addWidget(BtnCancel);
  layout->addLayout(buttons);
  OnSignal(BtnRetry, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
  OnSignal(BtnAutodetectInternetConnection, &QPushButton::clicked, this, [this] { BtnAutodetectInternetConnectionClick(); });
  OnSignal(BtnSetupInternetConnection, &QPushButton::clicked, this, [this] { BtnSetupInternetConnectionClick(); });
  OnSignal(BtnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

void TFormConnectionError::BtnAutodetectInternetConnectionClick() {
  // When DetectAndStore returns false, the dialog stays open and the user can pick another button.
  if (!TFormAutoDetectInternetConnection::DetectAndStore()) return;
  // The found settings are in effect for the retry even when the file cannot take them: the
  // failure is told, and the transaction waiting below this dialog goes on.
  if (SaveSettingsOrReport("die gefundenen Einstellungen der Internetverbindung")) MsgBox->Info(MsgConnectionConfigured);
  SetModalResult(mrOk);
}

void TFormConnectionError::BtnSetupInternetConnectionClick() {
  // A cancel in the settings dialog leaves this dialog open; only its OK counts as a new
  // configuration to retry with.
  if (TFormSettings::Run(true) == mrOk) SetModalResult(mrOk);
}

int TFormConnectionError::Run(const std::string& errorText) {
  TFormConnectionError dialog;
  // Set before ShowModal so that code running during the modal loop can reach the dialog, and
  // cleared before the local goes out of scope.
  FormConnectionError = &dialog;
  dialog.MErrorDetail->setPlainText(ToQString(errorText));
  const int result = dialog.ShowModal();
  FormConnectionError = nullptr;
  return result;
}
