/*
 * Changes the logged-on profile's e-mail address and password. FormShow prefills the current
 * address. BtnOKClick runs its checks in order, focusing the first bad edit with its message, then
 * edits the customer record and runs the account step. Only on success are the record posted and
 * saved, the module's current log-in data updated and a default user that named the old address
 * moved to the new one. Failure cancels the edit, and hiding the dialog reverts unsaved customer
 * changes.
 */
#include "ui/account/formyachangeemail.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/datamodulecust.h"
#include "foundation/appparam.h"
#include "foundation/kvexceptions.h"
#include "foundation/msgbox.h"
#include "foundation/savefailure.h"
#include "foundation/util.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "platform/tablefilewrite.h"
#include "transactions/comtask.h"
#include "ui/account/accountformutil.h"

namespace {

constexpr int MinPasswordLength = 4;

constexpr int MsgInvalidEmail = 10601;
constexpr int MsgPasswordTooShort = 10604;
constexpr int MsgPasswordsDiffer = 10605;
constexpr int MsgProfileExists = 10607;
constexpr int MsgRegisteredElsewhere = 10608;
constexpr int MsgNoOldPassword = 10801;
constexpr int MsgWrongOldPassword = 10802;
constexpr int MsgNoNewPassword = 10803;

constexpr int StatusChangePersonalData = 50421;
constexpr int ResultEmailTaken = 21;

std::string Text(const QLineEdit* edit) { return FromQString(edit->text()); }

QLineEdit* PasswordEdit(QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  MakePasswordEdit(edit);
  return edit;
}

// Whether another profile on this computer has the address (case ignored, as profiles are
// found). Looking it up selects that profile and the modules follow it: the own profile is
// selected again whatever the answer, so the next step reads and changes the right record.
bool ProfileWithEmailExists(const std::string& email) {
  // Only ErrCustomerNotFound counts as absent; any other error is rethrown.
  bool found = true;
  try {
    DataModuleCust->SelectCustomerByEmail(email);
  } catch (const EKvError& error) {
    if (error.Code != ErrCustomerNotFound) throw;
    found = false;
  }
  DataModuleCust->SelectCurrentCustomer();
  return found;
}

}  // namespace

TFormYAChangeEmail::TFormYAChangeEmail(QWidget* owner) : TForm("TFormYAChangeEmail", owner) {
  setWindowTitle(ToQString("E-Mail-Adresse / Passwort \xE4ndern"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  EEmailAddress = new QLineEdit(this);
  EEmailAddress->setMinimumWidth(240);
  EOldPassword = PasswordEdit(this);
  ENewPassword = PasswordEdit(this);
  EPasswordConfirmation = PasswordEdit(this);
  form->addRow(ToQString("E-Mail-Adresse:"), EEmailAddress);
  form->addRow(ToQString("Altes Passwort:"), EOldPassword);
  form->addRow(ToQString("Neues Passwort:"), ENewPassword);
  form->addRow(ToQString("Passwort best\xE4tigen:"), EPasswordConfirmation);
  BtnOK = NewButton(this, "OK");
  BtnCancel = NewButton(this, "Abbrechen");
  AddButtonRow(layout, {BtnOK, BtnCancel});
  OnSignal(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  OnSignal(BtnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
  OnShow = [this] { FormShow(); };
  OnHide = [this] { FormClose(); };
}

void TFormYAChangeEmail::FormShow() {
  EEmailAddress->setText(ToQString(DataModuleCust->CDSCustomer.FieldByName("EMAIL_ADDRESS")->AsString()));
}

void TFormYAChangeEmail::BtnOKClick() {
  TClientDataSet& customer = DataModuleCust->CDSCustomer;
  // Each failed check puts the focus on the edit at fault before showing its message, and leaves
  // the dialog open.
  const auto fail = [](QLineEdit* edit, int message) {
    edit->setFocus();
    MsgBox->Error(message);
  };
  const std::string oldEmail = customer.FieldByName("EMAIL_ADDRESS")->AsString();
  const std::string password = customer.FieldByName("PASSWORD")->AsString();
  // These are read and handed over before the record is edited, so the module holds the pair as it
  // was before the change.
  DataModuleCust->ChangeLoginEmail = oldEmail;
  DataModuleCust->ChangeLoginPassword = password;

  const std::string email = Text(EEmailAddress);
  if (email.empty() || !IsValidEmailAddress(email)) return fail(EEmailAddress, MsgInvalidEmail);
  // Only a changed address is looked up, so keeping the own address is never reported as taken.
  const bool changed = email != oldEmail;
  if (changed && ProfileWithEmailExists(email)) return fail(EEmailAddress, MsgProfileExists);

  if (Text(EOldPassword).empty()) return fail(EOldPassword, MsgNoOldPassword);
  // The old password must equal the stored one exactly, case included.
  if (Text(EOldPassword) != password) return fail(EOldPassword, MsgWrongOldPassword);
  const std::string newPassword = Text(ENewPassword);
  if (newPassword.empty()) return fail(ENewPassword, MsgNoNewPassword);
  // With MinPasswordLength 4, "abc" fails here and "abcd" passes.
  if (newPassword.size() < MinPasswordLength) return fail(ENewPassword, MsgPasswordTooShort);
  if (newPassword != Text(EPasswordConfirmation)) return fail(EPasswordConfirmation, MsgPasswordsDiffer);

  customer.Edit();
  customer.FieldByName("EMAIL_ADDRESS")->SetAsString(email);
  customer.FieldByName("PASSWORD")->SetAsString(newPassword);
  const int result = RunAccountStep(StatusChangePersonalData);
  // ResultEmailTaken gets its own message and -1 gets none. Every failure cancels the edit, so the
  // record keeps the old pair.
  if (result != 0) {
    if (result == ResultEmailTaken)
      MsgBox->Error(MsgRegisteredElsewhere);
    else if (result != -1)
      MsgBox->Error(UnexpectedResultMessage(result));
    CancelCustomerEdit();
    return;
  }
  // The logged-on profile's log-in data are what later requests carry.
  DataModuleCust->CurrentPassword = newPassword;
  if (changed) DataModuleCust->CurrentEmail = email;
  // The service holds the new pair now: the customer file gets it before anything else can fail,
  // or the next start could not log on.
  customer.Post();
  try {
    // A failed write is reported but does not keep the dialog open. The service and the current
    // log-in members already hold the new pair.
    DataModuleCust->SaveCustomer();
  } catch (const EDBClientWrite&) {
    MsgBox->ErrorText(SaveFailureText(std::current_exception(), "die neue E-Mail-Adresse und das neue Passwort"));
  }
  // The default user follows only when it named the old address exactly. The settings are then
  // saved, with a report if that fails.
  if (changed && AppParam->sDefaultUser == oldEmail) {
    AppParam->sDefaultUser = email;
    SaveSettingsOrReport("der Benutzer, der beim Start angemeldet wird (" + email + ")");
  }
  SetModalResult(mrOk);
}

// Runs when the dialog hides and undoes customer changes that were not saved.
void TFormYAChangeEmail::FormClose() { DataModuleCust->RevertCustomerChanges(); }
