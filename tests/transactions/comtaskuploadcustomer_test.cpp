/*
 * Tests the sign-up upload, run 50411. A customer record appended locally travels only as the
 * custdata table. The peer's answer fills in CUSTOMER_ID and FREE_SMS_MAX_LENGTH and fires the
 * allowance callback once. An address the service already knows gives 21 and writes nothing back.
 */
#include "transactions/comtaskuploadcustomer.h"

#include "tests/transactions/accountfixture.h"

namespace {

class ComTaskUploadCustomerTest : public AccountFixture {};

TEST_F(ComTaskUploadCustomerTest, SignUpSendsThePersonalDataOnlyInsideCustdata) {
  reseller->ResellerId = 17;
  int added = 0;
  // Counts OnFreeSmsAllowanceChanged calls; a successful sign-up must fire it exactly once.
  cust->OnFreeSmsAllowanceChanged = [&] { ++added; };
  TClientDataSet& c = cust->CDSCustomer;
  c.Append();
  c.FieldByName("EMAIL_ADDRESS")->SetAsString("neu@example.de");
  c.FieldByName("PASSWORD")->SetAsString("pw<1>");
  c.FieldByName("LAST_NAME")->SetAsString("M\xFCller");
  // A leap-day birthdate must appear in custdata as "1980-02-29 00:00:00".
  c.FieldByName("BIRTHDATE")->SetAsDateTime(EncodeDate(1980, 2, 29));
  c.Post();
  peer.Store().NextConfCode = "NEU11-NEU22-NEU33-NEU44-NEU55";
  std::vector<std::string> mailed;
  peer.Store().OnCodeMailed = [&](const std::string& email, const std::string& code) {
    mailed.push_back(email + " " + code);
  };
  ASSERT_EQ(Run(50411), 0);
  // The peer shows the code the service would mail.
  EXPECT_EQ(mailed, std::vector<std::string>{"neu@example.de NEU11-NEU22-NEU33-NEU44-NEU55"});

  const auto params = LastParams();
  // Only custdata and my_version sit at top level; the personal fields are sent only inside the
  // table.
  EXPECT_EQ(Names(params), (std::vector<std::string>{"custdata", "my_version"}));
  const std::string custdata = Value(params, "custdata");
  for (const char* column : {"email_address", "password", "gender", "first_name", "last_name", "home_phone",
                             "work_phone", "cell_phone", "fax", "birthdate", "home_country_code", "language_code",
                             "reseller_id"})
    EXPECT_NE(custdata.find(column), std::string::npos) << column;
  EXPECT_NE(custdata.find("1980-02-29 00:00:00"), std::string::npos);

  EXPECT_EQ(c.FieldByName("CUSTOMER_ID")->AsInteger(), 5001);
  EXPECT_EQ(c.FieldByName("FREE_SMS_MAX_LENGTH")->AsInteger(), 130);
  EXPECT_EQ(added, 1);
  const TPeerAccount account = Account(5001);
  EXPECT_EQ(account.email, "neu@example.de");
  EXPECT_EQ(account.password, "pw<1>");
  EXPECT_EQ(account.confCode, "NEU11-NEU22-NEU33-NEU44-NEU55");
  // The reseller id set on the reseller module reaches the peer as the string "17".
  EXPECT_EQ(account.personal.at("reseller_id"), "17");
  // The caller saves the customer file after a sign-up.
  TDataModuleCust reread(collection->DataDir);
  reread.LoadCustomer();
  EXPECT_EQ(reread.CDSCustomer.RecordCount(), 0);
}

TEST_F(ComTaskUploadCustomerTest, AnAddressTheServiceKnowsWritesNothing) {
  TClientDataSet& c = cust->CDSCustomer;
  c.Append();
  // The upper-case address still matches the known one, so the service compares addresses without
  // regard to case.
  c.FieldByName("EMAIL_ADDRESS")->SetAsString("MAX@example.de");
  c.FieldByName("PASSWORD")->SetAsString("x");
  c.Post();
  EXPECT_EQ(Run(50411), 21);
  // The refused sign-up leaves the record without a customer id.
  EXPECT_TRUE(c.FieldByName("CUSTOMER_ID")->IsNull());
}

}  // namespace
