#pragma once
// The picture-message page: a picture with up to 120 characters of text, chosen from the
// catalogue or drawn in the logo editor, sent to the receivers now or later, or stored.
#include <string>

#include "ui/messaging/frsendpicturepage.h"

class QPlainTextEdit;

// The most characters a picture message's text holds, counted as sent (CR LF line breaks).
constexpr int PictMsgMaxChars = 120;

class TFrameSendPictMsg : public TFrameSendPicturePage {
  Q_OBJECT
public:
  explicit TFrameSendPictMsg(QWidget* parent = nullptr);

  TGlimButton2* BtnSelectPictMsg;
  TGlimButton2* BtnPictMsgTo;
  QLineEdit* EPictMsgReceiver;
  QPlainTextEdit* MMessage;
  QLabel* LMaxChars;  // "(max. 120 Zeichen)"
  QCheckBox* CBPublicPictMsg;
  TGlimButton2* BtnSendPictMsg;
  QLabel* ImagePictMsgOnCellPhone;
  // The SMS page's sender text (set by whoever creates the pages).
  std::function<std::string()> SenderText;

  // A catalogue picture (id) or the user's own (its picture and file name).
  void SetPictMsg(bool ownLogo, int optionId, TStream& logoData, const std::string& optionName);
  void ShowPictMsg() { ShowPicture(); }
  void ApplyColorScheme(const TResellerCI& ci);
  void UpdateSendButton() override;
  void BtnSendPictMsgClick();
  void BtnSelectPictMsgClick() { BtnSelectClick(); }
  void BtnPictMsgToClick() { BtnToClick(); }
  // Ctrl+Enter of the main window: the text is read-only while the send runs.
  void SendFromKeyboard();

protected:
  void ClearOwnFields() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void LimitText();
};

extern TFrameSendPictMsg* FrameSendPictMsg;
