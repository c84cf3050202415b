/*
 * Runs the two steps of the cell phone confirmation, 50437 and then 50438, against the peer. Step
 * 1 sends the number and refreshes the credits. A wrong code gives 73 and leaves the number
 * unconfirmed. The right code sends step 2 with conf_code, confirms the number and takes the new
 * balance, which a reread customer file also shows.
 */
#include "transactions/comtaskconfirmcellphone.h"

#include "tests/transactions/accountfixture.h"
#include "tools/peersmscommands.h"

namespace {

class ComTaskConfirmCellPhoneTest : public AccountFixture {};

TEST_F(ComTaskConfirmCellPhoneTest, BothStepsUpdateTheCreditsAndTheSecondConfirmsTheNumber) {
  LogOnMax();
  cust->CDSCustomer.Edit();
  cust->CDSCustomer.FieldByName("CELL_PHONE")->SetAsString("0171 1234567");
  cust->CDSCustomer.Post();
  // The code the peer will expect in step 2.
  peer.Store().NextCellPhoneCode = "9876";
  peer.Store().WithLock([](TPeerStore& s) { PeerSmsService(s).Account(4711).credits = 30; });

  ASSERT_EQ(Run(50437), 0);
  EXPECT_EQ(LastParams(), (TParams{{"email_address", "max@example.de"},
                                   {"password", "geheim"},
                                   {"step", "1"},
                                   {"cell_phone", "0171 1234567"},
                                   {"my_version", "1.06.03"}}));
  EXPECT_EQ(cust->CDSCustomer.FieldByName("CREDITS")->AsInteger(), 30);

  cust->CellPhoneConfCode = "1111";
  EXPECT_EQ(Run(50438), 73);
  EXPECT_FALSE(Account(4711).cellPhoneConfirmed);

  // A new peer balance, so the second step's refresh can be told apart from the first.
  peer.Store().WithLock([](TPeerStore& s) { PeerSmsService(s).Account(4711).credits = 80; });
  cust->CellPhoneConfCode = "9876";
  ASSERT_EQ(Run(50438), 0);
  EXPECT_EQ(Value(LastParams(), "step"), "2");
  EXPECT_EQ(Value(LastParams(), "conf_code"), "9876");
  EXPECT_TRUE(Account(4711).cellPhoneConfirmed);
  EXPECT_EQ(cust->CDSCustomer.FieldByName("CREDITS")->AsInteger(), 80);
  // CELL_PHONE_CONFIRMED waits for the next account download; the balance is saved.
  TDataModuleCust reread(collection->DataDir);
  reread.LoadCustomer();
  EXPECT_EQ(reread.CDSCustomer.FieldByName("CREDITS")->AsInteger(), 80);
}

}  // namespace
