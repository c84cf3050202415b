/*
 * Runs the payment download, status 50414, for the nick name in EditedPaymentNickName against the
 * two methods the peer holds for account 4711. SetUp leaves a vorher row in the temporary table,
 * so each test can see whether the task replaced it.
 */
#include "transactions/comtaskdownloadpayment.h"

#include "tests/transactions/accountfixture.h"

namespace {

class ComTaskDownloadPaymentTest : public AccountFixture {
protected:
  void SetUp() override {
    AccountFixture::SetUp();
    LogOnMax();
    peer.Store().WithLock([](TPeerStore& s) {
      s.FindById(4711)->payments = {
          {{"nick_name", "Karte"}, {"payment_type", "CC"}, {"cc_number", "4111"}, {"cc_exp_month", "7"},
           {"cc_exp_year", "2029"}},
          {{"nick_name", "Konto"}, {"payment_type", "BEZ"}, {"bez_account_number", "12345"}}};
    });
    cust->CDSPaymentInfoTemp.Append();
    cust->CDSPaymentInfoTemp.FieldByName("NICK_NAME")->SetAsString("vorher");
    cust->CDSPaymentInfoTemp.Post();
  }
};

TEST_F(ComTaskDownloadPaymentTest, TheNamedMethodReplacesTheTemporaryTable) {
  cust->EditedPaymentNickName = "Karte";
  ASSERT_EQ(Run(50414), 0);
  EXPECT_EQ(Names(LastParams()), (std::vector<std::string>{"email_address", "password", "payment", "my_version"}));
  TClientDataSet& t = cust->CDSPaymentInfoTemp;
  ASSERT_EQ(t.RecordCount(), 1);
  // Only the named method comes back, with its card number and its expiry read as integers.
  EXPECT_EQ(t.FieldByName("NICK_NAME")->AsString(), "Karte");
  EXPECT_EQ(t.FieldByName("CC_NUMBER")->AsString(), "4111");
  EXPECT_EQ(t.FieldByName("CC_EXP_MONTH")->AsInteger(), 7);
  EXPECT_EQ(t.FieldByName("CC_EXP_YEAR")->AsInteger(), 2029);
  // The peer row has no payment id, so the field stays null.
  EXPECT_TRUE(t.FieldByName("PAYMENT_ID")->IsNull());
}

TEST_F(ComTaskDownloadPaymentTest, NoRowsEmptyTheTableAndAnUnreadableRowKeepsIt) {
  cust->EditedPaymentNickName = "Unbekannt";
  // An unknown name still gives 0 and empties the table.
  ASSERT_EQ(Run(50414), 0);
  EXPECT_EQ(cust->CDSPaymentInfoTemp.RecordCount(), 0);

  cust->CDSPaymentInfoTemp.Append();
  cust->CDSPaymentInfoTemp.FieldByName("NICK_NAME")->SetAsString("vorher");
  cust->CDSPaymentInfoTemp.Post();
  // A year that is not a number makes the row unreadable.
  peer.Store().WithLock([](TPeerStore& s) { s.FindById(4711)->payments[0]["cc_exp_year"] = "zwei"; });
  cust->EditedPaymentNickName = "Karte";
  // 2002, and the vorher row put back above is still the only one.
  EXPECT_EQ(Run(50414), 2002);
  ASSERT_EQ(cust->CDSPaymentInfoTemp.RecordCount(), 1);
  EXPECT_EQ(cust->CDSPaymentInfoTemp.FieldByName("NICK_NAME")->AsString(), "vorher");
}

}  // namespace
