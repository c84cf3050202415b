/*
 * Runs the customer-change task under each of its status ids against peer account 4711, then
 * checks the parameters sent and the account the peer holds afterwards. SetUp logs on, names
 * Daheim as the local bill address, and gives the peer one address and one payment method.
 * SetAddress and SetPayment stage rows in the local tables the task reads. SetPayment keeps a
 * single row in the temporary payment table.
 */
#include "transactions/comtaskchangecustomer.h"

#include "tests/transactions/accountfixture.h"

namespace {

class ComTaskChangeCustomerTest : public AccountFixture {
protected:
  void SetUp() override {
    AccountFixture::SetUp();
    LogOnMax();
    TClientDataSet& c = cust->CDSCustomer;
    c.Edit();
    c.FieldByName("BILL_ADDRESS_NICK_NAME")->SetAsString("Daheim");
    c.Post();
    peer.Store().WithLock([](TPeerStore& s) {
      s.FindById(4711)->addresses = {{{"nick_name", "Daheim"}, {"city", "Bonn"}}};
      s.FindById(4711)->payments = {{{"nick_name", "Karte"}, {"cc_type", "VISA"}}};
    });
  }

  void SetAddress(const std::string& nick, const std::string& city) {
    cust->CDSCustAddr.Append();
    cust->CDSCustAddr.FieldByName("NICK_NAME")->SetAsString(nick);
    cust->CDSCustAddr.FieldByName("CITY")->SetAsString(city);
    cust->CDSCustAddr.Post();
  }

  // Empties the temporary table first, so the task finds only this one method.
  void SetPayment(const std::string& nick, const std::string& type) {
    EmptyPayment();
    cust->CDSPaymentInfoTemp.Append();
    cust->CDSPaymentInfoTemp.FieldByName("NICK_NAME")->SetAsString(nick);
    cust->CDSPaymentInfoTemp.FieldByName("CC_TYPE")->SetAsString(type);
    cust->CDSPaymentInfoTemp.Post();
  }

  void EmptyPayment() {
    while (!cust->CDSPaymentInfoTemp.IsEmpty()) cust->CDSPaymentInfoTemp.Delete();
  }

  // Collects the nick_name of each peer row in order; at() throws if a row lacks it.
  std::vector<std::string> Nicks(const std::vector<TPeerRow>& rows) {
    std::vector<std::string> nicks;
    for (const auto& r : rows) nicks.push_back(r.at("nick_name"));
    return nicks;
  }
};

TEST_F(ComTaskChangeCustomerTest, EachStatusSendsItsChangeAndEndsWithTheBillAddress) {
  SetAddress("Daheim", "K\xF6ln");
  cust->EditedAddressNickName = "Daheim";
  // 50424 edits the address named in EditedAddressNickName by sending a delete and a new row; the
  // peer keeps the edited entry first, with the new city.
  ASSERT_EQ(Run(50424), 0);
  EXPECT_EQ(Names(LastParams()), (std::vector<std::string>{"email_address", "password", "deladdresses",
                                                           "newaddresses", "bill_address_nick_name", "my_version"}));
  EXPECT_EQ(Value(LastParams(), "bill_address_nick_name"), "Daheim");
  EXPECT_EQ(Account(4711).addresses.at(0).at("city"), "K\xF6ln");

  SetAddress("B\xFCro", "Berlin");
  // 50423 only adds, so the new address follows Daheim.
  ASSERT_EQ(Run(50423), 0);
  EXPECT_EQ(Names(LastParams()), (std::vector<std::string>{"email_address", "password", "newaddresses",
                                                           "bill_address_nick_name", "my_version"}));
  EXPECT_EQ(Nicks(Account(4711).addresses), (std::vector<std::string>{"Daheim", "B\xFCro"}));

  cust->DeletedAddressNickName = "Daheim";
  // 50422 deletes the address named in DeletedAddressNickName.
  ASSERT_EQ(Run(50422), 0);
  EXPECT_EQ(Names(LastParams()), (std::vector<std::string>{"email_address", "password", "deladdresses",
                                                           "bill_address_nick_name", "my_version"}));
  EXPECT_EQ(Nicks(Account(4711).addresses), (std::vector<std::string>{"B\xFCro"}));

  SetPayment("Karte", "MASTER");
  cust->EditedPaymentNickName = "Karte";
  // 50427 edits a payment method the way 50424 edits an address, here from VISA to MASTER.
  ASSERT_EQ(Run(50427), 0);
  EXPECT_EQ(Names(LastParams()), (std::vector<std::string>{"email_address", "password", "delpayment", "newpayment",
                                                           "bill_address_nick_name", "my_version"}));
  EXPECT_EQ(Account(4711).payments.at(0).at("cc_type"), "MASTER");

  SetPayment("Konto", "");
  // 50426 adds Konto with an empty card type after Karte.
  ASSERT_EQ(Run(50426), 0);
  EXPECT_EQ(Nicks(Account(4711).payments), (std::vector<std::string>{"Karte", "Konto"}));

  cust->DeletedPaymentNickName = "Karte";
  // 50425 deletes the method named in DeletedPaymentNickName and sends only delpayment.
  ASSERT_EQ(Run(50425), 0);
  EXPECT_EQ(Names(LastParams()), (std::vector<std::string>{"email_address", "password", "delpayment",
                                                           "bill_address_nick_name", "my_version"}));
  EXPECT_EQ(Nicks(Account(4711).payments), (std::vector<std::string>{"Konto"}));
}

TEST_F(ComTaskChangeCustomerTest, PersonalDataAuthenticateWithTheOldPairAndCarryTheNewOne) {
  TClientDataSet& c = cust->CDSCustomer;
  // The old pair authenticates while the record already holds the new one.
  cust->OldEmail = "max@example.de";
  cust->OldPassword = "geheim";
  c.Edit();
  c.FieldByName("EMAIL_ADDRESS")->SetAsString("max.neu@example.de");
  c.FieldByName("PASSWORD")->SetAsString("neu123");
  c.FieldByName("LAST_NAME")->SetAsString("Neu");
  c.FieldByName("BIRTHDATE")->SetAsDateTime(EncodeDate(1970, 5, 17));
  c.Post();
  // 50421 sends the personal data as custdata; the peer then holds the new e-mail and password,
  // and a birthdate written as the date with a midnight time.
  ASSERT_EQ(Run(50421), 0);
  const auto params = LastParams();
  EXPECT_EQ(Names(params), (std::vector<std::string>{"email_address", "password", "custdata",
                                                     "bill_address_nick_name", "my_version"}));
  EXPECT_EQ(Value(params, "email_address"), "max@example.de");
  EXPECT_EQ(Value(params, "password"), "geheim");
  const TPeerAccount account = Account(4711);
  EXPECT_EQ(account.email, "max.neu@example.de");
  EXPECT_EQ(account.password, "neu123");
  EXPECT_EQ(account.personal.at("birthdate"), "1970-05-17 00:00:00");
  EXPECT_EQ(account.personal.count("gender"), 0u);  // not one of the eleven columns
  // The old address no longer logs on.
  peer.Store().WithLock([](TPeerStore& s) { EXPECT_EQ(s.FindByEmail("max@example.de"), nullptr); });
}

}  // namespace
