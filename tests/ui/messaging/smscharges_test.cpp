// What a send costs, through the main window's SMS page against the local service peer: the
// parts the page counts are the parts the service charges, and the balance and the free-SMS
// count the page and the status bar show are what the service answered.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "data/datamodulecust.h"
#include "platform/form.h"
#include "platform/qtext.h"
#include "tests/support/testdialogs.h"
#include "tests/ui/main/mainwindowfixture.h"
#include "tools/peersmscommands.h"
#include "ui/main/mainwindowskin.h"
#include "ui/messaging/frsendsms.h"
#include "ui/messaging/messagingpages.h"

namespace {

class SmsChargesTest : public MainWindowServiceTest {
protected:
  void SetUp() override {
    MainWindowServiceTest::SetUp();
    InstallMessagingPages();
    peer.Store().WithLock([](TPeerStore& s) { s.FindById(4711)->confirmed = true; });
    WriteProfiles({{"max@example.de", true, 4711}}, "max@example.de");
  }

  TPeerSmsAccount AtPeer() {
    TPeerSmsAccount account;
    peer.Store().WithLock([&](TPeerStore& s) { account = PeerSmsService(s).Account(4711); });
    return account;
  }

  static int Customer(const char* field) { return DataModuleCust->CDSCustomer.FieldByName(field)->AsInteger(); }

  // Sends the page's text to a typed number; the new-contact offer is declined.
  static void Send(TFrameSendSMS& page, const std::string& text) {
    page.ESMSReceiver->setText("+491712222222");
    page.MMessage->setPlainText(ToQString(text));
    TModalHooks::Expect("TFormContactProperties", [](TForm&) { return mrCancel; });
    TModalHooks::Expect("TFormSuccessMessage", [](TForm&) { return mrOk; });
    page.BtnSendSMSClick();
  }
};

TEST_F(SmsChargesTest, TwoPartsCostTwoPartsAndFreeSmsCountDown) {
  TFormQuorvel& form = Start({"popup"});
  TFrameSendSMS& page = *FrameSendSMS;
  const int perPart = PeerSmsPartPrice;
  ASSERT_EQ(AtPeer().credits, 1000);

  // 200 characters of words: two parts on the page, two parts charged.
  std::string text;
  while (text.size() < 200) text += "Wort ";
  text.resize(200);
  TestDialogs().Expect(IDOK);  // the notice on more than one part
  page.MMessage->setPlainText(ToQString(text));
  ASSERT_EQ(page.LSMSCount->text(), "2");
  Send(page, text);
  EXPECT_EQ(AtPeer().credits, 1000 - 2 * perPart);
  EXPECT_EQ(Customer("CREDITS"), 1000 - 2 * perPart);
  EXPECT_EQ(form.Skin->StatusBar.CreditsValue->text().toStdString(), TMainWindowSkin::CreditsText(1000 - 2 * perPart));

  // Free SMS cost nothing and count down the allowance, at the service and on the page.
  const int allowance = TPeerSmsAccount{}.freeLeft;
  ASSERT_EQ(page.CBFree->text().toStdString(), "Kostenlos (noch " + std::to_string(allowance) + ")");
  for (int sent = 1; sent <= allowance; ++sent) {
    page.CBFree->click();
    ASSERT_TRUE(page.CBFree->isChecked());
    Send(page, "gratis");
    EXPECT_EQ(AtPeer().freeLeft, allowance - sent);
    EXPECT_EQ(Customer("FREE_SMS_LEFT"), allowance - sent);
    EXPECT_EQ(page.CBFree->text().toStdString(), "Kostenlos (noch " + std::to_string(allowance - sent) + ")");
    page.CBFree->click();  // back to paid SMS
  }
  EXPECT_EQ(AtPeer().credits, 1000 - 2 * perPart);
  EXPECT_EQ(Customer("CREDITS"), 1000 - 2 * perPart);
}

// The service's count of parts: what the page counts for the same text and receiver name.
TEST(PeerSmsPartsTest, CountsAsThePageCounts) {
  const std::string words = std::string(150, 'a') + " " + std::string(20, 'b');  // 171 characters
  struct Case {
    std::string text, name;
    bool dontSplit;
    int parts;
  } cases[] = {
      {"", "", false, 0},
      {std::string(160, 'x'), "", false, 1},
      {std::string(161, 'x'), "", false, 2},
      {std::string(159, 'x') + "\r\n" + "x", "", false, 1},  // line breaks take no room
      {std::string(155, 'x') + "\xD8", "Annabella", false, 2},  // the name in the placeholder's place
      {words, "", false, 2},
      {std::string(140, 'a') + " " + std::string(19, 'b') + "c", "", true, 2},  // the word moves whole
      {std::string(159, 'a') + " " + "b", "", true, 2},
      {std::string(170, 'a'), "", true, 2},  // a word longer than a part is cut
  };
  for (const Case& c : cases) EXPECT_EQ(PeerSmsParts(c.text, c.name, c.dontSplit), c.parts) << c.text.size();
}

}  // namespace
