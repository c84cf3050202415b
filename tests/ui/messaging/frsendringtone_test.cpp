// The ring-tone page with a logged-on customer against the local service peer: choosing from the
// catalogue, listening, clearing, leaving and showing the page, sending now and storing.
#include "ui/messaging/frsendringtone.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include "tests/support/testdialogs.h"
#include "tests/ui/messaging/contentfixture.h"
#include "ui/main/glimbutton2.h"
#include "ui/main/skinwidgets.h"
#include "ui/messaging/formringtonecategory.h"

namespace {

class RingtonePageTest : public SendContentPageTest {
protected:
  void SetUp() override {
    SendContentPageTest::SetUp();
    // The page takes ownership of the recording player through MPlayer, and the fixture keeps a
    // raw pointer to the same object so the tests can inspect its open and play state.
    page.MPlayer.reset(player = new TRecordingPlayer);
    page.DefaultSenderText = "Quorvel";
    // The page is registered globally and given receiver slot 4 so that sending code can reach it.
    // TearDown clears the global before the base teardown runs.
    FrameSendRingtone = &page;
    addresses->ReceiverFields[4] = &page.ReceiverControl();
  }
  void TearDown() override {
    FrameSendRingtone = nullptr;
    SendContentPageTest::TearDown();
  }
  // Chooses the first ring tone of the catalogue's top 5.
  void Choose() {
    // The hook answers the modal catalogue. It clicks column 2 of the first top-level row, then
    // returns mrNone so the page carries on with whatever the click chose.
    TModalHooks::Expect("TFormRingToneCategory", [](TForm& form) {
      auto& catalogue = static_cast<TFormRingToneCategory&>(form);
      catalogue.LVRingClick(catalogue.LVRing->topLevelItem(0), 2);
      return mrNone;
    });
    page.BtnSelectRingtoneClick();
  }
  // Listening counts as offered only when both the link label and its icon are visible, so a page
  // that shows just one of them fails this check.
  bool ListenShown() const { return !page.LListenToSelectedRingTone->isHidden() && !page.IListenToSelectedRingTone->isHidden(); }

  TFrameSendRingtone page;
  TRecordingPlayer* player = nullptr;
};

TEST_F(RingtonePageTest, ChosenRingtoneIsListenedToAndClearingStopsIt) {
  EXPECT_EQ(Text(page.LSelectedRingTone), "keiner");
  EXPECT_FALSE(ListenShown());
  Choose();
  // The catalogue's first row has id 31 and shows "Zoe: Apfel". BtnReset sets the id back to -1
  // and the label back to "keiner".
  EXPECT_EQ(page.SelectedRingtoneId, 31);
  EXPECT_EQ(Text(page.LSelectedRingTone), "Zoe: Apfel");
  EXPECT_TRUE(ListenShown());
  page.LListenToSelectedRingToneClick();
  EXPECT_TRUE(player->Playing());

  page.BtnResetClick();
  EXPECT_FALSE(player->Playing());
  EXPECT_EQ(page.SelectedRingtoneId, -1);
  EXPECT_EQ(Text(page.LSelectedRingTone), "keiner");
  EXPECT_FALSE(ListenShown());
}

TEST_F(RingtonePageTest, LeavingThePageStopsAndShowingOpensAgain) {
  Choose();
  page.LListenToSelectedRingToneClick();
  const std::size_t opened = player->Opened.size();
  // StopPlayback is what leaving the page does, and it must close the player as well as stop it.
  // SelectRingtone, which showing the page does, must open exactly one more file, the content file
  // for id 31.
  page.StopPlayback();
  EXPECT_FALSE(player->IsOpen);
  EXPECT_FALSE(player->Playing());
  page.SelectRingtone();
  EXPECT_TRUE(player->IsOpen);
  EXPECT_EQ(player->Opened.size(), opened + 1);
  EXPECT_EQ(player->Opened.back(), content->GetContentFileName(31, "RINGT"));
  EXPECT_TRUE(ListenShown());
}

TEST_F(RingtonePageTest, SentNowGoesToTheServiceAndClearsThePage) {
  Choose();
  page.ERingtoneReceiver->setText("Anna");
  page.BtnSendRingtoneClick();
  ASSERT_EQ(SendRequests(), 1);
  EXPECT_EQ(SendParam("send_option"), "ringt");
  EXPECT_EQ(SendParam("option_id"), "31");
  EXPECT_EQ(SendParam("sms_sender"), "Quorvel");
  ASSERT_EQ(sms->CDSSMSHistory.RecordCount(), 1);
  EXPECT_EQ(sms->CDSSMSHistory.FieldByName("SMS_TYPE")->AsString(), "ringt");
  EXPECT_LT(Customer("CREDITS"), 1000);
  EXPECT_EQ(page.SelectedRingtoneId, -1);
  EXPECT_EQ(FromQString(page.ERingtoneReceiver->text()), "");
}

TEST_F(RingtonePageTest, StoredRingtoneIsReportedAndThePageCleared) {
  Choose();
  page.ERingtoneReceiver->setText("Anna");
  page.CBQueue->setChecked(true);
  // UpdateSendButton runs after the checkbox is ticked so the caption switches to the storing
  // wording before the click.
  page.UpdateSendButton();
  EXPECT_EQ(page.BtnSendRingtone->Caption(), "Klingelton lagern");
  TestDialogs().Expect(IDOK, "Der Klingelton wurde erfolgreich gelagert.");
  page.BtnSendRingtoneClick();
  // Storing puts one queue record with send option "ringt" into the queue and sends no request to
  // the service.
  EXPECT_EQ(SendRequests(), 0);
  ASSERT_EQ(sms->CDSSMSQueue.RecordCount(), 1);
  EXPECT_EQ(sms->CDSSMSQueue.FieldByName("SEND_OPTION")->AsString(), "ringt");
  EXPECT_EQ(page.SelectedRingtoneId, -1);
}

TEST_F(RingtonePageTest, WithoutSoundTheListenLinkStaysHiddenAndSendingWorks) {
  // A silent player replaces the recording one. With no sound, choosing still sets the label but
  // leaves the listen link hidden.
  page.MPlayer = std::make_unique<TSilentMediaPlayer>();
  Choose();
  EXPECT_EQ(Text(page.LSelectedRingTone), "Zoe: Apfel");
  EXPECT_FALSE(ListenShown());
  page.ERingtoneReceiver->setText("Anna");
  page.BtnSendRingtoneClick();
  EXPECT_EQ(SendRequests(), 1);
}

TEST_F(RingtonePageTest, ListeningWhenNoSoundCanBePlayedIsReported) {
  Choose();
  // Sound is switched off only after the choice, so the listen link is already shown when it is
  // clicked. The click must report the problem and leave the play count at 0.
  content->SoundAvailable = false;
  TestDialogs().Expect(IDOK, "keine Sounddateien abspielen");
  page.LListenToSelectedRingToneClick();
  EXPECT_EQ(player->Plays, 0);
}

TEST_F(RingtonePageTest, NothingChosenIsNotSent) {
  page.ERingtoneReceiver->setText("Anna");
  TestDialogs().Expect(IDOK, "zuerst einen Klingelton");
  page.BtnSendRingtoneClick();
  EXPECT_EQ(SendRequests(), 0);
}

}  // namespace
