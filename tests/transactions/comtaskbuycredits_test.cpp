/*
 * Drives the credit purchase task against a simulated peer service, starting each case from a
 * status id that Prepare or the test chooses. Prepare does what the purchase page would do. For
 * the welcome and premium-number options it first runs the helper command that fetches the welcome
 * credits or the numbers, then registers the code the peer will accept, then returns the id to
 * run. The fixture's Run, Customer and LastParams then check the result code, the local balance
 * and the parameters sent. The cases cover the balance and month statement, the parameters each
 * option sends, card data, refusals, an incomplete answer and longer waits for the answer.
 */
#include "transactions/comtaskbuycredits.h"

#include <chrono>
#include <thread>

#include "foundation/appparam.h"
#include "foundation/datacollection.h"
#include "tests/transactions/creditfixture.h"
#include "tools/peersmscommands.h"

namespace {

class BuyCreditsTest : public CreditFixture {
protected:
  // Writes the peer's balance for account 4711 in tenths of a credit, so 50 stands for 5 credits.
  void SetBalance(int tenths) {
    WithPeer([&](TPeerStore& s) { PeerSmsService(s).Account(4711).credits = tenths; });
  }
  // Fills every card field and a purchase of 2100 tenths; the repeat test reads VISA, the owner,
  // 12/2026 and 2100 back from the sent request, with only the number changed.
  void SetCard(const char* number) {
    sms->PaymentOption = "<cc2>";
    sms->CcType = "VISA";
    sms->CcNumber = number;
    sms->CcOwner = "Max Muster";
    sms->CcExpMonth = 12;
    sms->CcExpYear = 2026;
    sms->BuyCreditsAmount = 2100;
  }
  // Readies the purchase of the option as its page or dialog would; the status id to run.
  int Prepare(const std::string& option) {
    // The option is set before any helper run; the premium-number request sends payment_option, as
    // a later test checks.
    sms->PaymentOption = option;
    if (option == "<welcome>") {
      DataModuleCust->WelcomeCellPhone = "491711234567";
      EXPECT_EQ(Run(50457), 0);
      EXPECT_EQ(DataModuleCust->WelcomeCredits, 50);
      // Set again after the welcome run, so the purchase goes out with this option whatever that
      // run left in the field.
      sms->PaymentOption = option;
      sms->CreditCode = "W4711";  // the code the service sent by SMS
    } else if (option.starts_with("<0190-")) {
      EXPECT_EQ(Run(50458), 0);
      EXPECT_EQ(sms->PremiumNumber5E, "0190 123 405");
      EXPECT_EQ(sms->PremiumNumber20E, "0190 123 420");
      // The peer accepts exactly this code for this option, so each premium case gets its own
      // code, for example CODE<0190-5E>.
      const std::string code = "CODE" + option;
      WithPeer([&](TPeerStore& s) { PeerCreditService(s).premiumCodes[code] = option; });
      sms->CreditCode = code;
    } else if (option == "<cc2>") {
      SetCard("4111111111111111");
    } else if (option == "<paybox>") {
      sms->PayboxNumber = "+491711234567";
      sms->PayboxAmount = 25;
      // Only the mobile payment runs under 50456; every other option, including any not handled
      // above, falls through to 50455.
      return 50456;
    }
    return 50455;
  }
};

TEST_F(BuyCreditsTest, EachPaymentOptionRaisesTheBalanceAndShowsInTheMonthsStatement) {
  // The welcome credits come only to an account with at most 10 credits left.
  SetBalance(50);
  struct Case {
    const char* option;
    int credits;  // tenths
  };
  // The paybox row: 25 euros times 20 credits is 500 credits, or 5000 tenths, and 5 % more gives
  // 5250.
  const Case cases[] = {{"<welcome>", 50},
                        {"<0190-5E>", 900},
                        {"<0190-20E>", 3700},
                        {"<cc2>", 2100},
                        {"<paybox>", 5250}};  // 25 euros at 20 credits, 5 % volume discount
  // Running totals in tenths: the balance goes 100, 1000, 4700, 6800, 12050 and the month total
  // 50, 950, 4650, 6750, 12000.
  int balance = 50;
  int monthTotal = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    const int status = Prepare(c.option);
    // ASSERT stops the loop at the first failing option, since every later total builds on the
    // earlier ones.
    ASSERT_EQ(Run(status), 0);
    balance += c.credits;
    monthTotal += c.credits;
    EXPECT_EQ(Customer("CREDITS"), balance);
    // After each purchase the stored options equal the list the peer answers with, the same five
    // every time.
    EXPECT_EQ(AppParam->sValidPaymentOptions, "<0190-5E><0190-20E><pre-wire><cc2><paybox>");

    // Every change booked in this test is expected under this one month.
    sms->CreditChangesYearMonth = 202405;
    ASSERT_EQ(Run(50454), 0);
    TClientDataSet& t = sms->CDSCreditChanges;
    // The newest change is expected as the last row, with the option as its reason and its own
    // amount.
    t.Last();
    EXPECT_EQ(t.FieldByName("REASON")->AsString(), c.option);
    EXPECT_EQ(t.FieldByName("CHANGE")->AsInteger(), c.credits);
    EXPECT_EQ(t.FieldByName("YEAR_MONTH")->AsInteger(), 202405);
    // The row whose CHANGE_COUNT is 0 is expected to hold the month's sum, so its CHANGE must
    // equal monthTotal.
    ASSERT_TRUE(t.Locate("CHANGE_COUNT", Variant(0)));
    EXPECT_EQ(t.FieldByName("CHANGE")->AsInteger(), monthTotal);
  }
  // Paybox is the last case, so DataCollection still holds its transaction number and
  // authorization code at the end.
  EXPECT_EQ(DataCollection->PayboxTransactionNumber, "70001");
  EXPECT_EQ(DataCollection->PayboxAuthorizationCode, "AUTH-70001");
  // The balance the statement and the account agree on.
  WithPeer([&](TPeerStore& s) { EXPECT_EQ(PeerBalance(s, 4711), balance); });
}

