/*
 * Drives the cell phone confirmation as two pages on one stack: page1 shows the stored number and
 * asks for a code to be sent, and page2 takes the code back. Each request goes through
 * RunAccountStep with a status number and is judged by its integer result: -1 ends quietly, 0 is
 * success and the known codes map to messages. Only a successful check changes data. It marks the
 * customer record confirmed and saves it before closing with mrOk.
 */
#include "ui/account/formconfirmcellphone.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "data/datamodulecust.h"
#include "foundation/msgbox.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "ui/account/accountformutil.h"
#include "transactions/communicationscreen.h"

namespace {

constexpr int CodeLength = 10;

// Status numbers passed to RunAccountStep for sending the code and for checking it.
constexpr int StatusSendCellPhoneCode = 50437;
constexpr int StatusCheckCellPhoneCode = 50438;

// Result codes the steps can return besides 0 and -1; each one maps to one message below.
constexpr int ResultInvalidCellPhone = 72;
constexpr int ResultWrongCode = 73;
constexpr int ResultNotEnoughCredits = 86;

constexpr int MsgNotEnoughCredits = 10800;
constexpr int MsgWrongCode = 10832;
constexpr int MsgInvalidCellPhone = 11113;
constexpr int MsgCellPhoneConfirmed = 31004;
constexpr int MsgCodeSent = 31101;

}  // namespace

TFormConfirmCellPhone::TFormConfirmCellPhone(QWidget* owner) : TForm("TFormConfirmCellPhone", owner) {
  setWindowTitle(ToQString("Handynummer best\xE4tigen"));
  auto* layout = new QVBoxLayout(this);
  Notebook1 = new QStackedWidget(this);
  layout->addWidget(Notebook1);

  auto* page1 = new QWidget(Notebook1);
  page1->setObjectName("page1");
  auto* p1 = new QVBoxLayout(page1);
  p1->addWidget(NewTextLabel(page1, "Ihre Handynummer:"));
  LCellPhone = new TLabel(page1);
  p1->addWidget(LCellPhone);
  p1->addWidget(NewTextLabel(page1,
                     "Wir schicken Ihnen einen Best\xE4tigungscode per SMS an diese Nummer.  F\xFCr den Versand "
                     "berechnen wir 1 SMS."));
  p1->addWidget(NewTextLabel(page1,
                     "Falls Sie bereits einen Best\xE4tigungscode erhalten haben, klicken Sie auf "
                     "\"\xDC" "berspringen\"."));
  BtnSendCode = NewButton(page1, "Best\xE4tigungscode zuschicken");
  BtnSkip = NewButton(page1, "\xDC" "berspringen");
  BtnCancel = NewButton(page1, "Abbrechen");
  AddButtonRow(p1, {BtnSendCode, BtnSkip, BtnCancel});
  Notebook1->addWidget(page1);

  auto* page2 = new QWidget(Notebook1);
  page2->setObjectName("page2");
  auto* p2 = new QVBoxLayout(page2);
  p2->addWidget(NewTextLabel(page2, "Bitte geben Sie den Best\xE4tigungscode ein, den Sie per SMS erhalten haben:"));
  EConfCode = new QLineEdit(page2);
  EConfCode->setMaxLength(CodeLength);
  p2->addWidget(EConfCode);
  p2->addWidget(NewTextLabel(page2, "Es gilt immer nur der zuletzt zugeschickte Code."));
  BtnConfirm = NewButton(page2, "Best\xE4tigen");
  BtnCancel2 = NewButton(page2, "Abbrechen");
  AddButtonRow(p2, {BtnConfirm, BtnCancel2});
  Notebook1->addWidget(page2);

  OnSignal(BtnSendCode, &QPushButton::clicked, this, [this] { BtnSendCodeClick(); });
  OnSignal(BtnSkip, &QPushButton::clicked, this, [this] { BtnSkipClick(); });
  OnSignal(BtnConfirm, &QPushButton::clicked, this, [this] { BtnConfirmClick(); });
  // Both pages' cancel buttons close with mrCancel, leaving the customer record unchanged.
  for (QPushButton* cancel : {BtnCancel, BtnCancel2})
    OnSignal(cancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
  OnShow = [this] { FormShow(); };
}

std::string TFormConfirmCellPhone::ActivePage() const { return ActivePageName(Notebook1); }

void TFormConfirmCellPhone::ShowPage(const std::string& name) { ShowPageByName(Notebook1, name); }

void TFormConfirmCellPhone::FormShow() {
  // Read on each showing, so a number changed since the last showing appears.
  LCellPhone->setText(ToQString(DataModuleCust->CDSCustomer.FieldByName("CELL_PHONE")->AsString()));
}

// Skipping to page2 sends nothing; it serves for a code received earlier.
void TFormConfirmCellPhone::BtnSkipClick() { ShowPage("page2"); }

void TFormConfirmCellPhone::BtnSendCodeClick() {
  const int result = RunAccountStep(StatusSendCellPhoneCode);
  switch (result) {
    case -1:
      return;
    case 0:
      MsgBox->Info(MsgCodeSent);
      // The dialog moves to page2 only after a successful send; on errors it stays on page1.
      ShowPage("page2");
      return;
    case ResultInvalidCellPhone:
      MsgBox->Error(MsgInvalidCellPhone);
      return;
    case ResultNotEnoughCredits:
      MsgBox->Error(MsgNotEnoughCredits);
      return;
    default:
      MsgBox->Error(UnexpectedResultMessage(result));
  }
}

void TFormConfirmCellPhone::BtnConfirmClick() {
  // The typed code goes into DataModuleCust before the check step, which is given only its status
  // number.
  DataModuleCust->CellPhoneConfCode = FromQString(EConfCode->text());
  const int result = RunAccountStep(StatusCheckCellPhoneCode);
  switch (result) {
    case -1:
      return;
    case 0: {
      TClientDataSet& customer = DataModuleCust->CDSCustomer;
      // Edit, set, Post and then SaveCustomer: the flag is posted to the record before the record
      // is saved.
      customer.Edit();
      customer.FieldByName("CELL_PHONE_CONFIRMED")->SetAsBoolean(true);
      customer.Post();
      DataModuleCust->SaveCustomer();
      MsgBox->Info(MsgCellPhoneConfirmed);
      SetModalResult(mrOk);
      return;
    }
    case ResultInvalidCellPhone:
      MsgBox->Error(MsgInvalidCellPhone);
      return;
    case ResultWrongCode:
      MsgBox->Error(MsgWrongCode);
      return;
    // ResultNotEnoughCredits has no case here, so it ends in the generic message.
    default:
      MsgBox->Error(UnexpectedResultMessage(result));
  }
}

// Builds a fresh dialog on the stack for each call, so no typed code carries over between runs;
// the result is ShowModal's.
int TFormConfirmCellPhone::Run() {
  TFormConfirmCellPhone dialog;
  return dialog.ShowModal();
}
