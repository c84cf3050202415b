#pragma once
// The logo page: receivers, send time, the logo type (operator logo or group graphic) and the
// logo chosen from the catalogue or drawn by the user.
#include <string>

#include "ui/messaging/frsendpage.h"

class TFrameSendLogo : public TFrameSendPage {
  Q_OBJECT
public:
  explicit TFrameSendLogo(QWidget* parent = nullptr);

  QLineEdit* ELogoReceiver;
  QRadioButton* CBOperatorLogo;
  QRadioButton* CBGroupGraphic;

  // A catalogue logo (id) or the user's own (its picture and file name).
  void SetLogo(bool ownLogo, int optionId, TStream& logoData, const std::string& optionName);

  TSendPicture Picture;
};

extern TFrameSendLogo* FrameSendLogo;
