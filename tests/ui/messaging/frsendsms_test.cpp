// The SMS page's counter as the user types.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <memory>

#include "data/datamoduleaddresses.h"
#include "foundation/appparam.h"
#include "foundation/msgbox.h"
#include "platform/qtext.h"
#include "tests/support/tempdir.h"
#include "tests/support/testdialogs.h"
#include "tests/ui/messaging/pagelayout.h"
#include "data/datamodulesms.h"
#include "ui/main/glimbutton2.h"
#include "ui/main/resellerci.h"
#include "ui/main/formimages2.h"
#include "ui/main/glimbutton2.h"
#include "ui/main/skinwidgets.h"
#include "ui/main/sortedlistview.h"
#include "ui/messaging/formsmspreview.h"
#include "ui/messaging/formsmstemplate.h"
#include "ui/messaging/frsendsms.h"

namespace {

class FrameSendSMSTest : public ::testing::Test {
protected:
  void SetUp() override {
    msgBox = std::make_unique<TMsgBox>(1, 3, 2, 4);
    MsgBox = msgBox.get();
    params = std::make_unique<TAppParam>(dir / "quorvel.exe");
    AppParam = params.get();
    addresses = std::make_unique<TDataModuleAddresses>(dir.Path(), nullptr);
    DataModuleAddresses = addresses.get();
  }
  void TearDown() override {
    DataModuleAddresses = nullptr;
    addresses.reset();
    AppParam = nullptr;
    params.reset();
    MsgBox = nullptr;
  }
  std::pair<std::string, std::string> Count() {
    return {FromQString(page.LSMSCount->text()), FromQString(page.LLeft->text())};
  }
  void Type(const std::string& text) { page.MMessage->setPlainText(ToQString(text)); }

  TTestDir dir;
  std::unique_ptr<TMsgBox> msgBox;
  std::unique_ptr<TAppParam> params;
  std::unique_ptr<TDataModuleAddresses> addresses;
  TFrameSendSMS page;
};

TEST_F(FrameSendSMSTest, CounterFollowsTheText) {
  page.CBFormatSMS->setChecked(false);
  EXPECT_EQ(Count(), std::make_pair(std::string("0"), std::string("160")));
  Type(std::string(160, 'a'));
  EXPECT_EQ(Count(), std::make_pair(std::string("1"), std::string("0")));
  Type(std::string(80, 'a') + "\n" + std::string(80, 'a'));  // the line break is not counted
  EXPECT_EQ(Count(), std::make_pair(std::string("1"), std::string("0")));
  // The notice on more than one part comes once.
  TestDialogs().Expect(IDOK);
  Type(std::string(161, 'a'));
  EXPECT_EQ(Count(), std::make_pair(std::string("2"), std::string("159")));
  EXPECT_TRUE(AppParam->bUserWarnedAboutMultipleSMS);
  Type(std::string(170, 'a'));
  EXPECT_EQ(Count(), std::make_pair(std::string("2"), std::string("150")));
  Type("");
  EXPECT_EQ(Count(), std::make_pair(std::string("0"), std::string("160")));
}

TEST_F(FrameSendSMSTest, PlaceholderCountsAsTheLongestName) {
  addresses->LongestReceiverName = "Annabella";
  Type(std::string("Hallo ") + '\xD8');
  EXPECT_EQ(Count(), std::make_pair(std::string("1"), std::string("145")));
  EXPECT_EQ(page.MessageText(), "Hallo \xD8");
}

TEST_F(FrameSendSMSTest, TypedCharactersOutside1252BecomeQuestionMarks) {
  page.MMessage->insertPlainText(QString::fromUtf8("a\u4E2Db"));
  EXPECT_EQ(FromQString(page.MMessage->toPlainText()), "a?b");
  EXPECT_EQ(page.MMessage->textCursor().position(), 3);
  EXPECT_EQ(page.MessageText(), "a?b");
  EXPECT_EQ(Count(), std::make_pair(std::string("1"), std::string("157")));

  // A character beyond the basic plane (two units in the editor) typed inside the text: the caret
  // stays right after its "?", where the next key goes.
  QTextCursor cursor = page.MMessage->textCursor();
  cursor.setPosition(1);
  page.MMessage->setTextCursor(cursor);
  page.MMessage->insertPlainText(QString::fromUtf8("\U0001F600"));
  EXPECT_EQ(FromQString(page.MMessage->toPlainText()), "a??b");
  EXPECT_EQ(page.MMessage->textCursor().position(), 2);
}

}  // namespace

