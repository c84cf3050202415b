/*
 * Drives the invalid-login dialog against a real customer data module kept in a temporary
 * directory for this process. SetUp stores one profile and makes it the current log-on, so each
 * test starts from a known address and password. The message boxes the dialog shows are answered
 * by expectations queued before the modal form runs. The tests check the order of the checks, that
 * Cancel keeps the current data, and that the default user follows a changed address even when its
 * letter case differs.
 */
#include "ui/account/forminvalidlogin.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "data/datamodulecust.h"
#include "foundation/appparam.h"
#include "foundation/msgbox.h"
#include "platform/messageboxbackend.h"
#include "platform/inifile.h"
#include "platform/qtext.h"
#include "tests/support/testdialogs.h"

namespace {

class InvalidLoginTest : public testing::Test {
protected:
  void SetUp() override {
    // The process id keeps concurrent test processes out of each other's directory, and TearDown
    // deletes the whole directory.
    dir = std::filesystem::temp_directory_path() / ("qv_invalidlogin_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    cust = std::make_unique<TDataModuleCust>(dir.string());
    // The form reaches the customer data and the message box only through these globals, so they
    // must be set before any dialog runs.
    DataModuleCust = cust.get();
    MsgBox = &box;
    cust->LoadCustomer();
    TClientDataSet& c = cust->CDSCustomer;
    c.Append();
    c.FieldByName("CUSTOMER_ID")->SetAsInteger(4711);
    c.FieldByName("EMAIL_ADDRESS")->SetAsString("alt@example.de");
    c.FieldByName("PASSWORD")->SetAsString("altes");
    c.Post();
    // Saving puts the profile on disk, so the reread in the first test compares against the file
    // and not against memory.
    cust->SaveCustomer();
    cust->CurrentEmail = "alt@example.de";
    cust->CurrentPassword = "altes";
  }
  void TearDown() override {
    // The globals are cleared before the objects they point to are destroyed, so no dangling
    // pointer outlives the fixture.
    MsgBox = nullptr;
    DataModuleCust = nullptr;
    cust.reset();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  std::unique_ptr<TDataModuleCust> cust;
  TMsgBox box{1, 3, 2, 4};
};

}  // namespace

TEST_F(InvalidLoginTest, ChecksInOrderThenStoresTheNewLogOnData) {
  // The three messages are queued in the order the dialog's checks should fire: address format,
  // empty password, then minimum length.
  TestDialogs().Expect(IDOK, "E-Mail-Adresse");
  TestDialogs().Expect(IDOK, "Passwort ein");
  TestDialogs().Expect(IDOK, "mindestens 4 Zeichen");
  TModalHooks::Expect("TFormInvalidLogin", [](TForm& f) {
    auto& dialog = static_cast<TFormInvalidLogin&>(f);
    EXPECT_EQ(FromQString(dialog.EEmailAddress->text()), "alt@example.de");  // shown with the stored data
    EXPECT_EQ(dialog.EPassword->echoMode(), QLineEdit::Password);
    // Each of the first three clicks breaks exactly one rule, so each should raise the next queued
    // message.
    dialog.EEmailAddress->setText("kein-at.de");
    dialog.BtnOK->click();
    dialog.EEmailAddress->setText("neu@example.de");
    dialog.EPassword->clear();
    dialog.BtnOK->click();
    dialog.EPassword->setText("abc");
    dialog.BtnOK->click();
    EXPECT_EQ(dialog.ModalResult(), mrNone);
    // Five characters, one of them non-ASCII, pass the length rule, and the same bytes must come
    // back from disk below.
    dialog.EPassword->setText(ToQString("gr\xFCn4"));
    dialog.BtnOK->click();
    return mrNone;
  });
  EXPECT_EQ(TFormInvalidLogin::Run(), mrOk);
  EXPECT_EQ(cust->CurrentEmail, "neu@example.de");
  EXPECT_EQ(cust->CurrentPassword, "gr\xFCn4");
  // The profile on disk holds them too.
  TDataModuleCust reread(dir.string());
  // A second data module on the same directory reads the file fresh.
  reread.LoadCustomer();
  reread.CDSCustomer.First();
  EXPECT_EQ(reread.CDSCustomer.FieldByName("EMAIL_ADDRESS")->AsString(), "neu@example.de");
  EXPECT_EQ(reread.CDSCustomer.FieldByName("PASSWORD")->AsString(), "gr\xFCn4");
}

TEST_F(InvalidLoginTest, CancelChangesNothing) {
  TModalHooks::Expect("TFormInvalidLogin", [](TForm& f) {
    auto& dialog = static_cast<TFormInvalidLogin&>(f);
    dialog.EEmailAddress->setText("neu@example.de");
    // Cancel after an edit must leave CurrentEmail at the value SetUp stored.
    dialog.BtnCancel->click();
    return mrNone;
  });
  EXPECT_EQ(TFormInvalidLogin::Run(), mrCancel);
  EXPECT_EQ(cust->CurrentEmail, "alt@example.de");
}

TEST_F(InvalidLoginTest, TheDefaultUserFollowsTheChangedAddress) {
  // The settings live under the fixture directory, so TearDown removes the ini file along with it.
  TAppParam param((dir / "quorvel").string());
  AppParam = &param;
  // Each call queues one script that only edits the address and accepts, then runs the dialog and
  // expects mrOk.
  auto change = [](const std::string& email) {
    TModalHooks::Expect("TFormInvalidLogin", [email](TForm& f) {
      auto& dialog = static_cast<TFormInvalidLogin&>(f);
      dialog.EEmailAddress->setText(ToQString(email));
      dialog.BtnOK->click();
      return mrNone;
    });
    EXPECT_EQ(TFormInvalidLogin::Run(), mrOk);
  };
  // Another profile is the default one: it stays.
  param.sDefaultUser = "andere@example.de";
  change("neu@example.de");
  EXPECT_EQ(param.sDefaultUser, "andere@example.de");
  // This profile is (in other letters): the next start must find it under its new address.
  param.sDefaultUser = "NEU@example.de";
  change("dritte@example.de");
  EXPECT_EQ(param.sDefaultUser, "dritte@example.de");
  // Reading the ini file itself proves the new default was written to disk, not only into the
  // in-memory parameters.
  EXPECT_EQ(TIniFile(param.IniFileName).ReadString("user", "sDefaultUser", ""), "dritte@example.de");
  AppParam = nullptr;
}
