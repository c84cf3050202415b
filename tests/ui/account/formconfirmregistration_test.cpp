/*
 * Tests the registration-code dialog: the format check, an OK button that is enabled once text is
 * typed but refuses a malformed code with a message, and the link that asks the service to mail
 * the code again. Each modal dialog is driven by a TModalHooks script queued before ShowModal, and
 * each message box by a TestDialogs expectation queued in the order the boxes appear. The same
 * form object can be shown more than once, and ConfirmationCode keeps the code exactly as typed.
 */
#include "ui/account/formconfirmregistration.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "foundation/msgbox.h"
#include "platform/messageboxbackend.h"
#include "tests/support/testdialogs.h"
#include "tests/transactions/accountfixture.h"

// The code must be five groups of five joined by hyphens: 28 or 30 characters fail, as do a
// missing first hyphen and an empty string.
TEST(ConfirmRegistrationCode, FormatIsFiveGroupsOfFive) {
  struct Case {
    const char* code;
    bool ok;
  };
  const Case cases[] = {
      {"ABCDE-FGHIJ-KLMNO-PQRST-UVWXY", true},
      {"abc12-de345-fghij-00000-zz_zz", true},  // any characters in the groups, taken as typed
      {"ABCDE-FGHIJ-KLMNO-PQRST-UVWX", false},
      {"ABCDE-FGHIJ-KLMNO-PQRST-UVWXYZ", false},
      {"ABCDEFFGHIJ-KLMNO-PQRST-UVWXY", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsConfirmationCodeFormat(c.code), c.ok) << c.code;
}

TEST(FormConfirmRegistration, OkTakesOnlyAWellFormedCode) {
  // The box lives only in this test, so the global MsgBox is pointed at it here and reset to
  // nullptr at the end.
  TMsgBox box(1, 3, 2, 4);
  MsgBox = &box;
  TFormConfirmRegistration form;
  TestDialogs().Expect(IDOK, "Registrierungscode ist falsch");
  TModalHooks::Expect("TFormConfirmRegistration", [](TForm& f) {
    auto& dialog = static_cast<TFormConfirmRegistration&>(f);
    EXPECT_FALSE(dialog.BtnOk->isEnabled());  // nothing typed yet
    dialog.ECode->setText("ABCDE-FGHIJ-KLMNO-PQRST-UVWX");
    EXPECT_TRUE(dialog.BtnOk->isEnabled());
    dialog.BtnOk->click();  // 28 characters: refused, the dialog stays
    EXPECT_EQ(dialog.ModalResult(), mrNone);
    dialog.ECode->setText("abcde-fghij-klmno-pqrst-uvwxy");
    dialog.BtnOk->click();
    return mrNone;
  });
  // OK with a well-formed code closes with mrOk, and the lower-case code is kept as typed.
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(form.ConfirmationCode, "abcde-fghij-klmno-pqrst-uvwxy");
  // The same form shown again and cancelled gives mrCancel.
  TModalHooks::Expect("TFormConfirmRegistration", [](TForm& f) {
    static_cast<TFormConfirmRegistration&>(f).BtnCancel->click();
    return mrNone;
  });
  EXPECT_EQ(form.ShowModal(), mrCancel);
  MsgBox = nullptr;
}

namespace {

class ConfirmRegistrationResendTest : public AccountFixture {};

TEST_F(ConfirmRegistrationResendTest, ForgottenCodeIsMailedAgain) {
  LogOnMax();
  // The message names the logged-on profile's address.
  TestDialogs().Expect(IDOK, "Der Registrierungscode wurde an Ihre E-Mail-Adresse \"max@example.de\" gesendet.");
  TModalHooks::Expect("TFormConfirmRegistration", [](TForm& f) {
    auto& dialog = static_cast<TFormConfirmRegistration&>(f);
    // Calling the link handler directly sends exactly one SEND_CONF_CODE request, and cancelling
    // then sends nothing more.
    dialog.LClick2Click();
    dialog.BtnCancel->click();
    return mrNone;
  });
  TFormConfirmRegistration form;
  EXPECT_EQ(form.ShowModal(), mrCancel);
  ASSERT_EQ(ServiceRequests().size(), 1u);
  EXPECT_EQ(ServiceRequests()[0].command, "SEND_CONF_CODE");
}

}  // namespace