namespace {

TEST_F(FrameSendSMSTest, NameTagAndTemplateGoInAtTheCaret) {
  Type("Hallo !");
  QTextCursor cursor = page.MMessage->textCursor();
  cursor.setPosition(6);
  page.MMessage->setTextCursor(cursor);
  page.BtnNameTagClick();
  EXPECT_EQ(page.MessageText(), "Hallo \xD8!");
  EXPECT_EQ(page.MMessage->textCursor().position(), 7);

  TDataModuleSMS sms(dir.Path(), nullptr);
  DataModuleSMS = &sms;
  sms.LoadAll();
  sms.CDSTemplates.Append();
  sms.CDSTemplates.FieldByName("TEMPLATE")->SetAsString(" Gruss");
  sms.CDSTemplates.Post();
  TModalHooks::Expect("TFormSMSTemplate", [](TForm& form) {
    auto& f = static_cast<TFormSMSTemplate&>(form);
    f.LVList->topLevelItem(0)->setSelected(true);
    f.BtnInsertClick();
    return mrNone;
  });
  page.BtnTextElementsClick();
  DataModuleSMS = nullptr;
  EXPECT_EQ(page.MessageText(), "Hallo \xD8 Gruss!");
  EXPECT_EQ(page.MMessage->textCursor().position(), 13);
}

}  // namespace

namespace {

TEST_F(FrameSendSMSTest, PreviewNeedsReceivers) {
  TestDialogs().Expect(IDOK, "Empf\xE4nger");
  page.BtnPreviewClick();

  page.RBOtherSender->setChecked(true);
  page.EOtherSender->setText("Max");
  page.ESMSReceiver->setText("01701234567");
  Type(std::string("Hi ") + '\xD8');
  TModalHooks::Expect("TFormSMSPreview", [](TForm& form) {
    auto& f = static_cast<TFormSMSPreview&>(form);
    EXPECT_EQ(f.Sender, "Max");
    EXPECT_EQ(f.Entries.size(), 1u);
    return mrCancel;
  });
  page.BtnPreviewClick();
}

}  // namespace

namespace {

TEST_F(FrameSendSMSTest, ButtonsDrawWithTheSmallPicturesOfTheHolder) {
  TFormImages2 holder;
  FormImages2 = &holder;
  TFrameSendSMS skinned;
  FormImages2 = nullptr;
  TResellerCI ci;
  holder.ApplySkin(ci);
  skinned.ApplyColorScheme(ci);
  for (TGlimButton2* b : {skinned.BtnSMSTo, skinned.BtnNameTag, skinned.BtnTextElements, skinned.BtnSendSMS,
                          skinned.BtnReset, skinned.BtnPreview, skinned.BtnSendQueue}) {
    SCOPED_TRACE(b->Caption());
    EXPECT_EQ(b->ImagePointer(glDefault, gpRight), &holder.Image(TFormImages2::FirstIndexOfHeight(21) + gpRight));
    EXPECT_GT(b->PieceRect(glDefault, gpRight).width(), 0);  // pictures, not the bare outline
  }
}

TEST_F(FrameSendSMSTest, BrandingColoursThePage) {
  TResellerCI ci;
  ci.CL_MAIN_LINK = 0x0000FF;
  ci.CL_MAIN_EDIT_TEXT = 0x00FF00;
  ci.CL_LEFT_PANEL_FONT = 0x123456;
  ci.CL_RIGHT_PANEL_BACKGROUND = 0x654321;
  ci.DEFAULT_SENDER_ID = "Marke";
  page.RBOtherSender->setChecked(true);
  page.ApplyColorScheme(ci);
  EXPECT_EQ(page.DefaultSenderText, "Marke");
  EXPECT_EQ(page.GetSenderText(), "Marke");  // an empty free text sends the default
  EXPECT_EQ(FontColor(page.LPrice), 0x0000FFu);
  EXPECT_EQ(FontColor(page.ESMSReceiver), 0x00FF00u);
  EXPECT_EQ(FontColor(page.EOtherSender), 0x00FF00u);  // "Text:" chosen and writable
  EXPECT_EQ(FontColor(page.LeftLabels[2]), 0x123456u);
  EXPECT_EQ(page.PSMSStatus->BrushColor, 0x654321u);
  page.RBMySelf->click();
  EXPECT_EQ(FontColor(page.EOtherSender), 0x808080u);
  // The send time pickers, disabled until "später:" is chosen, keep the grey of disabled text.
  ASSERT_FALSE(page.DtpSendDate->isEnabled());
  EXPECT_NE(page.DtpSendDate->palette().color(QPalette::Disabled, QPalette::Text), QColor(0, 255, 0));
  EXPECT_EQ(page.DtpSendDate->palette().color(QPalette::Active, QPalette::Text), QColor(0, 255, 0));
}

}  // namespace

