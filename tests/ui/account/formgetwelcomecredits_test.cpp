// The welcome credits and the recommendation, against the local service peer.
#include "ui/account/formgetwelcomecredits.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/qtext.h"
#include "tests/ui/account/myaccountfixture.h"
#include "tools/peercreditcommands.h"
#include "tools/peerledger.h"
#include "tools/peersmscommands.h"
#include "ui/account/formconfirmregistration.h"
#include "ui/account/formearnsms.h"
#include "ui/main/skinwidgets.h"

namespace {

constexpr char kMaxCode[] = "ABC12-DEF34-GHI56-JKL78-MNO90";

class WelcomeCreditsTest : public MyAccountFixture {
protected:
  void SetUp() override {
    MyAccountFixture::SetUp();
    sms->LoadAll();
  }

  int RunWizard(const std::function<void(TFormGetWelcomeCredits&)>& script) {
    Answer<TFormGetWelcomeCredits>("TFormGetWelcomeCredits", script);
    return TFormGetWelcomeCredits::Run();
  }

  // The account confirmation the service asks for first (result 5) is answered with the code.
  static void ExpectAccountConfirmation() {
    Answer<TFormConfirmRegistration>("TFormConfirmRegistration", [](TFormConfirmRegistration& d) {
      d.ECode->setText(kMaxCode);
      d.BtnOk->click();
    });
  }

  template <class Change>
  void WithCredits(Change change) {
    peer.Store().WithLock([&](TPeerStore& s) { change(PeerCreditService(s)); });
  }

  std::string Stored(const char* field) { return cust->CDSCustomer.FieldByName(field)->AsString(); }
  bool StoredFlag(const char* field) { return Reread()->CDSCustomer.FieldByName(field)->AsBoolean(); }

