// The mail notifier in the real main window with its pages: created at start, it checks a
// Dovecot mailbox, sets the tray icon blinking and refills the e-mail checker page; a click on a
// count opens the main window at the organizer's mail folder; the tray item and the page's box
// switch the checker together.
#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

#include "foundation/appparam.h"
#include "platform/qtext.h"
#include "tests/net/loopbackserver.h"
#include "tests/net/pop3testpeers.h"
#include "tests/ui/messaging/mainwindowmailfixture.h"
#include "ui/account/formeditemailaccount.h"
#include "ui/account/formemailinfowindow.h"
#include "ui/account/frameemailchecker.h"
#include "ui/main/navigation.h"
#include "ui/main/skinwidgets.h"
#include "ui/main/sortedlistview.h"
#include "ui/messaging/frorganizer.h"

namespace {

class MailNotifierStartTest : public MainWindowMailTest {
protected:
  // The page's "Neu" with a mailbox typed into the account dialog.
  static void AddMailbox(TFrameEMailChecker& page) {
    TModalHooks::Expect("TFormEditEMailAccount", [](TForm& f) {
      auto& d = static_cast<TFormEditEMailAccount&>(f);
      d.ENickName->setText("Privat");
      d.EEmail->setText("alice@example.org");
      d.EUserName->setText("alice");
      d.EPassword->setText("secret");
      d.EPop3->setText("127.0.0.1");
      d.BtnOk->click();
      return mrNone;
    });
    page.BtnNewClick();
  }
};

TEST_F(MailNotifierStartTest, NewMailBlinksInTheTrayAndAClickOpensTheMailFolder) {
  TDovecot server(std::vector<std::pair<std::string, std::string>>{{"alice", "secret"}});
  if (!server.Ready()) GTEST_SKIP() << server.Problem();
  server.AddMail("alice", TDovecot::Message("Bob <bob@example.org>", "Eins"));
  server.AddMail("alice", TDovecot::Message("Carol <carol@example.org>", "Zwei"));
  WriteProfiles({{"max@example.de", true, 4711}}, "max@example.de");
  WriteMailbox(server.Port());
  TFormQuorvel& form = Start();
  ASSERT_FALSE(form.Terminating);
  ASSERT_NE(FormEMailInfoWindow, nullptr);
  ASSERT_NE(FrameEMailChecker, nullptr);
  TFormEMailInfoWindow& notifier = *FormEMailInfoWindow;
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(notifier.isVisible()) << "placed by the start-up";
  ASSERT_EQ(1u, notifier.Rows().size());

  notifier.MenuItemCheckNow->trigger();
  EXPECT_TRUE(StartupDialogs().MailCheckRunning());
  ASSERT_TRUE(WaitUntil([&] { return !notifier.CheckRunning; }, 15000));
  EXPECT_EQ("2", FromQString(notifier.Rows()[0].NewCount->text()));
  EXPECT_TRUE(form.NewMailAnimation);
  EXPECT_TRUE(form.TTrayIconAnimation.Enabled());
  ASSERT_EQ(1, FrameEMailChecker->LVAccount->topLevelItemCount());
  EXPECT_EQ("2", TSortedListView::Text(FrameEMailChecker->LVAccount->topLevelItem(0), 3));

  QTest::mouseClick(notifier.Rows()[0].NewCount, Qt::LeftButton);
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(PageOrganizer, form.CurrentPage);
  EXPECT_FALSE(form.TTrayIconAnimation.Enabled());
  EXPECT_FALSE(form.NewMailAnimation);
  EXPECT_EQ(0, form.TrayIcon->IconIndex());
  ASSERT_NE(FrameOrganizer, nullptr);
  EXPECT_EQ(FolderKindEMail, FrameOrganizer->CurrentKind);
  EXPECT_EQ(2, FrameOrganizer->LVList->topLevelItemCount());
}

// The desktop puts the tray icon into its notification area only after the start has placed the
// notifier at the upper right corner, over the icon's place: the notifier moves below the icon.
TEST_F(MailNotifierStartTest, TheNotifierMovesOffTheTrayIconOnceTheDesktopPlacesIt) {
  WriteProfiles({{"max@example.de", true, 4711}}, "max@example.de");
  WriteMailbox(UnusedPort("127.0.0.1"));
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  tray.dockedAt = QRect(area.right() - 23, area.top(), 24, 24);
  Start();
  ASSERT_NE(FormEMailInfoWindow, nullptr);
  TFormEMailInfoWindow& notifier = *FormEMailInfoWindow;
  ASSERT_TRUE(notifier.isVisible());
  EXPECT_TRUE(WaitUntil([&] { return notifier.y() == tray.dockedAt.bottom() + 1; }, 5000)) << notifier.y();
  EXPECT_EQ(area.right(), notifier.geometry().right());
}

TEST_F(MailNotifierStartTest, AfterALogOffTheNotifierShowsTheNextProfilesMailboxesOnly) {
  peer.Store().WithLock([](TPeerStore& s) {
    s.AddAccount(TPeerAccount{4712, "anna@example.de", "geheim", "ANN12-ANN34-ANN56-ANN78-ANN90", true});
  });
  WriteProfiles({{"max@example.de", true, 4711}, {"anna@example.de", true, 4712}}, "max@example.de");
  WriteMailbox(1);
  TFormQuorvel& form = Start();
  ASSERT_NE(FormEMailInfoWindow, nullptr);
  TFormEMailInfoWindow& notifier = *FormEMailInfoWindow;
  ASSERT_TRUE(notifier.isVisible());

  // Max logs off: while the next profile is chosen no mailbox is shown, and Anna has none. The
  // checker stays switched on for the computer.
  bool shownWhileChoosing = true;
  StartupDialogs().UserSelection = [&](std::string& email) {
    shownWhileChoosing = notifier.isVisible();
    email = "anna@example.de";
    return mrOk;
  };
  TestDialogs().Expect(IDYES, "max@example.de");
  form.MenuItemLogOffUser->trigger();
  ASSERT_EQ("anna@example.de", DataModuleCust->CurrentEmail);
  EXPECT_FALSE(shownWhileChoosing);
  EXPECT_FALSE(notifier.isVisible());
  EXPECT_TRUE(AppParam->bShowMailChecker);

  // Max again: his mailbox is back in the notifier.
  StartupDialogs().UserSelection = [](std::string& email) {
    email = "max@example.de";
    return mrOk;
  };
  TestDialogs().Expect(IDYES, "anna@example.de");
  form.MenuItemLogOffUser->trigger();
  ASSERT_EQ("max@example.de", DataModuleCust->CurrentEmail);
  EXPECT_TRUE(notifier.isVisible());
  EXPECT_EQ(1u, notifier.Rows().size());
}

// The page's "E-Mail Checker aktiv" and the tray item show one state: off for a profile without a
// mailbox, on with its first one, whose row the notifier shows at once, the main window left as
// it is.
TEST_F(MailNotifierStartTest, TheFirstMailboxShowsTheNotifierAndTicksBoxAndTrayItemAtOnce) {
  WriteProfiles({{"max@example.de", true, 4711}}, "max@example.de");
  EMailCheckerSeams().port = std::to_string(UnusedPort("127.0.0.1"));
  TFormQuorvel& form = Start();
  ASSERT_NE(FrameEMailChecker, nullptr);
  ASSERT_NE(FormEMailInfoWindow, nullptr);
  TFrameEMailChecker& page = *FrameEMailChecker;
  form.MenuItemQuorvel->trigger();
  ASSERT_TRUE(AppParam->bShowMailChecker);
  EXPECT_FALSE(page.CBEmailCheckerEnabled->isChecked());
  EXPECT_FALSE(form.MenuItemEmailInfoWindow->isChecked());
  EXPECT_FALSE(FormEMailInfoWindow->isVisible());

  AddMailbox(page);
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(page.CBEmailCheckerEnabled->isChecked());
  EXPECT_TRUE(form.MenuItemEmailInfoWindow->isChecked());
  EXPECT_TRUE(FormEMailInfoWindow->isVisible());
  ASSERT_EQ(1u, FormEMailInfoWindow->Rows().size());
  // The main window's own refresh of its ticks (after the settings dialog) agrees.
  form.UpdateMenuChecks();
  EXPECT_TRUE(form.MenuItemEmailInfoWindow->isChecked());
}

// A box ticked while the profile has no mailbox does not tick the tray item: nothing is checked.
// The first mailbox then ticks it.
TEST_F(MailNotifierStartTest, TheTrayItemIsTickedOnlyWhileAMailboxIsChecked) {
  WriteProfiles({{"max@example.de", true, 4711}}, "max@example.de");
  EMailCheckerSeams().port = std::to_string(UnusedPort("127.0.0.1"));
  TFormQuorvel& form = Start();
  ASSERT_NE(FrameEMailChecker, nullptr);
  TFrameEMailChecker& page = *FrameEMailChecker;
  form.MenuItemQuorvel->trigger();
  page.CBEmailCheckerEnabled->click();
  ASSERT_TRUE(page.CBEmailCheckerEnabled->isChecked());
  EXPECT_FALSE(form.MenuItemEmailInfoWindow->isChecked());

  AddMailbox(page);
  EXPECT_TRUE(form.MenuItemEmailInfoWindow->isChecked());
}

TEST_F(MailNotifierStartTest, TheTrayItemAndThePagesBoxSwitchTheCheckerTogether) {
  WriteProfiles({{"max@example.de", true, 4711}}, "max@example.de");
  WriteMailbox(UnusedPort("127.0.0.1"));
  TFormQuorvel& form = Start();
  ASSERT_NE(FrameEMailChecker, nullptr);
  TFrameEMailChecker& page = *FrameEMailChecker;
  // The page loads its options when the window shows and refreshes its pages.
  form.MenuItemQuorvel->trigger();
  ASSERT_TRUE(form.MenuItemEmailInfoWindow->isChecked());
  ASSERT_TRUE(page.CBEmailCheckerEnabled->isChecked());

  form.MenuItemEmailInfoWindow->trigger();
  EXPECT_FALSE(page.CBEmailCheckerEnabled->isChecked());
  EXPECT_FALSE(page.CBPopup->isEnabled());
  EXPECT_FALSE(FormEMailInfoWindow->isVisible());
  page.CBEmailCheckerEnabled->click();
  EXPECT_TRUE(form.MenuItemEmailInfoWindow->isChecked());
  EXPECT_TRUE(FormEMailInfoWindow->isVisible());

  // While a check runs the tray item refuses, and keeps its tick.
  FormEMailInfoWindow->CheckRunning = true;
  TestDialogs().Expect(IDOK, "gerade \xFC" "berpr\xFC" "ft");
  form.MenuItemEmailInfoWindow->trigger();
  EXPECT_TRUE(form.MenuItemEmailInfoWindow->isChecked());
  FormEMailInfoWindow->CheckRunning = false;
}

}  // namespace
