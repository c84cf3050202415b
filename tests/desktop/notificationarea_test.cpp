// The program started before the notification area (a start at log-on before the panel): its
// window is its face until the area comes up; then the icon goes into the area, a close hides the
// window and a click on the icon brings it back.
#include "tests/desktop/desktopfixture.h"
#include "ui/main/mainwindowskin.h"
#include "ui/main/skinwidgets.h"

namespace {

TEST_F(DesktopTest, ANotificationAreaStartedAfterTheProgramTakesTheIcon) {
  WriteProfiles({{"max@b.de", true, 7}}, "max@b.de");
  TFormQuorvel& form = Start();
  ASSERT_TRUE(TestDesktop::WaitUntil([&form] { return form.windowHandle() && form.windowHandle()->isExposed(); }));
  EXPECT_FALSE(form.TrayIcon->Shown());

  ASSERT_TRUE(TestDesktop::StartNotificationArea());
  ASSERT_TRUE(TestDesktop::WaitUntil([&form] { return form.TrayIcon->Shown(); }));
  ASSERT_TRUE(IconInPlace(form));

  TestDesktop::Click(TestDesktop::CentreOf(*form.Skin->ITitleBarBtnClose));
  ASSERT_TRUE(TestDesktop::WaitUntil([&form] { return !form.isVisible(); }));
  EXPECT_FALSE(form.Closed());
  TestDesktop::Click(form.TrayIcon->Geometry().center());
  EXPECT_TRUE(TestDesktop::WaitUntil([&form] { return form.isVisible(); }));

  // The area goes away again: the window is the program's face once more, and a close ends it.
  TestDesktop::Click(TestDesktop::CentreOf(*form.Skin->ITitleBarBtnClose));
  ASSERT_TRUE(TestDesktop::WaitUntil([&form] { return !form.isVisible(); }));
  ASSERT_TRUE(TestDesktop::StopNotificationArea());
  ASSERT_TRUE(TestDesktop::WaitUntil([&form] { return form.isVisible(); }));
  EXPECT_FALSE(form.TrayIcon->Shown());
  TestDesktop::Click(TestDesktop::CentreOf(*form.Skin->ITitleBarBtnClose));
  EXPECT_TRUE(TestDesktop::WaitUntil([&form] { return form.Closed(); }));
}

}  // namespace

