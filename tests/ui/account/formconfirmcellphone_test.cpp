// Confirming the profile's cell number, against the local service peer.
#include "ui/account/formconfirmcellphone.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "tests/support/testdialogs.h"
#include "tests/transactions/accountfixture.h"
#include "ui/account/accountdialogs.h"
#include "ui/account/formconfirmregistration.h"

namespace {

// Fixture for the cell-phone confirmation dialog, with a logged-on profile whose cell number is
// stored as not yet confirmed.
class ConfirmCellPhoneTest : public AccountFixture {
protected:
  // Post commits the edited record before SaveCustomer writes it out, so the dialog and
  // StoredAsConfirmed both start from the unconfirmed number on disk.
  void SetUp() override {
    AccountFixture::SetUp();
    InstallAccountDialogs();
    LogOnMax();
    TClientDataSet& c = cust->CDSCustomer;
    c.Edit();
    c.FieldByName("CELL_PHONE")->SetAsString("+49 170 5555555");
    c.FieldByName("CELL_PHONE_CONFIRMED")->SetAsBoolean(false);
    c.Post();
    cust->SaveCustomer();
  }

  // The hook runs the script while the dialog is modal and returns mrNone, so the value Run gives
  // back comes from the dialog's own buttons, as the mrOk check after a correct code shows.
  int RunDialog(const std::function<void(TFormConfirmCellPhone&)>& script) {
    TModalHooks::Expect("TFormConfirmCellPhone", [script](TForm& f) {
      script(static_cast<TFormConfirmCellPhone&>(f));
      return mrNone;
    });
    return TFormConfirmCellPhone::Run();
  }

  // A fresh data module reads the customer from DataDir, so only what the dialog saved counts, not
  // the in-memory dataset.
  bool StoredAsConfirmed() {
    TDataModuleCust reread(collection->DataDir);
    reread.LoadCustomer();
    return reread.CDSCustomer.FieldByName("CELL_PHONE_CONFIRMED")->AsBoolean();
  }
};

TEST_F(ConfirmCellPhoneTest, ACodeAlreadyReceivedIsTypedAfterSkippingAndAWrongOneMayBeRetyped) {
  // The peer's account already holds the code "4711", so skipping to the code page needs no
  // request to the service.
  peer.Store().WithLock([](TPeerStore& s) { s.FindById(4711)->cellPhoneCode = "4711"; });
  // Expected messages are queued in the order they appear: first the refusal of the wrong code,
  // then the success.
  TestDialogs().Expect(IDOK, "ung\xFCltigen Best\xE4tigungscode");
  TestDialogs().Expect(IDOK, "Die Handynummer wurde erfolgreich best\xE4tigt.");
  const int result = RunDialog([&](TFormConfirmCellPhone& d) {
    EXPECT_EQ(d.LCellPhone->text().toStdString(), "+49 170 5555555");
    EXPECT_EQ(d.ActivePage(), "page1");
    d.BtnSkip->click();
    EXPECT_EQ(d.ActivePage(), "page2");
    EXPECT_TRUE(ServiceRequests().empty());
    d.EConfCode->setText("1234");
    d.BtnConfirm->click();
    // A wrong code keeps the dialog open, and the profile stays unconfirmed both locally and on
    // disk.
    EXPECT_EQ(d.ModalResult(), mrNone);
    EXPECT_FALSE(StoredAsConfirmed());
    d.EConfCode->setText("4711");
    d.BtnConfirm->click();
  });
  // The correct code closes with mrOk and marks the number confirmed both in the saved profile and
  // on the peer's account 4711.
  EXPECT_EQ(result, mrOk);
  EXPECT_TRUE(StoredAsConfirmed());
  EXPECT_TRUE(Account(4711).cellPhoneConfirmed);
}

TEST_F(ConfirmCellPhoneTest, SendingTheCodeReportsEachResult) {
  // The peer's own handler is kept so the last step can forward to it once the account is
  // confirmed.
  const TPeerStore::THandler original = peer.Store().Handler("CONFIRM_CELL_PHONE");
  struct Case {
    int serverResult;
    const char* message;
  } cases[] = {
      {72, "Die eingegebene Handynummer ist ung\xFCltig."},
      {86, "nicht gen\xFCgend Credits"},
      {9, "unbekannter Fehler"},
  };
  // Each click below shows exactly one of these messages, in the same order as the cases.
  for (const Case& c : cases) TestDialogs().Expect(IDOK, c.message);
  RunDialog([&](TFormConfirmCellPhone& d) {
    for (const Case& c : cases) {
      // The handler answers with the case's result code, and the dialog stays on the first page
      // after each error.
      peer.Store().SetHandler("CONFIRM_CELL_PHONE",
                              [c](TPeerStore&, const TCSDataString&, TCSDataString&) { return c.serverResult; });
      d.BtnSendCode->click();
      EXPECT_EQ(d.ActivePage(), "page1") << c.message;
    }
    // An account whose address is not confirmed yet confirms it first, then the code is sent.
    peer.Store().SetHandler("CONFIRM_CELL_PHONE", [original](TPeerStore& s, const TCSDataString& request,
                                                             TCSDataString& answer) {
      // Until the account is confirmed the handler answers 5, and the dialog then opens the
      // registration confirmation; once that confirms the account, the original handler sends the
      // code.
      return s.FindById(4711)->confirmed ? original(s, request, answer) : 5;
    });
    TModalHooks::Expect("TFormConfirmRegistration", [](TForm& f) {
      auto& confirm = static_cast<TFormConfirmRegistration&>(f);
      // The code has the five-groups-of-five form, so the registration dialog accepts it.
      confirm.ECode->setText("ABC12-DEF34-GHI56-JKL78-MNO90");
      confirm.BtnOk->click();
      return mrNone;
    });
    TestDialogs().Expect(IDOK, "an Ihr Handy geschickt");
    d.BtnSendCode->click();
    EXPECT_EQ(d.ActivePage(), "page2");
    // Cancelling on the code page closes without confirming, so the stored flag stays false.
    d.BtnCancel2->click();
  });
  // Every queued message was shown.
  EXPECT_EQ(TestDialogs().Pending(), 0u);
  EXPECT_TRUE(Account(4711).confirmed);
  EXPECT_EQ(Account(4711).cellPhoneCode, "4711");
  EXPECT_FALSE(StoredAsConfirmed());
}

}  // namespace
