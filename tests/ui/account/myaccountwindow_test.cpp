// The account page in the running main window: it joins as page 12, and while one of its dialogs
// is open the tray menu's profile items stay disabled.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>

#include "platform/qtext.h"
#include "tests/support/testdialogs.h"
#include "tests/ui/main/mainwindowfixture.h"
#include "ui/account/accountpages.h"
#include "ui/account/formyachangeemail.h"
#include "ui/account/frmyaccount.h"
#include "ui/main/mainwindowskin.h"
#include "ui/main/navigation.h"

namespace {

class MyAccountWindowTest : public MainWindowServiceTest {
protected:
  void SetUp() override {
    MainWindowServiceTest::SetUp();
    InstallAccountPages();
    WriteProfiles({{"max@example.de", true, 4711}}, "max@example.de");
  }
};

TEST_F(MyAccountWindowTest, AnAddressChangeRenamesTheLogOffItem) {
  // The account frame must exist and be the page the skin returns for PageMyAccount before it can
  // be shown.
  TFormQuorvel& window = Start();
  ASSERT_NE(FrameMyAccount, nullptr);
  EXPECT_EQ(window.Skin->Page(PageMyAccount), FrameMyAccount);
  window.ShowPage(PageMyAccount);
  EXPECT_EQ(window.CurrentPage, PageMyAccount);
  EXPECT_FALSE(FrameMyAccount->isHidden());
  EXPECT_EQ(FromQString(window.MenuItemLogOffUser->text()), "Benutzer 'max@example.de' abmelden");

  // The hook runs while the change-address dialog is modal, so the four profile menu items are
  // checked in that state. Then the dialog is filled in and confirmed.
  TModalHooks::Expect("TFormYAChangeEmail", [&](TForm& f) {
    for (QAction* item : {window.MenuItemLogOffUser, window.MenuItemSettings, window.MenuItemYourAccount,
                          window.MenuItemAddNewAccount})
      EXPECT_FALSE(item->isEnabled()) << FromQString(item->text());
    auto& d = static_cast<TFormYAChangeEmail&>(f);
    d.EEmailAddress->setText("maximilian@example.de");
    d.EOldPassword->setText("geheim");
    d.ENewPassword->setText("neu-1234");
    d.EPasswordConfirmation->setText("neu-1234");
    d.BtnOK->click();
    return mrNone;
  });
  FrameMyAccount->BtnChangeEmailClick();
  // Once the dialog has closed, the log-off item names the new address and the profile items are
  // enabled again. The data module's current e-mail and the settings file's default user follow
  // the change.
  EXPECT_EQ(FromQString(window.MenuItemLogOffUser->text()), "Benutzer 'maximilian@example.de' abmelden");
  EXPECT_TRUE(window.MenuItemLogOffUser->isEnabled());
  EXPECT_TRUE(window.MenuItemSettings->isEnabled());
  EXPECT_EQ(DataModuleCust->CurrentEmail, "maximilian@example.de");
  EXPECT_EQ(Ini().ReadString("user", "sDefaultUser", ""), "maximilian@example.de");
}

}  // namespace
