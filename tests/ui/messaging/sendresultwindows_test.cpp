// The windows that show how a send went, the send pages a stored message goes back into, and the
// whole send through the communication screen with these windows installed.
#include <QBuffer>
#include <QCheckBox>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTreeWidget>

#include "foundation/messagetable.h"
#include "platform/qtext.h"
#include "tests/support/monobitmap.h"
#include "tests/support/tempdir.h"
#include "tests/support/testdialogs.h"
#include "tests/transactions/sendfixture.h"
#include "ui/account/formcontactproperties.h"
#include "ui/messaging/formbanner.h"
#include "ui/main/sortedlistview.h"
#include "ui/messaging/formsenderrors.h"
#include "ui/messaging/formsuccessmessage.h"
#include "ui/messaging/frsendlogo.h"
#include "ui/messaging/frsendpictmsg.h"
#include "ui/messaging/frsendringtone.h"
#include "ui/messaging/frsendscreensaver.h"
#include "ui/messaging/frsendsms.h"
#include "ui/messaging/smssenderwindows.h"

namespace {

// Replaces the sender's services with a fresh set and installs the windows under test, so each
// send here shows these result windows.
class SendWindowsTest : public SendFixture {
protected:
  void SetUp() override {
    SendFixture::SetUp();
    sender->Services = TSMSSenderServices{};
    InstallSmsSenderWindows(sender->Services);
  }
  // Adds a banner row last called three days before Noon, so the show test can see LAST_CALL move
  // to Noon; the picture bytes reach the BANNER field through a memory stream.
  void AddBanner(int id, const std::string& picture, const std::string& link, int wait) {
    TClientDataSet& b = sms->CDSBanner;
    b.Append();
    b.FieldByName("BANNER_ID")->SetAsInteger(id);
    TMemoryStream stream;
    stream.Write(picture.data(), static_cast<std::int64_t>(picture.size()));
    stream.SetPosition(0);
    b.FieldByName("BANNER")->LoadFromStream(stream);
    b.FieldByName("LINK")->SetAsString(link);
    b.FieldByName("WAIT_TIME")->SetAsInteger(wait);
    b.FieldByName("LAST_CALL")->SetAsDateTime(Noon - 3);
    b.Post();
  }
};

// The errors are passed in unsorted; the window must list them by name with case ignored, keep the
// reason column hidden and show a clicked row's reason in MReason.
TEST_F(SendWindowsTest, SendErrorsAreSortedAndAClickShowsTheReason) {
  TModalHooks::Expect("TFormSendErrors", [](TForm& f) {
    auto& w = static_cast<TFormSendErrors&>(f);
    EXPECT_EQ(FromQString(w.windowTitle()), "Sendefehler");
    EXPECT_TRUE(w.LVError->isColumnHidden(1));
    // Sorted as the pages' lists sort, case ignored.
    EXPECT_EQ(w.LVError->topLevelItemCount(), 3);
    EXPECT_EQ(FromQString(w.LVError->topLevelItem(0)->text(0)), "anna");
    EXPECT_EQ(FromQString(w.LVError->topLevelItem(1)->text(0)), "bert");
    EXPECT_EQ(FromQString(w.LVError->topLevelItem(2)->text(0)), "Zora");
    // Zora, last after sorting, was passed first; its reason shows that the click follows the row,
    // not the input order.
    w.LVErrorClick(w.LVError->topLevelItem(2));
    EXPECT_EQ(FromQString(w.MReason->toPlainText()), "Nummer falsch");
    w.BtnClose->click();
    return mrNone;
  });
  ShowSendErrors({{"Zora", "Nummer falsch"}, {"anna", "Land gesperrt"}, {"bert", "Land gesperrt"}});
}

TEST_F(SendWindowsTest, SuccessMessageCanSwitchConfirmationsOff) {
  TModalHooks::Expect("TFormSuccessMessage", [](TForm& f) {
    auto& w = static_cast<TFormSuccessMessage&>(f);
    // The label shows the resource string of the id passed in.
    EXPECT_EQ(FromQString(w.LSuccessMessage->text()), LoadStr(30402));
    w.BtnOK->click();
    return mrNone;
  });
  sender->ShowSuccessMessage(30402);
  TModalHooks::Expect("TFormSuccessMessage", [](TForm& f) {
    auto& w = static_cast<TFormSuccessMessage&>(f);
    w.CBDontShowAgain->setChecked(true);
    w.BtnOK->click();
    return mrNone;
  });
  // Ticking the box before OK turns confirmations off in the customer row.
  sender->ShowSuccessMessage(30401);
  EXPECT_FALSE(DataModuleCust->CDSCustomer.FieldByName("UI_SHOW_SEND_CONFIRMATION")->AsBoolean());
  // No hook is registered for this call; with the option off it shows no window.
  sender->ShowSuccessMessage(30401);  // no window any more
  // A new module loading the data directory shows the setting was saved, not only set in memory.
  TDataModuleCust again(collection->DataDir);
  again.LoadCustomer();
  EXPECT_FALSE(again.CDSCustomer.FieldByName("UI_SHOW_SEND_CONFIRMATION")->AsBoolean());
}

TEST_F(SendWindowsTest, BannerWaitsItsTimeBeforeItMayClose) {
  const std::string picture = MonoBitmap(120, 40);
  AddBanner(3, picture, "", 3000);
  AddBanner(5, picture, "http://sponsor.example", 0);
  struct Case {
    int id;
    int ticks;
    bool link;
  };
  // Banner 3 has a wait of 3000 and no link, banner 5 a link and no wait; the tick counts match
  // the wait divided by 200 with at least one tick, 3000 giving 15 and 0 giving 1.
  for (const Case c : {Case{3, 15, false}, Case{5, 1, true}}) {
    sms->BannerToShow = c.id;
    TModalHooks::Expect("TFormBanner", [&](TForm& f) {
      auto& w = static_cast<TFormBanner&>(f);
      // In both tests here the window is 24 wider than its picture: 120 gives 144 here, and 60
      // gives 84 below.
      EXPECT_EQ(w.width(), 144);
      EXPECT_EQ(w.height(), 119);
      EXPECT_EQ(w.BtnClose->x(), 27);
      EXPECT_EQ(w.BtnClose->y(), 86);
      EXPECT_EQ(w.ProgressBar1->width(), 120);
      EXPECT_TRUE(w.BtnClose->isHidden());
      EXPECT_EQ(w.testAttribute(Qt::WA_SetCursor), c.link) << "hand cursor only with a link";
      EXPECT_EQ(FromQString(w.toolTip()), c.link ? "http://sponsor.example" : "");
      EXPECT_TRUE(w.Timer1.Enabled());
      // A close request before the wait has run down is refused, so the result stays mrNone.
      w.SetModalResult(mrCancel);
      EXPECT_EQ(w.ModalResult(), mrNone) << "no closing before the wait time has run down";
      // MayClose stays false up to the last tick, so it is checked before each tick is fired.
      for (int tick = 1; tick <= c.ticks; ++tick) {
        EXPECT_FALSE(w.MayClose) << tick;
        w.Timer1Timer();
      }
      EXPECT_TRUE(w.MayClose);
      EXPECT_FALSE(w.BtnClose->isHidden());
      EXPECT_TRUE(w.ProgressBar1->isHidden());
      w.BtnClose->click();
      return mrNone;
    });
    EXPECT_TRUE(TFormBanner::ShowBanner());
    // Showing writes the banner's picture bytes to the banner file.
    EXPECT_EQ(ReadTestFile(TFormBanner::BannerFile()), picture);
  }
  // Shown now: kept for another two weeks, in the file too.
  TDataModuleSMS again(collection->DataDir, nullptr);
  again.LoadAll();
  ASSERT_TRUE(again.CDSBanner.Locate("BANNER_ID", Variant(3)));
  EXPECT_EQ(again.CDSBanner.FieldByName("LAST_CALL")->AsDateTime(), Noon);
  // A banner the module does not hold shows nothing.
  sms->BannerToShow = 99;
  EXPECT_FALSE(TFormBanner::ShowBanner());
}

TEST_F(SendWindowsTest, StoredMessagesGoBackIntoTheirPages) {
  TFrameSendSMS smsPage;
  TFrameSendLogo logoPage;
  TFrameSendPictMsg pictPage;
  TFrameSendRingtone ringPage;
  TFrameSendScreenSaver saverPage;
  // The global page pointers are pointed at these locals so PutStoredMessageIntoPage reaches them;
  // they are cleared at the end, and only non-fatal checks lie in between, so the clearing always
  // runs.
  FrameSendSMS = &smsPage;
  FrameSendLogo = &logoPage;
  FrameSendPictMsg = &pictPage;
  FrameSendRingtone = &ringPage;
  FrameSendScreenSaver = &saverPage;
  DataModuleCust->CDSCustomer.Edit();
  // This free-SMS length of 120 becomes PartLimit in free mode, against 160 otherwise.
  DataModuleCust->CDSCustomer.FieldByName("FREE_SMS_MAX_LENGTH")->SetAsInteger(120);
  DataModuleCust->CDSCustomer.Post();
  TMemoryStream logo;
  logo.Write("LOGO", 4);

  TStoredMessage m;
  m.Kind = "sms";
  m.Receiver = "Anna; Bert";
  m.OtherSender = true;
  m.Sender = "Max";
  m.Text = "Hallo \xD8";
  m.SendDate = Noon + 1.25;  // 11.05.2024 18:00
  // DontSplit comes back as a ticked CBFormatSMS.
  m.DontSplit = true;
  PutStoredMessageIntoPage(m);
  EXPECT_EQ(FromQString(smsPage.ESMSReceiver->text()), "Anna; Bert");
  EXPECT_TRUE(smsPage.RBOtherSender->isChecked());
  EXPECT_EQ(FromQString(smsPage.EOtherSender->text()), "Max");
  EXPECT_TRUE(smsPage.EOtherSender->isEnabled());
  EXPECT_EQ(FromQString(smsPage.MMessage->toPlainText()), "Hallo \xD8");
  EXPECT_TRUE(smsPage.RBLater->isChecked());
  EXPECT_EQ(smsPage.DtpSendDate->date(), QDate(2024, 5, 11));
  EXPECT_EQ(smsPage.DtpSendTime->time(), QTime(18, 0));
  EXPECT_TRUE(smsPage.DtpSendDate->isEnabled());
  EXPECT_TRUE(smsPage.CBFormatSMS->isChecked());
  EXPECT_FALSE(smsPage.CBFree->isChecked());
  EXPECT_FALSE(smsPage.CBFlash->isChecked());
  EXPECT_EQ(smsPage.PartLimit, 160);

  // A stored Flash SMS comes back with its box ticked.
  m.Flash = true;
  PutStoredMessageIntoPage(m);
  EXPECT_TRUE(smsPage.CBFlash->isChecked());
  m.Flash = false;
  PutStoredMessageIntoPage(m);
  EXPECT_FALSE(smsPage.CBFlash->isChecked());

  // A free one enters the page's free mode once (which asks about the placeholder).
  m.Free = true;
  TestDialogs().Expect(IDYES, "Platzhalter");
  PutStoredMessageIntoPage(m);
  EXPECT_TRUE(smsPage.CBFree->isChecked());
  EXPECT_EQ(smsPage.PartLimit, 120);
  // Free mode replaces the stored sender with Sponsor, selects sending now despite the stored date
  // and clears CBFormatSMS.
  EXPECT_EQ(FromQString(smsPage.EOtherSender->text()), "Sponsor");
  EXPECT_TRUE(smsPage.RBNow->isChecked());
  EXPECT_FALSE(smsPage.CBFormatSMS->isChecked());

  // The next one, not free, finds the page unlocked again.
  m.Free = false;
  m.Sender = "Moritz";
  // Once free mode ends, the stored date and sender apply again: RBLater is checked and the sender
  // field is editable.
  PutStoredMessageIntoPage(m);
  EXPECT_FALSE(smsPage.CBFree->isChecked());
  EXPECT_EQ(smsPage.PartLimit, 160);
  EXPECT_EQ(FromQString(smsPage.EOtherSender->text()), "Moritz");
  EXPECT_FALSE(smsPage.EOtherSender->isReadOnly());
  EXPECT_TRUE(smsPage.RBMySelf->isEnabled());
  EXPECT_TRUE(smsPage.RBLater->isChecked());
  EXPECT_TRUE(smsPage.CBFormatSMS->isEnabled());
  // Max is set back for the kinds below.
  m.Sender = "Max";

  m.Kind = "logo";
  // A SendDate of 0 selects sending now and leaves the date picker disabled.
  m.SendDate = 0;
  m.OwnLogo = true;
  m.OptionId = 7;
  m.OptionName = "herz.nol";
  m.OptionType = "NGG";
  // The four bytes written into logo above arrive in the page's LogoData.
  m.LogoData = &logo;
  PutStoredMessageIntoPage(m);
  EXPECT_EQ(FromQString(logoPage.ELogoReceiver->text()), "Anna; Bert");
  EXPECT_TRUE(logoPage.RBNow->isChecked());
  EXPECT_FALSE(logoPage.DtpSendDate->isEnabled());
  EXPECT_TRUE(logoPage.CBGroupGraphic->isChecked());
  EXPECT_TRUE(logoPage.Picture.OwnLogo);
  EXPECT_EQ(logoPage.Picture.OptionName, "herz.nol");
  EXPECT_EQ(logoPage.Picture.LogoData.Bytes().size(), 4u);

  // The same message as a picture message fills that page's text and option id.
  m.Kind = "pictmsg";
  PutStoredMessageIntoPage(m);
  EXPECT_EQ(FromQString(pictPage.MMessage->toPlainText()), "Hallo \xD8");
  EXPECT_EQ(pictPage.Picture.OptionId, 7);

  // For a screensaver, OptionId and OptionName become the page's selection and its label.
  m.Kind = "scrnsvr";
  m.OptionName = "Wellen";
  PutStoredMessageIntoPage(m);
  EXPECT_EQ(saverPage.SelectedScreenSaverId, 7);
  EXPECT_EQ(FromQString(saverPage.LSelectedScreenSaver->text()), "Wellen");
  EXPECT_EQ(FromQString(saverPage.EReceiver->text()), "Anna; Bert");

  // The ring tone's file is in the cache: nothing to download.
  WriteTestFile(content->GetContentFileName(7, "RINGT"), "ID3");
  m.Kind = "ringt";
  m.OptionName = "Lied";
  PutStoredMessageIntoPage(m);
  EXPECT_EQ(ringPage.SelectedRingtoneId, 7);
  EXPECT_EQ(FromQString(ringPage.LSelectedRingTone->text()), "Lied");

  FrameSendSMS = nullptr;
  FrameSendLogo = nullptr;
  FrameSendPictMsg = nullptr;
  FrameSendRingtone = nullptr;
  FrameSendScreenSaver = nullptr;
}

// Four receivers end up as two history rows and two error rows, so SendSms reports failure and the
// expected credits are 1000 less two part prices.
TEST_F(SendWindowsTest, SendThroughTheScreenShowsTheErrorListAndOffersTheTypedNumber) {
  AddContact("Anna", "+491712222222");
  SetReceivers({{"Anna", "+491712222222"},
                {"0171 6666666", "+491716666666"},
                {"Ivan", "+7123456789"},
                {"Zahl", "12"}});
  SetMessage("sms", "Hallo");
  // The typed number, not in the address book, is offered as a new contact with its number
  // normalised and no name; naming it Tom adds it to the book.
  TModalHooks::Expect("TFormContactProperties", [](TForm& f) {
    auto& d = static_cast<TFormContactProperties&>(f);
    EXPECT_EQ(FromQString(d.ECellPhone->text()), "+491716666666");
    EXPECT_EQ(FromQString(d.EName->text()), "");
    EXPECT_FALSE(d.EditMode);
    d.EName->setText(QStringLiteral("Tom"));
    d.BtnOK->click();
    return mrNone;
  });
  TModalHooks::Expect("TFormSendErrors", [](TForm& f) {
    auto& w = static_cast<TFormSendErrors&>(f);
    EXPECT_EQ(w.LVError->topLevelItemCount(), 2);
    // The first error row's reason is resource string 11022.
    w.LVErrorClick(w.LVError->topLevelItem(0));
    EXPECT_EQ(FromQString(w.MReason->toPlainText()), LoadStr(11022));
    w.BtnClose->click();
    return mrNone;
  });
  EXPECT_FALSE(sender->SendSms(true, false));
  EXPECT_TRUE(addresses->LocateByName("Tom"));
  EXPECT_EQ(sms->CDSSMSHistory.RecordCount(), 2);
  EXPECT_EQ(Customer("CREDITS"), 1000 - 2 * PeerSmsPartPrice);
}

TEST_F(SendWindowsTest, FreeSmsThroughTheScreenShowsTheSponsorsBanner) {
  // The peer hands out one banner with a 60-wide picture and a wait of 200.
  WithPeerSms([](TPeerSmsService& s) { s.banners = {{6, "Sponsor", MonoBitmap(60, 20), "bmp", "", 200}}; });
  AddContact("Anna", "+491712222222");
  SetReceivers({{"Anna", "+491712222222"}});
  SetMessage("sms", "gratis", true);
  TModalHooks::Expect("TFormBanner", [](TForm& f) {
    auto& w = static_cast<TFormBanner&>(f);
    // 24 wider than the 60-wide picture; one tick is enough for a wait of 200.
    EXPECT_EQ(w.width(), 84);
    w.Timer1Timer();
    w.BtnClose->click();
    return mrNone;
  });
  EXPECT_TRUE(sender->SendSms(true, false));
  // A free send takes one from the account's free SMS left.
  EXPECT_EQ(Customer("FREE_SMS_LEFT"), TPeerSmsAccount{}.freeLeft - 1);
}

}  // namespace
