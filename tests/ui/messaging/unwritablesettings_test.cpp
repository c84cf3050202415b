// A settings file that cannot be written, in the running program: every handler that changes a
// setting does its whole work in memory and on screen, then tells the failure once, in German,
// with the file and what was not saved, and the program goes on.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>
#include <string>

#include "data/datamoduleaddresses.h"
#include "foundation/appparam.h"
#include "foundation/messagetable.h"
#include "platform/datetime.h"
#include "tests/net/loopbackserver.h"
#include "tests/support/unwritablefiles.h"
#include "tests/ui/messaging/mainwindowmailfixture.h"
#include "ui/account/formaskforaddrbooksaving.h"
#include "ui/account/formemailinfowindow.h"
#include "ui/account/formnewversion.h"
#include "ui/account/formoutlookimportselector.h"
#include "ui/account/frameaddressbook.h"
#include "ui/account/frameemailchecker.h"
#include "ui/main/formwelcome.h"
#include "ui/main/navigation.h"
#include "ui/main/skinwidgets.h"
#include "ui/messaging/frsendsms.h"

namespace {

// The fixture adds a helper that runs the contact or calendar import; the choice of source is
// stored in AppParam, which is what the import cases check.
class UnwritableSettingsTest : public MainWindowMailTest {
protected:
  // An import run from the seam the address book and the reminder page call: the options'
  // "OK" lets the import go on to its progress window.
  bool ImportReachesItsProgress(bool calendar) {
    bool reached = false;
    // ChooseSource is replaced so that BtnSource takes dir/export without opening a file dialog;
    // OK then lets the import go on.
    TModalHooks::Expect("TFormOutlookImportSelector", [this](TForm& f) {
      auto& d = static_cast<TFormOutlookImportSelector&>(f);
      d.ChooseSource = [this](bool, const std::string&) { return dir / "export"; };
      d.BtnSource->click();
      d.BtnOK->click();
      return mrNone;
    });
    // Reaching the progress window sets the flag and cancels it there, so no import runs.
    TModalHooks::Expect("TFormOutlookProgress", [&reached](TForm&) {
      reached = true;
      return mrCancel;
    });
    StartupDialogs().ImportFromOutlook(calendar);
    return reached;
  }
};

// One handler under test: run triggers it, and check asserts its effect. boxBefore and boxAfter
// name further boxes expected before or after the failure report, each answered with OK.
struct THandlerCase {
  const char* what;  // what the report says was not saved
  std::function<void()> run;
  std::function<void()> check;  // the handler's visible work, done in spite of the failure
  const char* boxBefore = nullptr;
  const char* boxAfter = nullptr;
};

// Finds a position menu item by its objectName and returns nullptr when no item has that name.
QAction* PositionItem(TFormEMailInfoWindow& notifier, const char* mode) {
  for (QAction* item : notifier.PositionItems)
    if (item->objectName() == mode) return item;
  return nullptr;
}

TEST_F(UnwritableSettingsTest, EachHandlerDoesItsWholeWorkThenTellsTheFailureOnce) {
  WriteProfiles({{"max@example.de", true, 4711}}, "max@example.de");
  WriteMailbox(UnusedPort("127.0.0.1"));  // nobody answers: no check reaches a server
  TFormQuorvel& form = Start();
  ASSERT_NE(FormEMailInfoWindow, nullptr);
  ASSERT_NE(FrameEMailChecker, nullptr);
  TFormEMailInfoWindow& notifier = *FormEMailInfoWindow;
  TFrameEMailChecker& page = *FrameEMailChecker;
  // The menu item shows the notifier, which the colour, font and frame cases act on.
  form.MenuItemQuorvel->trigger();
  ASSERT_TRUE(notifier.isVisible());
  const std::string ini = AppParam->IniFileName;
  // From here every write of the settings file fails, so each case below must produce the report.
  MakeSettingsFileUnwritable(ini);

  // The top-left point that puts the notifier's right and bottom edges on the work area's; QRect's
  // right() and bottom() are inclusive, hence the +1. For example, with the area spanning x 0 to
  // 1919 and a notifier 300 wide, x is 1620.
  const auto rightBottom = [&] {
    const QRect area = notifier.WorkArea();
    return QPoint(area.right() + 1 - notifier.width(), area.bottom() + 1 - notifier.height());
  };
  const int addressBookSize = DataModuleAddresses->CDSAddressBook.RecordCount();
  const std::string savedNotice = LoadStr(30451);
  // The first 30 characters of the message-table notice on more than one SMS are enough to match
  // the box that the SMS case expects before its report.
  const std::string severalSmsNotice = LoadStr(30433).substr(0, 30);

  // The cases run in this order on one running program, and several undo the one before: hiding
  // the notifier, showing it again, disabling the checker, enabling it again. Moving a case can
  // change what its handler finds.
  const THandlerCase cases[] = {
      {"die Position des E-Mail-Info-Fensters", [&] { PositionItem(notifier, "FormLeft")->trigger(); },
       [&] {
         const QRect main = form.frameGeometry();
         // The notifier sits left of the main window with the two bottom edges aligned.
         EXPECT_EQ(QPoint(main.left() - notifier.width(), main.bottom() + 1 - notifier.height()), notifier.pos());
       }},
      {"die Farben des E-Mail-Info-Fensters", [&] { notifier.MIColorQuorvel->trigger(); },
       [&] {
         EXPECT_EQ(12904956u, PanelColor(notifier.PMails));
         EXPECT_EQ(8142677u, FontColor(notifier.Rows().at(0).Account));
       }},
      {"die Farben des E-Mail-Info-Fensters",
       [&] {
         // ChooseColor is replaced so that no colour dialog opens and the handler gets 0x00FF00 as
         // if it had been picked.
         notifier.ChooseColor = [](std::uint32_t& color) {
           color = 0x00FF00;
           return true;
         };
         notifier.MIColorBackground->trigger();
       },
       [&] { EXPECT_EQ(0x00FF00u, PanelColor(notifier.PMails)); }},
      {"die Schrift des E-Mail-Info-Fensters",
       [&] {
         notifier.ChooseFont = [](TNotifierFont& font) {
           font.Italic = true;
           return true;
         };
         notifier.MIFont->trigger();
       },
       [&] { EXPECT_TRUE(notifier.Rows().at(0).Account->font().italic()); }},
      {"der Rahmen des E-Mail-Info-Fensters", [&] { notifier.MIFrame->trigger(); },
       [&] { EXPECT_TRUE(notifier.SFrame->isHidden()); }},
      {"die Einstellung \"E-Mail-Info-Fenster anzeigen\"", [&] { notifier.MenuItemHide->trigger(); },
       [&] {
         EXPECT_FALSE(notifier.isVisible());
         EXPECT_FALSE(page.CBShowEmailInfoWindow->isChecked());
       }},
      {"die Einstellung \"E-Mail-Info-Fenster anzeigen\"", [&] { page.CBShowEmailInfoWindow->click(); },
       [&] { EXPECT_TRUE(notifier.isVisible()); }},
      {"das Intervall der E-Mail-Pr\xFC" "fung",
       [&] {
         const int item = MailCheckIntervalItem(page.Intervals, 600);
         page.CBInterval->setCurrentIndex(item);
         // setCurrentIndex does not emit activated, which is emitted only on user interaction in
         // Qt, so the signal the page reacts to is emitted by hand; the 600 entry gives a timer
         // interval of 600000.
         emit page.CBInterval->activated(item);
       },
       [&] { EXPECT_EQ(600000, notifier.TimerEMailChecker.Interval()); }},
      {"die Einstellung \"E-Mail Checker aktiv\"", [&] { page.CBEmailCheckerEnabled->click(); },
       [&] {
         EXPECT_FALSE(notifier.isVisible());
         EXPECT_FALSE(page.CBPopup->isEnabled());
         EXPECT_FALSE(form.MenuItemEmailInfoWindow->isChecked());
       }},
      {"die Einstellung \"E-Mail Checker aktiv\"", [&] { form.MenuItemEmailInfoWindow->trigger(); },
       [&] {
         EXPECT_TRUE(page.CBEmailCheckerEnabled->isChecked());
         EXPECT_TRUE(page.CBPopup->isEnabled());
         EXPECT_TRUE(notifier.isVisible());
       }},
      // Hidden, the main window has no side for the notifier: it goes to the corner.
      {"die Position des Hauptfensters", [&] { form.close(); },
       [&] {
         EXPECT_FALSE(form.isVisible());
         EXPECT_EQ(rightBottom(), notifier.pos());
       }},
      {"die Quelle der Kontaktdateien", [&] { EXPECT_TRUE(ImportReachesItsProgress(false)); },
       [&] { EXPECT_EQ(dir / "export", AppParam->sImportContactsSource); }},
      {"die Quelle der Kalenderdateien", [&] { EXPECT_TRUE(ImportReachesItsProgress(true)); },
       [&] { EXPECT_EQ(dir / "export", AppParam->sImportCalendarSource); }},
      {"der zuletzt gew\xE4hlte Ordner des Organizers",
       [&] {
         form.ShowPage(PageOrganizer);
         // Leaving the organizer stores its last folder, which is the write that fails here.
         form.ShowPage(PageSendSMS);
       },
       [&] { EXPECT_EQ(PageSendSMS, form.CurrentPage); }},
      {"der Vermerk, dass der Hinweis auf mehrere SMS gezeigt wurde",
       [&] { FrameSendSMS->MMessage->setPlainText(QString(200, 'a')); },
       [&] { EXPECT_EQ("2", FromQString(FrameSendSMS->LSMSCount->text())); }, severalSmsNotice.c_str()},
      {"der Zeitpunkt des Angebots der neuen Version und Ihre Antwort darauf",
       [&] {
         // A newer latest version makes the dialog show; ticking "don't ask again" must take
         // effect in AppParam despite the failure.
         AppParam->sLatestVersion = "9.99.99";
         TModalHooks::Expect("TFormNewVersion", [](TForm& f) {
           static_cast<TFormNewVersion&>(f).CBDontAskAgain->setChecked(true);
           return mrCancel;
         });
         TFormNewVersion::ShowNewVersionDialog(1);
       },
       [&] { EXPECT_TRUE(AppParam->bDontAskForUpdates); }},
      {"die Einstellung \"Beim Start anzeigen\"",
       [&] {
         TModalHooks::Expect("TFormWelcome", [](TForm& f) {
           static_cast<TFormWelcome&>(f).CBShow->setChecked(false);
           return mrCancel;
         });
         TFormWelcome welcome(&form);
         welcome.ShowModal();
       },
       [&] { EXPECT_FALSE(AppParam->bShowWelcomeWindow); }},
      // A list dialog cancelled takes its new list back.
      {"der Zeitpunkt der letzten \xC4nderung des Adressbuchs",
       [&] {
         // Cancelling the new distribution list must leave the address book at its earlier record
         // count.
         TModalHooks::Expect("TFormEditGroup", [](TForm&) { return mrCancel; });
         FrameAddressBook->BtnNewDistributionListClick();
       },
       [&] { EXPECT_EQ(addressBookSize, DataModuleAddresses->CDSAddressBook.RecordCount()); }},
      // The reminder's "Sichern": the backup saves the settings with the choice, one report.
      {"der Zeitpunkt der Sicherung des Adressbuchs und die Einstellung \"Nicht mehr erinnern\"",
       [&] {
         // Moving the last change back from Now() makes AskForBackup show the reminder that the
         // hook answers with OK and "don't remind" ticked.
         AppParam->dtLastAddrBookChange = Now() - 4;
         TModalHooks::Expect("TFormAskForAddrBookSaving", [](TForm& f) {
           static_cast<TFormAskForAddrBookSaving&>(f).CBRemind->setChecked(true);
           return mrOk;
         });
         FrameAddressBook->AskForBackup();
       },
       [&] {
         // The backup's save time is set, and the saved notice is expected after the report, not
         // before it.
         EXPECT_GT(AppParam->dtLastAddrBookSave, 0);
         EXPECT_TRUE(AppParam->bDoNotRemindSaving);
       },
       nullptr, savedNotice.c_str()},
  };
  for (const THandlerCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The work is done and shown before the failure is told: the report stands over the result.
    bool reported = false;
    // At the moment the report opens, the case's check runs: if the handler's work were not done
    // before the failure is told, the check would fail inside the box.
    TestDialogs().OnShown = [&](const TMessageBoxScript::Shown& box) {
      if (box.text.rfind("Nicht gespeichert", 0) != 0) return;
      reported = true;
      c.check();
    };
    // Expectations are queued in the order the boxes must appear: the optional notice, the report
    // naming what was not saved and the file, then the optional box after it.
    if (c.boxBefore) TestDialogs().Expect(IDOK, c.boxBefore);
    TestDialogs().Expect(IDOK, std::string("Nicht gespeichert: ") + c.what + ".\n\nDie Datei \"" + ini + "\"");
    if (c.boxAfter) TestDialogs().Expect(IDOK, c.boxAfter);
    c.run();
    // Handling the pending events lets any deferred work and boxes happen before the counts are
    // checked.
    Application->ProcessMessages();
    EXPECT_TRUE(reported);
    // No expected box is left over, so the report and any notice were each shown.
    EXPECT_EQ(0u, TestDialogs().Pending());
    // The check runs again after the boxes have closed: the work stays done.
    c.check();
  }
  // The callback captures locals of the loop and must not outlive it.
  TestDialogs().OnShown = nullptr;
  // The program goes on after all these failures, including closing the main window.
  EXPECT_FALSE(form.Terminating);
}

}  // namespace
