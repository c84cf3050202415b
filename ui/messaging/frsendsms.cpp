#include "ui/messaging/frsendsms.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/datamodulecust.h"
#include "platform/qtext.h"

TFrameSendSMS* FrameSendSMS = nullptr;

namespace {

constexpr int kPartLength = 160;

}  // namespace

TFrameSendSMS::TFrameSendSMS(QWidget* parent) : TFrameSendPage(parent) {
  ESMSReceiver = MakeReceiverField();
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  RBMySelf = new QRadioButton(ToQString("Meine Handynummer"), this);
  RBOtherSender = new QRadioButton(ToQString("Anderer Absender:"), this);
  EOtherSender = new QLineEdit(this);
  MMessage = new QPlainTextEdit(this);
  CBFormatSMS = new QCheckBox(ToQString("Nicht aufteilen"), this);
  CBFree = new QCheckBox(ToQString("Kostenlose SMS"), this);
  auto* senders = new QButtonGroup(this);
  senders->addButton(RBMySelf);
  senders->addButton(RBOtherSender);
  RBMySelf->setChecked(true);
  for (QWidget* w : std::initializer_list<QWidget*>{RBMySelf, RBOtherSender, EOtherSender, MMessage, CBFormatSMS, CBFree})
    layout->addWidget(w);
  connect(RBMySelf, &QRadioButton::clicked, this, [this] { RBOtherSenderClick(); });
  connect(RBOtherSender, &QRadioButton::clicked, this, [this] { RBOtherSenderClick(); });
  connect(CBFree, &QCheckBox::clicked, this, [this] { CBFreeClick(); });
  RBOtherSenderClick();
}

void TFrameSendSMS::RBOtherSenderClick() { EOtherSender->setEnabled(RBOtherSender->isChecked()); }

void TFrameSendSMS::CBFreeClick() {
  PartLimit = CBFree->isChecked() && DataModuleCust
                  ? DataModuleCust->CDSCustomer.FieldByName("FREE_SMS_MAX_LENGTH")->AsInteger()
                  : kPartLength;
}

void TFrameSendSMS::UpdateSenderPanel() {
  TClientDataSet& customer = DataModuleCust->CDSCustomer;
  const bool allowed = !customer.FieldByName("CELL_PHONE")->AsString().empty() &&
                       customer.FieldByName("CELL_PHONE_CONFIRMED")->AsBoolean();
  RBOtherSender->setEnabled(allowed);
  if (!allowed) RBMySelf->setChecked(true);
  RBOtherSenderClick();
}

void TFrameSendSMS::UpdateFreeSMSOption() {
  const bool left = DataModuleCust->CDSCustomer.FieldByName("FREE_SMS_LEFT")->AsInteger() > 0;
  CBFree->setVisible(left);
  if (!left && CBFree->isChecked()) {
    CBFree->setChecked(false);
    CBFreeClick();
  }
}
