// The logo page and the picture-message page with a logged-on customer against the local service
// peer: catalogue logos, pictures drawn in the logo editor, sending now, storing, sending the
// queue and putting a stored logo back.
#include "ui/messaging/frsendlogo.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "foundation/msgbox.h"
#include "foundation/nokialogo.h"
#include "tests/support/testdialogs.h"
#include "tests/ui/messaging/contentfixture.h"
#include "tests/ui/messaging/pagelayout.h"
#include "ui/main/glimbutton2.h"
#include "ui/messaging/formlogocategory.h"
#include "ui/messaging/formlogoeditor.h"
#include "ui/messaging/frsendpictmsg.h"
#include "ui/messaging/messagingpages.h"
#include "ui/messaging/smscounter.h"
#include "ui/messaging/smssenderwindows.h"

namespace {

class PicturePagesTest : public SendContentPageTest {
protected:
  void SetUp() override {
    SendContentPageTest::SetUp();
    FrameSendLogo = &logo;
    FrameSendPictMsg = &pictMsg;
    logo.DefaultSenderText = "Quorvel";
    pictMsg.SenderText = [] { return std::string("+491711111111"); };
    addresses->ReceiverFields[1] = &logo.ReceiverControl();
    addresses->ReceiverFields[2] = &pictMsg.ReceiverControl();
    for (TFrameSendPicturePage* page : {static_cast<TFrameSendPicturePage*>(&logo), static_cast<TFrameSendPicturePage*>(&pictMsg)}) {
      const int from = page == &logo ? 3 : 4;
      page->HandEditorResult = [this, from](const TEditorResult& r) {
        HandEditorResult(from, r, [this](int shown) { pages.push_back(shown); });
      };
    }
  }
  void TearDown() override {
    FrameSendLogo = nullptr;
    FrameSendPictMsg = nullptr;
    SendContentPageTest::TearDown();
  }
  // The top list's first logo ("Katze", 72 x 14).
  void ChooseFromCatalogue() {
    TModalHooks::Expect("TFormLogoCategory", [this](TForm& form) {
      auto& catalogue = static_cast<TFormLogoCategory&>(form);
      EXPECT_EQ(content->ContentType, "LOGO");
      catalogue.TopItemClick(catalogue.TopItems[0]->Id, FromQString(catalogue.TopItems[0]->Name->text()));
      return mrNone;
    });
    logo.BtnSelectLogoClick();
  }
  // The editor, opened from the page, draws a line of cells along the top row (as the type asks)
  // and hands the picture back.
  void Draw(TFrameSendPicturePage& page, int type, int cells) {
    TModalHooks::Expect("TFormLogoEditor", [type, cells](TForm& form) {
      auto& editor = static_cast<TFormLogoEditor&>(form);
      if (type != editor.LogoType) editor.LogoTypeItems[type]->trigger();
      for (int x = 0; x < cells; ++x) editor.Picture.SetPixel(x, 0, true);
      editor.BtnOK->click();
      return mrNone;
    });
    page.BtnLogoEditorClick();
  }
  static std::string PictureText(TStream& bmp) {
    TNokiaLogo picture;
    EXPECT_EQ(picture.LoadFromBitmapStream(bmp), LogoOk);
    return picture.AsText(0, 0);
  }
  bool SentParam(const std::string& name) const {
    for (const auto& [n, v] : LastSendParams())
      if (n == name) return true;
    return false;
  }

