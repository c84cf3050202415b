/*
 * Tests that the password request sends only the address asked about plus the version, with result
 * 1 for an unknown address, and that the confirmation-code request sends the logon.
 */
#include "transactions/comtasksendpassword.h"

#include "tests/transactions/accountfixture.h"
#include "transactions/comtasksendconfcode.h"

namespace {

class ComTaskSendPasswordTest : public AccountFixture {};

TEST_F(ComTaskSendPasswordTest, PasswordRequestCarriesOnlyTheAddressAskedAbout) {
  cust->PasswordRequestEmail = "Max@Example.de";
  ASSERT_EQ(Run(50431), 0);
  EXPECT_EQ(LastParams(), (TParams{{"email_address", "Max@Example.de"}, {"my_version", "1.06.03"}}));
  cust->PasswordRequestEmail = "niemand@example.de";
  EXPECT_EQ(Run(50431), 1);
}

TEST_F(ComTaskSendPasswordTest, ConfirmationCodeRequestLogsOn) {
  LogOnMax();
  ASSERT_EQ(Run(50434), 0);
  EXPECT_EQ(ServiceRequests().back().command, "SEND_CONF_CODE");
  EXPECT_EQ(Names(LastParams()), (std::vector<std::string>{"email_address", "password", "my_version"}));
}

}  // namespace
