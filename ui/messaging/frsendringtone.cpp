#include "ui/messaging/frsendringtone.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>

#include "platform/mediaplayer.h"
#include "platform/qtext.h"

TFrameSendRingtone* FrameSendRingtone = nullptr;

TFrameSendRingtone::TFrameSendRingtone(QWidget* parent)
    : TFrameSendPage(parent), MPlayer(CreateMediaPlayer()) {
  ERingtoneReceiver = MakeReceiverField();
  LSelectedRingtone = new QLabel(this);
  layout()->addWidget(LSelectedRingtone);
}

TFrameSendRingtone::~TFrameSendRingtone() = default;

void TFrameSendRingtone::ShowSelectedRingtone() {
  LSelectedRingtone->setText(ToQString(SelectedRingtoneName + " (" + std::to_string(SelectedRingtoneId) + ")"));
}
