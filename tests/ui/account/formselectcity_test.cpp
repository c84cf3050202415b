// Choosing the city the service offered for an unknown postcode and city.
#include "ui/account/formselectcity.h"

#include <QPushButton>
#include <QTreeWidget>

#include "tests/support/testdialogs.h"
#include "tests/transactions/accountfixture.h"

namespace {

class SelectCityTest : public AccountFixture {};

TEST_F(SelectCityTest, ListsTheOfferedPlacesAndTakesOnlyAChosenOne) {
  LogOnMax();
  cust->ValidateCountryCode = "DE";
  cust->ValidatePostalCode = "50669";
  cust->ValidateCity = "K\xF6ln";
  // ASSERT rather than EXPECT: if the validation run gives another result, the test stops before
  // the dialog hook is registered.
  ASSERT_EQ(Run(50415), 51);
  // The hook runs while the dialog is shown modally, so these checks execute inside
  // TFormSelectCity::Run further down.
  TModalHooks::Expect("TFormSelectCity", [](TForm& f) {
    auto& d = static_cast<TFormSelectCity&>(f);
    EXPECT_EQ(d.ListView1->topLevelItemCount(), 2);
    EXPECT_EQ(d.ListView1->headerItem()->text(0).toStdString(), "PLZ");
    EXPECT_EQ(d.ListView1->topLevelItem(0)->text(0).toStdString(), "50667");
    d.BtnOK->click();  // nothing chosen: nothing happens
    EXPECT_EQ(d.ModalResult(), mrNone);
    // Choosing the second row makes its postcode, 50668, the one written back to the customer; the
    // city stays as typed.
    d.ListView1->setCurrentItem(d.ListView1->topLevelItem(1));
    d.BtnOK->click();
    return mrNone;
  });
  EXPECT_EQ(TFormSelectCity::Run(), mrOk);
  // No message box was shown on the way.
  EXPECT_TRUE(TestDialogs().History().empty());
  EXPECT_EQ(cust->ValidatePostalCode, "50668");
  EXPECT_EQ(cust->ValidateCity, "K\xF6ln");
}

}  // namespace
