// Sign-up and member log-on through the dialog, against the local service peer.
#include "ui/account/formnewuserormember.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "platform/inifile.h"
#include "platform/qtext.h"
#include "platform/datetime.h"
#include "tests/support/accountsamples.h"
#include "tests/support/testdialogs.h"
#include "tests/transactions/accountfixture.h"
#include "ui/account/accountdialogs.h"
#include "ui/account/formconfirmregistration.h"

namespace {

// The peer hands out this code on the next sign-up, and the confirmation script types the same
// value back so the service accepts it.
const std::string kNewCode = "NEU11-NEU22-NEU33-NEU44-NEU55";

class NewUserOrMemberTest : public AccountFixture {
protected:
  void SetUp() override {
    AccountFixture::SetUp();
    InstallAccountDialogs();
  }

  // Shows the dialog; the script works it as a person would.
  int RunDialog(bool firstUser, const std::function<void(TFormNewUserOrMember&)>& script) {
    // The script runs once against the shown form, and returning mrNone leaves the result to
    // whatever the script's clicks set.
    TModalHooks::Expect("TFormNewUserOrMember", [script](TForm& f) {
      script(static_cast<TFormNewUserOrMember&>(f));
      return mrNone;
    });
    return TFormNewUserOrMember::Run(firstUser);
  }

  // All five sign-up fields are set, so each case overwrites everything the previous case typed.
  static void FillSignUp(TFormNewUserOrMember& d, const std::string& email, const std::string& password,
                         const std::string& confirmation, const std::string& first, const std::string& last) {
    d.EEmailAddress->setText(ToQString(email));
    d.EPassword->setText(ToQString(password));
    d.EPasswordConfirmation->setText(ToQString(confirmation));
    d.EFirstName->setText(ToQString(first));
    d.ELastName->setText(ToQString(last));
  }

  static void FillLogOn(TFormNewUserOrMember& d, const std::string& email, const std::string& password) {
    // The existing-user option is chosen first because it changes which fields are enabled and
    // which checks OK runs.
    d.RBExistingUser->click();
    d.EEmailAddress->setText(ToQString(email));
    d.EPassword->setText(ToQString(password));
  }

  std::vector<std::string> Commands() const {
    std::vector<std::string> commands;
    // Only the command names are kept, in the order the peer received them.
    for (const auto& r : ServiceRequests()) commands.push_back(r.command);
    return commands;
  }

  // Profiles in the customer file as the next start reads it.
  std::vector<std::string> StoredProfiles(const std::string& dataDir) {
    // A separate data module reads the customer file, so the list shows what was saved and not the
    // fixture's in-memory data set.
    TDataModuleCust reread(dataDir);
    reread.LoadCustomer();
    std::vector<std::string> emails;
    reread.ListCustomerEmails(emails);
    return emails;
  }

