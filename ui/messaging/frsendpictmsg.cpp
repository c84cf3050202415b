#include "ui/messaging/frsendpictmsg.h"

#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "platform/qtext.h"

TFrameSendPictMsg* FrameSendPictMsg = nullptr;

TFrameSendPictMsg::TFrameSendPictMsg(QWidget* parent) : TFrameSendPage(parent) {
  EPictMsgReceiver = MakeReceiverField();
  MMessage = new QPlainTextEdit(this);
  layout()->addWidget(MMessage);
}

void TFrameSendPictMsg::SetPictMsg(bool ownLogo, int optionId, TStream& logoData, const std::string& optionName) {
  Picture.Set(ownLogo, optionId, logoData, optionName);
}
