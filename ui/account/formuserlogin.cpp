/*
 * Builds a small fixed-width logon dialog that checks the typed password against the one handed to
 * Run. A "forgot password" sentence holds a link that starts the password mail. Controls are
 * placed by absolute coordinates; ShowForgotPasswordLink moves the separator and buttons and
 * changes the height, so the dialog shrinks when the sentence is hidden. FormShow clears the entry
 * each time and, in the partner edition, hides the sentence and switches to the unlock-code texts.
 * Run returns the modal result and reports the checkbox state.
 */
#include "ui/account/formuserlogin.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "data/datamodulecust.h"
#include "foundation/messagetable.h"
#include "foundation/msgbox.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "ui/account/accountformutil.h"
#include "transactions/communicationscreen.h"

namespace {

constexpr int MsgWrongPassword = 10302;
constexpr int MsgWrongUnlockCode = 10303;
constexpr int MsgPasswordSent = 30201;
constexpr int MsgRememberPassword = 52461;
constexpr int MsgRememberUnlockCode = 52462;
constexpr int StatusSendPassword = 50431;

QLabel* PlacedLabel(QWidget* parent, const char* cp1252, int left, int top) {
  auto* label = new TLabel(ToQString(cp1252), parent);
  // The label is sized to its text before it is placed, so PlaceAfter can rely on its width.
  label->adjustSize();
  label->move(left, top);
  return label;
}

// Puts the label right after the one on its left.
void PlaceAfter(QLabel* label, const QLabel* left) {
  label->adjustSize();
  label->move(left->x() + left->width(), left->y());
}

}  // namespace

TFormUserLogin::TFormUserLogin(QWidget* owner) : TForm("TFormUserLogin", owner) {
  setWindowTitle(ToQString("Anmeldung"));
  setFixedWidth(330);
  PlacedLabel(this, "Benutzer:", 16, 16);
  LabelEmailAddress = PlacedLabel(this, "", 100, 16);
  LabelEmailAddress->setFixedWidth(220);
  PlacedLabel(this, "Passwort:", 16, 46);
  EditPassword = new QLineEdit(this);
  EditPassword->setEchoMode(QLineEdit::Password);
  EditPassword->setGeometry(100, 42, 210, 24);
  CheckBoxRemember = new QCheckBox(this);
  CheckBoxRemember->setGeometry(100, 72, 210, 22);
  LLClick = PlacedLabel(this, "Passwort vergessen?", 16, 104);
  LabelClick1 = PlacedLabel(this, "Klicken Sie ", 16, 124);
  LForgotEmailLink = NewLinkLabel(QStringLiteral("hier"), this);
  LForgotEmailLink->setCursor(Qt::PointingHandCursor);
  LabelClick3 = new TLabel(ToQString(", wir mailen es Ihnen zu!"), this);
  // The sentence reads on in one line whatever the font makes of its first part.
  PlaceAfter(LForgotEmailLink, LabelClick1);
  PlaceAfter(LabelClick3, LForgotEmailLink);
  Bevel1 = new QFrame(this);
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Sunken);
  BtnLogon = NewButton(this, "Anmelden");
  BtnLogon->setDefault(true);
  BtnCancel = NewButton(this, "Abbrechen");
  // Called here so the geometry is set before the first show. FormShow calls it again with the
  // edition's choice.
  ShowForgotPasswordLink(true);
  OnSignal(BtnLogon, &QPushButton::clicked, this, [this] { BtnLogonClick(); });
  OnSignal(BtnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
  OnSignal(LForgotEmailLink, &QLabel::linkActivated, this, [this] { LForgotEmailLinkClick(); });
  OnShow = [this] { FormShow(); };
}

void TFormUserLogin::FormShow() {
  EditPassword->clear();
  CheckBoxRemember->setChecked(false);
  const bool partner = PartnerEdition();
  // The partner's unlock code comes from the partner, not from us: there is nothing to mail.
  ShowForgotPasswordLink(!partner);
  CheckBoxRemember->setText(ToQString(LoadStr(partner ? MsgRememberUnlockCode : MsgRememberPassword)));
}

void TFormUserLogin::ShowForgotPasswordLink(bool show) {
  for (QLabel* label : {LLClick, LabelClick1, LForgotEmailLink, LabelClick3}) label->setVisible(show);
  // Hiding the sentence moves everything up 20 pixels: separator 152→132, buttons 168→148, height
  // 228→208. The buttons are 85 wide, 10 apart and 10 from the right edge, so at width 330 they
  // start at x 140 and 235.
  Bevel1->setGeometry(8, show ? 152 : 132, width() - 16, 2);
  BtnLogon->setGeometry(width() - 190, show ? 168 : 148, 85, 25);
  BtnCancel->setGeometry(width() - 95, show ? 168 : 148, 85, 25);
  setFixedHeight(show ? 228 : 208);
}

void TFormUserLogin::BtnLogonClick() {
  // An exact, case-sensitive comparison. A wrong entry shows the edition's error and keeps the
  // dialog open for another try.
  if (FromQString(EditPassword->text()) == ExpectedPassword) {
    SetModalResult(mrOk);
    return;
  }
  MsgBox->Error(PartnerEdition() ? MsgWrongUnlockCode : MsgWrongPassword);
}

void TFormUserLogin::LForgotEmailLinkClick() {
  // The mail request takes its address from DataModuleCust, so the field is set from the shown
  // label before the communication screen runs. Only mrOk from that screen brings the
  // confirmation.
  DataModuleCust->PasswordRequestEmail = FromQString(LabelEmailAddress->text());
  if (CommunicationScreen->Execute(StatusSendPassword, false) == mrOk) MsgBox->Info(MsgPasswordSent);
}

int TFormUserLogin::Run(const std::string& email, const std::string& password, bool& remember) {
  // The dialog lives only for this call. remember is written on every return, cancel included, so
  // it counts only when the result is mrOk.
  TFormUserLogin dialog;
  dialog.LabelEmailAddress->setText(ToQString(email));
  dialog.ExpectedPassword = password;
  const int result = dialog.ShowModal();
  remember = dialog.CheckBoxRemember->isChecked();
  return result;
}
