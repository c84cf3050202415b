// The customer module's log-on and account actions, run against the local service peer.
#include <deque>

#include "foundation/kvexceptions.h"
#include "tests/support/testdialogs.h"
#include "tests/transactions/accountfixture.h"
#include "tools/peersmscommands.h"

namespace {

// Adds a scripted confirmation dialog and an address helper to the account fixture.
class AccountActionsTest : public AccountFixture {
protected:
  // The confirmation dialog answers with the codes in order; an empty one stands for Cancel.
  void AnswerConfirmationDialog(std::deque<std::string> codes) {
    dialogCodes = std::move(codes);
    // Each showing counts in dialogShown; an exhausted queue or an empty code returns false, the
    // same as Cancel.
    CustomerActionHooks().ConfirmRegistration = [this](std::string& code) {
      ++dialogShown;
      if (dialogCodes.empty()) return false;
      code = dialogCodes.front();
      dialogCodes.pop_front();
      return !code.empty();
    };
  }

  void AppendAddress(const std::string& nick, const std::string& city) {
    cust->CDSCustAddr.Append();
    cust->CDSCustAddr.FieldByName("ADDRESS_ID")->SetAsInteger(cust->CDSCustAddr.RecordCount());
    cust->CDSCustAddr.FieldByName("NICK_NAME")->SetAsString(nick);
    cust->CDSCustAddr.FieldByName("ADDRESS1")->SetAsString("Hauptstr. 1");
    cust->CDSCustAddr.FieldByName("CITY")->SetAsString(city);
    cust->CDSCustAddr.FieldByName("POSTAL_CODE")->SetAsString("50667");
    cust->CDSCustAddr.FieldByName("COUNTRY_CODE")->SetAsString("DE");
    cust->CDSCustAddr.Post();
  }

