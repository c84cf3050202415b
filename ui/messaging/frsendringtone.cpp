/*
 * Builds the ring-tone send page on the shared item-page base and wires its buttons. The catalogue
 * dialog fills SelectedRingtoneId and SelectedRingtoneName, and the send button hands both to
 * SendChosenItem. ShowSelectedRingtone opens the chosen ring tone in MPlayer and shows the listen
 * link only when that open succeeds. An id of -1 means nothing is chosen; reset returns to it and
 * stops playback. The send button's caption follows CBQueue, which the SMS page sets for all send
 * pages.
 */
#include "ui/messaging/frsendringtone.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "data/datamoduleaddresses.h"
#include "data/datamodulecontent.h"
#include "data/datamodulesms.h"
#include "foundation/messagetable.h"
#include "foundation/msgbox.h"
#include "platform/application.h"
#include "platform/label.h"
#include "platform/mediaplayer.h"
#include "platform/qtext.h"
#include "transactions/smssender.h"
#include "ui/main/glimbutton2.h"
#include "ui/main/resellerci.h"
#include "ui/main/skinwidgets.h"
#include "ui/messaging/formringtonecategory.h"

// Global instance pointer, null until the page is built; the SMS page reads it when it copies its
// queue choice and skips it while it is null.
TFrameSendRingtone* FrameSendRingtone = nullptr;

namespace {

constexpr int kNoRingtoneChosen = 11612;
constexpr int kNoSound = 11623;
constexpr int kStored = 30426;
constexpr int kQueueHelp = 30912;
constexpr int kSendLaterHelp = 30933;
constexpr int kNone = 51811;
constexpr int kStoreCaption = 51905;
constexpr int kSendCaption = 51906;

}  // namespace

TFrameSendRingtone::TFrameSendRingtone(QWidget* parent)
    : TFrameSendItemPage(parent, kQueueHelp, kSendLaterHelp), MPlayer(CreateMediaPlayer()) {
  ERingtoneReceiver = MakeReceiverField();
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  layout->setContentsMargins(8, 6, 8, 6);
  layout->setSpacing(4);

  // The ring tone.
  BtnSelectRingtone = MakePageButton(this, "Klingelton ausw\xE4hlen", [this] { BtnSelectRingtoneClick(); });
  LSelectedRingTone = new TLabel(ToQString(LoadStr(kNone)), this);
  SetFontBold(LSelectedRingTone, true);
  IListenToSelectedRingTone = new TClickLabel(QString(QChar(0x25B6)), this);
  LListenToSelectedRingTone = new TClickLabel(ToQString("anh\xF6ren"), this);
  for (TClickLabel* listen : {IListenToSelectedRingTone, LListenToSelectedRingTone}) {
    listen->setCursor(Qt::PointingHandCursor);
    // The arrow and the text both run the same listen handler, through SafeDispatch.
    listen->OnClick = [this](TClickLabel*) { SafeDispatch([this] { LListenToSelectedRingToneClick(); }); };
  }
  // Hidden until a ring tone is chosen and its file opens in the player.
  SetListenVisible(false);
  auto* ringtoneRow = new QHBoxLayout;
  ringtoneRow->addWidget(MakeLeftBox(this, "Klingelton w\xE4hlen:", LeftLabels[0]));
  // The box is read back out of the row so that LeftBoxes[0] can be widened and coloured later
  // together with the other two boxes.
  LeftBoxes[0] = static_cast<TShape*>(ringtoneRow->itemAt(0)->widget());
  ringtoneRow->addWidget(BtnSelectRingtone);
  ringtoneRow->addSpacing(8);
  ringtoneRow->addWidget(new TLabel(ToQString("Ausgew\xE4hlter Klingelton:"), this));
  // A long name wraps instead of pushing the row past the page.
  LSelectedRingTone->setWordWrap(true);
  LSelectedRingTone->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  ringtoneRow->addWidget(LSelectedRingTone, 1);
  ringtoneRow->addWidget(IListenToSelectedRingTone);
  ringtoneRow->addWidget(LListenToSelectedRingTone);

  // Receivers.
  BtnRingtoneTo = MakePageButton(this, "An", [this] { BtnRingtoneToClick(); });
  QHBoxLayout* receiverRow = MakeReceiverRow(BtnRingtoneTo, LeftBoxes[1], LeftLabels[1]);

  // When, and the store box.
  QHBoxLayout* whenRow = MakeWhenRow("Versandzeit:", ISendLater, LeftBoxes[2], LeftLabels[2]);
  // CBQueue is taken out of the page's own layout and moved, with its info link, to the end of the
  // send-time row.
  layout->removeWidget(CBQueue);
  whenRow->addWidget(CBQueue);
  whenRow->addWidget(IQueueInfo);

  LNote1->setText(ToQString("Bitte beachten Sie, dass Klingelt\xF6ne nur auf folgenden Nokia-Handys verwendet werden k\xF6nnen:"));
  LNote2->setText(ToQString("3210, 3310, 3330, 3410, 5110, 5130, 5190, 5210, 5510,"));
  LNote3->setText(ToQString("6110, 6130, 6150, 6210, 6250, 7110, 8210, 8310, 8850"));

  BtnSendRingtone = MakePageButton(this, LoadStr(kSendCaption), [this] { BtnSendRingtoneClick(); });
  BtnSendRingtone->setMinimumWidth(130);

  // All three left boxes share one width, so the controls in the rows line up.
  for (TShape* box : LeftBoxes) box->setFixedWidth(130);
  layout->addLayout(ringtoneRow);
  layout->addLayout(receiverRow);
  layout->addLayout(whenRow);
  AddNotesAndButtons(layout, BtnSendRingtone);

  // Sets the initial caption from CBQueue.
  UpdateSendButton();
}

