/*
 * Builds a modal dialog that names a phone number and its price, and takes back the credit code.
 * The caller sets Price and Number first, because only FormShow turns them into text. FormShow
 * fills the message from a stored text: the price, formatted with two places, replaces "%.2f", and
 * Number replaces "%s". Confirming closes the dialog with mrOk only when a code was typed; Code()
 * then returns it.
 */
#include "ui/account/formentercreditcode.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/messagetable.h"
#include "foundation/msgbox.h"
#include "foundation/stringutil.h"
#include "platform/numberformat.h"
#include "platform/qtext.h"
#include "ui/account/accountformutil.h"

namespace {

constexpr int MsgNoCode = 11141;
constexpr int MsgCallNumber = 52301;
constexpr int CodeLength = 20;

}  // namespace

TFormEnterCreditCode::TFormEnterCreditCode(QWidget* owner) : TForm("TFormEnterCreditCode", owner) {
  setWindowTitle(ToQString("Credits per 0190-Servicenummer"));
  setMinimumWidth(400);
  auto* layout = new QVBoxLayout(this);
  LPoint1 = NewTextLabel(this, "");
  layout->addWidget(LPoint1);
  layout->addWidget(NewTextLabel(this, "Am Telefon erhalten Sie einen Credit-Code.  Geben Sie ihn hier ein:"));
  ECode = new QLineEdit(this);
  ECode->setMaxLength(CodeLength);
  layout->addWidget(ECode);
  layout->addWidget(NewTextLabel(this, "* Es entstehen nur die Kosten des Anrufs."));
  BtnOk = NewButton(this, "Best\xE4tigen");
  BtnCancel = NewButton(this, "Abbrechen");
  AddButtonRow(layout, {BtnOk, BtnCancel});
  ConnectClick(BtnOk, [this] { BtnOkClick(); });
  ConnectClick(BtnCancel, [this] { SetModalResult(mrCancel); });
  OnShow = [this] { FormShow(); };
}

std::string TFormEnterCreditCode::Code() const { return FromQString(ECode->text()); }

void TFormEnterCreditCode::FormShow() {
  std::string text = ReplaceAll(LoadStr(MsgCallNumber), "%.2f", FormatFixed(Price, 2));
  LPoint1->setText(ToQString(ReplaceAll(text, "%s", Number)));
  // The field is cleared on every show, so a dialog that is shown again never offers the previous
  // code.
  ECode->clear();
}

void TFormEnterCreditCode::BtnOkClick() {
  // With an empty field the error is shown and no modal result is set, so the dialog stays open.
  if (Code().empty()) return MsgBox->Error(MsgNoCode);
  SetModalResult(mrOk);
}
