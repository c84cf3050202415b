#include "ui/messaging/frsendlogo.h"

#include <QButtonGroup>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/qtext.h"

TFrameSendLogo* FrameSendLogo = nullptr;

TFrameSendLogo::TFrameSendLogo(QWidget* parent) : TFrameSendPage(parent) {
  ELogoReceiver = MakeReceiverField();
  CBOperatorLogo = new QRadioButton(ToQString("Betreiberlogo"), this);
  CBGroupGraphic = new QRadioButton(ToQString("Gruppenlogo"), this);
  auto* type = new QButtonGroup(this);
  type->addButton(CBOperatorLogo);
  type->addButton(CBGroupGraphic);
  CBOperatorLogo->setChecked(true);
  layout()->addWidget(CBOperatorLogo);
  layout()->addWidget(CBGroupGraphic);
}

void TFrameSendLogo::SetLogo(bool ownLogo, int optionId, TStream& logoData, const std::string& optionName) {
  Picture.Set(ownLogo, optionId, logoData, optionName);
}
