// The screensaver page with a logged-on customer against the local service peer: without a Flash
// player the notice stands in the preview; choosing, sending now and storing.
#include "ui/messaging/frsendscreensaver.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "platform/flashcontrol.h"
#include "tests/support/testdialogs.h"
#include "tests/ui/messaging/contentfixture.h"
#include "ui/main/skinwidgets.h"
#include "ui/messaging/formlogo.h"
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
    // The logo catalogue form is shared, so the hook checks that it was opened with the
    // screensaver content type.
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

// The page's notes, shown whole in a dialog: each as high as its text needs at its width (the
// long first line goes on over a second), one under the other, all above the buttons.
void ExpectNotesWhole(std::initializer_list<const QLabel*> notes, const std::vector<std::string>& texts, int buttonsTop) {
  int bottom = 0;
  std::vector<std::string> shown;
  for (const QLabel* note : notes) {
    // Labels with no text are skipped, so only the notes that are shown must line up and match the
    // page's texts.
    if (note->text().isEmpty()) continue;
    shown.push_back(FromQString(note->text()));
    // A word-wrapped note must be at least as tall as its text needs at its current width. Any
    // other note must be at least as big as its size hint in both directions.
    EXPECT_GE(note->height(), note->wordWrap() ? note->heightForWidth(note->width()) : note->sizeHint().height());
    EXPECT_GE(note->width(), note->wordWrap() ? 0 : note->sizeHint().width());
    EXPECT_GE(note->y(), bottom);
    // QRect bottom is inclusive, so one is added. For example, y 10 and height 20 give a bottom of
    // 29, and the next note must start at 30 or lower down.
    bottom = note->geometry().bottom() + 1;
  }
  EXPECT_EQ(shown, texts);
  EXPECT_LE(bottom, buttonsTop);
}

TEST_F(ScreenSaverPageTest, TheCatalogueShowsThePagesNotesWhole) {
  std::vector<std::string> texts;
  for (const QLabel* note : {page.LNote1, page.LNote2, page.LNote3})
    if (!note->text().isEmpty()) texts.push_back(FromQString(note->text()));
  // The page shows exactly two non-empty notes, and both catalogue dialogs must show that same
  // pair.
  ASSERT_EQ(texts.size(), 2u);
  TModalHooks::Expect("TFormLogoCategory", [&](TForm& form) {
    auto& catalogue = static_cast<TFormLogoCategory&>(form);
    ExpectNotesWhole({catalogue.LNote1, catalogue.LNote2, catalogue.LNote3}, texts, catalogue.BtnRefresh->y());
    // Clicking the first category opens a second modal form, so its hook is registered inside the
    // first one. Both dialogs return mrCancel, which leaves nothing chosen.
    TModalHooks::Expect("TFormLogo", [&](TForm& items) {
      auto& category = static_cast<TFormLogo&>(items);
      ExpectNotesWhole({category.LNote1, category.LNote2, category.LNote3}, texts, category.BtnRefresh->y());
      return mrCancel;
    });
    catalogue.LVCategoryClick(catalogue.LVCategory1->topLevelItem(0));
    return mrCancel;
  });
  page.BtnSelectLogoClick();
}

TEST_F(ScreenSaverPageTest, WithoutFlashTheNoticeStandsInThePreviewAndTheChoiceIsSent) {
  // With no Flash player the preview object stays null and the visible notice carries the text.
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
  // Sending clears the choice back to -1.
  EXPECT_EQ(page.SelectedScreenSaverId, -1);
}

TEST_F(ScreenSaverPageTest, StoredOrNothingChosen) {
  page.EReceiver->setText("Anna");
  TestDialogs().Expect(IDOK, "zuerst einen Bildschirmschoner");
  page.BtnSendClick();
  // Sending with nothing chosen must not store a queue record.
  EXPECT_EQ(sms->CDSSMSQueue.RecordCount(), 0);

  Choose();
  // Storing is chosen here without a call to UpdateSendButton. The click still stores, then resets
  // the selection label to "keiner".
  page.CBQueue->setChecked(true);
  TestDialogs().Expect(IDOK, "Der Bildschirmschoner wurde erfolgreich gelagert.");
  page.BtnSendClick();
  EXPECT_EQ(SendRequests(), 0);
  ASSERT_EQ(sms->CDSSMSQueue.RecordCount(), 1);
  EXPECT_EQ(sms->CDSSMSQueue.FieldByName("SEND_OPTION")->AsString(), "scrnsvr");
  EXPECT_EQ(Text(page.LSelectedScreenSaver), "keiner");
}

}  // namespace
