/*
 * Shows a dialog for entering log-on data again after the service stops accepting the stored ones,
 * and writes the corrected data into the customer profile. FormShow fills the two edits from
 * DataModuleCust's CurrentEmail and CurrentPassword each time the dialog appears. BtnOKClick
 * checks the input, updates those two values and the customer record, saves the profile, and moves
 * a matching default-user setting to the new address. Run creates the dialog on the stack and
 * returns ShowModal's result.
 */
#include "ui/account/forminvalidlogin.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/datamodulecust.h"
#include "foundation/appparam.h"
#include "foundation/msgbox.h"
#include "foundation/savefailure.h"
#include "foundation/util.h"
#include "platform/fieldvalue.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "ui/account/accountformutil.h"

namespace {
// Shortest accepted password: "abc" (3 characters) gets message 10604, "abcd" (4) passes.
constexpr int kMinPasswordLength = 4;
}

TFormInvalidLogin::TFormInvalidLogin(QWidget* owner) : TForm("TFormInvalidLogin", owner) {
  setWindowTitle(ToQString("Ung\xFCltige Anmeldedaten"));
  auto* layout = new QVBoxLayout(this);
  for (const char* text : {"Ihre Anmeldedaten sind nicht mehr g\xFCltig.",
                           "Dies passiert, wenn Sie Ihre E-Mail-Adresse oder Ihr Passwort auf einer anderen "
                           "Installation des Quorvels ge\xE4ndert haben.",
                           "Bitte geben Sie nun Ihre korrekten Anmeldedaten ein:"}) {
    auto* label = new TLabel(ToQString(text), this);
    label->setWordWrap(true);
    layout->addWidget(label);
  }
  EEmailAddress = new QLineEdit(this);
  EPassword = new QLineEdit(this);
  EPassword->setEchoMode(QLineEdit::Password);
  layout->addWidget(new TLabel(ToQString("E-Mail-Adresse:"), this));
  layout->addWidget(EEmailAddress);
  layout->addWidget(new TLabel(ToQString("Passwort:"), this));
  layout->addWidget(EPassword);
  BtnOK = NewButton(this, "OK");
  BtnCancel = NewButton(this, "Abbrechen");
  AddButtonRow(layout, {BtnOK, BtnCancel});
  OnSignal(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  OnSignal(BtnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
  // The edits are filled on each show rather than in the constructor, so they hold the data
  // module's values at that moment.
  OnShow = [this] { FormShow(); };
}

void TFormInvalidLogin::FormShow() {
  EEmailAddress->setText(ToQString(DataModuleCust->CurrentEmail));
  EPassword->setText(ToQString(DataModuleCust->CurrentPassword));
}

void TFormInvalidLogin::BtnOKClick() {
  const std::string email = FromQString(EEmailAddress->text());
  const std::string password = FromQString(EPassword->text());
  // The checks run in order and stop at the first failure with its message; the dialog stays open
  // for another try.
  if (email.empty() || !IsValidEmailAddress(email)) {
    MsgBox->Error(10601);
    return;
  }
  if (password.empty()) {
    MsgBox->Error(10602);
    return;
  }
  if (password.size() < kMinPasswordLength) {
    MsgBox->Error(10604);
    return;
  }
  TClientDataSet& customer = DataModuleCust->CDSCustomer;
  // Read before the record is edited, so the default-user comparison below still sees the address
  // that was stored until now.
  const std::string oldEmail = customer.FieldByName("EMAIL_ADDRESS")->AsString();
  DataModuleCust->CurrentEmail = email;
  DataModuleCust->CurrentPassword = password;
  // The change is posted to the dataset before SaveCustomer runs, so the save sees the new address
  // and password.
  customer.Edit();
  customer.FieldByName("EMAIL_ADDRESS")->SetAsString(email);
  customer.FieldByName("PASSWORD")->SetAsString(password);
  customer.Post();
  DataModuleCust->SaveCustomer();
  // The next start looks the default profile up by its address: it must follow the change.
  if (AppParam && !oldEmail.empty() && LowerCase1252(AppParam->sDefaultUser) == LowerCase1252(oldEmail)) {
    AppParam->sDefaultUser = email;
    SaveSettingsOrReport("der Benutzer, der beim Start angemeldet wird (" + email + ")");
  }
  SetModalResult(mrOk);
}

// The dialog lives only for its modal loop; mrOk comes back only from a successful BtnOKClick.
int TFormInvalidLogin::Run() {
  TFormInvalidLogin dialog;
  return dialog.ShowModal();
}