namespace {

// In the page area of the main window at its designed size (640 x 460), in both sender states, every
// caption is shown whole and no two controls cover each other.
TEST_F(FrameSendSMSTest, ControlsFitTheDesignedPageArea) {
  page.DefaultSenderText = "Quorvel";
  for (const bool noNumber : {true, false}) {
    SCOPED_TRACE(noNumber ? "without a cell number" : "with a confirmed number");
    page.LMyPhoneNumberEmpty->setVisible(noNumber);
    page.LWhyCantIEnterASender->setVisible(noNumber);
    page.RBMySelf->setText(ToQString(std::string("Meine Nummer:  ") + (noNumber ? "Nicht angegeben" : "+4917012345678")));
    page.LSMSCount->setText("12");
    page.LLeft->setText("160");
    ExpectControlsFit(page, DesignedPageArea);
  }
}

// Receivers first, then Tab, then the text: what is typed lands in the text. Tab in the text
// goes on to the options and adds nothing to it.
TEST_F(FrameSendSMSTest, TabLeadsFromTheReceiversToTheTextAndOn) {
  page.show();
  QApplication::setActiveWindow(&page);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
  page.ESMSReceiver->setFocus();
  QTest::keyClicks(page.ESMSReceiver, "01701234567");
  QTest::keyClick(page.ESMSReceiver, Qt::Key_Tab);
  QTest::keyClicks(QApplication::focusWidget(), "Hallo");
  EXPECT_EQ(page.MessageText(), "Hallo");
  QTest::keyClick(page.MMessage, Qt::Key_Tab);
  EXPECT_EQ(page.MessageText(), "Hallo");
  EXPECT_EQ(QApplication::focusWidget(), page.CBFormatSMS);
}

// In a larger window the text grows; the status box's rows, once at their natural height, stay
// together at its top.
TEST_F(FrameSendSMSTest, ALargerWindowGrowsTheTextNotTheStatusRows) {
  page.resize(760, 420);
  page.show();
  QApplication::processEvents();
  const QRect nameTag = page.BtnNameTag->geometry(), formatBox = page.CBFormatSMS->geometry();
  const QSize text = page.MMessage->size();
  page.resize(1000, 700);
  QApplication::processEvents();
  EXPECT_EQ(page.BtnNameTag->geometry(), nameTag);
  EXPECT_EQ(page.CBFormatSMS->geometry(), formatBox);
  EXPECT_GT(page.MMessage->width(), text.width());
  EXPECT_GT(page.MMessage->height(), text.height());
}

// The status box keeps its place while the counter's numbers change width, so the text beside it
// does not jump as the user types.
TEST_F(FrameSendSMSTest, StatusBoxKeepsItsPlaceWhileCounting) {
  page.resize(636, 334);
  page.show();
  page.CBFormatSMS->setChecked(false);
  const auto place = [&] {
    QApplication::processEvents();
    page.layout()->activate();
    return page.PSMSStatus->geometry();
  };
  const QRect empty = place();
  TestDialogs().Expect(IDOK);
  for (const std::size_t length : {5u, 150u, 160u, 1700u}) {
    Type(std::string(length, 'a'));
    EXPECT_EQ(place(), empty) << length << " characters";
  }
}

}  // namespace
