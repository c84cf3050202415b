/*
 * Runs the customer download, status 50412, for member log-ons and reloads against peer account
 * 4711. That account has an alias, 125 credits, personal data, two addresses and one payment
 * method. The tests check the result code, which fields of the local profile are written, and
 * whether the record ends in browse or edit state. In the partner edition they also check the
 * machine counts read back.
 */
#include "transactions/comtaskdownloadcustomer.h"

#include "foundation/computerguid.h"
#include "tests/transactions/accountfixture.h"
#include "tools/peersmscommands.h"

namespace {

class ComTaskDownloadCustomerTest : public AccountFixture {
protected:
  void SetUp() override {
    AccountFixture::SetUp();
    peer.Store().WithLock([](TPeerStore& s) {
      TPeerAccount& a = *s.FindById(4711);
      a.aliases = {"max.alt@example.de"};
      PeerSmsService(s).Account(4711).credits = 125;
      a.personal["first_name"] = "Max";
      a.personal["birthdate"] = "1970-05-17 00:00:00";
      a.addresses = {{{"nick_name", "Daheim"}, {"city", "Bonn"}}, {{"nick_name", "B\xFCro"}, {"city", "Berlin"}}};
      a.payments = {{{"nick_name", "Konto"}, {"payment_type", "BEZ"}, {"bez_account_number", "123"}}};
    });
  }