  int Requests(const std::string& command) const {
    int n = 0;
    for (const TPeerRequest& r : ServiceRequests()) n += r.command == command;
    return n;
  }
};

TEST_F(WelcomeCreditsTest, ANewNumberGetsTheCodeAndRedeemingItConfirmsTheNumber) {
  // Another account already had a code at this phone; welcome credits come only to an account
  // with at most 10 credits left.
  WithCredits([](TPeerCreditService& c) { c.welcomeSent[4712] = {"491719999999", "W4712"}; });
  peer.Store().WithLock([](TPeerStore& s) { PeerSmsService(s).Account(4711).credits = 0; });

  const int result = RunWizard([&](TFormGetWelcomeCredits& d) {
    EXPECT_EQ(d.ActivePage(), "page1");
    EXPECT_FALSE(d.BtnBack->isEnabled());
    // The stored cell number, split; the number is free to change.
    EXPECT_EQ(FromQString(d.LCountryCode->text()), "+49");
    EXPECT_EQ(FromQString(d.EPhoneNumber->text()), "1705555555");
    EXPECT_TRUE(d.CBSendAgain->isHidden());
    d.BtnNext->click();
    EXPECT_EQ(d.ActivePage(), "page2");
    EXPECT_TRUE(d.BtnBack->isEnabled());

    // Six digits after the country code: refused before any question.
    TestDialogs().Expect(IDOK, "ung\xFCltige Handynummer");
    d.EPhoneNumber->setText("171234");
    d.BtnNext->click();

    // No to the question sends nothing.
    TestDialogs().Expect(IDNO, "Ist +49 1711234567 Ihre richtige Handynummer?");
    d.EPhoneNumber->setText("171 1234567");
    d.BtnNext->click();
    EXPECT_TRUE(ServiceRequests().empty());

    // The account's address is not confirmed yet: confirmation, then the request again, which
    // the service refuses for a phone that had a code.
    TestDialogs().Expect(IDYES, "+49 1719999999");
    ExpectAccountConfirmation();
    TestDialogs().Expect(IDOK, "bereits ein Willkommens-Credit-Code");
    d.EPhoneNumber->setText("1719999999");
    d.BtnNext->click();
    EXPECT_EQ(d.ActivePage(), "page2");
    EXPECT_EQ(Requests("GET_WELCOME_CREDITS"), 2);

    TestDialogs().Expect(IDYES, "+49 1711234567");
    d.EPhoneNumber->setText("1711234567");
    d.BtnNext->click();
    EXPECT_EQ(d.ActivePage(), "page3");
    // The number is locked now.
    EXPECT_FALSE(d.EPhoneNumber->isEnabled());
    EXPECT_FALSE(d.CBSendAgain->isHidden());
    EXPECT_EQ(Stored("WELCOME_CREDIT_CODE_SENT_TO"), "491711234567");
    EXPECT_EQ(Stored("CELL_PHONE"), "+491711234567");
    // Until the code comes back the new number is not the confirmed sender.
    EXPECT_FALSE(StoredFlag("CELL_PHONE_CONFIRMED"));
    EXPECT_TRUE(StoredFlag("WELCOME_CREDIT_CODE_SENT"));

    TestDialogs().Expect(IDOK, "Credit-Code, den Sie per SMS erhalten haben");
    d.BtnNext->click();
    TestDialogs().Expect(IDOK, "Der eingegebene Code ist nicht korrekt.");
    d.ECode->setText("W4712");
    d.BtnNext->click();
    EXPECT_EQ(d.ModalResult(), mrNone);

    // The account's address was changed meanwhile and is unconfirmed again: redeeming confirms
    // it and redeems once more.
    peer.Store().WithLock([](TPeerStore& s) { s.FindById(4711)->confirmed = false; });
    ExpectAccountConfirmation();
    TestDialogs().Expect(IDOK, "Die Welcome-Credits wurden Ihnen gutgeschrieben.");
    d.ECode->setText("W4711");
    d.BtnNext->click();
  });
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(TestDialogs().Pending(), 0u);
  EXPECT_TRUE(StoredFlag("WELCOME_CREDIT_CODE_REDEEMED"));
  EXPECT_TRUE(StoredFlag("CELL_PHONE_CONFIRMED"));
  EXPECT_EQ(Reread()->CDSCustomer.FieldByName("CELL_PHONE")->AsString(), "+491711234567");
  EXPECT_EQ(Reread()->CDSCustomer.FieldByName("CREDITS")->AsInteger(), 50);
  peer.Store().WithLock([](TPeerStore& s) {
    EXPECT_EQ(PeerBalance(s, 4711), 50);
    EXPECT_EQ(PeerCreditService(s).welcomeSent[4711].first, "491711234567");
  });
}

TEST_F(WelcomeCreditsTest, AfterTheCodeWentOutTheWizardShowsTheLockedNumber) {
  peer.Store().WithLock([](TPeerStore& s) { s.FindById(4711)->confirmed = true; });
  TClientDataSet& c = cust->CDSCustomer;
  c.Edit();
  c.FieldByName("WELCOME_CREDIT_CODE_SENT")->SetAsBoolean(true);
  c.FieldByName("WELCOME_CREDIT_CODE_SENT_TO")->SetAsString("436641234567");
  c.Post();
  cust->SaveCustomer();
  // The service sent this account's code to another phone (this computer lost the record of it).
  WithCredits([](TPeerCreditService& c) { c.welcomeSent[4711] = {"491700000000", "W4711"}; });

  RunWizard([&](TFormGetWelcomeCredits& d) {
    EXPECT_EQ(FromQString(d.LCountryCode->text()), "+43");
    EXPECT_EQ(FromQString(d.EPhoneNumber->text()), "6641234567");
    EXPECT_FALSE(d.EPhoneNumber->isEnabled());
    d.BtnNext->click();
    // Unticked: straight on to the code.
    d.BtnNext->click();
    EXPECT_EQ(d.ActivePage(), "page3");
    EXPECT_TRUE(ServiceRequests().empty());
    d.BtnBack->click();
    EXPECT_EQ(d.ActivePage(), "page2");

    d.CBSendAgain->setChecked(true);
    TestDialogs().Expect(IDYES, "+43 6641234567");
    TestDialogs().Expect(IDOK, "bereits an eine andere Handynummer");
    d.BtnNext->click();
    EXPECT_EQ(d.ActivePage(), "page2");

    d.BtnBack->click();
    EXPECT_EQ(d.ActivePage(), "page1");
    EXPECT_FALSE(d.BtnBack->isEnabled());

    // Cancel asks first; No keeps the wizard open.
    TestDialogs().Expect(IDNO, "Wollen Sie wirklich abbrechen?");
    d.BtnCancel->click();
    EXPECT_EQ(d.ModalResult(), mrNone);
    TestDialogs().Expect(IDOK, "Landesvorwahl");
    d.LHelp->OnClick(d.LHelp);
    TestDialogs().Expect(IDYES, "Wollen Sie wirklich abbrechen?");
    d.BtnCancel->click();
  });
  EXPECT_EQ(TestDialogs().Pending(), 0u);
  EXPECT_FALSE(StoredFlag("WELCOME_CREDIT_CODE_REDEEMED"));
  EXPECT_EQ(Stored("CELL_PHONE"), "+491705555555");
}

TEST_F(WelcomeCreditsTest, FriendsAreSentOnlyInOrderAndWithValidAddresses) {
  peer.Store().WithLock([](TPeerStore& s) { s.FindById(4711)->confirmed = true; });
  Answer<TFormEarnSMS>("TFormEarnSMS", [&](TFormEarnSMS& d) {
    const auto fill = [&](int row, const char* name, const char* email) {
      d.EName[row]->setText(name);
      d.EEMail[row]->setText(email);
    };
    struct Case {
      std::vector<std::pair<int, std::pair<const char*, const char*>>> rows;
      const char* message;
    };
    const Case refused[] = {
        {{}, "in der vorgegebenen Reihenfolge"},
        {{{0, {"Anna", "anna@example.de"}}, {2, {"Carl", "carl@example.de"}}}, "in der vorgegebenen Reihenfolge"},
        {{{0, {"Anna", ""}}}, "in der vorgegebenen Reihenfolge"},
        {{{0, {"", "anna@example.de"}}}, "in der vorgegebenen Reihenfolge"},
        // An invalid address is named even where the rows are out of order too.
        {{{0, {"Anna", "anna@example.de"}}, {2, {"Carl", "carl(at)example"}}}, "g\xFCltige E-Mail-Adresse"},
    };
    for (const Case& c : refused) {
      for (int i = 0; i < 5; ++i) fill(i, "", "");
      for (const auto& [row, entry] : c.rows) fill(row, entry.first, entry.second);
      TestDialogs().Expect(IDOK, c.message);
      d.BtnTell->click();
    }
    EXPECT_TRUE(ServiceRequests().empty());

    for (int i = 0; i < 5; ++i) fill(i, "", "");
    fill(0, "Anna", "anna@example.de");
    fill(1, "Bernd", "bernd@example.de");
    TestDialogs().Expect(IDOK, "Ihre Empfehlung wurde verschickt.");
    d.BtnTell->click();
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(d.EName[i]->text().isEmpty() && d.EEMail[i]->text().isEmpty());
    EXPECT_EQ(d.ModalResult(), mrNone);  // stays open for more
    d.BtnCancel->click();
  });
  EXPECT_EQ(TFormEarnSMS::Run(), mrCancel);
  EXPECT_EQ(Account(4711).friends, (std::vector<std::pair<std::string, std::string>>{
                                       {"Anna", "anna@example.de"}, {"Bernd", "bernd@example.de"}}));
}

}  // namespace
