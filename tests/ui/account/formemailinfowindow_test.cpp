// The mail notifier: a check against a real Dovecot with its rows, blink, popup and the click on
// a count; one check at a time; the check timer; its menu (position, colours, font, frame, hide)
// and dragging it to a free place.
#include "ui/account/formemailinfowindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include "platform/qtext.h"
#include "tests/ui/account/mailfixture.h"
#include "ui/account/frameemailchecker.h"
#include "ui/main/skinwidgets.h"

namespace {

const QRect kWorkArea(0, 0, 1024, 768);

class MailNotifierTest : public MailFixture {
protected:
  void TearDown() override {
    FrameEMailChecker = nullptr;
    page.reset();
    notifier.reset();
    MailFixture::TearDown();
  }
  // The notifier as the main window creates it, on the saved mailboxes, then placed.
  TFormEMailInfoWindow& Create() {
    email->SaveEMailData();
    notifier = std::make_unique<TFormEMailInfoWindow>();
    notifier->WorkArea = [] { return kWorkArea; };
    notifier->UpdatePosition();
    return *notifier;
  }
  std::string Text(const QLabel* label) const { return FromQString(label->text()); }
  std::vector<std::string> Row(int row) const {
    const auto& r = notifier->Rows().at(row);
    return {Text(r.Account), Text(r.NewCount), Text(r.Separator), Text(r.TotalCount)};
  }