  // A new profile as the member log-on page leaves it: appended, not posted.
  void StartMemberLogOn(const std::string& email, const std::string& password) {
    cust->CDSCustomer.Append();
    cust->CDSCustomer.FieldByName("EMAIL_ADDRESS")->SetAsString(email);
    cust->LoginEmail = email;
    cust->LoginPassword = password;
  }
};

TEST_F(ComTaskDownloadCustomerTest, MemberLogOnWritesTheAccountIntoTheNewProfile) {
  // The input is mixed case; the record gets the address as the peer holds it.
  StartMemberLogOn("MAX@Example.DE", "geheim");
  ASSERT_EQ(Run(50412), 0);
  EXPECT_EQ(Names(LastParams()), (std::vector<std::string>{"email_address", "password", "my_version"}));
  TClientDataSet& c = cust->CDSCustomer;
  // The task posts the appended record, leaving it in browse state.
  EXPECT_EQ(c.State(), dsBrowse);
  EXPECT_EQ(c.FieldByName("EMAIL_ADDRESS")->AsString(), "max@example.de");
  EXPECT_EQ(c.FieldByName("CUSTOMER_ID")->AsInteger(), 4711);
  EXPECT_EQ(c.FieldByName("PASSWORD")->AsString(), "geheim");
  EXPECT_EQ(c.FieldByName("FIRST_NAME")->AsString(), "Max");
  EXPECT_EQ(c.FieldByName("BIRTHDATE")->AsDateTime(), EncodeDate(1970, 5, 17));
  EXPECT_EQ(c.FieldByName("CREDITS")->AsInteger(), 125);
  EXPECT_EQ(c.FieldByName("FREE_SMS_LEFT")->AsInteger(), 2);
  ASSERT_EQ(cust->CDSCustAddr.RecordCount(), 2);
  cust->CDSCustAddr.First();
  // Address ids are numbered from 0 in the answer's order.
  EXPECT_EQ(cust->CDSCustAddr.FieldByName("ADDRESS_ID")->AsInteger(), 0);
  EXPECT_EQ(cust->CDSCustAddr.FieldByName("CITY")->AsString(), "Bonn");
  cust->CDSCustAddr.Next();
  EXPECT_EQ(cust->CDSCustAddr.FieldByName("ADDRESS_ID")->AsInteger(), 1);
  EXPECT_EQ(cust->CDSCustAddr.FieldByName("NICK_NAME")->AsString(), "B\xFCro");
  ASSERT_EQ(cust->CDSPaymentInfoNickNames.RecordCount(), 1);
  EXPECT_EQ(cust->CDSPaymentInfoNickNames.FieldByName("PAYMENT_TYPE")->AsString(), "BEZ");
  // No counts in the answer outside the partner edition.
  EXPECT_EQ(cust->GuidUseCount, -1);
  EXPECT_EQ(cust->GuidUseCountMax, -1);
  // Saved.
  TDataModuleCust reread(collection->DataDir);
  reread.LoadCustomer();
  ASSERT_EQ(reread.CDSCustomer.RecordCount(), 1);
  EXPECT_EQ(reread.CDSCustAddr.RecordCount(), 2);
}

TEST_F(ComTaskDownloadCustomerTest, ReloadReplacesAddressesAndPaymentNamesByEmptyTables) {
  LogOnMax();
  cust->CDSCustAddr.Append();
  cust->CDSCustAddr.FieldByName("NICK_NAME")->SetAsString("Alt");
  cust->CDSCustAddr.Post();
  peer.Store().WithLock([](TPeerStore& s) {
    s.FindById(4711)->addresses.clear();
    s.FindById(4711)->payments.clear();
  });
  cust->CDSCustomer.Edit();
  cust->LoginEmail = "max@example.de";
  cust->LoginPassword = "geheim";
  ASSERT_EQ(Run(50412), 0);
  // With the peer's tables empty, the local ones end empty too, including the locally added Alt
  // row.
  EXPECT_EQ(cust->CDSCustAddr.RecordCount(), 0);
  EXPECT_EQ(cust->CDSPaymentInfoNickNames.RecordCount(), 0);
}

TEST_F(ComTaskDownloadCustomerTest, AnotherAddressOfTheAccountHeldByNoProfileGivesTwo) {
  // Counts set beforehand must survive a result of 2 outside the partner edition.
  cust->GuidUseCount = 7;
  cust->GuidUseCountMax = 9;
  StartMemberLogOn("max.alt@example.de", "geheim");
  // Logging on with the alias while no local profile holds the account gives 2, yet the full
  // profile is written with the primary address.
  ASSERT_EQ(Run(50412), 2);
  EXPECT_EQ(cust->CDSCustomer.State(), dsBrowse);
  EXPECT_EQ(cust->CDSCustomer.FieldByName("EMAIL_ADDRESS")->AsString(), "max@example.de");
  EXPECT_EQ(cust->CDSCustomer.FieldByName("CREDITS")->AsInteger(), 125);
  EXPECT_EQ(cust->CDSCustAddr.RecordCount(), 2);
  EXPECT_EQ(cust->GuidUseCount, 7);
  EXPECT_EQ(cust->GuidUseCountMax, 9);
}

TEST_F(ComTaskDownloadCustomerTest, AnotherAddressHeldByALocalProfileGivesTwentyOneAndWritesOnlyTheAddress) {
  // A local profile already holds the primary address of the same account.
  AddProfile(4711, "max@example.de", "geheim");
  StartMemberLogOn("max.alt@example.de", "geheim");
  // 21 writes only the primary address into the new record and leaves it in edit; credits, id and
  // addresses stay empty, and the table then has two records.
  ASSERT_EQ(Run(50412), 21);
  TClientDataSet& c = cust->CDSCustomer;
  EXPECT_EQ(c.State(), dsEdit);
  EXPECT_EQ(c.FieldByName("EMAIL_ADDRESS")->AsString(), "max@example.de");
  EXPECT_EQ(c.FieldByName("CREDITS")->AsInteger(), 0);
  EXPECT_EQ(c.FieldByName("CUSTOMER_ID")->AsInteger(), 0);
  EXPECT_EQ(cust->CDSCustAddr.RecordCount(), 0);
  EXPECT_EQ(c.RecordCount(), 2);
}

TEST_F(ComTaskDownloadCustomerTest, PartnerEditionSendsTheStoredMachineIdentifierAndReadsTheCounts) {
  reseller->ResellerId = PartnerResellerId;
  reseller->PartnerEdition = true;
  StartMemberLogOn("max@example.de", "geheim");
  ASSERT_EQ(Run(50412), 0);
  const auto params = LastParams();
  // The partner edition adds pexa and the machine id after the credentials.
  EXPECT_EQ(Names(params), (std::vector<std::string>{"email_address", "password", "pexa", "computer_guid", "my_version"}));
  EXPECT_EQ(Value(params, "pexa"), "1");
  const std::string guid = Value(params, "computer_guid");
  // 36 characters is the length of a GUID written with hyphens.
  EXPECT_EQ(guid.size(), 36u);
  EXPECT_EQ(guid, GetComputerGuid());
  EXPECT_EQ(cust->GuidUseCount, 1);
  EXPECT_EQ(cust->GuidUseCountMax, 3);

  // The limit reached: 22 with the limit; nothing else of the profile is written.
  peer.Store().WithLock([](TPeerStore& s) {
    // Three machines are already counted, so the limit of 3 is reached.
    s.FindById(4711)->computers = {"A", "B", "C"};
  });
  cust->CDSCustomer.Edit();
  ASSERT_EQ(Run(50412), 22);
  EXPECT_EQ(cust->GuidUseCount, 3);
  EXPECT_EQ(cust->GuidUseCountMax, 3);
  // The record is left in edit after 22, so the test cancels it.
  cust->CDSCustomer.Cancel();
}

TEST_F(ComTaskDownloadCustomerTest, NonPexaAccountIsSetOnlyByElevenWithTheMark) {
  const struct {
    int result;
    bool mark;
    bool want;
  } cases[] = {{11, true, true}, {11, false, false}, {24, true, false}, {25, false, false}};
  for (const auto& c : cases) {
    // The handler is replaced for each case: it returns the result directly and adds the mark only
    // when the case asks for it.
    peer.Store().SetHandler("GET_CUSTOMER", [c](TPeerStore&, const TCSDataString&, TCSDataString& answer) {
      if (c.mark) answer.AddParam(TCSParam("non_pexa", 1));
      return c.result;
    });
    cust->NonPexaAccount = !c.want;
    StartMemberLogOn("max@example.de", "geheim");
    EXPECT_EQ(Run(50412), c.result);
    EXPECT_EQ(cust->NonPexaAccount, c.want) << c.result;
    // Cancels the appended record before the next case appends again.
    cust->CDSCustomer.Cancel();
  }
}

TEST_F(ComTaskDownloadCustomerTest, AnAnswerLackingATableChangesNothing) {
  LogOnMax();
  cust->CDSCustAddr.Append();
  cust->CDSCustAddr.FieldByName("NICK_NAME")->SetAsString("Alt");
  cust->CDSCustAddr.Post();
  cust->SaveCustomer();
  EditAnswers("GET_CUSTOMER", [](int result, TCSDataString& answer) {
    // The answer loses its payment table; everything else stays as the peer sent it.
    DropParam(answer, "payment");
    return result;
  });
  cust->CDSCustomer.Edit();
  cust->LoginEmail = "max@example.de";
  cust->LoginPassword = "geheim";
  // 2002 for the incomplete answer; the credits stay 0 and the Alt address remains, so no table
  // was replaced.
  EXPECT_EQ(Run(50412), 2002);
  cust->CDSCustomer.Cancel();
  EXPECT_EQ(cust->CDSCustomer.FieldByName("CREDITS")->AsInteger(), 0);
  ASSERT_EQ(cust->CDSCustAddr.RecordCount(), 1);
  EXPECT_EQ(cust->CDSCustAddr.FieldByName("NICK_NAME")->AsString(), "Alt");
}

}  // namespace
