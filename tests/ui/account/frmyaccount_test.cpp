// The account page and its personal-data and log-in dialogs, against the local service peer.
#include "ui/account/frmyaccount.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include "platform/datetime.h"
#include "platform/debugoutput.h"
#include "platform/qtext.h"
#include "tests/ui/account/myaccountfixture.h"
#include "ui/account/formconfirmcellphone.h"
#include "ui/account/formyachangeemail.h"
#include "ui/account/formyachangename.h"
#include "ui/main/glimbutton2.h"
#include "ui/main/resellerci.h"
#include "ui/main/skinwidgets.h"

namespace {

// Fixture for the account page: each test gets a fresh page whose confirm button already reflects
// the profile.
class MyAccountPageTest : public MyAccountFixture {
protected:
  void SetUp() override {
    MyAccountFixture::SetUp();
    page = std::make_unique<TFrameMyAccount>();
    // The button is updated once at the start, as the page does not update it by itself.
    page->UpdateConfirmCellPhoneButton();
  }

  void TearDown() override {
    page.reset();
    MyAccountFixture::TearDown();
  }

  // Edits the profile record and saves it; the page sees the change only at its next
  // UpdateConfirmCellPhoneButton.
  void SetCell(const std::string& number, bool confirmed) {
    TClientDataSet& c = cust->CDSCustomer;
    c.Edit();
    c.FieldByName("CELL_PHONE")->SetAsString(number);
    c.FieldByName("CELL_PHONE_CONFIRMED")->SetAsBoolean(confirmed);
    c.Post();
    cust->SaveCustomer();
  }

  // The name dialog from the page, worked by the script (which clicks OK or cancels).
  void ChangeName(std::function<void(TFormYAChangeName&)> script) {
    // The script is registered before the click that opens the dialog, so it runs inside that
    // dialog.
    Answer<TFormYAChangeName>("TFormYAChangeName", std::move(script));
    page->BtnChangeNameClick();
  }

  void ChangeEmail(std::function<void(TFormYAChangeEmail&)> script) {
    Answer<TFormYAChangeEmail>("TFormYAChangeEmail", std::move(script));
    page->BtnChangeEmailClick();
  }

  // Fills all four fields at once, so each case sets every field and no value carries over from
  // the previous one.
  static void FillEmail(TFormYAChangeEmail& d, const char* email, const char* oldPassword, const char* newPassword,
                        const char* confirmation) {
    d.EEmailAddress->setText(email);
    d.EOldPassword->setText(oldPassword);
    d.ENewPassword->setText(newPassword);
    d.EPasswordConfirmation->setText(confirmation);
  }

