#pragma once
// The ring-tone page: a ring tone chosen from the catalogue, listened to on the page's player,
// sent to the receivers now or later, or stored. The ring tone's file stays open in the player
// while the page is shown.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "ui/messaging/frsenditempage.h"

class QLabel;
class TClickLabel;
class TGlimButton2;
class TMediaPlayer;
class TResellerCI;
class TShape;

class TFrameSendRingtone : public TFrameSendItemPage {
  Q_OBJECT
public:
  explicit TFrameSendRingtone(QWidget* parent = nullptr);
  ~TFrameSendRingtone() override;

  TGlimButton2* BtnSelectRingtone;
  QLabel* LSelectedRingTone;
  TClickLabel* IListenToSelectedRingTone;
  TClickLabel* LListenToSelectedRingTone;  // "anhören"
  std::unique_ptr<TMediaPlayer> MPlayer;
  TGlimButton2* BtnRingtoneTo;
  QLineEdit* ERingtoneReceiver;
  TGlimButton2* BtnSendRingtone;
  // The left boxes ("Klingelton wählen:", "Empfänger:", "Versandzeit:").
  std::array<TShape*, 3> LeftBoxes{};
  std::array<QLabel*, 3> LeftLabels{};

  int SelectedRingtoneId = -1;
  std::string SelectedRingtoneName;

  // Shows the chosen ring tone's name and opens its file in the player; the listen link shows
  // only when the player took the file.
  void ShowSelectedRingtone();
  // The page is shown again: the chosen ring tone is opened again.
  void SelectRingtone();
  // The page is left: the player stops and closes.
  void StopPlayback();
  void ApplyColorScheme(const TResellerCI& ci);
  void UpdateSendButton() override;

  void BtnSelectRingtoneClick();
  void LListenToSelectedRingToneClick();
  void BtnSendRingtoneClick();
  void BtnResetClick() override;
  void BtnRingtoneToClick();

private:
  void SetListenVisible(bool visible);
};

extern TFrameSendRingtone* FrameSendRingtone;
