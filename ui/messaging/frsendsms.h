#pragma once
// The SMS page: sender choice, receivers, the text with its live count of characters and parts,
// the name placeholder and templates, the options "SMS formatieren", "Kostenlose SMS" (a
// sponsored free SMS), "Offline schreiben" and "Flash-SMS", and the send time. It checks what
// the user entered and hands it to the SMS data module, which stores it in the queue or sends it
// through the SMS sender; after a successful send or store the page clears itself.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "ui/messaging/frsendpage.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class TClickLabel;
class TGlimButton2;
class TResellerCI;
class TShape;

class TFrameSendSMS : public TFrameSendPage {
  Q_OBJECT
public:
  explicit TFrameSendSMS(QWidget* parent = nullptr);

  QRadioButton* RBMySelf;       // "Meine Nummer:  " and the number or its status
  QRadioButton* RBOtherSender;  // "Text:"
  QLineEdit* EOtherSender;
  TClickLabel* LMyPhoneNumberEmpty;    // "Was nun?"
  TClickLabel* LWhyCantIEnterASender;  // "Warum kann ich hier nichts eingeben?"
  TGlimButton2* BtnSMSTo;
  QLineEdit* ESMSReceiver;
  QPlainTextEdit* MMessage;
  TGlimButton2* BtnNameTag;
  TGlimButton2* BtnTextElements;
  QLabel* LSMSCount;  // parts
  QLabel* LLeft;      // characters left in the last part
  QCheckBox* CBFormatSMS;
  QCheckBox* CBFree;
  QCheckBox* CBFlash;
  QLabel* LCBSize;  // hidden: measures the free box's caption
  TGlimButton2* BtnSendSMS;
  TGlimButton2* BtnReset;
  TGlimButton2* BtnPreview;
  TGlimButton2* BtnSendQueue;
  TClickLabel* LPrice;
  TClickLabel *IFormatSMSInfo, *IFreeInfo, *IQueueInfo, *IFlashInfo, *INameTagInfo, *ITextElementsInfo, *ISendLater;
  // The four left boxes with their labels ("Absender:", "Empfänger:", "Nachricht:", "wann
  // senden:"), the status box around the counter and options, and the button panel.
  std::array<TShape*, 4> LeftBoxes{};
  std::array<QLabel*, 4> LeftLabels{};
  TShape* PSMSStatus;
  QWidget* PButtons;

  // ---- State ----
  // Characters of one part: 160, or the customer's free maximum (at least 1) in free mode.
  int PartLimit = 160;
  // The text as last counted (placeholders as the longest receiver name, no line breaks); empty
  // when there is no message.
  std::string MessageCounted;
  char NamePlaceholder = '\xD8';
  // The choices as they were when free mode was entered.
  bool SavedSenderMySelf = true, SavedSendNow = true, SavedFormat = true, SavedQueue = false, SavedFlash = false;
  std::string SavedSenderText, SavedMessage;
  std::uint32_t EditTextColor = 0;
  int ShownFreeCount = -1;
  // 1: the customer has no cell number; 0: the number is not confirmed.
  int NoNumber = 0;
  std::string DefaultSenderText;
  bool SavedSenderReadOnly = false;
  // The most characters the text may hold (CR LF counted as two); 0: no limit. Set in free mode.
  int MaxMessageLength = 0;
  // The credits page's price list.
  std::function<void()> ShowPriceList;

  // ---- Operations ----
  void ApplyColorScheme(const TResellerCI& ci);
  void RefreshCustomerState();
  void RefreshFreeSMS();
  void UpdateSenderPanel();
  void UpdateFreeSMSOption();
  void UpdateFreeSMSCaption();
  void SaveOptionsToCustomer();
  void LoadOptionsFromCustomer();
  // The own number as "+" country code and subscriber, or the free text (the default when empty).
  std::string GetSenderText() const;
  // The text as it will be sent: CR LF line breaks, cp1252.
  std::string MessageText() const;
  void UpdateSendButton() override;

  // ---- Handlers ----
  void MMessageChange();
  void BtnSendSMSClick();
  void BtnNameTagClick();
  void BtnTextElementsClick();
  void BtnPreviewClick();
  void BtnResetClick();
  void BtnSendQueueClick();
  void BtnSMSToClick();
  void RBOtherSenderClick();
  void EOtherSenderChange();
  void CBFreeClick();
  void CBQueueClick();
  void LMyPhoneNumberEmptyClick();
  void IHelpClick(TClickLabel* sender);
  void LPriceClick();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void InsertAtCaret(const std::string& text);
  // Puts text (CR LF form) into the editor without running the counter.
  void SetMessageQuietly(const std::string& text);
  void ColorSenderField(bool grey);
  void EnterFreeMode();
  void LeaveFreeMode();
};

extern TFrameSendSMS* FrameSendSMS;
