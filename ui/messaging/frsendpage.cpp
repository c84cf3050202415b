#include "ui/messaging/frsendpage.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "platform/qtext.h"

TFrameSendPage::TFrameSendPage(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  RBNow = new QRadioButton(ToQString("Sofort senden"), this);
  RBLater = new QRadioButton(ToQString("Senden am:"), this);
  DtpSendDate = new QDateEdit(this);
  DtpSendTime = new QTimeEdit(this);
  // Each page's choices are groups of their own: the radio buttons share one parent.
  auto* when = new QButtonGroup(this);
  when->addButton(RBNow);
  when->addButton(RBLater);
  RBNow->setChecked(true);
  layout->addWidget(RBNow);
  layout->addWidget(RBLater);
  layout->addWidget(DtpSendDate);
  layout->addWidget(DtpSendTime);
  connect(RBNow, &QRadioButton::clicked, this, [this] { RBNowLaterClick(); });
  connect(RBLater, &QRadioButton::clicked, this, [this] { RBNowLaterClick(); });
  RBNowLaterClick();
}

QLineEdit* TFrameSendPage::MakeReceiverField() {
  receiver_ = new QLineEdit(this);
  static_cast<QVBoxLayout*>(layout())->insertWidget(0, receiver_);
  return receiver_;
}

void TFrameSendPage::RBNowLaterClick() {
  const bool later = RBLater->isChecked();
  DtpSendDate->setEnabled(later);
  DtpSendTime->setEnabled(later);
}

void TSendPicture::Set(bool ownLogo, int optionId, TStream& logoData, const std::string& optionName) {
  OwnLogo = ownLogo;
  OptionId = optionId;
  OptionName = optionName;
  LogoData.Clear();
  logoData.SetPosition(0);
  LogoData.LoadFromStream(logoData);
  LogoData.SetPosition(0);
}
