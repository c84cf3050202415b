/*
 * Asks for the registration code sent by e-mail and hands it back through ConfirmationCode when it
 * has the expected shape. OK is enabled only while the field holds text. Pressing it checks the
 * format before closing with mrOk; nothing is sent from here. The link runs a communication step
 * to have the code mailed again and, on success, names the current e-mail address.
 */
#include "ui/account/formconfirmregistration.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/datamodulecust.h"
#include "foundation/messagetable.h"
#include "foundation/msgbox.h"
#include "foundation/stringutil.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "ui/account/accountformutil.h"
#include "transactions/communicationscreen.h"

namespace {

constexpr std::size_t kCodeLength = 29;

}  // namespace

// Checks only the shape: exactly 29 characters with '-' at one-based positions 6, 12, 18 and 24,
// that is five groups of five. The group characters themselves are not examined.
bool IsConfirmationCodeFormat(const std::string& code) {
  if (code.size() != kCodeLength) return false;
  for (std::size_t position : {6, 12, 18, 24})
    if (code[position - 1] != '-') return false;
  return true;
}

TFormConfirmRegistration::TFormConfirmRegistration(QWidget* owner) : TForm("TFormConfirmRegistration", owner) {
  setWindowTitle(ToQString("Best\xE4tigungscode eingeben"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(NewTextLabel(this,
                         "Um den Quorvel nutzen zu k\xF6nnen, m\xFCssen Sie den Registrierungscode, den Sie per "
                         "E-Mail erhalten haben, in das unten stehende Feld eintragen."));
  layout->addWidget(NewTextLabel(this, "Bitte den Code eingeben:"));
  ECode = new QLineEdit(this);
  // The field takes no more than a full code with its dashes.
  ECode->setMaxLength(static_cast<int>(kCodeLength));
  layout->addWidget(ECode);
  layout->addWidget(NewTextLabel(this, "(XXXXX-XXXXX-XXXXX-XXXXX-XXXXX)"));
  layout->addWidget(NewTextLabel(this,
                         "Hierdurch wird sicher gestellt, dass sich niemand anders unrechtm\xE4\xDFig mit Ihrer "
                         "E-Mail-Adresse bei uns registrieren kann."));
  layout->addWidget(NewTextLabel(this, "Best\xE4tigungscode vergessen?"));
  // "Klicken Sie " "hier" " und wir mailen ihn Ihnen zu!" on one line, "hier" as the link.
  auto* link = new QHBoxLayout;
  link->setSpacing(0);
  link->addWidget(new TLabel(ToQString("Klicken Sie "), this));
  LClick2 = NewLinkLabel(QStringLiteral("hier"), this);
  link->addWidget(LClick2);
  link->addWidget(new TLabel(ToQString(" und wir mailen ihn Ihnen zu!"), this));
  link->addStretch();
  layout->addLayout(link);
  BtnOk = NewButton(this, "OK");
  BtnCancel = NewButton(this, "Abbrechen");
  AddButtonRow(layout, {BtnOk, BtnCancel});
  OnSignal(ECode, &QLineEdit::textChanged, this, [this] { ECodeChange(); });
  OnSignal(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
  OnSignal(BtnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
  OnSignal(LClick2, &QLabel::linkActivated, this, [this] { LClick2Click(); });
  OnShow = [this] { FormShow(); };
}

void TFormConfirmRegistration::FormShow() {
  // Clearing an already empty field emits no change, so ECodeChange is called to set OK's state.
  ECode->clear();
  ECodeChange();
}

void TFormConfirmRegistration::ECodeChange() { BtnOk->setEnabled(!ECode->text().isEmpty()); }

void TFormConfirmRegistration::BtnOkClick() {
  const std::string code = FromQString(ECode->text());
  if (!IsConfirmationCodeFormat(code)) {
    MsgBox->Error(10701);
    return;
  }
  // Stored only after the format check has passed; a rejected code leaves ConfirmationCode
  // unchanged.
  ConfirmationCode = code;
  SetModalResult(mrOk);
}

void TFormConfirmRegistration::LClick2Click() {
  // The message's %s becomes the current e-mail address, and it is shown only when the step ends
  // with mrOk.
  if (CommunicationScreen->Execute(50434, false) == mrOk)
    MsgBox->InfoText(ReplaceAll(LoadStr(30221), "%s", DataModuleCust->CurrentEmail));
}
