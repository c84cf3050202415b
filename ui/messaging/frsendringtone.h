#pragma once
// The ring-tone page: receivers, send time and the chosen ring tone with its player.
#include <memory>
#include <string>

#include "ui/messaging/frsendpage.h"

class QLabel;
class TMediaPlayer;

class TFrameSendRingtone : public TFrameSendPage {
  Q_OBJECT
public:
  explicit TFrameSendRingtone(QWidget* parent = nullptr);
  ~TFrameSendRingtone() override;

  QLineEdit* ERingtoneReceiver;
  QLabel* LSelectedRingtone;
  std::unique_ptr<TMediaPlayer> MPlayer;

  int SelectedRingtoneId = -1;
  std::string SelectedRingtoneName;

  // Shows the chosen ring tone's name and number.
  void ShowSelectedRingtone();
};

extern TFrameSendRingtone* FrameSendRingtone;
