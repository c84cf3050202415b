// The profile choice and the local password of a profile.
#include "ui/account/formuserlogin.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "tests/support/testdialogs.h"
#include "tests/transactions/accountfixture.h"
#include "ui/account/formuserselection.h"

namespace {

// Uses the account fixture's profiles, reseller settings and service request log.
class ProfileLogOnTest : public AccountFixture {};

TEST_F(ProfileLogOnTest, ChoiceListNeedsALine) {
  // Queued before the dialog runs: the first OK on the empty list must show this message, answered
  // with IDOK.
  TestDialogs().Expect(IDOK, "Sie m\xFCssen einen Benutzer ausw\xE4hlen.");
  // The hook runs the script when a form of that class is shown modally; the script drives the
  // buttons, and returning mrNone leaves the result to what they set.
  TModalHooks::Expect("TFormUserSelection", [](TForm& f) {
    auto& d = static_cast<TFormUserSelection&>(f);
    EXPECT_EQ(d.ListBoxUsers->count(), 0);
    d.BtnOK->click();  // an empty list
    EXPECT_EQ(d.ModalResult(), mrNone);
    d.BtnCancel->click();
    return mrNone;
  });
  std::string email = "unchanged";
  // Cancel leaves the email argument as it came in.
  EXPECT_EQ(TFormUserSelection::Run(email), mrCancel);
  EXPECT_EQ(email, "unchanged");

  AddProfile(1, "anna@example.de", "a1234");
  AddProfile(2, "bernd@example.de", "b1234");
  TModalHooks::Expect("TFormUserSelection", [](TForm& f) {
    auto& d = static_cast<TFormUserSelection&>(f);
    EXPECT_EQ(d.ListBoxUsers->count(), 2);
    // Row 1 is the second profile added, so its address is the one Run hands back.
    d.ListBoxUsers->setCurrentRow(1);
    d.BtnOK->click();
    return mrNone;
  });
  EXPECT_EQ(TFormUserSelection::Run(email), mrOk);
  EXPECT_EQ(email, "bernd@example.de");
}

// Shown, the list frames no row as if it were chosen, even when it takes the focus; a click on a
// row chooses that profile.
TEST_F(ProfileLogOnTest, ChoiceShowsNoRowUntilOneIsClicked) {
  AddProfile(1, "anna@example.de", "a1234");
  AddProfile(2, "bernd@example.de", "b1234");
  TestDialogs().Expect(IDOK, "Sie m\xFCssen einen Benutzer ausw\xE4hlen.");
  TModalHooks::Expect("TFormUserSelection", [](TForm& f) {
    auto& d = static_cast<TFormUserSelection&>(f);
    d.show();
    // A focus-in by tab can make the first row of an item view current; the dialog keeps the list
    // without a current row and without a selection.
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(d.ListBoxUsers, &focus);
    EXPECT_EQ(d.ListBoxUsers->currentRow(), -1);
    EXPECT_TRUE(d.ListBoxUsers->selectedItems().isEmpty());
    d.BtnOK->click();
    EXPECT_EQ(d.ModalResult(), mrNone);
    QListWidgetItem* bernd = d.ListBoxUsers->item(1);
    // A real mouse click at the row's centre, sent to the viewport, where item views take their
    // mouse input.
    QTest::mouseClick(d.ListBoxUsers->viewport(), Qt::LeftButton, {}, d.ListBoxUsers->visualItemRect(bernd).center());
    EXPECT_EQ(d.ListBoxUsers->currentItem(), bernd);
    d.BtnOK->click();
    return mrNone;
  });
  std::string email;
  EXPECT_EQ(TFormUserSelection::Run(email), mrOk);
  EXPECT_EQ(email, "bernd@example.de");
}

TEST_F(ProfileLogOnTest, PasswordMustMatchExactly) {
  // The partner edition words the dialog around a code instead of a password, hides the
  // forgotten-password link and makes the dialog 20 pixels lower (228 against 208).
  struct Case {
    bool partner;
    const char* wrongMessage;
    const char* rememberCaption;
    int height;
  } cases[] = {
      {false, "Das Passwort ist nicht korrekt.", "Passwort merken", 228},
      {true, "Der Freischalt-Code ist nicht korrekt.", "Freischalt-Code merken", 208},
  };
  for (const Case& c : cases) {
    reseller->PartnerEdition = c.partner;
    // One message for each of the two wrong entries below.
    TestDialogs().Expect(IDOK, c.wrongMessage);
    TestDialogs().Expect(IDOK, c.wrongMessage);
    TModalHooks::Expect("TFormUserLogin", [&](TForm& f) {
      auto& d = static_cast<TFormUserLogin&>(f);
      EXPECT_EQ(d.EditPassword->echoMode(), QLineEdit::Password);
      EXPECT_EQ(d.LabelEmailAddress->text().toStdString(), "max@example.de");
      EXPECT_EQ(d.CheckBoxRemember->text().toStdString(), c.rememberCaption);
      EXPECT_EQ(d.LForgotEmailLink->isHidden(), c.partner);
      EXPECT_EQ(d.height(), c.height);
      d.EditPassword->setText("Geheim");  // case counts
      d.BtnLogon->click();
      // A trailing space makes the entry wrong as well.
      d.EditPassword->setText("geheim ");
      d.BtnLogon->click();
      EXPECT_EQ(d.ModalResult(), mrNone);
      d.EditPassword->setText("geheim");
      d.CheckBoxRemember->setChecked(true);
      d.BtnLogon->click();
      return mrNone;
    });
    bool remember = false;
    // Run is given the expected password and returns mrOk only after an exact match; the remember
    // flag comes back from the check box.
    EXPECT_EQ(TFormUserLogin::Run("max@example.de", "geheim", remember), mrOk) << c.rememberCaption;
    EXPECT_TRUE(remember);
    // Neither the password nor the wrong entries ever appear in a message.
    for (const auto& shown : TestDialogs().History()) EXPECT_EQ(shown.text.find("eheim"), std::string::npos);
  }
}

TEST_F(ProfileLogOnTest, ForgottenPasswordIsMailedToTheProfile) {
  TestDialogs().Expect(IDOK, "Ihr Passwort wurde an Ihre E-Mail-Adresse gesendet.");
  TModalHooks::Expect("TFormUserLogin", [](TForm& f) {
    auto& d = static_cast<TFormUserLogin&>(f);
    // The link handler is called directly; it sends the request and shows the confirmation before
    // the dialog is cancelled.
    d.LForgotEmailLinkClick();
    d.BtnCancel->click();
    return mrNone;
  });
  bool remember = true;
  // Cancelling after the mail was sent still returns mrCancel.
  EXPECT_EQ(TFormUserLogin::Run("max@example.de", "geheim", remember), mrCancel);
  // Exactly one request went out, carrying the profile's address as its email parameter.
  ASSERT_EQ(ServiceRequests().size(), 1u);
  EXPECT_EQ(ServiceRequests()[0].command, "SEND_PASSWORD");
  EXPECT_EQ(Value(LastParams(), "email_address"), "max@example.de");
}

}  // namespace
