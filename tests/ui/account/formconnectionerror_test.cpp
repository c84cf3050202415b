/*
 * Tests the connection-error dialog. Run shows the given error lines, sets the global
 * FormConnectionError only while the dialog is modal, and returns mrOk for retry and mrCancel for
 * cancel. Automatic configuration opens the detection dialog: a cancelled detection leaves the
 * error dialog open, and a successful one puts the found connection into AppParam, writes it to
 * the settings file and closes with mrOk, even when the file cannot be written. Manual
 * configuration opens the settings dialog with only the proxy tab; cancelling it keeps the error
 * dialog open.
 */
#include "ui/account/formconnectionerror.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include "platform/inifile.h"
#include "platform/qtext.h"
#include "tests/support/testdialogs.h"
#include "tests/support/unwritablefiles.h"
#include "tests/ui/account/autodetectfixture.h"
#include "ui/account/formsettings.h"

TEST(FormConnectionError, ShowsTheErrorLinesAndRetryIsOne) {
  TModalHooks::Expect("TFormConnectionError", [](TForm& f) {
    auto& dialog = static_cast<TFormConnectionError&>(f);
    // While the dialog runs, the global points at it.
    EXPECT_EQ(FormConnectionError, &dialog);
    EXPECT_EQ(FromQString(dialog.MErrorDetail->toPlainText()),
              "Server: a.invalid - Fehlercode: 1002\nServer: b.invalid - Fehlercode: 1001");
    dialog.BtnRetry->click();
    return mrNone;
  });
  EXPECT_EQ(TFormConnectionError::Run("Server: a.invalid - Fehlercode: 1002\nServer: b.invalid - Fehlercode: 1001"),
            mrOk);
  // After Run returns, the global is cleared again.
  EXPECT_EQ(FormConnectionError, nullptr);
  TModalHooks::Expect("TFormConnectionError", [](TForm& f) {
    static_cast<TFormConnectionError&>(f).BtnCancel->click();
    return mrNone;
  });
  EXPECT_EQ(TFormConnectionError::Run("x"), mrCancel);
}

namespace {

using ConnectionErrorTest = AutoDetectFixture;

// The first detection is cancelled and leaves the dialog open; the second finds the service,
// stores and saves the way and closes with 1.
TEST_F(ConnectionErrorTest, AutomaticConfigurationDetectsSavesAndRetries) {
  // The port and proxy start at values unlike the found ones, so the saved port 80, disabled proxy
  // and empty address show that the detection replaced them.
  AppParam->iHttpPort = 8000;
  AppParam->ProxyInfo = TProxyInfo{1, "old.example", 3128, "u", "p"};
  TModalHooks::Expect("TFormConnectionError", [](TForm& f) {
    auto& dialog = static_cast<TFormConnectionError&>(f);
    dialog.BtnAutodetectInternetConnection->click();
    EXPECT_EQ(mrNone, dialog.ModalResult());
    dialog.BtnAutodetectInternetConnection->click();
    return mrNone;
  });
  // The one queued hook cancels the first detection; the probe of the second is let run and finds
  // the service.
  TModalHooks::Expect("TFormAutoDetectInternetConnection", [](TForm& f) {
    static_cast<TFormAutoDetectInternetConnection&>(f).BtnCancel->click();
    return mrNone;
  });
  LetProbeRun();
  TestDialogs().Expect(IDOK, "Eine Internetverbindung wurde gefunden und der Quorvel wurde f\xFCr diese Verbindung "
                             "konfiguriert.");
  EXPECT_EQ(mrOk, TFormConnectionError::Run("Server: 127.0.0.1 - Fehlercode: 1999"));
  // The values are read back from the file on disk, not from AppParam.
  TIniFile ini(AppParam->IniFileName);
  EXPECT_EQ(80, ini.ReadInteger("internet", "iHttpPort", 0));
  EXPECT_FALSE(ini.ReadBool("internet", "bProxyEnabled", true));
  EXPECT_EQ("", ini.ReadString("internet", "sProxyAddress", "x"));
}

// The found way is in effect for the retry although the settings file cannot take it: the
// failure is told in German, and the dialog still closes with 1 for the transaction below it.
TEST_F(ConnectionErrorTest, AnUnwritableSettingsFileIsToldAndTheRetryStillComes) {
  AppParam->ProxyInfo = TProxyInfo{1, "old.example", 3128, "u", "p"};
  // With the file unwritable, the found values still reach AppParam (proxy disabled, port 80), the
  // failure is reported with the file's name, and Run still returns mrOk.
  MakeSettingsFileUnwritable(AppParam->IniFileName);
  TModalHooks::Expect("TFormConnectionError", [](TForm& f) {
    static_cast<TFormConnectionError&>(f).BtnAutodetectInternetConnection->click();
    return mrNone;
  });
  LetProbeRun();
  TestDialogs().Expect(IDOK, "Nicht gespeichert: die gefundenen Einstellungen der Internetverbindung.\n\nDie Datei \"" +
                                 AppParam->IniFileName + "\" kann nicht geschrieben werden");
  EXPECT_EQ(mrOk, TFormConnectionError::Run("Server: 127.0.0.1 - Fehlercode: 1999"));
  EXPECT_EQ(0, AppParam->ProxyInfo.Enabled);
  EXPECT_EQ(80, AppParam->iHttpPort);
}

TEST_F(ConnectionErrorTest, ManualConfigurationOpensTheProxyTabAlone) {
  // The helper queues a settings hook: with ok false it returns mrCancel and the error dialog
  // stays open; with ok true it enters a proxy and presses OK.
  const auto settings = [](bool ok) {
    TModalHooks::Expect("TFormSettings", [ok](TForm& f) {
      auto& s = static_cast<TFormSettings&>(f);
      // FormSettings points at the dialog while it is modal and is nullptr after it closes.
      EXPECT_EQ(FormSettings, &s);
      for (QWidget* hidden : {s.TSUserProfiles, s.TSInternetConnection, s.TSOther})
        EXPECT_FALSE(s.PageControl1->isTabVisible(s.PageControl1->indexOf(hidden)));
      EXPECT_TRUE(s.PageControl1->isTabVisible(s.PageControl1->indexOf(s.TSProxy)));
      EXPECT_EQ(s.TSProxy, s.PageControl1->currentWidget());
      if (!ok) return mrCancel;
      s.RBInetConnectionProxy->click();
      s.EProxyAddress->setText("proxy.example");
      s.EProxyPort->setText("3128");
      s.BtnOK->click();
      return mrNone;
    });
  };
  // The hooks serve the clicks in order, so the first settings dialog is cancelled and the second
  // is accepted.
  settings(false);
  settings(true);
  TModalHooks::Expect("TFormConnectionError", [](TForm& f) {
    auto& dialog = static_cast<TFormConnectionError&>(f);
    dialog.BtnSetupInternetConnection->click();
    EXPECT_EQ(mrNone, dialog.ModalResult());
    dialog.BtnSetupInternetConnection->click();
    return mrNone;
  });
  EXPECT_EQ(mrOk, TFormConnectionError::Run("x"));
  EXPECT_EQ(nullptr, FormSettings);
  // The proxy entered in settings reaches both the settings file and AppParam.
  EXPECT_EQ("proxy.example", TIniFile(AppParam->IniFileName).ReadString("internet", "sProxyAddress", ""));
  EXPECT_EQ(3128, AppParam->ProxyInfo.Port);
}

}  // namespace
