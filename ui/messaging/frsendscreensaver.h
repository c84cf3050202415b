#pragma once
// The screensaver page: a screensaver chosen from the catalogue, previewed in the page's Flash
// player inside a telephone picture where the desktop has a Flash player (here it never has: a
// notice stands in the telephone instead), sent to the receivers now or later, or stored.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "ui/messaging/frsenditempage.h"

class QLabel;
class TClickLabel;
class TFlashControl;
class TGlimButton2;
class TImage;
class TResellerCI;
class TShape;

class TFrameSendScreenSaver : public TFrameSendItemPage {
  Q_OBJECT
public:
  explicit TFrameSendScreenSaver(QWidget* parent = nullptr);
  ~TFrameSendScreenSaver() override;

  TGlimButton2* BtnSelect;
  QLabel* LSelectedScreenSaver;  // the chosen screensaver's name: there is no preview to show it
  TGlimButton2* BtnTo;
  QLineEdit* EReceiver;
  TImage* ICellPhone;
  QLabel* LFlashMissing;
  TGlimButton2* BtnSend;
  std::array<TShape*, 3> LeftBoxes{};
  std::array<QLabel*, 3> LeftLabels{};
  std::unique_ptr<TFlashControl> FlashPlayer;  // none on this desktop

  int SelectedScreenSaverId = -1;
  std::string SelectedScreenSaverName;
  TCellPhonePlace Phone;

  // Plays the chosen screensaver in the Flash player and shows its name.
  void ShowSelectedScreenSaver();
  void ApplyResellerCI(const TResellerCI& ci);
  void UpdateSendButton() override;

  void BtnSelectLogoClick();
  void BtnSendClick();
  void BtnResetClick() override;
  void BtnToClick();

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void PlacePhone();
};

extern TFrameSendScreenSaver* FrameSendScreenSaver;
