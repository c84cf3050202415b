#pragma once
// The program on a real desktop (testdesktop.h): the system's notification area instead of the
// tests' fake one, the toolkit's own message boxes, and modal forms shown for real. The windows a
// test waits for are found, measured and closed by TWindowWatch.
#include <gtest/gtest.h>

#include <QMenu>
#include <QWindow>
#include <cstdlib>

#include "platform/form.h"
#include "platform/messageboxbackend.h"
#include "platform/qtmessagebox.h"
#include "tests/desktop/testdesktop.h"
#include "tests/desktop/windowwatch.h"
#include "tests/support/testdialogs.h"
#include "tests/ui/main/mainwindowfixture.h"

class DesktopTest : public MainWindowTest {
protected:
  void SetUp() override {
    if (!TestDesktop::Missing().empty()) GTEST_SKIP() << "no desktop: " << TestDesktop::Missing();
    MainWindowTest::SetUp();
    environment.CreateTrayShell = nullptr;  // the system's notification area
    TModalHooks::SetStrict(false);
    SetMessageBoxBackend(&boxes);
  }

  void TearDown() override {
    if (!TestDesktop::Missing().empty()) return;
    MainWindowTest::TearDown();
    SetMessageBoxBackend(&TestDialogs());
    TestDesktop::StopNotificationArea();
  }

  // The icon stands in the notification area's strip, where the area has laid it out (it moves
  // while the panel makes room for it).
  static bool IconInPlace(TFormQuorvel& form) {
    QRect last;
    int still = 0;
    return TestDesktop::WaitUntil([&] {
      const QRect now = form.TrayIcon->Geometry();
      still = !now.isEmpty() && now == last && !TestDesktop::WorkArea().intersects(now) ? still + 1 : 0;
      last = now;
      if (still < 10) TestDesktop::WaitUntil([] { return false; }, 30);
      return still >= 10;
    });
  }

  // Right-clicks the tray icon and chooses the item of its menu, as a person would.
  static void ChooseFromTrayMenu(TFormQuorvel& form, QAction* item) {
    TestDesktop::Click(form.TrayIcon->Geometry().center(), 3);
    ASSERT_TRUE(TestDesktop::WaitUntil([&form] { return form.TrayIconPopupMenu->isVisible(); }));
    ChooseFromMenu(*form.TrayIconPopupMenu, item);
  }

  static void ChooseFromMenu(QMenu& menu, QAction* item) {
    // Where the menu stands once it is shown (it may be moved to fit the screen first).
    ASSERT_TRUE(TestDesktop::WaitUntil([&menu] { return menu.windowHandle() && menu.windowHandle()->isExposed(); }));
    TestDesktop::Click(TestDesktop::OnScreen(menu, menu.actionGeometry(item).center()));
  }

  // The frame stands wholly inside the work area, centred over around within a few pixels.
  static void ExpectCentredOver(const TWindowSeen& seen, const QRect& around) {
    SCOPED_TRACE(seen.title);
    EXPECT_TRUE(seen.workArea.contains(seen.frame))
        << Text(seen.frame) << " leaves the work area " << Text(seen.workArea);
    const QPoint offset = seen.frame.center() - around.center();
    EXPECT_LE(std::abs(offset.x()), 3) << Text(seen.frame) << " over " << Text(around);
    EXPECT_LE(std::abs(offset.y()), 3) << Text(seen.frame) << " over " << Text(around);
  }

  static std::string Text(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
  }

  TQtMessageBoxBackend boxes;
};

// The watched window was seen, measured and has gone.
inline bool Finished(const TWindowWatch& watch) {
  return TestDesktop::WaitUntil([&watch] { return watch.Done(); });
}

// Closes a window with a key, as a person would (Return: its default button; Escape: cancel).
inline TWindowWatch::Act PressKey(const char* key) {
  return [key](QWidget&) { TestDesktop::PressKey(key); };
}