  std::unique_ptr<TFormEMailInfoWindow> notifier;
  std::unique_ptr<TFrameEMailChecker> page;
};

TEST_F(MailNotifierTest, ACheckShowsTheNewMailsBlinksAndAClickOpensTheMailFolder) {
  if (!StartDovecot()) GTEST_SKIP() << server->Problem();
  AddAccount(1, "Alice", "alice", "secret");
  AddAccount(2, "Bob", "bob", "pw2", false);
  server->AddMail("alice", TDovecot::Message("Bob <bob@example.org>", "Eins"));
  server->AddMail("alice", TDovecot::Message("Carol <carol@example.org>", "Zwei"));
  AppParam->bShowMsgByNewMail = true;
  int refreshed = 0, shown = 0;
  MailFolderSeams().Refresh = [&] { ++refreshed; };
  MailFolderSeams().Show = [&] { ++shown; };
  TFormEMailInfoWindow& n = Create();
  ASSERT_TRUE(n.isVisible());
  ASSERT_EQ(1u, n.Rows().size()) << "a row for the active mailbox only";
  EXPECT_EQ((std::vector<std::string>{"Alice:  ", "0", " / ", "0"}), Row(0));
  EXPECT_EQ("Neue E-Mails auf 'alice@example.org'", FromQString(n.Rows()[0].NewCount->toolTip()));
  const QSize rowsSize = n.size();

  n.TimerEMailCheckerTimer();
  EXPECT_TRUE(n.CheckRunning);
  EXPECT_TRUE(n.ConnectionAnimation());
  EXPECT_EQ(QSize(100, 30), n.size());
  EXPECT_FALSE(n.PAnimation->isHidden());
  EXPECT_FALSE(n.Rows()[0].NewCount->OnClick) << "counts are not clickable while checking";
  // A manual check during the running one does nothing.
  n.MenuItemCheckNow->trigger();
  TestDialogs().Expect(IDOK, "Sie haben neue E-Mails.");
  ASSERT_TRUE(WaitUntil([&] { return !n.CheckRunning; }, 15000));
  EXPECT_EQ(1, Count("POP3 > USER alice"));

  EXPECT_FALSE(n.ConnectionAnimation());
  EXPECT_FALSE(n.PMails->isHidden());
  EXPECT_EQ((std::vector<std::string>{"Alice:  ", "2", " / ", "2"}), Row(0));
  EXPECT_EQ(rowsSize.height(), n.size().height());
  EXPECT_EQ(1, refreshed);
  EXPECT_TRUE(n.TimerEMailChecker.Enabled()) << "the next check is armed";

  // Ten blink steps, red between, ending in the background colour.
  EXPECT_EQ(10, n.BlinkCount());
  ASSERT_TRUE(WaitUntil([&] { return n.BlinkCount() == 9; }, 3000));
  EXPECT_EQ(255u, PanelColor(n.PMails));
  ASSERT_TRUE(WaitUntil([&] { return n.BlinkCount() == 0; }, 5000));
  RunFor(250);
  EXPECT_FALSE(n.TimerGotMail.Enabled());
  EXPECT_EQ(16777215u, PanelColor(n.PMails));

  QTest::mouseClick(n.Rows()[0].TotalCount, Qt::LeftButton);
  EXPECT_EQ(1, shown);
}

TEST_F(MailNotifierTest, WithoutActiveMailboxesTheWindowIsEmpty) {
  AddAccount(1, "Alice", "alice", "secret", false);
  TFormEMailInfoWindow& n = Create();
  // Nothing to show for this profile: the window stays hidden, laid out all the same.
  EXPECT_FALSE(n.isVisible());
  n.Rebuild();
  EXPECT_FALSE(n.isVisible());
  EXPECT_TRUE(n.Rows().empty());
  EXPECT_EQ(5, n.FormHeight());
  EXPECT_EQ(0, n.FormWidth());
  // Placed at the default corner by its real size.
  EXPECT_EQ(QPoint(kWorkArea.width() - n.width(), 0), n.pos());
}

// A mailbox whose last check failed: its row is whole inside the window, which stands in the
// upper right corner of the work area but below the program's icon in the notification area.
TEST_F(MailNotifierTest, ALongRowShowsWholeBesideTheTrayIcon) {
  AddAccount(1, "Kaputt", "alice", "secret");
  TClientDataSet& account = Account(1);
  account.Edit();
  account.FieldByName("LAST_POP3_MSG")->SetAsString("Verbindung abgelehnt");
  account.Post();
  email->SaveEMailData();
  const QRect tray(kWorkArea.right() - 23, 0, 24, 24);
  notifier = std::make_unique<TFormEMailInfoWindow>();
  notifier->WorkArea = [] { return kWorkArea; };
  notifier->TrayIconArea = [tray] { return tray; };
  notifier->UpdatePosition();
  ASSERT_TRUE(notifier->isVisible());
  ASSERT_EQ((std::vector<std::string>{"Kaputt: Verbindung abgelehnt ", "0", " / ", "0"}), Row(0));
  const QRect window = notifier->geometry();
  for (const QLabel* label : notifier->findChildren<QLabel*>()) {
    if (!label->isVisibleTo(notifier.get())) continue;
    const QString text = label->text();
    EXPECT_GE(label->width(), label->sizeHint().width()) << FromQString(text);
    EXPECT_TRUE(notifier->rect().contains(QRect(label->mapTo(notifier.get(), QPoint()), label->size())))
        << FromQString(text);
  }
  EXPECT_TRUE(kWorkArea.contains(window));
  EXPECT_EQ(kWorkArea.right(), window.right());
  EXPECT_EQ(tray.bottom() + 1, window.top()) << "below the icon, not over it";
}

TEST_F(MailNotifierTest, TheCheckTimerFollowsTheInterval) {
  AppParam->iEMailCheckTimer = 120;
  TFormEMailInfoWindow& n = Create();
  EXPECT_TRUE(n.TimerEMailChecker.Enabled());
  EXPECT_EQ(120000, n.TimerEMailChecker.Interval());
  AppParam->iEMailCheckTimer = 0;  // an edited settings file
  n.ScheduleCheck();
  EXPECT_EQ(60000, n.TimerEMailChecker.Interval());
  AppParam->iEMailCheckTimer = -1;
  n.ScheduleCheck();
  EXPECT_FALSE(n.TimerEMailChecker.Enabled());
  // With "Manuell" a finished check arms nothing.
  n.CheckDone(false);
  EXPECT_FALSE(n.TimerEMailChecker.Enabled());
}

TEST_F(MailNotifierTest, TheMenuSetsPositionColoursFontAndFrame) {
  AddAccount(1, "Alice", "alice", "secret");
  TFormEMailInfoWindow& n = Create();
  for (QAction* item : n.PositionItems)
    if (item->objectName() == "LeftBottom") item->trigger();
  EXPECT_EQ("LeftBottom", AppParam->sMailInfoPosition);
  EXPECT_EQ(QPoint(0, kWorkArea.height() - n.height()), n.pos());

  n.MIColorQuorvel->trigger();
  EXPECT_EQ(12904956, AppParam->clMCBackgroundColor);
  EXPECT_EQ(8142677, AppParam->clMCFontColor);
  EXPECT_EQ(12904956u, PanelColor(n.PMails));
  EXPECT_EQ(8142677u, FontColor(n.Rows()[0].Account));
  // The desktop's colours: the style's window colour, the text the inverse of what was shown.
  n.MIColorDesktop->trigger();
  EXPECT_EQ(static_cast<int>(12904956u ^ 0xFFFFFFu), AppParam->clMCFontColor);
  n.MIColorBW->trigger();
  EXPECT_EQ(16777215, AppParam->clMCBackgroundColor);
  EXPECT_EQ(0, AppParam->clMCFontColor);

  n.ChooseColor = [](std::uint32_t& color) {
    EXPECT_EQ(16777215u, color);
    color = 0x00FF00;
    return true;
  };
  n.MIColorBackground->trigger();
  EXPECT_EQ(0x00FF00, AppParam->clMCBackgroundColor);
  n.ChooseFont = [](TNotifierFont& font) {
    EXPECT_EQ("Tahoma", font.Name);
    EXPECT_TRUE(font.Bold);
    font.Size = 20;
    font.Bold = false;
    font.Italic = true;
    return true;
  };
  const int smallRow = n.RowHeight();
  n.MIFont->trigger();
  EXPECT_EQ(20, AppParam->iMCFontSize);
  EXPECT_FALSE(AppParam->bMCFontBold);
  EXPECT_GT(n.RowHeight(), smallRow);
  EXPECT_TRUE(n.Rows()[0].Account->font().italic());
  EXPECT_TRUE(n.Rows()[0].NewCount->font().underline()) << "the counts are links";
  n.ChooseFont = [](TNotifierFont&) { return false; };
  n.MIFont->trigger();
  EXPECT_EQ(20, AppParam->iMCFontSize);

  ASSERT_TRUE(n.SFrame->isVisible());
  n.MIFrame->trigger();
  EXPECT_FALSE(AppParam->bShowFrame);
  EXPECT_FALSE(n.SFrame->isVisible());
}

TEST_F(MailNotifierTest, HidingUnticksThePagesBoxAndDraggingLeavesTheWindowFree) {
  AddAccount(1, "Alice", "alice", "secret");
  TFormEMailInfoWindow& n = Create();
  page = std::make_unique<TFrameEMailChecker>();
  FrameEMailChecker = page.get();
  page->LoadOptions();

  const QPoint start = n.pos();
  n.SFrameMouseDown(start + QPoint(5, 5));
  n.FormMouseMove(start + QPoint(-200, 105));
  n.FormMouseUp();
  EXPECT_EQ("Free", AppParam->sMailInfoPosition);
  EXPECT_EQ(start + QPoint(-205, 100), n.pos());
  EXPECT_EQ(n.x(), AppParam->iMailInfoPositionX);
  // Dragged past the screen's edge: back into reach, where the next placement keeps it.
  n.SFrameMouseDown(n.pos());
  n.FormMouseMove(QPoint(-400, 900));
  n.FormMouseUp();
  EXPECT_EQ(QPoint(0, kWorkArea.height() - n.height()), n.pos());

  ASSERT_TRUE(page->CBShowEmailInfoWindow->isChecked());
  n.MenuItemHide->trigger();
  EXPECT_FALSE(n.isVisible());
  EXPECT_FALSE(AppParam->bShowEmailInfoWindow);
  EXPECT_FALSE(page->CBShowEmailInfoWindow->isChecked());
}

}  // namespace