  // The service asks for the e-mail confirmation before it takes changes of a new account.
  void ChangesNeedAConfirmedAccount() {
    // The original handler is captured by value so the wrapper can still delegate to it after the
    // registration is replaced.
    TPeerStore::THandler original = peer.Store().Handler("CHANGE_CUSTOMER");
    peer.Store().SetHandler("CHANGE_CUSTOMER", [original](TPeerStore& s, const TCSDataString& request,
                                                          TCSDataString& answer) {
      const TPeerAccount* account = s.FindByEmail(request.GetParam("email_address").AsString());
      // An unconfirmed account gets result 5 and the request is not passed on; a confirmed account
      // or an unknown address falls through to the original handler.
      if (account && !account->confirmed) return 5;
      return original(s, request, answer);
    });
  }
};

TEST_F(NewUserOrMemberTest, SignUpChecksInOrderBeforeAnyServerContact) {
  // With this profile stored, the last case, the same address in other letter case, reaches the
  // already-logged-on check.
  AddProfile(4711, "max@example.de", "geheim");
  struct Case {
    const char *email, *password, *confirmation, *first, *last, *message;
  } cases[] = {
      {"", "abcd", "abcd", "Jana", "Neu", "g\xFCltige E-Mail-Adresse"},
      {"kein-at.de", "abcd", "abcd", "Jana", "Neu", "g\xFCltige E-Mail-Adresse"},
      {"neu@example.de", "", "", "Jana", "Neu", "Geben Sie bitte ein Passwort ein."},
      {"neu@example.de", "abc", "abc", "Jana", "Neu", "mindestens 4 Zeichen"},  // even when both match
      {"neu@example.de", "abcd", "abcD", "Jana", "Neu", "nicht identisch"},
      {"neu@example.de", "abcd", "abcd", "", "Neu", "Vor- und Nachnamen"},
      {"neu@example.de", "abcd", "abcd", "Jana", "", "Vor- und Nachnamen"},
      {"MAX@Example.de", "abcd", "abcd", "Jana", "Neu", "auf diesem Computer bereits angemeldet"},
  };
  // One message is queued per case, in case order, and Pending() at the end proves that each one
  // was shown.
  for (const Case& c : cases) TestDialogs().Expect(IDOK, c.message);
  const int result = RunDialog(false, [&](TFormNewUserOrMember& d) {
    EXPECT_EQ(d.ActivePage(), "page10");
    // The password, confirmation and unlock-code fields must mask their input from the start.
    for (QLineEdit* secret : {d.EPassword, d.EPasswordConfirmation, d.EPexaCode})
      EXPECT_EQ(secret->echoMode(), QLineEdit::Password);
    for (const Case& c : cases) {
      FillSignUp(d, c.email, c.password, c.confirmation, c.first, c.last);
      // Each click must stop at the first broken rule and keep the sign-up page without contacting
      // the service, as the empty request list below confirms.
      d.BtnOK->click();
      EXPECT_EQ(d.ModalResult(), mrNone) << c.message;
      EXPECT_EQ(d.ActivePage(), "page10");
    }
    d.BtnCancel->click();
  });
  EXPECT_EQ(result, mrCancel);
  EXPECT_EQ(TestDialogs().Pending(), 0u);
  EXPECT_TRUE(ServiceRequests().empty());
  // Only the profile added at the start is left, so no rejected case created a record.
  EXPECT_EQ(cust->CDSCustomer.RecordCount(), 1);
}

TEST_F(NewUserOrMemberTest, RefusedSignUpLeavesNoProfile) {
  struct Case {
    int serverResult;  // -1: the peer's own answer
    const char* message;
  } cases[] = {
      {-1, "bereits bei uns registriert"},  // the service knows the address
      {7, "unbekannter Fehler"},
  };
  for (const Case& c : cases) {
    // A negative result keeps the peer's own handler; otherwise the handler is replaced, and the
    // replacement stays in place for later cases.
    if (c.serverResult >= 0)
      peer.Store().SetHandler("ADD_CUSTOMER",
                              [c](TPeerStore&, const TCSDataString&, TCSDataString&) { return c.serverResult; });
    TestDialogs().Expect(IDOK, c.message);
    // Passing true runs the dialog as the first user, so Cancel asks a question, which the queued
    // IDYES answers.
    RunDialog(true, [&](TFormNewUserOrMember& d) {
      FillSignUp(d, "max@example.de", "abcd", "abcd", "Max", "Muster");
      d.BtnOK->click();
      EXPECT_EQ(d.ActivePage(), "page10") << c.message;
      // After a refused sign-up Cancel still gives mrCancel, unlike after a successful one, where
      // it gives mrOk.
      EXPECT_EQ(d.CancelResult(), mrCancel);
      EXPECT_EQ(cust->CDSCustomer.RecordCount(), 0) << c.message;
      TestDialogs().Expect(IDYES, "Sind Sie sicher");
      d.BtnCancel->click();
    });
  }
  // Neither refusal left a profile on disk or set a default user.
  EXPECT_TRUE(StoredProfiles(collection->DataDir).empty());
  EXPECT_EQ(AppParam->sDefaultUser, "");
}

TEST_F(NewUserOrMemberTest, FirstUserSignsUpConfirmsTheAddressAndCompletesTheOptionalData) {
  peer.Store().NextConfCode = kNewCode;
  // Since CHANGE_CUSTOMER is refused until the account is confirmed, the confirmation dialog
  // becomes part of the flow.
  ChangesNeedAConfirmedAccount();
  TestDialogs().Expect(IDOK, "Sie sind nun als User bei uns registriert.");
  int confirmationShown = 0;
  // This counts how often the confirmation form appears; exactly one showing is expected.
  TModalHooks::Expect("TFormConfirmRegistration", [&](TForm& f) {
    ++confirmationShown;
    auto& confirm = static_cast<TFormConfirmRegistration&>(f);
    confirm.ECode->setText(ToQString(kNewCode));
    confirm.BtnOk->click();
    return mrNone;
  });
  const int result = RunDialog(true, [&](TFormNewUserOrMember& d) {
    // A password of exactly four characters is enough.
    FillSignUp(d, "Neu@Example.de", "abcd", "abcd", "J\xFCrgen", "Neumann");
    d.RBFemale->click();
    d.BtnOK->click();
    // A successful sign-up moves on to the country code page and makes Cancel an accepting close,
    // because the account now exists.
    ASSERT_EQ(d.ActivePage(), "page20");
    EXPECT_EQ(d.CancelResult(), mrOk);
    // The first user becomes the default profile, with the address exactly as typed, mixed case
    // included.
    EXPECT_EQ(AppParam->sDefaultUser, "Neu@Example.de");
    // The entry is found by its leading dial prefix followed by a space.
    const int austria = d.CBHomePhoneCode->findText("+43 ", Qt::MatchStartsWith);
    ASSERT_GE(austria, 0);
    d.CBHomePhoneCode->setCurrentIndex(austria);
    d.BtnOK->click();  // the service first wants the address confirmed, then takes the code
    // After confirmation the retried CHANGE_CUSTOMER succeeds and the dialog moves to the optional
    // data page.
    ASSERT_EQ(d.ActivePage(), "page21");

    // Only all three parts of the birthday, or none, and a cell number that can be read.
    for (auto [day, month, year] : {std::tuple{"1", "", ""}, {"31", "2", "1990"}, {"x", "1", "1990"}}) {
      // Each triple is invalid: a day alone, a date that does not exist, or a non-numeric day;
      // each gives the same message and keeps the page.
      d.EBirthdayDay->setText(day);
      d.EBirthdayMonth->setText(month);
      d.EBirthdayYear->setText(year);
      TestDialogs().Expect(IDOK, "ung\xFCltiges Geburtsdatum");
      d.BtnOK->click();
      EXPECT_EQ(d.ActivePage(), "page21");
    }
    d.EBirthdayDay->setText("12");
    d.EBirthdayMonth->setText("5");
    d.EBirthdayYear->setText("1980");
    // Letters in the cell number are refused before the optional data are sent.
    d.ECellPhone->setText("0170 abc");
    TestDialogs().Expect(IDOK, "Handynummer ist ung\xFCltig");
    d.BtnOK->click();
    d.ECellPhone->setText("+49 170 5555555");
    d.EHomePhone->setText("0221 12345");
    EXPECT_EQ(d.CBLanguage->currentText().toStdString(), "Deutsch");
    // Index 1 of the language box is stored as the code EN, as the reread record below shows.
    d.CBLanguage->setCurrentIndex(1);
    d.BtnOK->click();
  });
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(confirmationShown, 1);
  EXPECT_EQ(TestDialogs().Pending(), 0u);
  // The sequence is the sign-up, the refused change, the confirmation, the retried change, then
  // the change sent from the optional page.
  EXPECT_EQ(Commands(), (std::vector<std::string>{"ADD_CUSTOMER", "CHANGE_CUSTOMER", "CONFIRM_REGISTRATION",
                                                  "CHANGE_CUSTOMER", "CHANGE_CUSTOMER"}));
  EXPECT_TRUE(Account(5001).confirmed);

  TDataModuleCust reread(collection->DataDir);
  reread.LoadCustomer();
  ASSERT_EQ(reread.CDSCustomer.RecordCount(), 1);
  auto field = [&](const char* name) { return reread.CDSCustomer.FieldByName(name); };
  EXPECT_EQ(field("CUSTOMER_ID")->AsInteger(), 5001);
  EXPECT_EQ(field("EMAIL_ADDRESS")->AsString(), "Neu@Example.de");
  EXPECT_EQ(field("PASSWORD")->AsString(), "abcd");
  EXPECT_EQ(field("GENDER")->AsString(), "F");
  EXPECT_EQ(field("FIRST_NAME")->AsString(), "J\xFCrgen");
  // Home country and home phone code are stored separately: choosing the +43 entry changed only
  // the phone code.
  EXPECT_EQ(field("HOME_COUNTRY_CODE")->AsString(), "de");
  EXPECT_EQ(field("HOME_PHONE_CODE")->AsString(), "43");
  EXPECT_EQ(field("CELL_PHONE")->AsString(), "+49 170 5555555");  // as typed
  EXPECT_EQ(field("HOME_PHONE")->AsString(), "0221 12345");
  EXPECT_EQ(field("BIRTHDATE")->AsDateTime(), EncodeDate(1980, 5, 12));
  EXPECT_EQ(field("LANGUAGE_CODE")->AsString(), "EN");
  EXPECT_FALSE(field("CELL_PHONE_CONFIRMED")->AsBoolean());
  // The service holds the same data, and the next start finds the profile.
  const TPeerAccount account = Account(5001);
  EXPECT_EQ(account.personal.at("language_code"), "EN");
  EXPECT_EQ(account.personal.at("last_name"), "Neumann");
  EXPECT_EQ(TIniFile(AppParam->IniFileName).ReadString("user", "sDefaultUser", ""), "Neu@Example.de");
}

// At the first start nobody is logged on: a national cell number is read with the home country
// the new user has just chosen, as the error text's own example "0170/5555555" promises.
TEST_F(NewUserOrMemberTest, FirstUserTypesANationalCellNumberOfTheChosenHomeCountry) {
  // Clearing the current dialing data makes this like a first start with nobody logged on, so the
  // number can only be read with the country chosen on the page.
  DataModuleCust->CurrentHomePhoneCode.clear();
  DataModuleCust->CurrentIddPrefix.clear();
  DataModuleCust->CurrentNddPrefix.clear();
  TestDialogs().Expect(IDOK, "Sie sind nun als User bei uns registriert.");
  const int result = RunDialog(true, [&](TFormNewUserOrMember& d) {
    FillSignUp(d, "erst@example.de", "abcd", "abcd", "Erna", "Erst");
    d.BtnOK->click();
    ASSERT_EQ(d.ActivePage(), "page20");
    const int germany = d.CBHomePhoneCode->findText("+49 ", Qt::MatchStartsWith);
    ASSERT_GE(germany, 0);
    d.CBHomePhoneCode->setCurrentIndex(germany);
    d.BtnOK->click();
    ASSERT_EQ(d.ActivePage(), "page21");
    d.ECellPhone->setText("0170/5555555");
    // Leaving the field converts the national number with the chosen country: 0170/5555555 with
    // +49 loses its leading 0 and the slash and becomes +491705555555.
    d.ECellPhoneExit();
    EXPECT_EQ(d.ECellPhone->text().toStdString(), "+491705555555");
    d.ECellPhone->setText("0170 5555555");
    // Typed again and accepted without leaving the field, the number reaches the service as typed,
    // as the account record below shows.
    d.BtnOK->click();
  });
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(TestDialogs().Pending(), 0u);
  EXPECT_EQ(Account(5001).personal.at("cell_phone"), "0170 5555555");
}

TEST_F(NewUserOrMemberTest, CancelAsksAFirstUserAndKeepsAnAccountOnceItExists) {
  const int result = RunDialog(true, [&](TFormNewUserOrMember& d) {
    // For a first user Cancel asks whether to leave, and the answer No keeps the dialog open.
    TestDialogs().Expect(IDNO, "Sie m\xFCssen sich anmelden");
    d.BtnCancel->click();
    EXPECT_EQ(d.ModalResult(), mrNone);  // No keeps the dialog
    TestDialogs().Expect(IDOK, "registriert");
    FillSignUp(d, "neu@example.de", "abcd", "abcd", "Jana", "Neu");
    d.BtnOK->click();
    ASSERT_EQ(d.ActivePage(), "page20");
    d.BtnCancel->click();  // the account exists: no question, and the profile stays
  });
  EXPECT_EQ(result, mrOk);
  // The profile created by the sign-up survives the Cancel on the country page.
  EXPECT_EQ(StoredProfiles(collection->DataDir), std::vector<std::string>{"neu@example.de"});
  // Leaving the country code page also left the service's data as they were.
  EXPECT_EQ(Commands(), std::vector<std::string>{"ADD_CUSTOMER"});
}

TEST_F(NewUserOrMemberTest, MemberLogsOnFromAFreshProfileDirectoryWithAddressBookAndReminders) {
  // On the member's first computer: a contact and a reminder backed up on the service.
  LogOnMax();
  // The first computer backs up the contact and, once the account is marked confirmed, the
  // reminder through two server transactions.
  AddSampleContact(*addresses);
  ASSERT_EQ(Run(50442), 0);
  AddSampleReminder(*reminder);
  peer.Store().WithLock([](TPeerStore& s) { s.FindByEmail("max@example.de")->confirmed = true; });
  ASSERT_EQ(Run(50461), 0);

  // A fresh data directory stands for a second computer with no profile, and the cleared request
  // list means Commands() shows only this log-on.
  SwitchToFreshDataDirectory("second");
  peer.ClearRequests();
  TestDialogs().Expect(IDOK, "g\xFCltige E-Mail-Adresse");
  TestDialogs().Expect(IDOK, "Geben Sie bitte ein Passwort ein.");
  TestDialogs().Expect(IDOK, "Ihre Anmeldedaten sind ung\xFCltig.");
  TestDialogs().Expect(IDOK, "Sie haben sich erfolgreich angemeldet.");
  const int result = RunDialog(false, [&](TFormNewUserOrMember& d) {
    d.RBExistingUser->click();
    // In log-on mode the fields used only for sign-up are disabled.
    EXPECT_FALSE(d.EFirstName->isEnabled());
    EXPECT_FALSE(d.EPasswordConfirmation->isEnabled());
    // OK with nothing typed gives the invalid-address message.
    d.BtnOK->click();
    // The spaces around the address do not fail the address check; the empty password does.
    FillLogOn(d, "  max@example.de ", "");
    d.BtnOK->click();
    d.EPassword->setText(" geheim");  // a password is taken as typed
    d.BtnOK->click();
    // A refused log-on leaves no record behind.
    EXPECT_EQ(cust->CDSCustomer.RecordCount(), 0);
    d.EPassword->setText("geheim");  // the address is trimmed
    d.BtnOK->click();
  });
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(TestDialogs().Pending(), 0u);
  // The refused attempt and the accepted one each sent GET_CUSTOMER, and only the accepted one
  // loaded the address book, reminders and history.
  EXPECT_EQ(Commands(), (std::vector<std::string>{"GET_CUSTOMER", "GET_CUSTOMER", "LOAD_SMS_ADDRESS_BOOK",
                                                  "LOAD_REMINDER_LIST", "LOAD_SMS_HISTORY"}));
  EXPECT_EQ(StoredProfiles((dir / "second").string()), std::vector<std::string>{"max@example.de"});
  // The stored profile keeps the customer id the service holds.
  EXPECT_EQ(cust->CDSCustomer.FieldByName("CUSTOMER_ID")->AsInteger(), 4711);
  ExpectTheSamples(*addresses, *reminder);
  // Not the first user: the default profile is left alone.
  EXPECT_EQ(AppParam->sDefaultUser, "");
}

TEST_F(NewUserOrMemberTest, RefusedMemberLogOnLeavesNoProfile) {
  struct Case {
    int serverResult;  // -1: the peer's own answer to a wrong password
    std::vector<TCSParam> extra;
    const char* message;
  } cases[] = {
      {-1, {}, "Ihre Anmeldedaten sind ung\xFCltig."},
      {11, {TCSParam("non_pexa", 1)}, "Bitte verwenden Sie Ihr Kelmora Passwort"},
      {24, {}, "Ihre Anmeldedaten sind ung\xFCltig."},
      {25, {}, "Authorisierungsserver"},
      {22, {TCSParam("guid_use_count", 3), TCSParam("guid_use_count_max", 3)}, "Anzahl von 3 Freischaltungen"},
      {40, {}, "unbekannter Fehler"},
  };
  const TPeerStore::THandler original = peer.Store().Handler("GET_CUSTOMER");
  for (const Case& c : cases) {
    // A negative result restores the original handler, because an earlier case's replacement would
    // otherwise stay in place.
    if (c.serverResult < 0)
      peer.Store().SetHandler("GET_CUSTOMER", original);
    else
      peer.Store().SetHandler("GET_CUSTOMER", [c](TPeerStore&, const TCSDataString&, TCSDataString& answer) {
        // The extra answer parameters feed the message text, such as the use counts in the
        // activations message.
        for (const TCSParam& p : c.extra) answer.AddParam(p);
        return c.serverResult;
      });
    TestDialogs().Expect(IDOK, c.message);
    RunDialog(false, [&](TFormNewUserOrMember& d) {
      // The peer's own handler refuses only a wrong password; the replacements refuse anyway, so
      // the right password shows that the refusal comes from the result code.
      FillLogOn(d, "max@example.de", c.serverResult < 0 ? "falsch" : "geheim");
      d.BtnOK->click();
      EXPECT_EQ(d.ModalResult(), mrNone) << c.message;
      EXPECT_EQ(cust->CDSCustomer.RecordCount(), 0) << c.message;
      // Browse state means no half-finished append is left after the refusal.
      EXPECT_EQ(cust->CDSCustomer.State(), dsBrowse) << c.message;
      d.BtnCancel->click();
    });
  }
  EXPECT_EQ(TestDialogs().Pending(), 0u);
  EXPECT_TRUE(StoredProfiles(collection->DataDir).empty());
}

TEST_F(NewUserOrMemberTest, AnOlderAddressOfTheAccountLogsOnUnderItsCurrentOne) {
  // The account also answers to an older address.
  peer.Store().WithLock([](TPeerStore& s) { s.FindById(4711)->aliases.push_back("alt@example.de"); });
  // The account is here already under its current address: nothing new.
  AddProfile(4711, "max@example.de", "geheim");
  // With a profile already stored under the current address, logging on with the old one is
  // refused, and the message names the current address.
  TestDialogs().Expect(IDOK, "unter der E-Mail-Adresse 'max@example.de' bei uns registriert.\nMit dieser Adresse");
  RunDialog(false, [&](TFormNewUserOrMember& d) {
    FillLogOn(d, "alt@example.de", "geheim");
    d.BtnOK->click();
    EXPECT_EQ(d.ModalResult(), mrNone);
    d.BtnCancel->click();
  });
  EXPECT_EQ(StoredProfiles(collection->DataDir), std::vector<std::string>{"max@example.de"});

  // Without it, the member logs on under the current address (result 2 counts as success).
  cust->RemoveCustomer("max@example.de");
  TestDialogs().Expect(IDOK, "Sie sind daher auch wieder unter dieser E-Mail-Adresse angemeldet.");
  const int result = RunDialog(true, [&](TFormNewUserOrMember& d) {
    FillLogOn(d, "alt@example.de", "geheim");
    d.BtnOK->click();
  });
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(StoredProfiles(collection->DataDir), std::vector<std::string>{"max@example.de"});
  // First-user mode sets the default to the current address, not to the old one that was typed.
  EXPECT_EQ(AppParam->sDefaultUser, "max@example.de");
}

TEST_F(NewUserOrMemberTest, PartnerLogsOnWithTheUnlockCodeAndCountsTheActivations) {
  reseller->ResellerId = PartnerResellerId;
  // The partner edition with the partner reseller id makes the dialog open on the unlock-code
  // page.
  reseller->PartnerEdition = true;
  // The service already has a phone number: the optional page is skipped.
  peer.Store().WithLock([](TPeerStore& s) { s.FindById(4711)->personal["cell_phone"] = "01701234567"; });
  // The first OK has an address but no code, so it asks for the code.
  TestDialogs().Expect(IDOK, "Pexa Freischalt-Code ein.");
  TestDialogs().Expect(IDOK, "erfolgreich angemeldet.\nViel Spa\xDF weiterhin!\n\nDies war die 1. von 3 Freischaltungen");
  const int result = RunDialog(true, [&](TFormNewUserOrMember& d) {
    ASSERT_EQ(d.ActivePage(), "pexa");
    d.EPexaEmail->setText(" max@example.de ");
    d.BtnOK->click();
    d.EPexaCode->setText(" geheim ");  // the code is trimmed too
    d.BtnOK->click();
    ASSERT_EQ(d.ActivePage(), "page20");
    // The log-on has made the account, so Cancel here would close with mrOk.
    EXPECT_EQ(d.CancelResult(), mrOk);
    d.BtnOK->click();
  });
  EXPECT_EQ(result, mrOk);
  // The single CHANGE_CUSTOMER comes from the OK on the country code page; since the service
  // already has a phone number, no optional page follows.
  EXPECT_EQ(Commands(), (std::vector<std::string>{"GET_CUSTOMER", "LOAD_SMS_ADDRESS_BOOK", "LOAD_REMINDER_LIST",
                                                  "LOAD_SMS_HISTORY", "CHANGE_CUSTOMER"}));
  // The log-on registered this computer exactly once with the account.
  EXPECT_EQ(Account(4711).computers.size(), 1u);
  EXPECT_EQ(AppParam->sDefaultUser, "max@example.de");
}

TEST_F(NewUserOrMemberTest, ForgottenPasswordIsMailedToTheTypedAddress) {
  TestDialogs().Expect(IDOK, "g\xFCltige E-Mail-Adresse");
  TestDialogs().Expect(IDOK, "Ihr Passwort wurde an Ihre E-Mail-Adresse gesendet.");
  RunDialog(false, [&](TFormNewUserOrMember& d) {
    EXPECT_TRUE(d.LClick2->isHidden());  // only for members
    d.RBExistingUser->click();
    EXPECT_FALSE(d.LClick2->isHidden());
    // The first click, with an empty address, is refused before any request, so only one
    // SEND_PASSWORD is sent.
    d.LClick2Click();
    d.EEmailAddress->setText("max@example.de");
    d.LClick2Click();
    d.BtnCancel->click();
  });
  EXPECT_EQ(Commands(), std::vector<std::string>{"SEND_PASSWORD"});
  EXPECT_EQ(Value(LastParams(), "email_address"), "max@example.de");
}

TEST_F(NewUserOrMemberTest, BirthdayKeysMoveBetweenTheParts) {
  // The form is built directly instead of through Run, so real key events can reach its fields;
  // the window must be active for focus to move.
  TFormNewUserOrMember d;
  d.ShowPage("page21");
  d.show();
  QApplication::setActiveWindow(&d);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  d.EBirthdayDay->setFocus();
  // Typing the separator moves focus to the month without entering the dot.
  QTest::keyClicks(d.EBirthdayDay, "7.");
  EXPECT_TRUE(d.EBirthdayMonth->hasFocus());
  EXPECT_EQ(d.EBirthdayDay->text(), "7");  // the separator is not typed
  QTest::keyClick(d.EBirthdayMonth, Qt::Key_Backspace);  // empty month: back to the day
  EXPECT_TRUE(d.EBirthdayDay->hasFocus());
  d.EBirthdayMonth->setFocus();
  QTest::keyClicks(d.EBirthdayMonth, "3.");
  EXPECT_TRUE(d.EBirthdayYear->hasFocus());
  QTest::keyClicks(d.EBirthdayYear, "19");
  // Backspace in the year deletes a digit and also moves focus back to the month.
  QTest::keyClick(d.EBirthdayYear, Qt::Key_Backspace);
  EXPECT_TRUE(d.EBirthdayMonth->hasFocus());
  EXPECT_EQ(d.EBirthdayYear->text(), "1");  // the key still deletes where it was typed
  EXPECT_EQ(d.EBirthdayMonth->text(), "3");
  d.hide();
}

}  // namespace
