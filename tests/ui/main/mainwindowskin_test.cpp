/*
 * Drives the main window skin with real Qt events and checks the results. The fixture builds a
 * 640x460 window and registers one plain widget per page. It hooks the settings, send and close
 * callbacks into a log string, applies the skin and shows the start page. Each test then sends
 * mouse or key events, or calls the skin directly, and checks geometry, the current page and the
 * log. Every callback appends a word and a space, so the log records both which callbacks ran and
 * in what order.
 */
#include "ui/main/mainwindowskin.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <fstream>
#include <sstream>

#include "tests/support/tempdir.h"
#include "ui/main/formimages2.h"
#include "ui/main/glimbutton2.h"
#include "ui/main/skinwidgets.h"

namespace {

// Builds a mouse event whose own button is none for moves and left otherwise, with the given held
// buttons, and delivers it with sendEvent, so the handler has finished when this returns. The
// local and global positions are separate arguments, so drag code that measures global movement
// sees the distance between two calls.
void Mouse(QWidget* target, QEvent::Type type, QPoint at, QPoint global, Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(at), QPointF(global), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    buttons, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// Delivered synchronously like the mouse helper, so the target or any filter watching it has
// reacted before the next check.
void Key(QWidget* target, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers) {
  QKeyEvent event(type, key, modifiers);
  QApplication::sendEvent(target, &event);
}

class MainWindowSkinTest : public ::testing::Test {
protected:
  void SetUp() override {
    window.resize(640, 460);
    for (int p : {PageStart, PageHome, PageSendSMS, PageSendLogo, PageOrganizer, PageReminder, PageHelp}) {
      auto* page = new QWidget(&window);
      // The home page's width of 200 matches the start page's left edge checked in
      // LayoutAtTheDesignedSize (200 + 440 = 640).
      if (p == PageHome) page->resize(200, 10);
      SetPanelColor(page, 0xA7DCF9);
      skin->RegisterPage(p, page);
    }
    skin->OnOpenSettings = [this] { log += "settings "; };
    skin->OnSend = [this](int page) { log += "send" + std::to_string(page) + " "; };
    skin->OnClose = [this] { log += "close "; };
    skin->ApplySkin();
    skin->ShowPage(PageStart);
  }
  TResellerCI ci;
  QWidget window;
  // Members initialise in declaration order, so ci and window exist before the skin's constructor
  // receives them; the skin is a child of window, which deletes it.
  TMainWindowSkin* skin = new TMainWindowSkin(&window, ci, false, 0);
  std::string log;
};

// Title buttons sit at 640 - 34 and 640 - 18, and the navigation strip is 636 wide. The last
// category slot fills to 636 (508 + 128), and the status bar starts at 460 - 18 = 442. The send
// SMS page ends there too (107 + 335 = 442).
TEST_F(MainWindowSkinTest, LayoutAtTheDesignedSize) {
  EXPECT_EQ(skin->ITitleBar->width(), 640);
  EXPECT_EQ(skin->ITitleBarBtnMin->x(), 606);
  EXPECT_EQ(skin->ITitleBarBtnClose->x(), 622);
  EXPECT_EQ(skin->PNavigation->width(), 636);
  EXPECT_EQ(skin->CategoryPanels[4]->geometry(), QRect(508, 1, 128, 18));
  EXPECT_EQ(skin->ItemPanels[CatCommunication].size(), 5u);
  EXPECT_EQ(skin->PStatusBar->geometry(), QRect(0, 442, 640, 18));
  EXPECT_EQ(skin->Page(PageSendSMS)->geometry(), QRect(2, 107, 636, 335));
  EXPECT_EQ(skin->Page(PageStart)->geometry(), QRect(200, 105, 440, 338));
  EXPECT_TRUE(skin->Page(PageStart)->isVisibleTo(&window));
  EXPECT_TRUE(skin->Page(PageHome)->isVisibleTo(&window));
}

TEST_F(MainWindowSkinTest, CategoriesSubTabsAndSettings) {
  // Releasing on a category selects it and opens the page of its current item, here the organizer,
  // hiding the start page.
  Mouse(skin->CategoryPanels[CatOrganisation], QEvent::MouseButtonRelease, {5, 5}, {5, 5}, Qt::NoButton);
  EXPECT_EQ(skin->CurrentPage(), PageOrganizer);
  EXPECT_FALSE(skin->Page(PageStart)->isVisibleTo(&window));
  EXPECT_TRUE(skin->ItemPanels[CatOrganisation][2]->isVisibleTo(&window));
  // Sub-tab 2 of the organisation category is the reminder page; the chosen sub-tab is shown in
  // bold.
  Mouse(skin->ItemPanels[CatOrganisation][2], QEvent::MouseButtonRelease, {5, 5}, {5, 5}, Qt::NoButton);
  EXPECT_EQ(skin->CurrentPage(), PageReminder);
  EXPECT_TRUE(skin->ItemPanels[CatOrganisation][2]->font().bold());
  QRect marker = skin->ShapeSelectedCategory->geometry();
  // The configuration category only runs the settings callback: the page and the position of the
  // selection marker stay as they were.
  Mouse(skin->CategoryPanels[CatConfiguration], QEvent::MouseButtonRelease, {5, 5}, {5, 5}, Qt::NoButton);
  EXPECT_EQ(log, "settings ");
  EXPECT_EQ(skin->CurrentPage(), PageReminder);
  EXPECT_EQ(skin->ShapeSelectedCategory->geometry(), marker);
}

// Clicked through the window system, as a person clicks: the press lands on the image itself,
// not on the window behind it, so the release closes or minimises instead of ending a drag.
TEST_F(MainWindowSkinTest, TitleBarImagesAnswerARealClick) {
  skin->OnMinimize = [this] { log += "minimise "; };
  window.show();
  // QTest clicks go through the window system only once the window is mapped; without this wait
  // the clicks could be lost.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QPoint start = window.pos();
  // (7, 7) is the middle of the 14x14 button images.
  QTest::mouseClick(skin->ITitleBarBtnMin, Qt::LeftButton, {}, QPoint(7, 7));
  QTest::mouseClick(skin->ITitleBarBtnClose, Qt::LeftButton, {}, QPoint(7, 7));
  EXPECT_EQ(log, "minimise close ");
  // Pressed on the close image but released beside it: nothing, and the window stays put.
  QTest::mousePress(skin->ITitleBarBtnClose, Qt::LeftButton, {}, QPoint(7, 7));
  QTest::mouseMove(skin->ITitleBarBtnClose, QPoint(-30, 7));
  QTest::mouseRelease(skin->ITitleBarBtnClose, Qt::LeftButton, {}, QPoint(-30, 7));
  EXPECT_EQ(log, "minimise close ");
  EXPECT_EQ(window.pos(), start);
}

// The window starts 700 wide at x 100. Dragging the left border 200 px right would make it 500
// wide, but it stops at the normal width of 640. The right edge stays at 800, so x becomes 160.
TEST_F(MainWindowSkinTest, DraggingTheLeftEdgeStopsAtTheNormalWidth) {
  window.setGeometry(100, 100, 700, 460);
  Mouse(skin->PLeftBorder, QEvent::MouseButtonPress, {1, 100}, {101, 220}, Qt::LeftButton);
  Mouse(skin->PLeftBorder, QEvent::MouseMove, {1, 100}, {301, 220}, Qt::LeftButton);
  EXPECT_EQ(window.width(), 640);
  EXPECT_EQ(window.x(), 160);
  Mouse(skin->PLeftBorder, QEvent::MouseButtonRelease, {1, 100}, {301, 220}, Qt::NoButton);
  // The title bar moves the window.
  Mouse(skin->ITitleBar, QEvent::MouseButtonPress, {300, 10}, {460, 110}, Qt::LeftButton);
  Mouse(skin->ITitleBar, QEvent::MouseMove, {300, 10}, {470, 130}, Qt::LeftButton);
  Mouse(skin->ITitleBar, QEvent::MouseButtonRelease, {300, 10}, {470, 130}, Qt::NoButton);
  // The title bar drag moved the pointer by (10, 20), so the window moves from (160, 100) to (170,
  // 120) without changing its width.
  EXPECT_EQ(window.pos(), QPoint(170, 120));
  EXPECT_EQ(window.width(), 640);
}

TEST_F(MainWindowSkinTest, NewsTickerGrowsTheWindowAndWritesItsPage) {
  TTestDir dir;
  skin->ShowNewsTicker(dir.Path(), false);
  // The ticker adds 19 px: 460 + 19 = 479. The window height, NormalHeight and the minimum height
  // all follow.
  EXPECT_EQ(window.height(), 479);
  EXPECT_EQ(skin->NormalHeight, 479);
  EXPECT_EQ(window.minimumHeight(), 479);
  std::ifstream file(dir / "newsticker.html", std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  EXPECT_EQ(bytes.str(), NewsTickerHtml(ci.CL_NEWSTICKER_BACKGROUND, ci.NEWSTICKER_URL));
  // 479 - 125 - 19 = 335, the same height the page has at 460 (460 - 125), so the ticker takes
  // only the added strip.
  EXPECT_EQ(skin->Page(PageSendSMS)->height(), 479 - 125 - 19);
  skin->HideNewsTicker();
  EXPECT_EQ(window.height(), 460);
  EXPECT_EQ(skin->NormalHeight, 460);
  EXPECT_EQ(window.minimumHeight(), 460);
}

TEST_F(MainWindowSkinTest, HotKeys) {
  skin->ShowPage(PageSendSMS);
  // Holding Alt shows the accelerator marks; Alt plus a marked letter then acts on the current
  // page or category.
  Key(&window, QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
  EXPECT_TRUE(skin->AcceleratorsShown());
  // On the send SMS page (2), Alt+S runs the send callback with the current page and does not
  // change the page.
  Key(&window, QEvent::KeyPress, Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(log, "send2 ");
  EXPECT_EQ(skin->CurrentPage(), PageSendSMS);
  Key(&window, QEvent::KeyPress, Qt::Key_O, Qt::AltModifier);
  EXPECT_EQ(skin->CurrentPage(), PageOrganizer);
  // Q is no accelerator, so nothing happens.
  Key(&window, QEvent::KeyPress, Qt::Key_Q, Qt::AltModifier);
  EXPECT_EQ(skin->CurrentPage(), PageOrganizer);
  Key(&window, QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
  EXPECT_FALSE(skin->AcceleratorsShown());
  // Releasing Alt hides the marks, and the caption reads again without its accelerator marker.
  EXPECT_EQ(skin->CategoryPanels[CatStart]->text(), "Startseite");
  Key(&window, QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  EXPECT_EQ(log, "send2 close ");
  // The window previews the keys typed into a page's controls, and only its own.
  auto* edit = new QLineEdit(skin->Page(PageSendSMS));
  Key(edit, QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
  // Ctrl+Return typed in the page's edit reaches the window's key preview. The send callback gets
  // the current page, the organizer (8), not the page that holds the edit.
  EXPECT_EQ(log, "send2 close send8 ");
  QWidget elsewhere;
  // A widget outside the window is not previewed, so Escape there does not close.
  Key(&elsewhere, QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  EXPECT_EQ(log, "send2 close send8 ");
}

TEST_F(MainWindowSkinTest, StatusBarFields) {
  // CreditsText(125) is shown as "12.5 Credits". The body is 12 px wider than the value label.
  skin->SetCreditsText(TMainWindowSkin::CreditsText(125));
  EXPECT_EQ(skin->StatusBar.CreditsValue->text(), "12.5 Credits");
  EXPECT_EQ(skin->StatusBar.CreditsBody->width(), skin->StatusBar.CreditsValue->width() + 12);
  skin->SetQueueCount(3);
  EXPECT_EQ(skin->StatusBar.QueueValue->text(), "3");
  EXPECT_EQ(skin->StatusBar.QueueRightBorder->x(), 602);
}

}  // namespace
