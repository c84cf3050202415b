#pragma once
// The picture-message page: receivers, text, send time and the picture.
#include <string>

#include "ui/messaging/frsendpage.h"

class QPlainTextEdit;

class TFrameSendPictMsg : public TFrameSendPage {
  Q_OBJECT
public:
  explicit TFrameSendPictMsg(QWidget* parent = nullptr);

  QLineEdit* EPictMsgReceiver;
  QPlainTextEdit* MMessage;

  // A catalogue picture (id) or the user's own (its picture and file name).
  void SetPictMsg(bool ownLogo, int optionId, TStream& logoData, const std::string& optionName);

  TSendPicture Picture;
};

extern TFrameSendPictMsg* FrameSendPictMsg;
