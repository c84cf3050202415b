// The screensaver page with a logged-on customer against the local service peer: without a Flash
// player the notice stands in the preview; choosing, sending now and storing.
#include "ui/messaging/frsendscreensaver.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "platform/flashcontrol.h"
#include "tests/support/testdialogs.h"
#include "tests/ui/messaging/contentfixture.h"
#include "ui/main/skinwidgets.h"
#include "ui/messaging/formlogocategory.h"

namespace {

class ScreenSaverPageTest : public SendContentPageTest {
protected:
  void SetUp() override {
    SendContentPageTest::SetUp();
    page.DefaultSenderText = "Quorvel";
    addresses->ReceiverFields[3] = &page.ReceiverControl();
  }
  void Choose() {
    TModalHooks::Expect("TFormLogoCategory", [this](TForm& form) {
      auto& catalogue = static_cast<TFormLogoCategory&>(form);
      EXPECT_EQ(content->ContentType, "SCRNSVR");
      catalogue.TopItemClick(catalogue.TopItems[0]->Id, FromQString(catalogue.TopItems[0]->Name->text()));
      return mrNone;
    });
    page.BtnSelectLogoClick();
  }
  TFrameSendScreenSaver page;
};

TEST_F(ScreenSaverPageTest, WithoutFlashTheNoticeStandsInThePreviewAndTheChoiceIsSent) {
  EXPECT_EQ(page.FlashPlayer, nullptr);
  EXPECT_FALSE(page.LFlashMissing->isHidden());
  EXPECT_NE(Text(page.LFlashMissing).find("Flash fehlt!"), std::string::npos);
  Choose();
  EXPECT_EQ(page.SelectedScreenSaverId, 60);
  EXPECT_EQ(Text(page.LSelectedScreenSaver), "Wald");
  page.EReceiver->setText("Anna");
  page.BtnSendClick();
  ASSERT_EQ(SendRequests(), 1);
  EXPECT_EQ(SendParam("send_option"), "scrnsvr");
  EXPECT_EQ(SendParam("option_id"), "60");
  EXPECT_EQ(page.SelectedScreenSaverId, -1);
}

TEST_F(ScreenSaverPageTest, StoredOrNothingChosen) {
  page.EReceiver->setText("Anna");
  TestDialogs().Expect(IDOK, "zuerst einen Bildschirmschoner");
  page.BtnSendClick();
  EXPECT_EQ(sms->CDSSMSQueue.RecordCount(), 0);

  Choose();
  page.CBQueue->setChecked(true);
  TestDialogs().Expect(IDOK, "Der Bildschirmschoner wurde erfolgreich gelagert.");
  page.BtnSendClick();
  EXPECT_EQ(SendRequests(), 0);
  ASSERT_EQ(sms->CDSSMSQueue.RecordCount(), 1);
  EXPECT_EQ(sms->CDSSMSQueue.FieldByName("SEND_OPTION")->AsString(), "scrnsvr");
  EXPECT_EQ(Text(page.LSelectedScreenSaver), "keiner");
}

}  // namespace
