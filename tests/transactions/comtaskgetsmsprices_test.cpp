/*
 * Checks the tasks that fetch the service offer: prices, discounts and bank details (50451), the
 * credit balance (52), payment options (53) and welcome credits (57). Each sends the log-on
 * credentials and my_version, and some send more. Each writes into the settings, the SMS module's
 * tables or the customer record. An answer that lacks a required part is refused with 2002 and
 * replaces nothing, and a refused log-on keeps the old values.
 */
#include "transactions/comtaskgetsmsprices.h"

#include "foundation/appparam.h"
#include "tests/transactions/creditfixture.h"
#include "tools/peersmscommands.h"

namespace {

class ServiceOfferTest : public CreditFixture {
protected:
  // Reads the discount table in its current order as (AMOUNT, PERCENTAGE) pairs, so a reloaded
  // module can be compared with the live one.
  std::vector<std::pair<int, double>> Discounts(TDataModuleSMS& module) {
    std::vector<std::pair<int, double>> rows;
    TClientDataSet& d = module.CDSDiscounts;
    for (d.First(); !d.Eof(); d.Next())
      rows.emplace_back(d.FieldByName("AMOUNT")->AsInteger(), d.FieldByName("PERCENTAGE")->AsFloat());
    return rows;
  }
};

TEST_F(ServiceOfferTest, PricesDiscountsAndTheBankAccountLandInTheSettingsAndFiles) {
  TClientDataSet& d = sms->CDSDiscounts;
  // A local row that the answer must wipe out: the whole discount table is replaced, not merged.
  d.Append();
  d.FieldByName("AMOUNT")->SetAsInteger(1);
  d.FieldByName("PERCENTAGE")->SetAsFloat(99.0);
  d.Post();
  WithPeer([](TPeerStore& s) { PeerCreditService(s).discounts = {{25, 5.0}, {50, 10.5}}; });

  ASSERT_EQ(Run(50451), 0);
  const std::vector<std::pair<int, double>> want = {{25, 5.0}, {50, 10.5}};
  EXPECT_EQ(Discounts(*sms), want);
  EXPECT_EQ(Names(LastParams("GET_SMS_PRICES")),
            (std::vector<std::string>{"email_address", "password", "my_version"}));

  // The same checks run on the live settings and on settings read back from disk, so each value
  // must be both set and saved; the timestamp is the fixture's clock.
  auto check = [](const TAppParam& settings) {
    EXPECT_EQ(settings.sPriceList, "1 SMS: 1,5 Credits<br>1 Logo: 2 Credits");
    EXPECT_EQ(settings.iSMSPrice, 15);
    EXPECT_DOUBLE_EQ(settings.fVAT, 19.0);
    EXPECT_EQ(settings.dtPricesDiscountsLastUpdated2, Noon);
    EXPECT_EQ(settings.sPreWireAccountOwner, "Quorvel Service GmbH");
    EXPECT_EQ(settings.sPreWireAccountNumber, "1234567890");
    EXPECT_EQ(settings.sPreWireRoutingNumber, "10020030");
    EXPECT_EQ(settings.sPreWireBankName, "Testbank Berlin");
    EXPECT_EQ(settings.sValidPaymentOptions, "<0190-5E><0190-20E><pre-wire><cc2><paybox>");
  };
  check(*AppParam);
  check(TAppParam((dir / "quorvel").string()));  // as saved
  // A module built afresh from the data directory proves the discount table was written to disk.
  TDataModuleSMS reloaded(collection->DataDir, nullptr);
  reloaded.LoadAll();
  EXPECT_EQ(Discounts(reloaded), want);
}

TEST_F(ServiceOfferTest, AnAnswerLackingAPartReplacesNothing) {
  TClientDataSet& d = sms->CDSDiscounts;
  // PERCENTAGE is never set, so the row reads back as {10, 0.0}; it must survive the refused
  // answer unchanged.
  d.Append();
  d.FieldByName("AMOUNT")->SetAsInteger(10);
  d.Post();
  Answer("GET_SMS_PRICES", [](TCSDataString& a) {
    AddTable(a, "discounts", {"amount", "percentage"}, {{"25", "5.0"}});
    a.AddParam(TCSParam("account_owner", "Neu"));
    return 0;  // no account number, no prices
  });
  // The owner and discounts are in the answer, but they are not taken because other required parts
  // are missing, and the timestamp stays 0.
  EXPECT_EQ(Run(50451), 2002);
  EXPECT_EQ(Discounts(*sms), (std::vector<std::pair<int, double>>{{10, 0.0}}));
  EXPECT_EQ(AppParam->sPreWireAccountOwner, "");
  EXPECT_EQ(AppParam->dtPricesDiscountsLastUpdated2, 0.0);
}

TEST_F(ServiceOfferTest, TheBalanceIsStoredAndTheOptionsOnlyWhenTheAnswerNamesThem) {
  WithPeer([](TPeerStore& s) { PeerSmsService(s).Account(4711).credits = 1234; });
  ASSERT_EQ(Run(50452), 0);
  EXPECT_EQ(Customer("CREDITS"), 1234);
  EXPECT_EQ(AppParam->sValidPaymentOptions, "<0190-5E><0190-20E><pre-wire><cc2><paybox>");
  // Reloading the customer table and finding 4711 again shows the balance was saved, not only held
  // in memory.
  DataModuleCust->LoadCustomer();
  ASSERT_TRUE(DataModuleCust->CDSCustomer.Locate("CUSTOMER_ID", Variant(4711)));
  EXPECT_EQ(Customer("CREDITS"), 1234);  // saved

  WithPeer([](TPeerStore& s) {
    PeerSmsService(s).Account(4711).credits = 99;
    // With creditsNameOptions off, the balance answer names no options, so the stored options
    // stay; only the options task (50453) replaces them.
    PeerCreditService(s).creditsNameOptions = false;
    PeerCreditService(s).paymentOptions = "<cc2>";
  });
  ASSERT_EQ(Run(50452), 0);
  EXPECT_EQ(Customer("CREDITS"), 99);
  EXPECT_EQ(AppParam->sValidPaymentOptions, "<0190-5E><0190-20E><pre-wire><cc2><paybox>");

  ASSERT_EQ(Run(50453), 0);
  EXPECT_EQ(AppParam->sValidPaymentOptions, "<cc2>");
  EXPECT_EQ(Names(LastParams("GET_SMS_PAYMENT_OPTIONS")),
            (std::vector<std::string>{"email_address", "password", "my_version"}));

  // A refused log-on reads nothing.
  Answer("GET_SMS_CREDITS", [](TCSDataString&) { return 1; });
  EXPECT_EQ(Run(50452), 1);
  EXPECT_EQ(Customer("CREDITS"), 99);
  Answer("GET_SMS_CREDITS", [](TCSDataString& a) {
    a.AddParam(TCSParam("payment_options", "<paybox>"));
    return 0;  // without the balance
  });
  // An answer with options but no balance is refused as a whole, so its options are not taken
  // either.
  EXPECT_EQ(Run(50452), 2002);
  EXPECT_EQ(AppParam->sValidPaymentOptions, "<cc2>");
}

TEST_F(ServiceOfferTest, WelcomeCreditsAskForTheCodeByTheGivenCellPhone) {
  // The cell phone is sent between password and my_version; the 50 welcome credits are kept in the
  // module and are not added to the customer's balance.
  DataModuleCust->WelcomeCellPhone = "491711234567";
  ASSERT_EQ(Run(50457), 0);
  EXPECT_EQ(DataModuleCust->WelcomeCredits, 50);
  const Params sent = LastParams("GET_WELCOME_CREDITS");
  EXPECT_EQ(Names(sent), (std::vector<std::string>{"email_address", "password", "cell_phone", "my_version"}));
  EXPECT_EQ(Param(sent, "cell_phone").AsString(), "491711234567");
  EXPECT_EQ(Customer("CREDITS"), 0);

  // The service sent the code to another phone before.
  DataModuleCust->WelcomeCredits = 0;
  DataModuleCust->WelcomeCellPhone = "491719999999";
  // The task returns the peer's result for a different phone, and the module's count stays 0.
  EXPECT_EQ(Run(50457), 97);
  EXPECT_EQ(DataModuleCust->WelcomeCredits, 0);
}

}  // namespace
