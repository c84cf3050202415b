#pragma once
// The SMS page: receivers, sender choice, text, send time, the don't-split and free-SMS options.
#include <string>

#include "ui/messaging/frsendpage.h"

class QCheckBox;
class QLabel;
class TGlimButton2;
class QPlainTextEdit;

class TFrameSendSMS : public TFrameSendPage {
  Q_OBJECT
public:
  explicit TFrameSendSMS(QWidget* parent = nullptr);

  QLineEdit* ESMSReceiver;
  QRadioButton* RBMySelf;
  QRadioButton* RBOtherSender;
  QLineEdit* EOtherSender;
  QPlainTextEdit* MMessage;
  QCheckBox* CBFormatSMS;  // don't split
  QCheckBox* CBFree;
  TGlimButton2* BtnNameTag;
  TGlimButton2* BtnTextElements;
  QLabel* LSMSCount;  // parts
  QLabel* LLeft;      // characters left in the last part

  // Characters of one part: the customer's free maximum for a free SMS, else 160.
  int PartLimit = 160;
  // The text as last counted (placeholders as the longest receiver name, no line breaks); empty
  // when there is no message.
  std::string MessageCounted;

  // The counter: runs on every change of the text and on the format box.
  void MMessageChange();
  // Insert the name placeholder, or a template chosen in the template dialog, at the caret.
  void BtnNameTagClick();
  void BtnTextElementsClick();
  void InsertAtCaret(const std::string& text);
  // Resolves the receivers and shows the preview of the text for each of them.
  void BtnPreviewClick();
  // The own number as "+" country code and subscriber, or the free text (the default when empty).
  std::string GetSenderText() const;
  std::string DefaultSenderText;
  // The text as it will be sent: CR LF line breaks, cp1252.
  std::string MessageText() const;

  // The sender text may be typed only while the other-sender choice is selected.
  void RBOtherSenderClick();
  void CBFreeClick();
  // Own number only, unless the customer's cell number is confirmed.
  void UpdateSenderPanel();
  // The free option only while the customer has free SMS left.
  void UpdateFreeSMSOption();
};

extern TFrameSendSMS* FrameSendSMS;
