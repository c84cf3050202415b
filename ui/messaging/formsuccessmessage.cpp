/*
 * Shows the success confirmation after a send, with a check box to switch such confirmations off.
 * BtnOKClick ends the dialog. When the box is ticked, it also clears UI_SHOW_SEND_CONFIRMATION in
 * the customer table and saves the customer.
 */
#include "ui/messaging/formsuccessmessage.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "data/datamodulecust.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"

TFormSuccessMessage::TFormSuccessMessage(QWidget* owner) : TForm("TFormSuccessMessage", owner) {
  setWindowTitle(ToQString("Versand erfolgreich"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  IPicture = new TLabel(this);
  // Uses the style's standard apply icon at 32 by 32 pixels, so the picture follows the platform
  // style.
  IPicture->setPixmap(QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(32, 32));
  top->addWidget(IPicture);
  LSuccessMessage = new TLabel(this);
  LSuccessMessage->setWordWrap(true);
  top->addWidget(LSuccessMessage, 1);
  layout->addLayout(top);
  CBDontShowAgain = new QCheckBox(ToQString("Diese Meldung nicht mehr anzeigen"), this);
  layout->addWidget(CBDontShowAgain);
  LSettingsHint = new TLabel(ToQString("(Kann unter Einstellungen/Sonstiges wieder ge\xE4ndert werden)"), this);
  layout->addWidget(LSettingsHint);
  auto* buttons = new QHBoxLayout;
  BtnOK = new QPushButton(ToQString("OK"), this);
  BtnOK->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(BtnOK);
  layout->addLayout(buttons);
  OnSignal(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
}

void TFormSuccessMessage::BtnOKClick() {
  // The box closes before the customer file is written: a file that cannot be written is told
  // once and does not keep the box open.
  SetModalResult(mrOk);
  // The flag is written on the customer table's current row, inside an Edit and Post pair. An
  // unticked box leaves the customer data untouched.
  if (CBDontShowAgain->isChecked()) {
    TClientDataSet& customer = DataModuleCust->CDSCustomer;
    customer.Edit();
    customer.FieldByName("UI_SHOW_SEND_CONFIRMATION")->SetAsBoolean(false);
    customer.Post();
    DataModuleCust->SaveCustomer();
  }
}