TFrameSendRingtone::~TFrameSendRingtone() = default;

void TFrameSendRingtone::SetListenVisible(bool visible) {
  IListenToSelectedRingTone->setVisible(visible);
  LListenToSelectedRingTone->setVisible(visible);
}

void TFrameSendRingtone::UpdateSendButton() {
  // Store caption when CBQueue is checked, send caption otherwise; the SMS page calls this again
  // whenever it copies its queue box here.
  BtnSendRingtone->SetCaption(LoadStr(CBQueue->isChecked() ? kStoreCaption : kSendCaption));
}

void TFrameSendRingtone::ShowSelectedRingtone() {
  LSelectedRingTone->setText(ToQString(SelectedRingtoneId == -1 ? LoadStr(kNone) : SelectedRingtoneName));
  // The && chain stops at the first false: no file is opened for id -1 or without a content
  // module, and the link shows only if OpenRingtone succeeds and the module then reports sound.
  const bool open = SelectedRingtoneId != -1 && DataModuleContent &&
                    DataModuleContent->OpenRingtone(*MPlayer, SelectedRingtoneId) && DataModuleContent->SoundAvailable;
  SetListenVisible(open);
}

void TFrameSendRingtone::SelectRingtone() {
  // While nothing is chosen there is nothing to reopen, and the label keeps its text.
  if (SelectedRingtoneId != -1) ShowSelectedRingtone();
}

void TFrameSendRingtone::StopPlayback() {
  if (DataModuleContent) DataModuleContent->StopPlayer(*MPlayer);
}

void TFrameSendRingtone::BtnSelectRingtoneClick() {
  if (!DataModuleContent) return;
  // Any preview that is playing stops before the modal catalogue opens.
  DataModuleContent->StopPlayer(*MPlayer);
  TFormRingToneCategory catalogue;
  catalogue.SetNotes(LNote1, LNote2, LNote3);
  // The shared content module is switched to ring tones before the dialog is shown.
  DataModuleContent->ContentType = "RINGT";
  // Cancelling leaves the previous choice untouched.
  if (catalogue.ShowModal() != mrOk) return;
  SelectedRingtoneId = catalogue.SelectedId;
  SelectedRingtoneName = catalogue.SelectedName;
  // If OK comes back with id -1, the name is stored but the label and listen link keep their old
  // state.
  if (SelectedRingtoneId != -1) ShowSelectedRingtone();
}

void TFrameSendRingtone::LListenToSelectedRingToneClick() {
  if (!DataModuleContent) return;
  // Without sound, an error box shows and the player is not touched.
  if (!DataModuleContent->SoundAvailable) {
    MsgBox->Error(kNoSound);
    return;
  }
  MPlayer->Play();
}

void TFrameSendRingtone::BtnSendRingtoneClick() {
  // Passes the item kind, the chosen id and name, and the message ids for "nothing chosen" and
  // "stored".
  SendChosenItem("ringt", SelectedRingtoneId, SelectedRingtoneName, kNoRingtoneChosen, kStored);
}

void TFrameSendRingtone::BtnResetClick() {
  // Playback stops before the choice is cleared, so no sound goes on after the page is emptied.
  if (MPlayer->Playing()) MPlayer->Stop();
  SelectedRingtoneId = -1;
  SelectedRingtoneName.clear();
  LSelectedRingTone->setText(ToQString(LoadStr(kNone)));
  SetListenVisible(false);
  ClearSendFields();
}

void TFrameSendRingtone::BtnRingtoneToClick() { SelectReceivers(); }

void TFrameSendRingtone::ApplyColorScheme(const TResellerCI& ci) {
  ApplyItemColors(ci, {BtnSelectRingtone, BtnRingtoneTo, BtnSendRingtone}, {},
                  {LListenToSelectedRingTone, IListenToSelectedRingTone});
  // LeftBoxes and LeftLabels are indexed together, so each box is coloured with its own label.
  for (std::size_t i = 0; i < LeftBoxes.size(); ++i) ci.ApplyPanelColors(LeftBoxes[i], LeftLabels[i], nullptr);
}
