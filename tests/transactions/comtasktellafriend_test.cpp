/*
 * Checks that run 50433 sends app_id "SMS" and only the friend pairs whose name is non-empty, in
 * index order, and that the peer's account 4711 stores exactly those pairs.
 */
#include "transactions/comtasktellafriend.h"

#include "tests/transactions/accountfixture.h"

namespace {

class ComTaskTellAFriendTest : public AccountFixture {};

TEST_F(ComTaskTellAFriendTest, OnlyPairsWithANameAreSentInIndexOrder) {
  LogOnMax();
  // Indexes 1 and 4 have an address but no name and are dropped; index 2 is empty on both sides.
  sms->FriendNames = {"Anna", "", "", "Dora", ""};
  sms->FriendEmails = {"anna@example.de", "bernd@example.de", "", "dora@example.de", "emil@example.de"};
  ASSERT_EQ(Run(50433), 0);
  const auto params = LastParams();
  EXPECT_EQ(Names(params), (std::vector<std::string>{"email_address", "password", "app_id", "friends", "my_version"}));
  EXPECT_EQ(Value(params, "app_id"), "SMS");
  EXPECT_EQ(Account(4711).friends, (std::vector<std::pair<std::string, std::string>>{
                                       {"Anna", "anna@example.de"}, {"Dora", "dora@example.de"}}));
}

}  // namespace