  std::deque<std::string> dialogCodes;
  int dialogShown = 0;
};

const std::string kNewCode = "NEU11-NEU22-NEU33-NEU44-NEU55";

TEST_F(AccountActionsTest, NewUserSignsUpConfirmsAndLogsOnFromAFreshProfileDirectory) {
  // Status ids run through the communication screen, so ConfirmAccount and the account loads reach
  // the peer.
  InstallServerAction();
  // The peer hands out this code to the next account that signs up, so the right code is known in
  // advance.
  peer.Store().NextConfCode = kNewCode;

  // Sign-up into a new profile.
  TClientDataSet& c = cust->CDSCustomer;
  c.Append();
  c.FieldByName("EMAIL_ADDRESS")->SetAsString("Neu@Example.de");
  c.FieldByName("PASSWORD")->SetAsString("pw1234");
  c.FieldByName("FIRST_NAME")->SetAsString("J\xFCrgen");
  c.FieldByName("LAST_NAME")->SetAsString("Neumann");
  c.FieldByName("CELL_PHONE")->SetAsString("0171 1234567");
  c.Post();
  // The sign-up must finish with result 0 and write the id the peer assigned, 5001, into the
  // record.
  ASSERT_EQ(Run(50411), 0);
  const int newId = c.FieldByName("CUSTOMER_ID")->AsInteger();
  EXPECT_EQ(newId, 5001);
  cust->SaveCustomer();
  cust->SetCurrentCustomer("neu@example.de");
  EXPECT_EQ(cust->CurrentCustomerId, newId);
  EXPECT_EQ(cust->CurrentFirstName, "J\xFC" "rgen");

  // A wrong code first: question 20401, Yes, then the right one.
  AnswerConfirmationDialog({"FALSC-HFALS-CHFAL-SCHFA-LSCH1", kNewCode});
  // The question after the wrong code is answered Yes, so the dialog shows a second time and takes
  // the right code.
  TestDialogs().Expect(IDYES, "falschen Registrierungscode");
  EXPECT_TRUE(cust->ConfirmAccount());
  EXPECT_EQ(dialogShown, 2);
  EXPECT_TRUE(Account(newId).confirmed);

  // An address and a payment method go to the service.
  AppendAddress("Daheim", "K\xF6ln");
  cust->CDSCustomer.Edit();
  cust->CDSCustomer.FieldByName("BILL_ADDRESS_NICK_NAME")->SetAsString("Daheim");
  cust->CDSCustomer.Post();
  ASSERT_EQ(Run(50423), 0);
  TClientDataSet& pay = cust->CDSPaymentInfoTemp;
  pay.Append();
  pay.FieldByName("NICK_NAME")->SetAsString("Visa");
  pay.FieldByName("PAYMENT_TYPE")->SetAsString("CC");
  pay.FieldByName("CC_TYPE")->SetAsString("VISA");
  pay.FieldByName("CC_NUMBER")->SetAsString("4111111111111111");
  pay.FieldByName("CC_EXP_MONTH")->SetAsInteger(12);
  pay.FieldByName("CC_EXP_YEAR")->SetAsInteger(2028);
  pay.Post();
  ASSERT_EQ(Run(50426), 0);

  // Another installation: the member logs on into a new profile and downloads the account.
  SwitchToFreshDataDirectory("second");
  EXPECT_FALSE(cust->CustomerFileExists());
  cust->CDSCustomer.Append();
  cust->LoginEmail = "neu@example.de";
  cust->LoginPassword = "pw1234";
  // The log-on uses LoginEmail and LoginPassword and fills the appended record from the account,
  // leaving it in browse state.
  ASSERT_EQ(Run(50412), 0);
  EXPECT_EQ(cust->CDSCustomer.State(), dsBrowse);
  cust->SetCurrentCustomer("neu@example.de");
  EXPECT_EQ(cust->CurrentCustomerId, newId);
  EXPECT_EQ(cust->CurrentPassword, "pw1234");
  // The account's own spelling of the address counts as the typed one.
  EXPECT_EQ(cust->CDSCustomer.FieldByName("EMAIL_ADDRESS")->AsString(), "Neu@Example.de");
  EXPECT_EQ(cust->CDSCustomer.FieldByName("LAST_NAME")->AsString(), "Neumann");
  EXPECT_EQ(cust->CDSCustomer.FieldByName("BILL_ADDRESS_NICK_NAME")->AsString(), "Daheim");
  ASSERT_EQ(cust->CDSCustAddr.RecordCount(), 1);
  // The downloaded address arrives with id 0.
  EXPECT_EQ(cust->CDSCustAddr.FieldByName("ADDRESS_ID")->AsInteger(), 0);
  EXPECT_EQ(cust->CDSCustAddr.FieldByName("CITY")->AsString(), "K\xF6ln");
  ASSERT_EQ(cust->CDSPaymentInfoNickNames.RecordCount(), 1);
  EXPECT_EQ(cust->CDSPaymentInfoNickNames.FieldByName("CC_TYPE")->AsString(), "VISA");

  // The details of the payment method come one at a time.
  cust->EditedPaymentNickName = "Visa";
  // Payment details are fetched only for the method named in EditedPaymentNickName.
  ASSERT_EQ(Run(50414), 0);
  ASSERT_EQ(cust->CDSPaymentInfoTemp.RecordCount(), 1);
  EXPECT_EQ(cust->CDSPaymentInfoTemp.FieldByName("CC_NUMBER")->AsString(), "4111111111111111");
  EXPECT_EQ(cust->CDSPaymentInfoTemp.FieldByName("CC_EXP_YEAR")->AsInteger(), 2028);

  // The downloaded profile was saved.
  TDataModuleCust reread((dir / "second").string());
  reread.LoadCustomer();
  ASSERT_EQ(reread.CDSCustomer.RecordCount(), 1);
  EXPECT_EQ(reread.CDSCustomer.FieldByName("CUSTOMER_ID")->AsInteger(), newId);
}

TEST_F(AccountActionsTest, ConfirmationLoopEndsOnCancelOrNo) {
  InstallServerAction();
  LogOnMax();
  // Cancelled dialog: no transaction at all.
  AnswerConfirmationDialog({});
  // An empty queue cancels at the first showing, before any request goes out.
  EXPECT_FALSE(cust->ConfirmAccount());
  EXPECT_TRUE(ServiceRequests().empty());
  // A wrong code and No.
  AnswerConfirmationDialog({"FALSC-HFALS-CHFAL-SCHFA-LSCH1"});
  TestDialogs().Expect(IDNO, "falschen Registrierungscode");
  EXPECT_FALSE(cust->ConfirmAccount());
  // The wrong code costs one request, and the typed code stays in ConfirmationCode.
  EXPECT_EQ(ServiceRequests().size(), 1u);
  EXPECT_EQ(cust->ConfirmationCode, "FALSC-HFALS-CHFAL-SCHFA-LSCH1");
  // The screen does not complete: false without a question.
  for (const char* a : {"127.0.0.1", "127.0.0.2", "127.0.0.3"}) peer.SetFault(a, TPeerFault::Http503);
  AnswerConfirmationDialog({"ABC12-DEF34-GHI56-JKL78-MNO90"});
  TestDialogs().Expect(IDNO, "Wartungsarbeiten");
  EXPECT_FALSE(cust->ConfirmAccount());
  EXPECT_FALSE(Account(4711).confirmed);
}

TEST_F(AccountActionsTest, SetCurrentCustomerLogsOnAndOff) {
  std::vector<int> selected;
  // The listener records each log-on; logging off with an empty address adds nothing.
  cust->AddCustomerSelectedListener([&](int id) { selected.push_back(id); });
  AddProfile(4711, "max@example.de", "geheim");
  cust->CDSCustomer.Edit();
  cust->CDSCustomer.FieldByName("FIRST_NAME")->SetAsString("Max");
  cust->CDSCustomer.FieldByName("HOME_PHONE_CODE")->SetAsString("49");
  cust->CDSCustomer.Post();
  // The profile is found whatever the case of the address.
  cust->SetCurrentCustomer("MAX@example.de");
  EXPECT_EQ(selected, std::vector<int>{4711});
  EXPECT_EQ(cust->CurrentCustomerId, 4711);
  EXPECT_EQ(cust->CurrentFirstName, "Max");
  EXPECT_EQ(cust->CurrentPassword, "geheim");
  EXPECT_EQ(cust->CurrentHomePhoneCode, "49");
  EXPECT_FALSE(cust->CurrentNddPrefix.empty());
  // Logging on also passes the customer id on to the address module.
  EXPECT_EQ(addresses->CurrentCustomerId, 4711);

  cust->SetCurrentCustomer("");
  EXPECT_EQ(cust->CurrentCustomerId, -1);
  EXPECT_EQ(cust->CurrentPassword, "");
  EXPECT_EQ(cust->CurrentFirstName, "");
  EXPECT_EQ(selected.size(), 1u);

  // An unknown address throws error 19010 with the address as detail; CurrentEmail still takes the
  // address, while the id stays -1.
  try {
    cust->SetCurrentCustomer("niemand@example.de");
    FAIL() << "no such profile";
  } catch (const EKvError& e) {
    EXPECT_EQ(e.Code, 19010);
    EXPECT_EQ(e.DetailString, "niemand@example.de");
  }
  EXPECT_EQ(cust->CurrentEmail, "niemand@example.de");
  EXPECT_EQ(cust->CurrentCustomerId, -1);
}

TEST_F(AccountActionsTest, LoadAccountFromServerDownloadsAccountAddressBookAndReminders) {
  InstallServerAction();
  LogOnMax();
  peer.Store().WithLock([](TPeerStore& s) {
    TPeerAccount& a = *s.FindById(4711);
    // The credits are set in the SMS service's account, the last name in the peer account's
    // personal data.
    PeerSmsService(s).Account(4711).credits = 250;
    a.personal["last_name"] = "Mustermann";
  });
  cust->LoadAccountFromServer();
  std::vector<std::string> commands;
  for (const auto& r : ServiceRequests()) commands.push_back(r.command);
  // The downloads run in this order: customer, then address book, then reminders.
  EXPECT_EQ(commands, (std::vector<std::string>{"GET_CUSTOMER", "LOAD_SMS_ADDRESS_BOOK", "LOAD_REMINDER_LIST"}));
  EXPECT_EQ(cust->CDSCustomer.FieldByName("CREDITS")->AsInteger(), 250);
  EXPECT_EQ(cust->CDSCustomer.FieldByName("LAST_NAME")->AsString(), "Mustermann");
  EXPECT_EQ(cust->CDSCustomer.State(), dsBrowse);
}

TEST_F(AccountActionsTest, LoadAccountFromServerStopsAtAFailedDownload) {
  InstallServerAction();
  LogOnMax();
  // Rejected log-on data: error 10609, the record as before.
  cust->CDSCustomer.Edit();
  cust->CDSCustomer.FieldByName("PASSWORD")->SetAsString("falsch");
  cust->CDSCustomer.Post();
  TestDialogs().Expect(IDOK, "Ihre Anmeldedaten sind ung\xFCltig.");
  cust->LoadAccountFromServer();
  // Only GET_CUSTOMER is sent, because the failed download ends the chain; the edited password
  // stays in the record.
  EXPECT_EQ(ServiceRequests().size(), 1u);
  EXPECT_EQ(cust->CDSCustomer.State(), dsBrowse);
  EXPECT_EQ(cust->CDSCustomer.FieldByName("PASSWORD")->AsString(), "falsch");

  // Another server error: 10901.
  peer.ClearRequests();
  // The handler's result 25 is reported with the unknown-error message.
  peer.Store().SetHandler("GET_CUSTOMER", [](TPeerStore&, const TCSDataString&, TCSDataString&) { return 25; });
  cust->CDSCustomer.Edit();
  cust->CDSCustomer.FieldByName("PASSWORD")->SetAsString("geheim");
  cust->CDSCustomer.Post();
  TestDialogs().Expect(IDOK, "unbekannter Fehler");
  cust->LoadAccountFromServer();
  EXPECT_EQ(ServiceRequests().size(), 1u);

  // Cancelled (the screen returns 2): nothing further, no message.
  peer.ClearRequests();
  // A hook that returns false acts as a cancelled screen: only status 50412 is tried, and no box
  // appears, which the strict dialog hooks would otherwise fail.
  CustomerActionHooks().RunServerAction = [&](int statusId, int&) {
    EXPECT_EQ(statusId, 50412);
    return false;
  };
  cust->LoadAccountFromServer();
  EXPECT_EQ(cust->CDSCustomer.State(), dsBrowse);
}

}  // namespace#include "tools/peersmscommands.h"

