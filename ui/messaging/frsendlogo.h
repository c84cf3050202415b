#pragma once
// The logo page: an operator logo or a group graphic, chosen from the catalogue or drawn in the
// logo editor, sent to the receivers now or later, or stored.
#include <string>

#include "ui/messaging/frsendpicturepage.h"

class QRadioButton;

class TFrameSendLogo : public TFrameSendPicturePage {
  Q_OBJECT
public:
  explicit TFrameSendLogo(QWidget* parent = nullptr);

  TGlimButton2* BtnSelectLogo;
  TGlimButton2* BtnLogoTo;
  QLineEdit* ELogoReceiver;
  QLabel* LSendAs;  // "Logo versenden als:"
  QRadioButton* CBOperatorLogo;
  QRadioButton* CBGroupGraphic;
  TClickLabel* IOperatorLogoHelp;
  TClickLabel* IGroupGraphicHelp;
  QCheckBox* CBPublicLogo;
  TGlimButton2* BtnSendLogo;
  QLabel* ImageLogoOnCellPhone;

  // A catalogue logo (id) or the user's own (its picture and file name).
  void SetLogo(bool ownLogo, int optionId, TStream& logoData, const std::string& optionName);
  void ShowLogo() { ShowPicture(); }
  void ApplyColorScheme(const TResellerCI& ci);
  void UpdateSendButton() override;
  void BtnSendLogoClick();
  void BtnSelectLogoClick() { BtnSelectClick(); }
  void BtnLogoToClick() { BtnToClick(); }

protected:
  void PictureShown() override;
};

extern TFrameSendLogo* FrameSendLogo;
