// The credits page and its purchase dialogs, against the local service peer.
#include "ui/account/frcredits.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>

#include "foundation/datacollectionreseller.h"
#include "platform/qtext.h"
#include "platform/startutil.h"
#include "tests/ui/account/myaccountfixture.h"
#include "tools/peercreditcommands.h"
#include "tools/peerledger.h"
#include "tools/peersmscommands.h"
#include "ui/account/formcc2andprewire.h"
#include "ui/account/formconfirmregistration.h"
#include "ui/account/formentercreditcode.h"
#include "ui/account/formmassdiscount.h"
#include "ui/account/formpaybox.h"
#include "ui/main/glimbutton2.h"
#include "ui/main/skinwidgets.h"

namespace {

// 2024-05-10 12:00.
constexpr TDateTime Noon = 45422.5;

// Fixture for the credits page: it pins the clock to the member now, gives account 4711 a
// confirmed state with zero credits, and publishes the page through the global FrameCredits for
// the length of each test.
class CreditsPageTest : public MyAccountFixture {
protected:
  void SetUp() override {
    MyAccountFixture::SetUp();
    // The clock reads the member now on every call, so a test moves time just by assigning now;
    // price-list ageing depends on this.
    SetNowFunction([this] { return now; });
    sms->LoadAll();
    // Starting each test confirmed and at zero credits means every balance asserted later is
    // exactly what that test's purchases added.
    peer.Store().WithLock([](TPeerStore& s) {
      s.FindById(4711)->confirmed = true;
      PeerSmsService(s).Account(4711).credits = 0;
    });
    page = std::make_unique<TFrameCredits>();
    FrameCredits = page.get();
  }

  void TearDown() override {
    // The global is cleared before the page is destroyed, so it never points at a freed page.
    FrameCredits = nullptr;
    page.reset();
    // Restores the default clock, so the fixed time cannot leak into later tests.
    SetNowFunction(nullptr);
    MyAccountFixture::TearDown();
  }

  template <class Change>
  void WithCredits(Change change) {
    // The change runs under the store's lock, on a credit-service view of the same store the page
    // talks to.
    peer.Store().WithLock([&](TPeerStore& s) { change(PeerCreditService(s)); });
  }
  // Reads account 4711's balance under the lock, in the peer's units: ten times the figure the
  // dialogs show, as 525,0 shown against 5250 stored.
  int PeerCredits() {
    int credits = 0;
    peer.Store().WithLock([&](TPeerStore& s) { credits = PeerBalance(s, 4711); });
    return credits;
  }
  // Counts requests carrying the command since the last ClearRequests; the bool comparison adds 0
  // or 1 per request.
  int Requests(const std::string& command) const {
    int n = 0;
    for (const TPeerRequest& r : ServiceRequests()) n += r.command == command;
    return n;
  }
  // Collects the named parameter of every request with the command, in sending order, turned to
  // text through TCSParam so values of any type compare as strings.
  std::vector<std::string> Sent(const std::string& command, const std::string& param) const {
    std::vector<std::string> values;
    for (const TPeerRequest& r : ServiceRequests())
      if (r.command == command) {
        TCSParam value;
        value.Value = Value(r.params, param);
        values.push_back(value.AsString());
      }
    return values;
  }

  // The page with the service's methods and a fresh price list.
  void Accept(const std::string& options) {
    // The service is told the methods first, so the page's next query returns exactly these
    // options.
    WithCredits([&](TPeerCreditService& c) { c.paymentOptions = options; });
    // Emptying the stored options forces Refresh to ask the service again; while options are
    // known, Refresh sends no query.
    AppParam->SetValidPaymentOptions("");
    page->Refresh();
    ASSERT_EQ(Run(50451), 0);
    page->UpdatePaymentOptions();
    // Dropping the setup traffic means later Requests and Sent counts see only the test's own
    // actions.
    peer.ClearRequests();
  }
  // Checking the radio button is what SelectedMethod and the Next click go by.
  void Select(int method) { page->MethodButton(method)->setChecked(true); }