  std::unique_ptr<TFrameMyAccount> page;
};

TEST_F(MyAccountPageTest, ConfirmButtonAndRememberBoxFollowTheProfile) {
  // The button shows only while there is a number that is not yet confirmed; an empty number hides
  // it.
  struct Case {
    const char* cell;
    bool confirmed;
    bool buttonShown;
  } cases[] = {{"+491705555555", false, true}, {"+491705555555", true, false}, {"", false, false}};
  for (const Case& c : cases) {
    SetCell(c.cell, c.confirmed);
    page->UpdateConfirmCellPhoneButton();
    EXPECT_EQ(!page->BtnConfirmCellPhone->isHidden(), c.buttonShown) << c.cell << " " << c.confirmed;
  }
  // Remembering the password is on at the start.
  EXPECT_TRUE(page->CBRememberPassword->isChecked());
  page->CBRememberPassword->click();
  // The click writes the choice straight into the saved profile, which Reread reads back.
  EXPECT_FALSE(Reread()->CDSCustomer.FieldByName("REMEMBER_PASSWORD")->AsBoolean());
  page->UpdateConfirmCellPhoneButton();
  // Updating reads the box back from the profile, which now has it off.
  EXPECT_FALSE(page->CBRememberPassword->isChecked());
}

TEST_F(MyAccountPageTest, EachEditionHasItsTextsAndPlaces) {
  TResellerCI ci;
  // The program name on the labels opens the account-refresh text.
  ci.PRG_NAME_ON_LABELS = "Funkbote";
  page->UpdateCaptions(ci);
  EXPECT_FALSE(page->BtnChangeEmail->isHidden());
  EXPECT_EQ(FromQString(page->CBRememberPassword->text()), "Passwort merken");
  // In the standard edition the box and its info icon sit side by side at y 111.
  EXPECT_EQ(page->CBRememberPassword->pos(), QPoint(368, 111));
  EXPECT_EQ(page->IRememberPassword->pos(), QPoint(490, 111));
  EXPECT_EQ(FromQString(page->LLeftBox2->text()), "E-Mail / Passwort");
  EXPECT_EQ(FromQString(page->LRefreshAccountInfo->text()).find("Der Funkbote "), 0u);
  // The info icon explains remembering the password.
  TestDialogs().Expect(IDOK, "Ihr Passwort eingeben.");
  page->IRememberPasswordClick();

  // The partner edition hides the e-mail change, speaks of the activation code, and moves and
  // narrows the box.
  reseller->PartnerEdition = true;
  page->UpdateCaptions(ci);
  EXPECT_TRUE(page->BtnChangeEmail->isHidden());
  EXPECT_EQ(FromQString(page->CBRememberPassword->text()), "Freischalt-Code merken");
  EXPECT_EQ(page->CBRememberPassword->geometry().topLeft(), QPoint(156, 109));
  EXPECT_EQ(page->CBRememberPassword->width(), 158);
  EXPECT_EQ(page->IRememberPassword->pos(), QPoint(318, 109));
  EXPECT_EQ(FromQString(page->LLeftBox2->text()), "Freischalt-Code");
  EXPECT_EQ(FromQString(page->LChangeEmailText->text()), "Soll sich der Quorvel ihren Freischalt-Code merken?");
  TestDialogs().Expect(IDOK, "Ihren Freischalt-Code eingeben.");
  page->IRememberPasswordClick();
}

TEST_F(MyAccountPageTest, PersonalDataGoToTheServiceThenIntoTheProfile) {
  ChangeName([](TFormYAChangeName& d) {
    // The dialog opens with the profile's values, the home country code, and an empty birthday.
    EXPECT_TRUE(d.RBMale->isChecked());
    EXPECT_EQ(FromQString(d.EFirstName->text()), "Max");
    EXPECT_EQ(FromQString(d.CBHomePhoneCode->currentText()).rfind("+49 ", 0), 0u);
    EXPECT_TRUE(d.EBirthdayDay->text().isEmpty());
    d.RBFemale->setChecked(true);
    d.EFirstName->setText("Maxi");
    d.ELastName->setText(ToQString("M\xFCller"));
    d.EHomePhone->setText("030 123456");
    d.EFax->setText("030 123457");
    d.EBirthdayDay->setText("7");
    d.EBirthdayMonth->setText("5");
    d.EBirthdayYear->setText("1980");
    // Index 1 is sent as language code EN.
    d.CBLanguage->setCurrentIndex(1);
    d.BtnOK->click();
    EXPECT_EQ(d.ModalResult(), mrOk);
    // The cell number was not touched, so no confirmation follows.
    EXPECT_FALSE(d.CellPhoneChanged);
  });
  EXPECT_EQ(PeerPersonal("first_name"), "Maxi");
  EXPECT_EQ(PeerPersonal("last_name"), "M\xFCller");
  // The peer keeps no gender, yet the local profile stores F.
  EXPECT_EQ(PeerPersonal("gender"), "<none>");  // the service's record has no gender
  EXPECT_EQ(PeerPersonal("home_phone"), "030 123456");
  EXPECT_EQ(PeerPersonal("language_code"), "EN");
  EXPECT_EQ(cust->CurrentFirstName, "Maxi");
  const auto stored = Reread();
  TClientDataSet& c = stored->CDSCustomer;
  EXPECT_EQ(c.FieldByName("GENDER")->AsString(), "F");
  EXPECT_EQ(c.FieldByName("LAST_NAME")->AsString(), "M\xFCller");
  EXPECT_EQ(c.FieldByName("FAX")->AsString(), "030 123457");
  // The birthday is put together from its three parts.
  EXPECT_EQ(c.FieldByName("BIRTHDATE")->AsDateTime(), EncodeDate(1980, 5, 7));
  EXPECT_EQ(c.FieldByName("CELL_PHONE")->AsString(), "+491705555555");
  // The untouched cell number stays confirmed.
  EXPECT_TRUE(c.FieldByName("CELL_PHONE_CONFIRMED")->AsBoolean());

  // Shown again: the birthday in its parts without leading zeros, the language chosen.
  ChangeName([](TFormYAChangeName& d) {
    EXPECT_TRUE(d.RBFemale->isChecked());
    // The parts come back without leading zeros, as 7 and 5.
    EXPECT_EQ(d.EBirthdayDay->text(), "7");
    EXPECT_EQ(d.EBirthdayMonth->text(), "5");
    EXPECT_EQ(d.EBirthdayYear->text(), "1980");
    EXPECT_EQ(d.CBLanguage->currentIndex(), 1);
    d.BtnCancel->click();
  });
}

TEST_F(MyAccountPageTest, AChangedCellNumberAsksForItsConfirmation) {
  // Each change expects the dialog's notice first, then the confirmation dialog that the changed
  // number opens.
  const auto changeCell = [this](const char* typed) {
    TestDialogs().Expect(IDOK, "Sie haben Ihre Handynummer ge\xE4ndert.");
    ChangeName([typed](TFormYAChangeName& d) {
      d.ECellPhone->setText(typed);
      d.BtnOK->click();
      EXPECT_TRUE(d.CellPhoneChanged);
    });
  };
  // A cancelled confirmation leaves the number unconfirmed and the button shown.
  Answer<TFormConfirmCellPhone>("TFormConfirmCellPhone", [](TFormConfirmCellPhone& d) { d.BtnCancel->click(); });
  // Typed in local form, 0170 / 1234567 is stored with the home code 49 as +491701234567, here and
  // on the peer.
  changeCell("0170 / 1234567");
  EXPECT_EQ(Reread()->CDSCustomer.FieldByName("CELL_PHONE")->AsString(), "+491701234567");
  EXPECT_FALSE(Reread()->CDSCustomer.FieldByName("CELL_PHONE_CONFIRMED")->AsBoolean());
  EXPECT_EQ(PeerPersonal("cell_phone"), "+491701234567");
  // Cancelling leaves the number unconfirmed, so the page shows the button.
  EXPECT_FALSE(page->BtnConfirmCellPhone->isHidden());

  // The page's button: the code SMS, then the code "4711" typed back.
  TestDialogs().Expect(IDOK, "an Ihr Handy geschickt");
  TestDialogs().Expect(IDOK, "erfolgreich best\xE4tigt");
  Answer<TFormConfirmCellPhone>("TFormConfirmCellPhone", [](TFormConfirmCellPhone& d) {
    // Sending the code comes before typing it; its notice is the first message queued.
    d.BtnSendCode->click();
    d.EConfCode->setText("4711");
    d.BtnConfirm->click();
  });
  page->BtnConfirmCellPhoneClick();
  EXPECT_TRUE(page->BtnConfirmCellPhone->isHidden());
  // The peer marks the number confirmed, and the page hides the button.
  EXPECT_TRUE(Account(4711).cellPhoneConfirmed);

  // Confirmed right after the change.
  Answer<TFormConfirmCellPhone>("TFormConfirmCellPhone", [](TFormConfirmCellPhone& d) {
    // Skip goes straight to entering a code already received.
    TestDialogs().Expect(IDOK, "erfolgreich best\xE4tigt");
    d.BtnSkip->click();
    d.EConfCode->setText("4711");
    d.BtnConfirm->click();
  });
  // The peer's code is set before the dialog opens, so the typed 4711 matches.
  peer.Store().WithLock([](TPeerStore& s) { s.FindById(4711)->cellPhoneCode = "4711"; });
  // A number given with its own country code keeps that code.
  changeCell("+43 664 1234567");
  EXPECT_TRUE(page->BtnConfirmCellPhone->isHidden());
  EXPECT_TRUE(Reread()->CDSCustomer.FieldByName("CELL_PHONE_CONFIRMED")->AsBoolean());
}

TEST_F(MyAccountPageTest, AnEmptiedCellNumberIsStoredEmpty) {
  ChangeName([](TFormYAChangeName& d) {
    // An emptied number counts as changed, but no confirmation is asked for.
    d.ECellPhone->clear();
    d.BtnOK->click();
    EXPECT_EQ(d.ModalResult(), mrOk);
    EXPECT_TRUE(d.CellPhoneChanged);
  });
  EXPECT_EQ(Reread()->CDSCustomer.FieldByName("CELL_PHONE")->AsString(), "");
  EXPECT_EQ(PeerPersonal("cell_phone"), "");
  // With no number, the button stays hidden.
  EXPECT_TRUE(page->BtnConfirmCellPhone->isHidden());
}

TEST_F(MyAccountPageTest, PersonalDataChecksAndFailuresKeepTheProfileAsItWas) {
  // The saved file's bytes, compared at the end to prove nothing was written.
  const std::string before = CustomerFileBytes();
  struct Case {
    const char* first;
    const char* cell;
    const char* day;
    const char* message;
  } cases[] = {
      {"", "abc", "31", "Vor- und Nachnamen"},
      {"Max", "abc", "31", "Handynummer ist ung\xFCltig"},
      {"Max", "+491705555555", "31", "ung\xFCltiges Geburtsdatum"},
  };
  // Messages are queued in the order the checks fail: the name, then the cell number, then the
  // birthday; each case corrects the earlier field.
  for (const Case& c : cases) TestDialogs().Expect(IDOK, c.message);
  // Queued last, for the failing service call further down.
  TestDialogs().Expect(IDOK, "unbekannter Fehler");
  ChangeName([&](TFormYAChangeName& d) {
    // February 1980, so day 31 is invalid and day 28 is valid.
    d.EBirthdayMonth->setText("2");
    d.EBirthdayYear->setText("1980");
    for (const Case& c : cases) {
      d.EFirstName->setText(c.first);
      d.ECellPhone->setText(c.cell);
      d.EBirthdayDay->setText(c.day);
      d.BtnOK->click();
      EXPECT_EQ(d.ModalResult(), mrNone) << c.message;
    }
    // Failed checks send nothing to the service.
    EXPECT_TRUE(ServiceRequests().empty());
    // The service fails: another home country typed in the meantime does not stick.
    d.EBirthdayDay->setText("28");
    d.CBHomePhoneCode->setCurrentIndex(d.CBHomePhoneCode->findText("+43 ", Qt::MatchStartsWith));
    d.EFirstName->setText("Moritz");
    // The handler's nonzero result makes the change fail on the service.
    peer.Store().SetHandler("CHANGE_CUSTOMER", [](TPeerStore&, const TCSDataString&, TCSDataString&) { return 9; });
    d.BtnOK->click();
    EXPECT_EQ(d.ModalResult(), mrNone);
    // The failed change leaves the record's first name as it was.
    EXPECT_EQ(cust->CDSCustomer.FieldByName("FIRST_NAME")->AsString(), "Max");
    d.BtnCancel->click();
  });
  EXPECT_EQ(CustomerFileBytes(), before);
  EXPECT_EQ(cust->CDSCustomer.FieldByName("FIRST_NAME")->AsString(), "Max");
  EXPECT_EQ(cust->CurrentHomePhoneCode, "49");
  EXPECT_EQ(cust->CurrentFirstName, "Max");
  // The record has no pending edits, and the home code is still 49.
  EXPECT_EQ(cust->CDSCustomer.ChangeCount(), 0);
}

TEST_F(MyAccountPageTest, TheHomeCountryTheServiceTookSplitsLaterNumbers) {
  ChangeName([](TFormYAChangeName& d) {
    d.CBHomePhoneCode->setCurrentIndex(d.CBHomePhoneCode->findText("+43 ", Qt::MatchStartsWith));
    d.BtnOK->click();
    EXPECT_EQ(d.ModalResult(), mrOk);
  });
  // The code the service took becomes the current home code and is saved.
  EXPECT_EQ(cust->CurrentHomePhoneCode, "43");
  EXPECT_EQ(Reread()->CDSCustomer.FieldByName("HOME_PHONE_CODE")->AsString(), "43");
  std::string country, subscriber;
  // Later local numbers are split with the new home code: 0664 7654321 gives 43.
  ASSERT_TRUE(SplitPhoneNumberDefault("0664 7654321", country, subscriber));
  EXPECT_EQ(country, "43");
}

TEST_F(MyAccountPageTest, LogInDataChecksComeInOrder) {
  struct Case {
    const char *email, *oldPassword, *newPassword, *confirmation, *message;
  } cases[] = {
      {"", "geheim", "neu12", "neu12", "g\xFCltige E-Mail-Adresse"},
      {"max@", "geheim", "neu12", "neu12", "g\xFCltige E-Mail-Adresse"},
      {"max@example.de", "", "neu12", "neu12", "altes Passwort eingeben"},
      {"max@example.de", "Geheim", "neu12", "neu12", "nicht korrekt eingegeben"},
      {"max@example.de", "geheim", "", "", "neues Passwort ein"},
      {"max@example.de", "geheim", "abc", "abc", "mindestens 4 Zeichen"},
      {"max@example.de", "geheim", "neu12", "neu13", "nicht identisch"},
  };
  for (const Case& c : cases) TestDialogs().Expect(IDOK, c.message);
  ChangeEmail([&](TFormYAChangeEmail& d) {
    EXPECT_EQ(FromQString(d.EEmailAddress->text()), "max@example.de");
    // All three password fields echo as asterisks.
    for (QLineEdit* secret : {d.EOldPassword, d.ENewPassword, d.EPasswordConfirmation}) {
      EXPECT_EQ(secret->echoMode(), QLineEdit::Password);
      EXPECT_EQ(secret->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, secret), '*');
    }
    for (const Case& c : cases) {
      FillEmail(d, c.email, c.oldPassword, c.newPassword, c.confirmation);
      d.BtnOK->click();
      EXPECT_EQ(d.ModalResult(), mrNone) << c.message;
    }
    d.BtnCancel->click();
  });
  // Not one of the refused attempts reaches the service.
  EXPECT_TRUE(ServiceRequests().empty());
}

