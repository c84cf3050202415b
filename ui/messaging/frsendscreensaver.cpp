#include "ui/messaging/frsendscreensaver.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>

#include "data/datamodulecontent.h"
#include "platform/flashcontrol.h"
#include "platform/qtext.h"
#include "ui/messaging/contentviews.h"

TFrameSendScreenSaver* FrameSendScreenSaver = nullptr;

TFrameSendScreenSaver::TFrameSendScreenSaver(QWidget* parent)
    : TFrameSendPage(parent), FlashPlayer(CreateFlashControl()) {
  EReceiver = MakeReceiverField();
  LSelectedScreenSaver = new QLabel(this);
  layout()->addWidget(LSelectedScreenSaver);
}

TFrameSendScreenSaver::~TFrameSendScreenSaver() = default;

void TFrameSendScreenSaver::ShowSelectedScreenSaver() {
  LSelectedScreenSaver->setText(ToQString(SelectedScreenSaverName));
  if (DataModuleContent) ShowScreensaver(*DataModuleContent, FlashPlayer.get(), SelectedScreenSaverId);
}
