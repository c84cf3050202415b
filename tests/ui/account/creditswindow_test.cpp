// The credits page and the welcome credits in the running main window.
#include <QAction>
#include <QLabel>

#include "platform/qtext.h"
#include "tests/support/testdialogs.h"
#include "tests/ui/main/mainwindowfixture.h"
#include "ui/account/accountpages.h"
#include "ui/account/formearnsms.h"
#include "ui/account/formgetwelcomecredits.h"
#include "ui/account/frcredits.h"
#include "ui/main/mainwindowskin.h"
#include "ui/main/navigation.h"

namespace {

class CreditsWindowTest : public MainWindowServiceTest {
protected:
  void SetUp() override {
    MainWindowServiceTest::SetUp();
    InstallAccountPages();
    WriteProfiles({{"max@example.de", true, 4711}}, "max@example.de");
  }
};

TEST_F(CreditsWindowTest, ThePageShowsTheBalanceWithTheStatusBarAndTheTrayOpensTheWizards) {
  TFormQuorvel& window = Start();
  ASSERT_NE(FrameCredits, nullptr);
  EXPECT_EQ(window.Skin->Page(PageCredits), FrameCredits);
  TClientDataSet& customer = DataModuleCust->CDSCustomer;
  customer.Edit();
  customer.FieldByName("CREDITS")->SetAsInteger(5255);
  customer.Post();
  window.UpdateCreditsDisplay();
  EXPECT_EQ(FromQString(FrameCredits->LCredits->text()), "525.5 Credits");
  EXPECT_EQ(FromQString(window.Skin->StatusBar.CreditsValue->text()), "525.5 Credits");

  // The main window's refresh asks the service for its payment methods once.
  window.RefreshFrames();
  window.RefreshFrames();
  int asked = 0;
  for (const std::string& command : Commands()) asked += command == "GET_SMS_PAYMENT_OPTIONS";
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(FrameCredits->RBPayByPaybox->isHidden());

  // The send pages' price list is the credits page's.
  TestDialogs().Expect(IDOK, "Preisliste:");
  StartupDialogs().ShowPriceList();

  TModalHooks::Expect("TFormGetWelcomeCredits", [](TForm&) { return mrCancel; });
  window.MenuItemGetWelcomeCredits->trigger();
  EXPECT_TRUE(window.MenuItemGetWelcomeCredits->isVisible());
  TModalHooks::Expect("TFormEarnSMS", [](TForm&) { return mrCancel; });
  window.MenuItemRecommendQuorvel->trigger();
  EXPECT_TRUE(TModalHooks::Pending().empty());
}

}  // namespace