TEST_F(MyAccountPageTest, PasswordAloneThenTheAddressChangeOnTheServiceAndHere) {
  std::string traced;
  // Every debug line is collected, to show later that no password is ever traced.
  SetDebugOutputSink([&](const std::string& line) { traced += line; });
  // The default user matches the profile address, so an address change must carry over to it.
  appParam->sDefaultUser = "max@example.de";
  ChangeEmail([](TFormYAChangeEmail& d) {
    // Same address with a new password: only the password changes.
    FillEmail(d, "max@example.de", "geheim", "neu-1234", "neu-1234");
    d.BtnOK->click();
    EXPECT_EQ(d.ModalResult(), mrOk);
  });
  EXPECT_EQ(Account(4711).password, "neu-1234");
  EXPECT_EQ(Account(4711).email, "max@example.de");
  EXPECT_EQ(cust->CurrentPassword, "neu-1234");
  EXPECT_EQ(Reread()->CDSCustomer.FieldByName("PASSWORD")->AsString(), "neu-1234");

  ChangeEmail([](TFormYAChangeEmail& d) {
    FillEmail(d, "maximilian@example.de", "neu-1234", "noch-neuer", "noch-neuer");
    d.BtnOK->click();
    EXPECT_EQ(d.ModalResult(), mrOk);
  });
  EXPECT_EQ(Account(4711).email, "maximilian@example.de");
  EXPECT_EQ(Account(4711).password, "noch-neuer");
  EXPECT_EQ(cust->CurrentEmail, "maximilian@example.de");
  EXPECT_EQ(cust->CurrentPassword, "noch-neuer");
  EXPECT_EQ(appParam->sDefaultUser, "maximilian@example.de");
  // A fresh TAppParam read from the directory shows the new default user was saved.
  EXPECT_EQ(TAppParam((dir / "quorvel").string()).sDefaultUser, "maximilian@example.de");
  EXPECT_EQ(Reread()->CDSCustomer.FieldByName("EMAIL_ADDRESS")->AsString(), "maximilian@example.de");
  // The account reloads with the new pair.
  peer.ClearRequests();
  // Reloading uses the new address and password and asks for the customer, the address book and
  // the reminders, in that order.
  page->BtnLoadAccountDataClick();
  std::vector<std::string> commands;
  for (const auto& r : ServiceRequests()) commands.push_back(r.command);
  EXPECT_EQ(commands, (std::vector<std::string>{"GET_CUSTOMER", "LOAD_SMS_ADDRESS_BOOK", "LOAD_REMINDER_LIST"}));
  EXPECT_EQ(cust->CDSCustomer.FieldByName("EMAIL_ADDRESS")->AsString(), "maximilian@example.de");
  // None of the old, intermediate or new passwords shows up in the debug output.
  for (const char* secret : {"geheim", "neu-1234", "noch-neuer"}) EXPECT_EQ(traced.find(secret), std::string::npos);
}