  // The card dialog worked through to a purchase of the amount with the card.
  void ExpectCardPurchase(const char* amount, const char* number) {
    // The script runs when the page opens the dialog: amount, Next to the card step, the card
    // fields with a fixed owner and a valid expiry, then OK.
    Answer<TFormCC2AndPreWire>("TFormCC2AndPreWire", [amount, number](TFormCC2AndPreWire& d) {
      d.EAmount->setText(amount);
      d.BtnSelectPaymentNext->click();
      d.ECCNumber->setText(number);
      d.ECCOwner->setText("Max Muster");
      d.ECCExpMonth->setText("12");
      d.ECCExpYear->setText("2027");
      d.BtnCC2OK->click();
    });
  }
  void ExpectPayboxPurchase(const char* number, int euros) {
    Answer<TFormPaybox>("TFormPaybox", [number, euros](TFormPaybox& d) {
      d.EPayboxNumber->setText(number);
      // Any other value leaves the dialog's default 5-euro choice, which is checked when the
      // dialog opens.
      if (euros == 10) d.RB10Euro->click();
      d.BtnPay->click();
    });
  }

  TDateTime now = Noon;
  std::unique_ptr<TFrameCredits> page;
};

TEST_F(CreditsPageTest, TheServicesMethodsArePlacedAndTheFirstIsChosen) {
  WithCredits([](TPeerCreditService& c) { c.paymentOptions = "<cc2><paybox>"; });
  page->Refresh();
  EXPECT_EQ(Requests("GET_SMS_PAYMENT_OPTIONS"), 1);
  EXPECT_EQ(AppParam->sValidPaymentOptions, "<cc2><paybox>");
  // With two methods offered, the rows stack 18 pixels apart from 90, and the Next button follows
  // below the last row's hint and link.
  EXPECT_EQ(page->RBPayByCreditCard->y(), 90);
  EXPECT_EQ(page->RBPayByPaybox->y(), 108);
  EXPECT_EQ(page->BtnSelectPaymentNext->y(), 142);
  EXPECT_EQ(page->LInfoPayByCreditCard->y(), 91);
  EXPECT_EQ(page->LPayByPayboxDiscount->y(), 109);
  EXPECT_EQ(page->LPayboxLink->y(), 124);
  // The first method placed is chosen by default.
  EXPECT_TRUE(page->RBPayByCreditCard->isChecked());
  // Methods the service did not list stay hidden, with their info labels.
  for (QWidget* w : std::initializer_list<QWidget*>{page->RBPayBy0190EUR5, page->LInfoPayBy0190EUR5,
                                                    page->RBPayByPreWire, page->LPayByPreWireDiscount})
    EXPECT_TRUE(w->isHidden());
  for (QWidget* w : std::initializer_list<QWidget*>{page->RBPayByPaybox, page->IPaybox, page->LPayboxHint})
    EXPECT_FALSE(w->isHidden());
  // Known methods are not asked for again.
  page->Refresh();
  // Options already known are reused, so the count stays at one.
  EXPECT_EQ(Requests("GET_SMS_PAYMENT_OPTIONS"), 1);

  // None accepted: nothing to choose, and "Weiter..." sends nothing.
  AppParam->SetValidPaymentOptions("<none>");
  // With no method accepted, the Next button moves up to the first row's place at 90.
  page->UpdatePaymentOptions();
  EXPECT_EQ(page->BtnSelectPaymentNext->y(), 90);
  // -1 is what SelectedMethod reports when no method is chosen, and the Next click then sends no
  // purchase.
  EXPECT_EQ(page->SelectedMethod(), -1);
  EXPECT_TRUE(page->RBPayByPaybox->isHidden());
  page->BtnSelectPaymentNextClick();
  EXPECT_EQ(Requests("BUY_CREDITS"), 0);
}

TEST_F(CreditsPageTest, ThePriceListIsLoadedWhenOlderThanADay) {
  // Never loaded, and the service fails: the action ends after the error.
  const TPeerStore::THandler prices = peer.Store().Handler("GET_SMS_PRICES");
  // The handler's nonzero result makes the price request fail, so the page shows its error and
  // records no load time.
  peer.Store().SetHandler("GET_SMS_PRICES", [](TPeerStore&, const TCSDataString&, TCSDataString&) { return 9; });
  // Each expected message is queued before the action that shows it.
  TestDialogs().Expect(IDOK, "unbekannter Fehler");
  page->BtnPriceListClick();
  // Restoring the real handler lets the next click load the list.
  peer.Store().SetHandler("GET_SMS_PRICES", prices);

  TestDialogs().Expect(IDOK, "Preisliste:\n\n1 SMS: 1,5 Credits\n1 Logo: 2 Credits");
  page->BtnPriceListClick();
  // The failed attempt counts as a request too: one failure plus one success makes two.
  EXPECT_EQ(Requests("GET_SMS_PRICES"), 2);
  // The load time is taken from the fixture's clock.
  EXPECT_DOUBLE_EQ(AppParam->dtPricesDiscountsLastUpdated2, Noon);

  // Exactly one day is not older than a day, so the cached list is shown and no request is sent.
  now = Noon + 1.0;  // exactly a day later
  TestDialogs().Expect(IDOK, "Preisliste:");
  page->BtnPriceListClick();
  EXPECT_EQ(Requests("GET_SMS_PRICES"), 2);
  // 1.0 / 86400 is one second in day units; one second past the day makes the list stale, and a
  // third request goes out.
  now = Noon + 1.0 + 1.0 / 86400;
  TestDialogs().Expect(IDOK, "Preisliste:");
  page->BtnPriceListClick();
  EXPECT_EQ(Requests("GET_SMS_PRICES"), 3);
}

TEST_F(CreditsPageTest, APremiumRateCallsCodeBuysItsCredits) {
  // Only the two premium-rate methods are offered.
  Accept("<0190-5E><0190-20E>");
  // The peer accepts code C20 only for the 20-euro option.
  WithCredits([](TPeerCreditService& c) { c.premiumCodes["C20"] = "<0190-20E>"; });
  Select(pmPremium20);
  Answer<TFormEnterCreditCode>("TFormEnterCreditCode", [](TFormEnterCreditCode& d) {
    EXPECT_EQ(FromQString(d.LPoint1->text()), "Rufen Sie die Servicenummer 0190 123 420 (20,00 \x80) an.*");
    TestDialogs().Expect(IDOK, "Der eingegebene Code ist nicht korrekt.");
    d.BtnOk->click();  // no code yet
    // An empty code is refused and the dialog stays open (mrNone).
    EXPECT_EQ(d.ModalResult(), mrNone);
    d.ECode->setText("C20");
    d.BtnOk->click();
    // Queued inside the script, so the success message is expected after the dialog has accepted
    // the code.
    TestDialogs().Expect(IDOK, "Die Credits wurden erfolgreich Ihrem Konto gutgeschrieben.");
  });
  page->BtnSelectPaymentNextClick();
  // Only the chosen option's numbers are requested.
  EXPECT_EQ(Sent("GET_0190_NUMBERS", "payment_option"), std::vector<std::string>{"<0190-20E>"});
  EXPECT_EQ(PeerCredits(), PeerPremium20ECredits);
  // The credited amount reaches the local profile as well as the peer's balance.
  EXPECT_EQ(cust->CDSCustomer.FieldByName("CREDITS")->AsInteger(), PeerPremium20ECredits);

  // The service stopped taking the method: it says so and the page shows what it takes now.
  WithCredits([](TPeerCreditService& c) { c.paymentOptions = "<cc2>"; });
  // The service now takes only the card, so buying by the premium-rate method is refused.
  TestDialogs().Expect(IDOK, "Diese Zahlungsm\xF6glichkeit f\xFCr Credits ist leider nicht m\xF6glich.");
  page->BtnSelectPaymentNextClick();
  // After the refusal, the page shows the methods offered now and chooses the first.
  EXPECT_EQ(page->SelectedMethod(), pmCreditCard);
  EXPECT_TRUE(page->RBPayBy0190EUR20->isHidden());
}

TEST_F(CreditsPageTest, ACardPurchaseShowsItsCreditsAndARefusedCardIsNamed) {
  Accept("<cc2><paybox>");
  // The peer refuses this card number when it is bought with.
  WithCredits([](TPeerCreditService& c) { c.refusedCards.insert("4000000000000002"); });
  Answer<TFormCC2AndPreWire>("TFormCC2AndPreWire", [](TFormCC2AndPreWire& d) {
    // The dialog opens at the amount step, with 100 proposed.
    EXPECT_EQ(d.ActiveStep(), "SelectAmount");
    EXPECT_EQ(FromQString(d.EAmount->text()), "100");
    // Amounts that cannot be bought blank every figure.
    for (const char* text : {"4", "abc"}) {
      d.EAmount->setText(text);
      for (QLabel* panel : {d.PCreditsNormal, d.PMassDiscountPercentage2002, d.PMassDiscount2002,
                            d.PTotalDiscount2002, d.PTotalCredits2002})
        EXPECT_EQ(FromQString(panel->text()), "---") << text;
      EXPECT_FALSE(d.BtnSelectPaymentNext->isEnabled());
      // Amount -1 marks an amount that cannot be bought, and the Next button stays disabled.
      EXPECT_EQ(d.Amount, -1);
    }
    d.EAmount->setText("5");
    // 5 euros: 100 credits at 20 per euro, with no volume discount.
    EXPECT_EQ(FromQString(d.PCreditsNormal->text()), "100,0");
    EXPECT_EQ(FromQString(d.PMassDiscountPercentage2002->text()), "0,00 %");
    EXPECT_EQ(FromQString(d.PTotalDiscount2002->text()), "10,0");
    d.EAmount->setText("25");
    // 25 euros: 500 credits plus the 5 % volume discount of 25, for 525 in all.
    EXPECT_EQ(FromQString(d.PCreditsNormal->text()), "500,0");
    EXPECT_EQ(FromQString(d.PMassDiscountPercentage2002->text()), "5,00 %");
    EXPECT_EQ(FromQString(d.PMassDiscount2002->text()), "25,0");
    EXPECT_EQ(FromQString(d.PTotalDiscount2002->text()), "75,0");
    EXPECT_EQ(FromQString(d.PTotalCredits2002->text()), "525,0");
    d.BtnSelectPaymentNext->click();
    // Next carries the amount and its credits to the card step.
    EXPECT_EQ(d.ActiveStep(), "CC2");
    EXPECT_EQ(FromQString(d.LCC2Amount->text()), "25,00 EURO");
    EXPECT_EQ(FromQString(d.LCC2Credits->text()), "525,0");

    struct Case {
      const char *number, *month, *year, *message;
    };
    // Each entry is stopped in the dialog, before any request: an empty number, month 13, a
    // non-numeric month and month 0.
    const Case refused[] = {
        {"", "12", "2027", "Sie m\xFCssen alle Felder ausf\xFCllen!"},
        {"4111111111111111", "13", "2027", "Das eingegebene Ablaufdatum ist falsch!"},
        {"4111111111111111", "x", "2027", "Ablaufdatums m\xFCssen Zahlen sein"},
        {"4111111111111111", "0", "2027", "Das eingegebene Ablaufdatum ist falsch!"},
    };
    d.ECCOwner->setText("Max Muster");
    for (const Case& c : refused) {
      d.ECCNumber->setText(c.number);
      d.ECCExpMonth->setText(c.month);
      d.ECCExpYear->setText(c.year);
      TestDialogs().Expect(IDOK, c.message);
      d.BtnCC2OK->click();
      // A refused entry keeps the dialog open, so the loop can go on with the next case.
      EXPECT_EQ(d.ModalResult(), mrNone) << c.month;
    }
    // A well-formed number passes the dialog's checks and is refused only by the service.
    d.ECCNumber->setText("4000000000000002");
    d.ECCExpMonth->setText("12");
    d.BtnCC2OK->click();
    // Queued after the click, so the refusal must come after the dialog has closed.
    TestDialogs().Expect(IDOK, "Die angegebene Kreditkarte ist ung\xFCltig.");
  });
  page->BtnSelectPaymentNextClick();
  // After the refused purchase the card number is no longer held, and nothing was credited.
  EXPECT_EQ(sms->CcNumber, "");
  EXPECT_EQ(PeerCredits(), 0);

  ExpectCardPurchase("25", "4111111111111111");
  TestDialogs().Expect(IDOK, "Die Credits wurden erfolgreich Ihrem Konto gutgeschrieben.");
  page->BtnSelectPaymentNextClick();
  // 25 euros buys 525,0 credits, which the peer holds as 5250.
  EXPECT_EQ(PeerCredits(), 5250);
  EXPECT_EQ(Sent("BUY_CREDITS", "credits").back(), "5250");
  // The card type is sent along with the number; for this number it is VISA.
  EXPECT_EQ(Sent("BUY_CREDITS", "cc_type").back(), "VISA");
  // The card is gone from memory once the purchase is over.
  EXPECT_EQ(sms->CcNumber, "");
  EXPECT_EQ(sms->CcOwner, "");
  EXPECT_EQ(sms->CcExpYear, 0);
}

// The peer refuses the first purchase because the account is unconfirmed; the page then asks for
// the code and sends the same purchase again.
TEST_F(CreditsPageTest, AnUnconfirmedAccountConfirmsAndTheSamePurchaseIsSentAgain) {
  Accept("<cc2>");
  peer.Store().WithLock([](TPeerStore& s) { s.FindById(4711)->confirmed = false; });
  ExpectCardPurchase("10", "4111111111111111");
  Answer<TFormConfirmRegistration>("TFormConfirmRegistration", [](TFormConfirmRegistration& d) {
    d.ECode->setText("ABC12-DEF34-GHI56-JKL78-MNO90");
    d.BtnOk->click();
  });
  TestDialogs().Expect(IDOK, "Die Credits wurden erfolgreich Ihrem Konto gutgeschrieben.");
  page->BtnSelectPaymentNextClick();
  // Two requests with the same card and credits: the refused one and the one sent again after
  // confirming.
  EXPECT_EQ(Sent("BUY_CREDITS", "cc_number"), (std::vector<std::string>{"4111111111111111", "4111111111111111"}));
  EXPECT_EQ(Sent("BUY_CREDITS", "credits"), (std::vector<std::string>{"2000", "2000"}));
  // 10 euros gives 200,0 credits, held as 2000, and it is credited once.
  EXPECT_EQ(PeerCredits(), 2000);
  EXPECT_EQ(sms->CcNumber, "");

  // A confirmation given up ends the purchase without a further message.
  peer.Store().WithLock([](TPeerStore& s) { s.FindById(4711)->confirmed = false; });
  ExpectCardPurchase("10", "4111111111111111");
  // Cancelling the confirmation ends the purchase without another message, so none is queued.
  Answer<TFormConfirmRegistration>("TFormConfirmRegistration", [](TFormConfirmRegistration& d) { d.BtnCancel->click(); });
  page->BtnSelectPaymentNextClick();
  // The balance is unchanged and the card number is still cleared.
  EXPECT_EQ(PeerCredits(), 2000);
  EXPECT_EQ(sms->CcNumber, "");
}

TEST_F(CreditsPageTest, AMobilePaymentNamesItsTransactionAndTheProvidersRefusal) {
  Accept("<paybox>");
  WithCredits([](TPeerCreditService& c) {
    // For this number the peer refuses with a code, a short text and a message; the message is
    // what the user is shown.
    c.payboxRefusals["+491700000000"] = {17, "Abgelehnt", "Ihre paybox hat die Zahlung abgelehnt."};
  });
  Answer<TFormPaybox>("TFormPaybox", [](TFormPaybox& d) {
    // The profile's cell number, split.
    EXPECT_EQ(FromQString(d.CBCountryCode->currentText()), "+49");
    // The profile number +491705555555 is split into +49 and the rest.
    EXPECT_EQ(FromQString(d.EPayboxNumber->text()), "1705555555");
    // 5 euros is the default, and the free amount field is enabled only while its button is
    // chosen.
    EXPECT_TRUE(d.RB5Euro->isChecked());
    EXPECT_FALSE(d.EOtherAmount->isEnabled());
    d.RBOtherAmount->click();
    EXPECT_TRUE(d.EOtherAmount->isEnabled());
    EXPECT_FALSE(d.BtnPay->isEnabled());
    d.EOtherAmount->setText("3");
    // 3 euros cannot be bought, so Pay stays disabled.
    EXPECT_EQ(FromQString(d.LOtherAmountCredits->text()), "Ung\xFCltiger Betrag.");
    EXPECT_FALSE(d.BtnPay->isEnabled());
    d.EOtherAmount->setText("50");
    // 50 euros: 1000 credits plus the 10 % volume discount of 100.
    EXPECT_EQ(FromQString(d.LOtherAmountCredits->text()), "= 1100,0 Credits");
    EXPECT_TRUE(d.BtnPay->isEnabled());
    d.EPayboxNumber->clear();
    // An empty number is refused in the dialog, which stays open for the next try.
    TestDialogs().Expect(IDOK, "paybox-Nummer nicht eingegeben");
    d.BtnPay->click();
    d.EPayboxNumber->setText("1711234567");
    d.BtnPay->click();
    // The message carries the transaction number and the authorisation code the peer returned.
    TestDialogs().Expect(IDOK, "gutgeschrieben.\n\nDie Paybox-Transaktionsnummer lautet: 70001\n"
                               "Der Paybox-Autorisationscode lautet: AUTH-70001");
  });
  page->BtnSelectPaymentNextClick();
  // The number goes out as the country code joined to the typed digits.
  EXPECT_EQ(Sent("BUY_CREDITS", "paybox_number").back(), "+491711234567");
  EXPECT_EQ(Sent("BUY_CREDITS", "paybox_amount").back(), "50");
  // 1100,0 credits, held as 11000.
  EXPECT_EQ(PeerCredits(), 11000);

  // The number the peer refuses, this time with the 10-euro button.
  ExpectPayboxPurchase("1700000000", 10);
  TestDialogs().Expect(IDOK, "Ihre paybox hat die Zahlung abgelehnt.");
  page->BtnSelectPaymentNextClick();
  EXPECT_EQ(PeerCredits(), 11000);
}

TEST_F(CreditsPageTest, EachPurchaseResultHasItsMessage) {
  // Paybox is listed first and so is chosen, but each round selects it again explicitly.
  Accept("<paybox><cc2>");
  // The peer never answers 95 or 96; the service's other refusals come the same way.
  const struct {
    int result;
    const char* message;
  } cases[] = {
      {92, "wenn Sie nicht mehr als 10 Credits"},
      {93, "Der eingegebene Code ist nicht korrekt."},
      {94, "Die angegebene Kreditkarte ist ung\xFCltig."},
      {95, "wird leider noch nicht unterst\xFCtzt."},
      {96, "mit der angegebenen Kreditkarte wird leider nicht unterst\xFCtzt."},
      {100, "Sie haben einen ung\xFCltigen Betrag eingegeben!"},
      {7, "unbekannter Fehler"},
  };
  for (const auto& c : cases) {
    // Each round the purchase handler returns the case's result, so the page's message for that
    // result can be checked.
    peer.Store().SetHandler("BUY_CREDITS", [c](TPeerStore&, const TCSDataString&, TCSDataString&) { return c.result; });
    Select(pmPaybox);
    ExpectPayboxPurchase("1711234567", 5);
    TestDialogs().Expect(IDOK, c.message);
    page->BtnSelectPaymentNextClick();
  }
  // Every queued message was shown, so each result produced exactly its own.
  EXPECT_EQ(TestDialogs().Pending(), 0u);
  // None of the results credits anything.
  EXPECT_EQ(PeerCredits(), 0);
}

TEST_F(CreditsPageTest, TheTransferDataAndTheVolumeDiscountsComeFromThePriceList) {
  // Listing the transfer first puts the dialog in transfer mode.
  Accept("<pre-wire><cc2>");
  Answer<TFormCC2AndPreWire>("TFormCC2AndPreWire", [](TFormCC2AndPreWire& d) {
    EXPECT_EQ(d.Mode, TFormCC2AndPreWire::ModePreWire);
    d.BtnSelectPaymentNext->click();  // the proposed 100 euros
    EXPECT_EQ(d.ActiveStep(), "PreWire");
    // The transfer amount is right-aligned with spaces.
    EXPECT_EQ(FromQString(d.EBFAmount->text()), "      100,00");
    EXPECT_EQ(FromQString(d.EDescription1->text()), "Credit-Kauf");
    // The reference is the account id, the euros and the credits: 100 euros gives 2000 plus the 15
    // % volume discount, 2300,0.
    EXPECT_EQ(FromQString(d.EDescription2->text()), "4711/100/2300,0");
    EXPECT_EQ(FromQString(d.EAccountOwner->text()), "Quorvel Service GmbH");
    EXPECT_EQ(FromQString(d.ERoutingNumber->text()), "10020030");
    // The transfer fields come from the price list, and the account number cannot be edited.
    EXPECT_TRUE(d.EAccountNumber->isReadOnly());
    // Back returns to the amount step, where the amount can be changed.
    d.BtnPreWireBack->click();
    EXPECT_EQ(d.ActiveStep(), "SelectAmount");
    d.BtnSelectPaymentNext->click();
    // Closing the transfer step sends no purchase request.
    d.BtnPreWireClose->click();
  });
  page->BtnSelectPaymentNextClick();
  EXPECT_EQ(Requests("BUY_CREDITS"), 0);

  Answer<TFormMassDiscount>("TFormMassDiscount", [](TFormMassDiscount& d) {
    // Gross prices with the peer's 19 % VAT are the default view.
    EXPECT_EQ(FromQString(d.RBBrutto->text()), "Brutto (inkl. 19,00% MWSt.)");
    EXPECT_TRUE(d.RBBrutto->isChecked());
    // Reads columns 1 to 4 of every row (amount, discount, credits, price per SMS) as text.
    const auto rows = [&] {
      std::vector<std::vector<std::string>> all;
      for (int i = 0; i < d.LVDiscounts->topLevelItemCount(); ++i) {
        std::vector<std::string> cells;
        for (int c = 1; c < 5; ++c) cells.push_back(FromQString(d.LVDiscounts->topLevelItem(i)->text(c)));
        all.push_back(cells);
      }
      return all;
    };
    // The peer's SMS price is 15 tenths; its VAT 19 %.
    EXPECT_EQ(rows(), (std::vector<std::vector<std::string>>{{"25,00 \x80", "5 %", "525", "0,0714 \x80"},
                                                             {"50,00 \x80", "10 %", "1100", "0,0682 \x80"},
                                                             {"100,00 \x80", "15 %", "2300", "0,0652 \x80"}}));
    // Net divides by 1.19: 25 / 1.19 = 21,01, and 21,01 / 350 = 0,0600; the gross price per SMS
    // was 25 / (525 / 1.5) = 0,0714.
    d.RBNetto->click();
    EXPECT_EQ(rows(), (std::vector<std::vector<std::string>>{{"21,01 \x80", "5 %", "525", "0,0600 \x80"},
                                                             {"42,02 \x80", "10 %", "1100", "0,0573 \x80"},
                                                             {"84,03 \x80", "15 %", "2300", "0,0548 \x80"}}));
  });
  page->BtnMassDiscountClick();
}

TEST_F(CreditsPageTest, InfoLinksExplainEachMethod) {
  std::vector<std::string> opened;
  // Opened links are recorded, not launched.
  SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  // The 5-euro info ends with a tip comparing what the same money buys.
  TestDialogs().Expect(IDOK, "90 Credits gutschreibt.\n\nTipp: F\xFCr dieselben 5 \x80");
  page->LInfoPayBy0190EUR5Click();
  TestDialogs().Expect(IDOK, "Tipp: F\xFCr dieselben 20 \x80");
  page->LInfoPayBy0190EUR20Click();
  TestDialogs().Expect(IDOK, "Kreditkarte");
  // The card info is reached through the label's click handler.
  page->LInfoPayByCreditCard->OnClick(page->LInfoPayByCreditCard);
  // With this reseller id set, the info leaves out the tip.
  reseller->ResellerId = 393;
  TestDialogs().Expect(IDOK, "90 Credits gutschreibt.");
  page->LInfoPayBy0190EUR5Click();
  // The last message shown has no tip.
  EXPECT_EQ(TestDialogs().History().back().text.find("Tipp"), std::string::npos);
  page->LPayboxLinkClick();
  // The Paybox link opens the reseller's payment page and nothing else.
  EXPECT_EQ(opened, std::vector<std::string>{reseller->PaymentPageUrl});
  // Restores the default opener.
  SetUrlOpener(nullptr);
}

}  // namespace
