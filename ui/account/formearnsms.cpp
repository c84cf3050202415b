/*
 * Implements the recommendation dialog: five name and e-mail rows that BtnTellClick copies into
 * the FriendNames and FriendEmails arrays of the SMS data module. It checks them with
 * CheckFriendList and sends them with the account step. The step reads the data module, so the
 * arrays must be filled before RunAccountStep is called. After a send that returns 0, all rows are
 * cleared and the dialog stays open for more. Run shows the dialog modally and returns its result.
 */
#include "ui/account/formearnsms.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/datamodulesms.h"
#include "foundation/msgbox.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "transactions/comtask.h"
#include "ui/account/accountformutil.h"
#include "ui/account/purchaserules.h"

namespace {

constexpr int StatusTellAFriend = 50433;
constexpr int MsgInvalidEmail = 10601;
constexpr int MsgOutOfOrder = 11300;
constexpr int MsgRecommendationSent = 30601;

constexpr int NameLength = 100;
constexpr int EmailLength = 100;

}  // namespace

TFormEarnSMS::TFormEarnSMS(QWidget* owner) : TForm("TFormEarnSMS", owner) {
  setWindowTitle(ToQString("Empfehlen Sie den Quorvel weiter"));
  auto* layout = new QVBoxLayout(this);
  auto* intro = new TLabel(ToQString("Empfehlen Sie den Quorvel Ihren Freunden!  Wir schicken jedem eine E-Mail mit "
                                     "Ihrer Empfehlung.  Sobald sich einer von ihnen anmeldet und Credits kauft, "
                                     "schreiben wir Ihnen Credits gut."),
                           this);
  intro->setWordWrap(true);
  layout->addWidget(intro);

  auto* grid = new QGridLayout;
  grid->addWidget(new TLabel(ToQString("Name"), this), 0, 1);
  grid->addWidget(new TLabel(ToQString("E-Mail-Adresse"), this), 0, 2);
  // Five rows, using indices 0 to 4 like the data module arrays.
  for (int i = 0; i < 5; ++i) {
    grid->addWidget(new TLabel(QString::number(i + 1) + ".", this), i + 1, 0);
    EName[i] = new QLineEdit(this);
    EName[i]->setObjectName(QString("EName%1").arg(i));
    EName[i]->setMaxLength(NameLength);
    EEMail[i] = new QLineEdit(this);
    EEMail[i]->setObjectName(QString("EEMail%1").arg(i));
    EEMail[i]->setMaxLength(EmailLength);
    EEMail[i]->setMinimumWidth(220);
    grid->addWidget(EName[i], i + 1, 1);
    grid->addWidget(EEMail[i], i + 1, 2);
  }
  layout->addLayout(grid);

  BtnTell = NewButton(this, "Weiterempfehlen");
  BtnCancel = NewButton(this, "Schlie\xDF" "en");
  AddButtonRow(layout, {BtnTell, BtnCancel});
  ConnectClick(BtnTell, [this] { BtnTellClick(); });
  ConnectClick(BtnCancel, [this] { SetModalResult(mrCancel); });
}

void TFormEarnSMS::BtnTellClick() {
  TDataModuleSMS& sms = *DataModuleSMS;
  for (int i = 0; i < 5; ++i) {
    sms.FriendNames[i] = FromQString(EName[i]->text());
    sms.FriendEmails[i] = FromQString(EEMail[i]->text());
  }
  // A failing check shows its message and keeps the entries so the user can correct them.
  switch (CheckFriendList(sms.FriendNames, sms.FriendEmails)) {
    case TFriendListCheck::InvalidAddress:
      return MsgBox->Error(MsgInvalidEmail);
    case TFriendListCheck::OutOfOrder:
      return MsgBox->Error(MsgOutOfOrder);
    case TFriendListCheck::Ok:
      break;
  }
  const int result = RunAccountStep(StatusTellAFriend);
  // -1 returns silently. Any other non-zero result shows its error and leaves the rows filled.
  if (result == -1) return;
  if (result != 0) return MsgBox->Error(UnexpectedResultMessage(result));
  // Cleared only after a successful send, so a second click does not resend the same entries.
  for (int i = 0; i < 5; ++i) {
    EName[i]->clear();
    EEMail[i]->clear();
  }
  MsgBox->Info(MsgRecommendationSent);
}

int TFormEarnSMS::Run() {
  TFormEarnSMS dialog;
  return dialog.ShowModal();
}
