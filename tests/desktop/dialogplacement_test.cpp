// Dialogs on a real desktop stand where the user looks: centred over the window the user works
// in (or over the screen when none is shown), wholly inside the work area, active, with nothing
// above them, however the window manager maps and frames them.
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/datamodulesms.h"
#include "tests/desktop/desktopfixture.h"
#include "tests/support/monobitmap.h"
#include "ui/account/accountpages.h"
#include "ui/messaging/formbanner.h"

namespace {

// A form whose text comes only when it is shown, and makes it taller than half the screen.
class TGrowingForm : public TForm {
public:
  TGrowingForm() : TForm("TGrowingForm") {
    setWindowTitle("Wachsend");
    auto* layout = new QVBoxLayout(this);
    Text = new QLabel(this);
    layout->addWidget(Text);
    OnShow = [this] {
      QStringList lines;
      for (int i = 1; i <= 30; ++i) lines << QString("Zeile %1 des Textes, der erst beim Zeigen kommt").arg(i);
      Text->setText(lines.join('\n'));
    };
  }
  QLabel* Text;
};

// The first start, ten times over: the sign-up dialog opens before any window of the program and
// stands centred on the screen, active; cancelling asks, and the question stands over it.
TEST_F(DesktopTest, TheFirstStartsSignUpStandsCentredAndActiveEveryTime) {
  InstallAccountPages();
  ASSERT_TRUE(TestDesktop::StartNotificationArea());
  for (int run = 0; run < 10; ++run) {
    SCOPED_TRACE("start " + std::to_string(run + 1));
    QRect signUp;
    TWindowWatch dialog(WindowOfClass("TFormNewUserOrMember"), PressKey("Escape"),
                        [&signUp](QWidget& w) { signUp = TestDesktop::FrameOf(w); });
    TWindowWatch question(WindowOfClass("QMessageBox"), PressKey("Return"));
    TFormQuorvel& form = Start();
    ASSERT_TRUE(Finished(dialog));
    ASSERT_TRUE(Finished(question));
    ExpectCentredOver(dialog.Seen(), dialog.Seen().workArea);
    EXPECT_TRUE(dialog.Seen().active);
    EXPECT_TRUE(dialog.Seen().onTop);
    ExpectCentredOver(question.Seen(), signUp);
    EXPECT_TRUE(question.Seen().active);
    EXPECT_TRUE(question.Seen().onTop);
    EXPECT_TRUE(form.Terminating);
    program.reset();
    ClearQuitRequest();
  }
}

// The sponsor's banner gets its picture (468 x 60) when it is shown; it stands centred with it,
// over the screen while the main window is hidden and over the main window once that is shown.
TEST_F(DesktopTest, TheBannerStandsCentredWithItsPicture) {
  ASSERT_TRUE(TestDesktop::StartNotificationArea());
  WriteProfiles({{"max@b.de", true, 7}}, "max@b.de");
  TFormQuorvel& form = Start();
  ASSERT_FALSE(form.isVisible());
  TClientDataSet& banners = DataModuleSMS->CDSBanner;
  banners.Append();
  banners.FieldByName("BANNER_ID")->SetAsInteger(3);
  const std::string picture = MonoBitmap(468, 60);
  TMemoryStream stream;
  stream.Write(picture.data(), static_cast<std::int64_t>(picture.size()));
  stream.SetPosition(0);
  banners.FieldByName("BANNER")->LoadFromStream(stream);
  banners.FieldByName("WAIT_TIME")->SetAsInteger(200);
  banners.Post();
  DataModuleSMS->BannerToShow = 3;

  const auto closeWhenAllowed = [](QWidget& w) {
    auto& banner = static_cast<TFormBanner&>(w);
    ASSERT_TRUE(TestDesktop::WaitUntil([&banner] { return banner.BtnClose->isVisible(); }));
    TestDesktop::Click(TestDesktop::CentreOf(*banner.BtnClose));
  };
  QSize client;
  {
    TWindowWatch watch(WindowOfClass("TFormBanner"), closeWhenAllowed, [&client](QWidget& w) { client = w.size(); });
    EXPECT_TRUE(TFormBanner::ShowBanner());
    ASSERT_TRUE(Finished(watch));
    EXPECT_EQ(QSize(468 + 24, 60 + 79), client);
    ExpectCentredOver(watch.Seen(), watch.Seen().workArea);
    EXPECT_TRUE(watch.Seen().active);
  }
  form.MenuItemQuorvel->trigger();
  ASSERT_TRUE(TestDesktop::WaitUntil([&form] { return form.windowHandle() && form.windowHandle()->isExposed(); }));
  {
    TWindowWatch watch(WindowOfClass("TFormBanner"), closeWhenAllowed);
    EXPECT_TRUE(TFormBanner::ShowBanner());
    ASSERT_TRUE(Finished(watch));
    ExpectCentredOver(watch.Seen(), TestDesktop::FrameOf(form));
    EXPECT_TRUE(watch.Seen().active);
    EXPECT_TRUE(watch.Seen().onTop);
  }
}

// A form whose content grows when it is shown is placed at its final size: centred on the screen,
// and kept wholly inside the work area where the window it belongs to leaves no room around it.
TEST_F(DesktopTest, AFormThatGrowsWhenShownStaysWhollyOnTheScreen) {
  ASSERT_TRUE(TestDesktop::StartNotificationArea());
  {
    TGrowingForm form;
    TWindowWatch watch(WindowOfClass("TGrowingForm"), PressKey("Escape"));
    form.ShowModal();
    ASSERT_TRUE(Finished(watch));
    EXPECT_GT(watch.Seen().frame.height(), watch.Seen().workArea.height() / 2);
    ExpectCentredOver(watch.Seen(), watch.Seen().workArea);
    EXPECT_TRUE(watch.Seen().active);
  }
  WriteProfiles({{"max@b.de", true, 7}}, "max@b.de");
  TFormQuorvel& main = Start({"popup"});
  ASSERT_TRUE(TestDesktop::WaitUntil([&main] { return main.windowHandle() && main.windowHandle()->isExposed(); }));
  TGrowingForm form;
  TWindowWatch watch(WindowOfClass("TGrowingForm"), PressKey("Escape"));
  form.ShowModal();
  ASSERT_TRUE(Finished(watch));
  const QRect owner = TestDesktop::FrameOf(main);
  EXPECT_TRUE(watch.Seen().workArea.contains(watch.Seen().frame));
  // Centred over the main window across; downwards the work area ends first, so it stands on
  // the area's bottom edge.
  EXPECT_LE(std::abs(watch.Seen().frame.center().x() - owner.center().x()), 3);
  EXPECT_EQ(watch.Seen().workArea.bottom(), watch.Seen().frame.bottom());
  EXPECT_TRUE(watch.Seen().active);
}

}  // namespace
