#pragma once
// The screensaver page: receivers, send time and the chosen screensaver, played in the page's
// Flash player where the desktop has one.
#include <memory>
#include <string>

#include "ui/messaging/frsendpage.h"

class QLabel;
class TFlashControl;

class TFrameSendScreenSaver : public TFrameSendPage {
  Q_OBJECT
public:
  explicit TFrameSendScreenSaver(QWidget* parent = nullptr);
  ~TFrameSendScreenSaver() override;

  QLineEdit* EReceiver;
  QLabel* LSelectedScreenSaver;
  std::unique_ptr<TFlashControl> FlashPlayer;  // none on this desktop

  int SelectedScreenSaverId = -1;
  std::string SelectedScreenSaverName;

  // Plays the chosen screensaver and shows its name.
  void ShowSelectedScreenSaver();
};

extern TFrameSendScreenSaver* FrameSendScreenSaver;
