/*
 * Holds the parts shared by the pages that send one chosen item, and the send itself. The
 * constructor makes the notes, help images, reset and queue buttons, price link and button panel.
 * AddNotesAndButtons places them under a page's own rows, and ApplyItemColors gives them the
 * branded look and records DefaultSenderText. SendChosenItem builds a TSendItem from a catalogue
 * choice and that sender, and SendItem copies it into DataModuleSMS's buffers, lets PrepareSend
 * check it, then stores or sends it.
 */
#include "ui/messaging/frsenditempage.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/datamodulesms.h"
#include "foundation/msgbox.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "ui/main/glimbutton2.h"
#include "ui/main/resellerci.h"
#include "ui/main/skinwidgets.h"

TFrameSendItemPage::TFrameSendItemPage(QWidget* parent, int queueHelp, int sendLaterHelp) : TFrameSendPage(parent) {
  LNote1 = new TLabel(this);
  LNote2 = new TLabel(this);
  LNote3 = new TLabel(this);
  for (QLabel* note : {LNote1, LNote2, LNote3}) SetNoteFont(note);
  IQueueInfo = MakeHelpImage(this, queueHelp);
  ISendLater = MakeHelpImage(this, sendLaterHelp);
  BtnReset = MakePageButton(this, "Felder leeren", [this] { BtnResetClick(); });
  BtnSendQueue = MakePageButton(this, "Lager senden", [this] { BtnSendQueueClick(); });
  LPrice = new TClickLabel(ToQString("Preisliste"), this);
  LPrice->setCursor(Qt::PointingHandCursor);
  // While ShowPriceList is unset, clicking the link does nothing.
  LPrice->OnClick = [this](TClickLabel*) {
    if (ShowPriceList) ShowPriceList();
  };
  // Filled by AddNotesAndButtons; the auto-filled background lets the panel colour from
  // ApplyItemColors show.
  PButtons = new QWidget(this);
  PButtons->setAutoFillBackground(true);
}

void TFrameSendItemPage::AddNotesAndButtons(QVBoxLayout* layout, TGlimButton2* send) {
  // PButtons owns this row as its layout, so a page calls this once.
  auto* buttonRow = new QHBoxLayout(PButtons);
  for (QWidget* w : std::initializer_list<QWidget*>{send, BtnReset, BtnSendQueue, LPrice}) buttonRow->addWidget(w);
  buttonRow->addStretch();
  // The stretch before the notes pushes the notes and the button panel to the page's bottom.
  layout->addStretch();
  for (QLabel* note : {LNote1, LNote2, LNote3}) layout->addWidget(note);
  layout->addWidget(PButtons);
}

void TFrameSendItemPage::ApplyItemColors(const TResellerCI& ci, std::initializer_list<TGlimButton2*> buttons,
                                         std::initializer_list<QWidget*> edits,
                                         std::initializer_list<QWidget*> links) {
  for (TGlimButton2* b : buttons) {
    ci.ApplyButton(b);
    SetFontColor(b, ci.CL_MAIN_BTN_TEXT);
  }
  // The shared buttons get the same look as the page's own buttons.
  for (TGlimButton2* b : {BtnReset, BtnSendQueue}) {
    ci.ApplyButton(b);
    SetFontColor(b, ci.CL_MAIN_BTN_TEXT);
  }
  SetPanelColor(this, ci.BG_COLOR_MAIN);
  SetFontColor(this, ci.CL_MAIN_TEXT);
  for (QLabel* note : {LNote1, LNote2, LNote3}) SetFontColor(note, ci.CL_MAIN_TEXT);
  SetFontColor(LPrice, ci.CL_MAIN_LINK);
  for (QWidget* link : links) SetFontColor(link, ci.CL_MAIN_LINK);
  for (QWidget* edit : edits) SetFontColor(edit, ci.CL_MAIN_EDIT_TEXT);
  // The receiver edit and both pickers always take the edit colour, even when a page leaves them
  // out of edits.
  for (QWidget* picker : std::initializer_list<QWidget*>{static_cast<QWidget*>(Receiver()), DtpSendDate, DtpSendTime})
    SetFontColor(picker, ci.CL_MAIN_EDIT_TEXT);
  SetPanelColor(PButtons, ci.BG_COLOR_MAIN_BUTTONS);
  const QImage picture = PictureFromBytes(ci.QUESTION_MARK);
  // If the picture does not load, the help images keep theirs. Only click labels marked helpImage
  // are changed, so LPrice and other links keep their text.
  if (!picture.isNull())
    for (QLabel* image : findChildren<TClickLabel*>())
      if (image->property("helpImage").toBool()) image->setPixmap(QPixmap::fromImage(picture));
  DefaultSenderText = ci.DEFAULT_SENDER_ID;
}

void TFrameSendItemPage::SendItem(const TSendItem& item) {
  // Without the SMS module nothing is sent and the page is not cleared.
  if (!DataModuleSMS) return;
  TDataModuleSMS& sms = *DataModuleSMS;
  // What an item sent before left in the buffers goes.
  sms.OwnLogo = item.OwnLogo;
  // Cleared even when the item has no picture, so an earlier picture is not sent again.
  sms.LogoData.Clear();
  if (item.LogoData) {
    // The item's stream is rewound before it is copied.
    item.LogoData->SetPosition(0);
    sms.LogoData.LoadFromStream(*item.LogoData);
  }
  sms.OptionId = item.OptionId;
  sms.OptionName = item.OptionName;
  sms.PublicLogo = item.PublicLogo;
  sms.OptionType = item.OptionType;
  TPickerField time(DtpSendTime), date(DtpSendDate);
  // When PrepareSend refuses, nothing is stored or sent and the fields are kept. RBNow checked
  // means send now; otherwise the pickers give the time.
  if (!sms.PrepareSend(item.Kind, ReceiverControl(), false, item.Text, time, date, RBNow->isChecked(), item.Sender))
    return;
  // With CBQueue checked the item is stored rather than sent. The callback clears the page through
  // BtnResetClick and ignores its int.
  sms.StoreOrSend(CBQueue->isChecked(), item.StoredMessage, [this](int) { BtnResetClick(); });
}

void TFrameSendItemPage::SendChosenItem(const std::string& kind, int id, const std::string& name, int noneChosen,
                                        int stored) {
  if (!DataModuleSMS) return;
  // -1 is TSendItem's own default for no choice, so this case shows noneChosen and stops.
  if (id == -1) {
    MsgBox->Error(noneChosen);
    return;
  }
  // OwnLogo stays false and LogoData null: a catalogue item carries no picture of its own.
  TSendItem item;
  item.Kind = kind;
  item.OptionId = id;
  item.OptionName = name;
  item.Sender = DefaultSenderText;
  item.StoredMessage = stored;
  SendItem(item);
}
