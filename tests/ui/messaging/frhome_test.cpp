// The home page's logo and ring tone of the day: current only on the day the top list was
// fetched; listening, refreshing, and sending into the logo and ring-tone pages.
#include "ui/messaging/frhome.h"

#include <QLabel>

#include "tests/support/testdialogs.h"
#include "tests/ui/messaging/contentfixture.h"
#include "ui/main/formquorvel.h"
#include "ui/main/glimbutton2.h"
#include "ui/main/skinwidgets.h"
#include "ui/main/navigation.h"
#include "ui/messaging/frsendlogo.h"
#include "ui/messaging/frsendringtone.h"
#include "ui/messaging/messagingpages.h"

namespace {

// Adds a TearDown that clears the startup dialogs, which one test fills with the messaging pages.
class HomePageTest : public HomeAndSendPagesTest {
protected:
  void TearDown() override {
    // StartupDialogs is shared state, so it gets a default value back before the base fixture
    // tears down the pages.
    StartupDialogs() = TStartupDialogs{};
    HomeAndSendPagesTest::TearDown();
  }
  static std::string Text(const QLabel* label) { return FromQString(label->text()); }
};

TEST_F(HomePageTest, ItemsOfTodayAreShownAndSentIntoTheirPages) {
  ASSERT_TRUE(content->LoadTopList());
  // Refresh finds a top list fetched on the current day, so the logo and ring tone of the day are
  // current.
  home.Refresh();
  EXPECT_TRUE(home.LogoValid);
  EXPECT_TRUE(home.LLogoNotLoaded->isHidden());
  EXPECT_FALSE(home.ImageLogoOnCellPhone->pixmap().isNull());
  EXPECT_EQ(home.BtnSendLogo->Caption(), "Senden");
  EXPECT_EQ(Text(home.LSelectedRingTone), "Abba: Zebra");
  EXPECT_FALSE(home.LListen->isHidden());
  EXPECT_EQ(home.BtnSendRingtone->Caption(), "Senden");

  home.LListenClick();
  EXPECT_TRUE(player->Playing());
  home.BtnSendRingtoneGlimClick();
  // Sending the ring tone stops the home page's preview before the ring-tone page opens its own
  // player.
  EXPECT_FALSE(player->Playing());
  EXPECT_EQ(ringtonePage.SelectedRingtoneId, 30);
  EXPECT_EQ(ringtonePage.SelectedRingtoneName, "Abba: Zebra");
  EXPECT_TRUE(ringtonePlayer->IsOpen);
  home.BtnSendLogoGlimClick();
  EXPECT_EQ(logoPage.Picture.OptionId, 9);
  EXPECT_EQ(logoPage.Picture.OptionName, "Hund");
  EXPECT_FALSE(logoPage.Picture.OwnLogo);
  // pages records each page switch in order: the ring-tone page first, then the logo page.
  EXPECT_EQ(pages, (std::vector<int>{PageSendRingtone, PageSendLogo}));
}

TEST_F(HomePageTest, ARingtoneWithoutArtistShowsItsNameOnly) {
  // The last top-list entry is the ring tone of the day; with no second name, no artist part or
  // colon is shown.
  WithCatalogue([](TPeerContentService& s) { s.topList.back().name2.clear(); });
  ASSERT_TRUE(content->LoadTopList());
  home.Refresh();
  EXPECT_EQ(Text(home.LSelectedRingTone), "Zebra");
}

TEST_F(HomePageTest, WithoutSoundTheRingtoneIsOfferedWithoutTheListenLink) {
  // With a player that has no sound, the listen link and its icon stay hidden, but sending is
  // still offered.
  home.MPlayerHome = std::make_unique<TSilentMediaPlayer>();
  ASSERT_TRUE(content->LoadTopList());
  home.Refresh();
  EXPECT_EQ(Text(home.LSelectedRingTone), "Abba: Zebra");
  EXPECT_TRUE(home.LListen->isHidden());
  EXPECT_TRUE(home.IListenToSelectedRingTone->isHidden());
  EXPECT_EQ(home.BtnSendRingtone->Caption(), "Senden");
}

TEST_F(HomePageTest, TheNextDayTheButtonsFetchTheListAgain) {
  ASSERT_TRUE(content->LoadTopList());
  // One day later, the list fetched earlier is no longer current, so both items show as not
  // loaded.
  SetNowFunction([] { return Noon + 1; });
  home.Refresh();
  EXPECT_FALSE(home.LogoValid);
  EXPECT_FALSE(home.LLogoNotLoaded->isHidden());
  EXPECT_TRUE(home.ImageLogoOnCellPhone->isHidden());
  EXPECT_EQ(home.BtnSendLogo->Caption(), "Aktualisieren");
  EXPECT_EQ(Text(home.LSelectedRingTone), "noch nicht geladen");
  EXPECT_TRUE(home.LListen->isHidden());
  EXPECT_EQ(home.BtnSendRingtone->Caption(), "Aktualisieren");

  // On a stale list the send button fetches the list again (a second request) and switches to no
  // page. Both items are current afterwards.
  home.BtnSendRingtoneGlimClick();
  EXPECT_EQ(Count("LOAD_CONTENT_TOP10"), 2);
  EXPECT_TRUE(pages.empty());
  EXPECT_TRUE(home.LogoValid);
  EXPECT_TRUE(home.RingtoneValid);
  EXPECT_EQ(Text(home.LSelectedRingTone), "Abba: Zebra");
}

TEST_F(HomePageTest, ClosedTablesKeepWhatThePageShows) {
  ASSERT_TRUE(content->LoadTopList());
  home.Refresh();
  // With the table closed and the day over, Refresh keeps what the page already shows instead of
  // clearing it.
  content->CDSContentTop10.Close();
  SetNowFunction([] { return Noon + 1; });
  home.Refresh();
  EXPECT_EQ(Text(home.LSelectedRingTone), "Abba: Zebra");
}

TEST_F(HomePageTest, LeavingTheStartPageStopsThePreview) {
  InstallMessagingPages();
  ASSERT_TRUE(content->LoadTopList());
  // The refresh and the page change go through the startup dialogs, as they would when the user
  // moves between pages.
  StartupDialogs().RefreshHome();
  home.LListenClick();
  EXPECT_TRUE(player->Playing());
  StartupDialogs().LeavePage(PageStart);
  EXPECT_FALSE(player->Playing());
}

}  // namespace