TEST_F(BuyCreditsTest, EachOptionSendsItsOwnParameters) {
  // Parameter names in the order the request must carry them; code is the set for options sent
  // with a credit code, none the set for options that add nothing.
  const std::vector<std::string> code = {"email_address", "password", "payment_option", "credit_code", "my_version"};
  const std::vector<std::string> none = {"email_address", "password", "payment_option", "my_version"};
  struct Case {
    const char* option;
    std::vector<std::string> names;
  };
  // <0190-50> still sends the credit code while <0190 without the dash does not, and <pre-wire>
  // adds nothing even though the first test lists it among the valid options.
  const Case cases[] = {
      {"<welcome>", code},
      {"<0190-20E>", code},
      {"<0190-50>", code},
      {"<cc2>", {"email_address", "password", "payment_option", "cc_type", "cc_number", "cc_owner", "cc_exp_month",
                 "cc_exp_year", "credits", "my_version"}},
      {"<paybox>", {"email_address", "password", "payment_option", "paybox_number", "paybox_amount", "my_version"}},
      {"<pre-wire>", none},
      {"<CC2>", none},  // the comparison is exact
      {"<0190", none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    // Every field of every option is filled on each pass, so a name absent from the request shows
    // the option does not send it, not that the field was empty.
    SetCard("4111111111111111");
    sms->PaymentOption = c.option;
    sms->CreditCode = "C0DE";
    sms->PayboxNumber = "+491711234567";
    sms->PayboxAmount = 10;
    // The result is not checked; only the last BUY_CREDITS request is compared, so refused or
    // unknown options count too.
    Run(50455);
    EXPECT_EQ(Names(LastParams("BUY_CREDITS")), c.names);
  }
}

TEST_F(BuyCreditsTest, TheCardIsSentAgainByARepeatAndWipedOnlyByItsCaller) {
  SetCard("5500000000000004");
  // A purchase repeated after the account confirmation builds its request once more.
  ASSERT_EQ(Run(50455), 0);
  // The second run must still find the card fields filled, so the task itself never clears them.
  ASSERT_EQ(Run(50455), 0);
  const Params sent = LastParams("BUY_CREDITS");
  EXPECT_EQ(Param(sent, "cc_type").AsString(), "VISA");
  EXPECT_EQ(Param(sent, "cc_number").AsString(), "5500000000000004");
  EXPECT_EQ(Param(sent, "cc_owner").AsString(), "Max Muster");
  EXPECT_EQ(Param(sent, "cc_exp_month").AsInteger(), 12);
  EXPECT_EQ(Param(sent, "cc_exp_year").AsInteger(), 2026);
  EXPECT_EQ(Param(sent, "credits").AsInteger(), 2100);

  // Clearing is the caller's step: it empties the five card fields but keeps the credit amount.
  sms->ClearCardData();
  EXPECT_EQ(sms->CcNumber, "");
  EXPECT_EQ(sms->CcOwner, "");
  EXPECT_EQ(sms->CcType, "");
  EXPECT_EQ(sms->CcExpMonth, 0);
  EXPECT_EQ(sms->CcExpYear, 0);
  EXPECT_EQ(sms->BuyCreditsAmount, 2100);
}

TEST_F(BuyCreditsTest, RefusalsLeaveTheBalanceAndBringWhatTheServiceSays) {
  SetBalance(300);
  WithPeer([](TPeerStore& s) {
    TPeerCreditService& service = PeerCreditService(s);
    // The peer takes only card and paybox while the client believes only paybox, so the premium
    // purchase below is refused with the peer's list.
    service.paymentOptions = "<cc2><paybox>";
    service.payboxRefusals["+491700000000"] = {17, "Abgelehnt", "Die Zahlung wurde von paybox abgelehnt."};
    service.premiumCodes["GOOD"] = "<0190-5E>";
  });
  AppParam->SetValidPaymentOptions("<paybox>");

  // An option the service no longer takes: the options it takes now are stored.
  sms->PaymentOption = "<0190-5E>";
  sms->CreditCode = "GOOD";
  EXPECT_EQ(Run(50455), 91);
  EXPECT_EQ(AppParam->sValidPaymentOptions, "<cc2><paybox>");
  // A TAppParam built anew from the quorvel file in the test directory reads the same list, so the
  // list was written out, not only held in memory.
  EXPECT_EQ(TAppParam((dir / "quorvel").string()).sValidPaymentOptions, "<cc2><paybox>");

  // The mobile-payment provider's refusal.
  sms->PaymentOption = "<paybox>";
  sms->PayboxNumber = "+491700000000";
  sms->PayboxAmount = 10;
  // The peer's refusal code and both texts arrive in DataCollection, and no transaction number is
  // left there.
  EXPECT_EQ(Run(50456), 99);
  EXPECT_EQ(DataCollection->PayboxErrorCode, 17);
  EXPECT_EQ(DataCollection->PayboxShortErrorText, "Abgelehnt");
  EXPECT_EQ(DataCollection->PayboxLongErrorText, "Die Zahlung wurde von paybox abgelehnt.");
  EXPECT_EQ(DataCollection->PayboxTransactionNumber, "");

  sms->PayboxNumber = "+491711234567";
  sms->PayboxAmount = 3;
  // An amount of 3 from a number with no refusal registered ends with 100.
  EXPECT_EQ(Run(50456), 100);
  SetCard("4111111111111111");
  WithPeer([](TPeerStore& s) { PeerCreditService(s).refusedCards.insert("4111111111111111"); });
  // A card the peer refuses ends with 94.
  EXPECT_EQ(Run(50455), 94);
  sms->PaymentOption = "<welcome>";
  sms->CreditCode = "W4711";  // never sent
  // The welcome option, whose code was never requested in this test, ends with 93.
  EXPECT_EQ(Run(50455), 93);

  // After all four refusals the local balance is still 0, and the peer keeps 300 tenths with no
  // statement entries.
  EXPECT_EQ(Customer("CREDITS"), 0);
  WithPeer([](TPeerStore& s) {
    EXPECT_EQ(PeerBalance(s, 4711), 300);
    EXPECT_TRUE(PeerLedger(s).Statement(4711).empty());
  });
}

// The purchase was booked, but the answer lacks the new balance: the outcome is not known to the
// user, and nothing of the answer is taken.
TEST_F(BuyCreditsTest, AnAnswerWithoutTheNewBalanceLeavesTheOutcomeUnknownAndChangesNothing) {
  // Replaces the peer's BUY_CREDITS handler with one that returns 0 and payment options but no
  // balance.
  Answer("BUY_CREDITS", [](TCSDataString& a) {
    a.AddParam(TCSParam("payment_options", "<cc2>"));
    return 0;
  });
  SetCard("4111111111111111");
  EXPECT_EQ(Run(50455), ResultOutcomeUnknown);
  EXPECT_EQ(Customer("CREDITS"), 0);
  // The options in the answer are not taken either, so the stored list stays empty.
  EXPECT_EQ(AppParam->sValidPaymentOptions, "");
}

TEST_F(BuyCreditsTest, PremiumNumbersAskWithTheOptionFirstAndTakeTheLastRowOfEachKind) {
  sms->PaymentOption = "<0190-5E>";
  ASSERT_EQ(Run(50458), 0);
  EXPECT_EQ(Names(LastParams("GET_0190_NUMBERS")),
            (std::vector<std::string>{"payment_option", "email_address", "password", "my_version"}));

  // The peer's own handler is kept so it can be put back after the custom answer.
  const TPeerStore::THandler peersOwn = peer.Store().Handler("GET_0190_NUMBERS");
  Answer("GET_0190_NUMBERS", [](TCSDataString& a) {
    // There are two <0190-5E> rows plus one kind the fields do not hold: the later 5E row, 222,
    // must win, and <0190-50> must be ignored.
    AddTable(a, "0190credits", {"type", "number"},
             {{"<0190-5E>", "111"}, {"<0190-50>", "999"}, {"<0190-5E>", "222"}, {"<0190-20E>", "333"}});
    return 0;
  });
  ASSERT_EQ(Run(50458), 0);
  EXPECT_EQ(sms->PremiumNumber5E, "222");
  EXPECT_EQ(sms->PremiumNumber20E, "333");

  // No premium-rate numbers any more: the options the service takes now.
  peer.Store().SetHandler("GET_0190_NUMBERS", peersOwn);
  // With no premium option left at the peer, the request ends with 91 and the peer's options; the
  // numbers fetched earlier are kept.
  WithPeer([](TPeerStore& s) { PeerCreditService(s).paymentOptions = "<cc2>"; });
  EXPECT_EQ(Run(50458), 91);
  EXPECT_EQ(AppParam->sValidPaymentOptions, "<cc2>");
  EXPECT_EQ(sms->PremiumNumber5E, "222");
}

TEST_F(BuyCreditsTest, TheMobilePaymentAndTheHistorySaveWaitLongerForTheAnswer) {
  // Both answers come after a pause that ends any other command's wait on its first server.
  TransactionSeams().idleTimeout = 300;
  // The general wait of 300 ms is shorter than the 900 ms delay below and the two special waits of
  // 5000 ms are longer, so only a command on a special wait can get its answer from the first
  // server.
  TransactionSeams().payboxIdleTimeout = 5000;
  TransactionSeams().historyIdleTimeout = 5000;
  for (const char* command : {"BUY_CREDITS", "SAVE_SMS_HISTORY"}) {
    const TPeerStore::THandler original = peer.Store().Handler(command);
    ASSERT_TRUE(original) << command;
    // Wraps the peer's handler so it answers 900 ms late; original is copied into the lambda, so
    // it outlives this loop.
    peer.Store().SetHandler(command, [original](TPeerStore& s, const TCSDataString& q, TCSDataString& a) {
      std::this_thread::sleep_for(std::chrono::milliseconds(900));
      return original(s, q, a);
    });
  }
  // Clears earlier requests so the count below sees only the purchase and the history save.
  peer.ClearRequests();
  // Prepare returns 50456 for paybox, and 50447 below is the history save.
  ASSERT_EQ(Run(Prepare("<paybox>")), 0);
  EXPECT_GT(Customer("CREDITS"), 0);
  ASSERT_EQ(Run(50447), 0);
  // Each went to the first server only.
  ASSERT_EQ(ServiceRequests().size(), 2u);
  for (const TPeerRequest& r : ServiceRequests()) EXPECT_EQ(r.address, "127.0.0.1") << r.command;
}

}  // namespace
