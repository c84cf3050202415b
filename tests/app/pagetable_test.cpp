// The program's page table: every page the navigation reaches is the page it names.
#include <gtest/gtest.h>

#include "tests/ui/main/mainwindowfixture.h"
#include "ui/account/accountpages.h"
#include "ui/account/frameaddressbook.h"
#include "ui/account/frameemailchecker.h"
#include "ui/account/frcredits.h"
#include "ui/account/frmyaccount.h"
#include "ui/main/mainwindowskin.h"
#include "ui/main/navigation.h"
#include "platform/webbrowser.h"
#include "ui/messaging/frhome.h"
#include "ui/messaging/frorganizer.h"
#include "ui/messaging/frreminder.h"
#include "ui/messaging/frsendlogo.h"
#include "ui/messaging/frsendpictmsg.h"
#include "ui/messaging/frsendringtone.h"
#include "ui/messaging/frsendscreensaver.h"
#include "ui/messaging/frsendsms.h"
#include "ui/messaging/messagingpages.h"

namespace {

class PageTableTest : public MainWindowTest {
protected:
  // Both page groups are installed here, before the test calls Start.
  void SetUp() override {
    MainWindowTest::SetUp();
    InstallMessagingPages();
    InstallAccountPages();
  }
};

TEST_F(PageTableTest, EveryPageIsARealPage) {
  WriteProfiles({{"max@b.de", true, 7}}, "max@b.de");
  TFormQuorvel& form = Start();
  // Indexed by page number. The single null entry is the slot the first loop lets stay null, the
  // one for PageSettings.
  const QWidget* expected[PageCount] = {
      form.StartBrowser->Widget(), FrameHome,   FrameSendSMS,     FrameSendLogo, FrameSendPictMsg,
      FrameSendScreenSaver,        FrameSendRingtone, FrameEMailChecker, FrameOrganizer, FrameAddressBook,
      FrameReminder,               FrameCredits, FrameMyAccount,  nullptr,       form.HelpBrowser->Widget()};
  for (int page = 0; page < PageCount; ++page) {
    SCOPED_TRACE(page);
    // Each slot of the skin's table must be exactly the expected widget, not merely some page.
    EXPECT_EQ(form.Skin->Page(page), expected[page]);
    if (page != PageSettings) {
      EXPECT_NE(expected[page], nullptr);
    }
  }
  // Each one shows when chosen (the home panel together with the start page).
  for (int page : {PageSendSMS, PageSendLogo, PageSendPictMsg, PageSendScreenSaver, PageSendRingtone, PageEMailChecker,
                   PageOrganizer, PageAddressBook, PageReminder, PageCredits, PageMyAccount, PageHelp, PageStart}) {
    SCOPED_TRACE(page);
    form.ShowPage(page);
    // isVisibleTo(&form) asks whether the page would show if the form were shown, so the check
    // holds without the window being on screen.
    EXPECT_TRUE(form.Skin->Page(page)->isVisibleTo(&form));
  }
  // PageStart is shown last, and the home frame must be visible together with it.
  EXPECT_TRUE(FrameHome->isVisibleTo(&form));
}

}  // namespace