TEST_F(MyAccountPageTest, AnAddressOfAnotherProfileOrAccountIsRefused) {
  // A second local profile, and a peer account with no local profile.
  AddProfile(4712, "eva@example.de", "evas");
  peer.Store().AddAccount(TPeerAccount{4800, "otto@example.de", "ottos", "", true});
  // Selects the current customer again before the file is read, and the loop checks the record is
  // 4711.
  cust->SelectCurrentCustomer();
  const std::string before = CustomerFileBytes();
  TestDialogs().Expect(IDOK, "auf diesem Computer bereits angemeldet");
  TestDialogs().Expect(IDOK, "auf diesem Computer bereits angemeldet");  // only the case differs
  TestDialogs().Expect(IDOK, "bereits bei uns registriert");
  ChangeEmail([&](TFormYAChangeEmail& d) {
    // Addresses are compared without case: another profile's address, the own address in capitals,
    // and an address already on the service are all refused.
    for (const char* taken : {"Eva@example.de", "MAX@example.de", "otto@example.de"}) {
      FillEmail(d, taken, "geheim", "neu-1234", "neu-1234");
      d.BtnOK->click();
      EXPECT_EQ(d.ModalResult(), mrNone) << taken;
      // The own profile stays the current record.
      EXPECT_EQ(cust->CDSCustomer.FieldByName("CUSTOMER_ID")->AsInteger(), 4711) << taken;
      EXPECT_EQ(cust->CDSCustomer.FieldByName("EMAIL_ADDRESS")->AsString(), "max@example.de");
    }
    d.BtnCancel->click();
  });
  // The refusals write nothing to the file or to either account.
  EXPECT_EQ(CustomerFileBytes(), before);
  EXPECT_EQ(Account(4711).email, "max@example.de");
  EXPECT_EQ(Account(4711).password, "geheim");
  EXPECT_EQ(Account(4800).email, "otto@example.de");
  EXPECT_EQ(cust->CurrentEmail, "max@example.de");
}

}  // namespace
