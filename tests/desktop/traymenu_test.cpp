// Boxes raised from the tray menu and from the mail notifier's menu stand where the user looks,
// active and on top, and once they are answered the next click reaches what it was meant for.
#include "foundation/appparam.h"
#include "tests/desktop/desktopfixture.h"
#include "tests/support/unwritablefiles.h"
#include "tests/ui/messaging/mainwindowmailfixture.h"
#include "tests/net/loopbackserver.h"
#include "ui/account/formemailinfowindow.h"
#include "ui/main/mainwindowskin.h"
#include "ui/main/navigation.h"

namespace {

// The tray menu's "Info..." box, with the main window hidden and then shown; after the first the
// tray menu opens again on the next right click and its first item opens the window, after the
// second a click on a category of the main window switches its page.
TEST_F(DesktopTest, ABoxFromTheTrayMenuStandsOverTheWindowInUseAndTheNextClickCounts) {
  ASSERT_TRUE(TestDesktop::StartNotificationArea());
  WriteProfiles({{"max@b.de", true, 7}}, "max@b.de");
  TFormQuorvel& form = Start();
  ASSERT_TRUE(IconInPlace(form));
  ASSERT_FALSE(form.isVisible());

  {
    TWindowWatch box(WindowOfClass("QMessageBox"), PressKey("Return"));
    ChooseFromTrayMenu(form, form.MenuItemInfo);
    ASSERT_TRUE(Finished(box));
    ExpectCentredOver(box.Seen(), box.Seen().workArea);
    EXPECT_TRUE(box.Seen().active);
    EXPECT_TRUE(box.Seen().onTop);
  }
  // The next right click opens the menu, and its first item opens the window.
  ChooseFromTrayMenu(form, form.MenuItemQuorvel);
  ASSERT_TRUE(TestDesktop::WaitUntil([&form] { return form.windowHandle() && form.windowHandle()->isExposed(); }));
  {
    TWindowWatch box(WindowOfClass("QMessageBox"), PressKey("Return"));
    ChooseFromTrayMenu(form, form.MenuItemInfo);
    ASSERT_TRUE(Finished(box));
    ExpectCentredOver(box.Seen(), TestDesktop::FrameOf(form));
    EXPECT_TRUE(box.Seen().active);
    EXPECT_TRUE(box.Seen().onTop);
  }
  ASSERT_EQ(0, form.CurrentPage);
  TestDesktop::Click(TestDesktop::CentreOf(*form.Skin->CategoryPanels[CatOrganisation]));
  EXPECT_TRUE(TestDesktop::WaitUntil([&form] { return form.CurrentPage != 0; }));
}

class DesktopMailTest : public DesktopTest {
protected:
  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped()) return;
    InstallMessagingPages();
    InstallAccountPages();
  }
  void TearDown() override {
    DesktopTest::TearDown();
    ResetEMailCheckerSeams();
  }
};

// The notifier takes no focus and stays above other windows: a box from its menu (a setting the
// settings file does not take) still stands centred, active and on top, and the tray menu opens
// on the next right click.
TEST_F(DesktopMailTest, ABoxFromTheNotifiersMenuStandsCentredActiveAndOnTop) {
  ASSERT_TRUE(TestDesktop::StartNotificationArea());
  WriteProfiles({{"max@example.de", true, 4711}}, "max@example.de");
  WriteMaxsMailbox(dir / "db", UnusedPort("127.0.0.1"));  // nobody answers
  TFormQuorvel& form = Start();
  ASSERT_NE(FormEMailInfoWindow, nullptr);
  TFormEMailInfoWindow& notifier = *FormEMailInfoWindow;
  ASSERT_TRUE(TestDesktop::WaitUntil([&notifier] { return notifier.isVisible() && notifier.windowHandle()->isExposed(); }));
  MakeSettingsFileUnwritable(AppParam->IniFileName);

  TWindowWatch box(WindowOfClass("QMessageBox"), PressKey("Return"));
  TestDesktop::Click(TestDesktop::CentreOf(notifier), 3);
  ASSERT_TRUE(TestDesktop::WaitUntil([&notifier] { return notifier.PopupMenu1->isVisible(); }));
  ChooseFromMenu(*notifier.PopupMenu1, notifier.MIFrame);
  ASSERT_TRUE(Finished(box));
  EXPECT_NE(box.Seen().title, "");
  ExpectCentredOver(box.Seen(), box.Seen().workArea);
  EXPECT_TRUE(box.Seen().active);
  EXPECT_TRUE(box.Seen().onTop);

  ASSERT_TRUE(IconInPlace(form));
  TestDesktop::Click(form.TrayIcon->Geometry().center(), 3);
  EXPECT_TRUE(TestDesktop::WaitUntil([&form] { return form.TrayIconPopupMenu->isVisible(); }));
  TestDesktop::PressKey("Escape");
}

}  // namespace
