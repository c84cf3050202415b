#pragma once
// What the pages that send one chosen item share (ring tone, screensaver, logo, picture message):
// the help images of the store box and the send time, the notes, the button panel with the send
// button, "Felder leeren", "Lager senden" and "Preisliste", their branded look, and the send
// itself: the item into the SMS module's buffers, the checks, then stored or sent.
#include <functional>
#include <initializer_list>
#include <string>

#include "ui/messaging/frsendpage.h"

class QLabel;
class QVBoxLayout;
class TClickLabel;
class TGlimButton2;
class TResellerCI;

// The item a send hands the SMS module.
struct TSendItem {
  std::string Kind;  // "ringt", "scrnsvr", "logo", "pictmsg"
  bool OwnLogo = false;
  int OptionId = -1;
  std::string OptionName;
  TStream* LogoData = nullptr;  // the own picture (copied); none: no picture
  bool PublicLogo = false;
  std::string OptionType;  // "NOL", "NGG" or empty
  std::string Text;
  std::string Sender;
  int StoredMessage = 0;  // shown when the send was stored
};

class TFrameSendItemPage : public TFrameSendPage {
  Q_OBJECT
public:
  QLabel *LNote1, *LNote2, *LNote3;
  TClickLabel* LPrice;  // "Preisliste"
  TGlimButton2* BtnReset;
  TGlimButton2* BtnSendQueue;
  TClickLabel* IQueueInfo;
  TClickLabel* ISendLater;
  QWidget* PButtons;
  std::string DefaultSenderText;
  // The credits page's price list.
  std::function<void()> ShowPriceList;

  virtual void BtnResetClick() = 0;
  void BtnSendQueueClick() { SendStoredMessages(); }

protected:
  // The notes are made empty; the page gives them their texts.
  TFrameSendItemPage(QWidget* parent, int queueHelp, int sendLaterHelp);
  // The button panel beside the send button, at the page's bottom under the notes.
  void AddNotesAndButtons(QVBoxLayout* layout, TGlimButton2* send);
  // The branded look of the page's skinned buttons, background, texts, edits and links, the
  // notes, the button panel and the help images; the default sender text.
  void ApplyItemColors(const TResellerCI& ci, std::initializer_list<TGlimButton2*> buttons,
                       std::initializer_list<QWidget*> edits, std::initializer_list<QWidget*> links);
  // Hands the item to the SMS module; after its checks it is stored or sent, and a page whose
  // item went is cleared.
  void SendItem(const TSendItem& item);
  // A catalogue item with the page's default sender: noneChosen is the error when id is -1.
  void SendChosenItem(const std::string& kind, int id, const std::string& name, int noneChosen, int stored);
};