  TFrameSendLogo logo;
  TFrameSendPictMsg pictMsg;
};

TEST_F(PicturePagesTest, CatalogueLogoSentNowAsGroupGraphic) {
  EXPECT_FALSE(logo.CBGroupGraphic->isEnabled());  // nothing chosen yet
  ChooseFromCatalogue();
  EXPECT_EQ(logo.Picture.OptionId, 10);
  EXPECT_EQ(logo.ImageLogoOnCellPhone->size(), QSize(72, 14));
  EXPECT_TRUE(logo.CBGroupGraphic->isEnabled());
  EXPECT_FALSE(logo.CBPublicLogo->isEnabled());  // only own pictures are published
  logo.CBGroupGraphic->setChecked(true);
  logo.ELogoReceiver->setText("Anna");
  logo.BtnSendLogoClick();
  ASSERT_EQ(SendRequests(), 1);
  EXPECT_EQ(SendParam("send_option"), "logo");
  EXPECT_EQ(SendParam("logo_type"), "NGG");
  EXPECT_EQ(SendParam("option_id"), "10");
  EXPECT_EQ(SendParam("sms_sender"), "Quorvel");
  EXPECT_FALSE(SentParam("own_logo_data"));
  ASSERT_EQ(sms->CDSSMSHistory.RecordCount(), 1);
  EXPECT_EQ(sms->CDSSMSHistory.FieldByName("SMS_TYPE")->AsString(), "logo");
  EXPECT_LT(Customer("CREDITS"), 1000);
  EXPECT_EQ(logo.Picture.OptionId, -1);  // cleared after the send
  EXPECT_TRUE(logo.ImageLogoOnCellPhone->pixmap().isNull());
}

TEST_F(PicturePagesTest, GroupGraphicOnlyForOperatorLogoSizes) {
  const struct {
    int width, height;
    bool group;
  } cases[] = {{72, 14, true}, {78, 21, false}, {72, 28, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    TMemoryStream picture;
    const std::string bmp = Bitmap(c.width, c.height);
    picture.WriteBuffer(bmp.data(), static_cast<std::int64_t>(bmp.size()));
    logo.CBGroupGraphic->setEnabled(true);
    logo.CBGroupGraphic->setChecked(true);
    logo.SetLogo(true, -1, picture, "eigen.bmp");
    EXPECT_EQ(logo.CBGroupGraphic->isEnabled(), c.group);
    // A picture that cannot be a group graphic goes as operator logo.
    EXPECT_EQ(logo.CBOperatorLogo->isChecked(), !c.group);
    EXPECT_TRUE(logo.CBPublicLogo->isEnabled());
  }
}

TEST_F(PicturePagesTest, DrawnLogoStoredSentFromTheQueueAndPutBack) {
  Draw(logo, LogoTypeOperator, 5);
  EXPECT_TRUE(pages.empty());  // the logo page's own result
  ASSERT_TRUE(logo.Picture.OwnLogo);
  const std::string drawn = PictureText(logo.Picture.LogoData);
  EXPECT_EQ(drawn.substr(0, 6), "111110");
  EXPECT_EQ(logo.ImageLogoOnCellPhone->size(), QSize(72, 14));

  logo.ELogoReceiver->setText("Anna");
  logo.CBQueue->setChecked(true);
  logo.UpdateSendButton();
  EXPECT_EQ(logo.BtnSendLogo->Caption(), "Logo lagern");
  TestDialogs().Expect(IDOK, "Das Logo wurde erfolgreich gelagert.");
  logo.BtnSendLogoClick();
  EXPECT_EQ(SendRequests(), 0);
  ASSERT_EQ(sms->CDSSMSQueue.RecordCount(), 1);
  EXPECT_FALSE(logo.Picture.OwnLogo);  // the page is cleared
  EXPECT_EQ(logo.Picture.LogoData.Size(), 0);
  EXPECT_EQ(FromQString(logo.ELogoReceiver->text()), "");

  // Put back from the queue: the same picture, as operator logo.
  sms->CDSSMSQueue.First();
  sms->LoadQueuedMessage();
  sender->Services.PutIntoSendPage = PutStoredMessageIntoPage;
  ASSERT_TRUE(sender->CopySmsToEditor());
  EXPECT_TRUE(logo.Picture.OwnLogo);
  EXPECT_EQ(PictureText(logo.Picture.LogoData), drawn);
  EXPECT_EQ(logo.ImageLogoOnCellPhone->size(), QSize(72, 14));
  EXPECT_TRUE(logo.CBOperatorLogo->isChecked());

  // "Lager senden" sends it.
  logo.CBQueue->setChecked(false);
  logo.BtnSendQueueClick();
  ASSERT_EQ(SendRequests(), 1);
  EXPECT_EQ(SendParam("logo_type"), "NOL");
  EXPECT_TRUE(SentParam("own_logo_data"));
  EXPECT_EQ(sms->CDSSMSQueue.RecordCount(), 0);
}

TEST_F(PicturePagesTest, PictureMessageDrawnOnTheLogoPageGoesOutWithItsText) {
  Draw(logo, LogoTypePictureMessage, 3);
  EXPECT_EQ(pages, std::vector<int>{4});
  EXPECT_FALSE(logo.Picture.OwnLogo);
  ASSERT_TRUE(pictMsg.Picture.OwnLogo);
  EXPECT_EQ(pictMsg.ImagePictMsgOnCellPhone->size(), QSize(72, 28));

  // 120 characters as sent: a line break counts twice.
  pictMsg.MMessage->setPlainText(QString("Hallo\n") + QString(200, 'x'));
  EXPECT_EQ(MessageFromEditor(pictMsg.MMessage->toPlainText()).size(), 120u);
  pictMsg.MMessage->setPlainText(QString::fromUtf8("Hallo\nWelt \xE2\x82\xAC \xE2\x98\x83"));
  pictMsg.EPictMsgReceiver->setText("Anna");
  pictMsg.BtnSendPictMsgClick();
  ASSERT_EQ(SendRequests(), 1);
  EXPECT_EQ(SendParam("send_option"), "pictmsg");
  EXPECT_EQ(SendParam("sms_text"), "Hallo\r\nWelt \x80 ?");
  EXPECT_EQ(SendParam("sms_sender"), "+491711111111");
  EXPECT_EQ(SendParam("logo_type"), "");
  EXPECT_TRUE(SentParam("own_logo_data"));
  EXPECT_TRUE(pictMsg.MMessage->toPlainText().isEmpty());  // cleared after the send

  // Nothing chosen: the picture page says so.
  TestDialogs().Expect(IDOK, "zuerst eine Bildmitteilung");
  pictMsg.BtnSendPictMsgClick();
  TestDialogs().Expect(IDOK, "zuerst ein Logo");
  logo.BtnSendLogoClick();
  EXPECT_EQ(SendRequests(), 1);
}

TEST_F(PicturePagesTest, EditorOpensThePagesOwnCataloguePicture) {
  ChooseFromCatalogue();
  TModalHooks::Expect("TFormLogoEditor", [](TForm& form) {
    auto& editor = static_cast<TFormLogoEditor&>(form);
    EXPECT_FALSE(editor.OwnLogo);
    EXPECT_EQ(editor.LogoId, 10);
    EXPECT_EQ(editor.LogoType, LogoTypeOperator);
    return mrCancel;
  });
  logo.BtnLogoEditorClick();
  EXPECT_EQ(logo.Picture.OptionId, 10);  // a cancelled editor changes nothing
}

// Both pages, with a picture in the telephone, in the page area of the main window at its
// designed size: every row whole, the text's note under the text and not in it.
TEST_F(PicturePagesTest, ControlsFitTheDesignedPageArea) {
  ChooseFromCatalogue();
  for (TFrameSendPicturePage* page : {static_cast<TFrameSendPicturePage*>(&logo), static_cast<TFrameSendPicturePage*>(&pictMsg)}) {
    SCOPED_TRACE(page == &logo ? "logo page" : "picture-message page");
    ExpectControlsFit(*page, DesignedPageArea, {page->ImageOnCellPhone});  // the picture lies in the telephone
  }
}

}  // namespace
