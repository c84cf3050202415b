#pragma once
// The ring-tone page: a ring tone chosen from the catalogue, listened to on the page's player,
// sent to the receivers now or later, or stored. The ring tone's file stays open in the player
// while the page is shown.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "ui/messaging/frsendpage.h"

class QLabel;
class TClickLabel;
class TGlimButton2;
class TMediaPlayer;
class TResellerCI;
class TShape;

class TFrameSendRingtone : public TFrameSendPage {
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
  QLabel *LNote1, *LNote2, *LNote3;
  TClickLabel* LPrice;
  TGlimButton2* BtnSendRingtone;
  TGlimButton2* BtnReset;
  TGlimButton2* BtnSendQueue;
  TClickLabel* IQueueInfo;
  TClickLabel* ISendLater;
  // The left boxes ("Klingelton wählen:", "Empfänger:", "Versandzeit:") and the button panel.
  std::array<TShape*, 3> LeftBoxes{};
  std::array<QLabel*, 3> LeftLabels{};
  QWidget* PButtons;

  int SelectedRingtoneId = -1;
  std::string SelectedRingtoneName;
  std::string DefaultSenderText;
  // The credits page's price list.
  std::function<void()> ShowPriceList;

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
  void BtnResetClick();
  void BtnSendQueueClick();
  void BtnRingtoneToClick();

private:
  void SetListenVisible(bool visible);
};

extern TFrameSendRingtone* FrameSendRingtone;
