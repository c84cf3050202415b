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
#include "platform/mediaplayer.h"
#include "platform/qtext.h"
#include "transactions/smssender.h"
#include "ui/main/glimbutton2.h"
#include "ui/main/resellerci.h"
#include "ui/main/skinwidgets.h"
#include "ui/messaging/formringtonecategory.h"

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

TFrameSendRingtone::TFrameSendRingtone(QWidget* parent) : TFrameSendPage(parent), MPlayer(CreateMediaPlayer()) {
  ERingtoneReceiver = MakeReceiverField();
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  layout->setContentsMargins(8, 6, 8, 6);
  layout->setSpacing(4);

  // The ring tone.
  BtnSelectRingtone = MakePageButton(this, "Klingelton ausw\xE4hlen", [this] { BtnSelectRingtoneClick(); });
  LSelectedRingTone = new QLabel(ToQString(LoadStr(kNone)), this);
  SetFontBold(LSelectedRingTone, true);
  IListenToSelectedRingTone = new TClickLabel(QString(QChar(0x25B6)), this);
  LListenToSelectedRingTone = new TClickLabel(ToQString("anh\xF6ren"), this);
  for (TClickLabel* listen : {IListenToSelectedRingTone, LListenToSelectedRingTone}) {
    listen->setCursor(Qt::PointingHandCursor);
    listen->OnClick = [this](TClickLabel*) { SafeDispatch([this] { LListenToSelectedRingToneClick(); }); };
  }
  SetListenVisible(false);
  auto* ringtoneRow = new QHBoxLayout;
  ringtoneRow->addWidget(MakeLeftBox(this, "Klingelton w\xE4hlen:", LeftLabels[0]));
  LeftBoxes[0] = static_cast<TShape*>(ringtoneRow->itemAt(0)->widget());
  ringtoneRow->addWidget(BtnSelectRingtone);
  ringtoneRow->addSpacing(8);
  ringtoneRow->addWidget(new QLabel(ToQString("Ausgew\xE4hlter Klingelton:"), this));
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
  ISendLater = MakeHelpImage(this, kSendLaterHelp);
  IQueueInfo = MakeHelpImage(this, kQueueHelp);
  QHBoxLayout* whenRow = MakeWhenRow("Versandzeit:", ISendLater, LeftBoxes[2], LeftLabels[2]);
  layout->removeWidget(CBQueue);
  whenRow->addWidget(CBQueue);
  whenRow->addWidget(IQueueInfo);

  LNote1 = new QLabel(ToQString("Bitte beachten Sie, dass Klingelt\xF6ne nur auf folgenden Nokia-Handys verwendet werden k\xF6nnen:"), this);
  LNote2 = new QLabel(ToQString("3210, 3310, 3330, 3410, 5110, 5130, 5190, 5210, 5510,"), this);
  LNote3 = new QLabel(ToQString("6110, 6130, 6150, 6210, 6250, 7110, 8210, 8310, 8850"), this);

  BtnSendRingtone = MakePageButton(this, LoadStr(kSendCaption), [this] { BtnSendRingtoneClick(); });
  BtnReset = MakePageButton(this, "Felder leeren", [this] { BtnResetClick(); });
  BtnSendQueue = MakePageButton(this, "Lager senden", [this] { BtnSendQueueClick(); });
  BtnSendRingtone->setMinimumWidth(130);
  LPrice = new TClickLabel(ToQString("Preisliste"), this);
  LPrice->setCursor(Qt::PointingHandCursor);
  LPrice->OnClick = [this](TClickLabel*) {
    if (ShowPriceList) ShowPriceList();
  };
  PButtons = new QWidget(this);
  PButtons->setAutoFillBackground(true);
  auto* buttonRow = new QHBoxLayout(PButtons);
  for (QWidget* w : std::initializer_list<QWidget*>{BtnSendRingtone, BtnReset, BtnSendQueue, LPrice})
    buttonRow->addWidget(w);
  buttonRow->addStretch();

  for (TShape* box : LeftBoxes) box->setFixedWidth(130);
  for (QLabel* note : {LNote1, LNote2, LNote3}) SetNoteFont(note);
  layout->addLayout(ringtoneRow);
  layout->addLayout(receiverRow);
  layout->addLayout(whenRow);
  layout->addStretch();
  for (QLabel* note : {LNote1, LNote2, LNote3}) layout->addWidget(note);
  layout->addWidget(PButtons);

  UpdateSendButton();
}

TFrameSendRingtone::~TFrameSendRingtone() = default;

void TFrameSendRingtone::SetListenVisible(bool visible) {
  IListenToSelectedRingTone->setVisible(visible);
  LListenToSelectedRingTone->setVisible(visible);
}

void TFrameSendRingtone::UpdateSendButton() {
  BtnSendRingtone->SetCaption(LoadStr(CBQueue->isChecked() ? kStoreCaption : kSendCaption));
}

void TFrameSendRingtone::ShowSelectedRingtone() {
  LSelectedRingTone->setText(ToQString(SelectedRingtoneId == -1 ? LoadStr(kNone) : SelectedRingtoneName));
  const bool open = SelectedRingtoneId != -1 && DataModuleContent &&
                    DataModuleContent->OpenRingtone(*MPlayer, SelectedRingtoneId) && DataModuleContent->SoundAvailable;
  SetListenVisible(open);
}

void TFrameSendRingtone::SelectRingtone() {
  if (SelectedRingtoneId != -1) ShowSelectedRingtone();
}

void TFrameSendRingtone::StopPlayback() {
  if (DataModuleContent) DataModuleContent->StopPlayer(*MPlayer);
}

void TFrameSendRingtone::BtnSelectRingtoneClick() {
  if (!DataModuleContent) return;
  DataModuleContent->StopPlayer(*MPlayer);
  TFormRingToneCategory catalogue;
  catalogue.LNote1->setText(LNote1->text());
  catalogue.LNote2->setText(LNote2->text());
  catalogue.LNote3->setText(LNote3->text());
  DataModuleContent->ContentType = "RINGT";
  if (catalogue.ShowModal() != mrOk) return;
  SelectedRingtoneId = catalogue.SelectedId;
  SelectedRingtoneName = catalogue.SelectedName;
  if (SelectedRingtoneId != -1) ShowSelectedRingtone();
}

void TFrameSendRingtone::LListenToSelectedRingToneClick() {
  if (!DataModuleContent) return;
  if (!DataModuleContent->SoundAvailable) {
    MsgBox->Error(kNoSound);
    return;
  }
  MPlayer->Play();
}

void TFrameSendRingtone::BtnSendRingtoneClick() {
  if (!DataModuleSMS) return;
  if (SelectedRingtoneId == -1) {
    MsgBox->Error(kNoRingtoneChosen);
    return;
  }
  TDataModuleSMS& sms = *DataModuleSMS;
  // A ring tone carries no picture: what a logo sent before left in the buffers goes.
  sms.OwnLogo = false;
  sms.LogoData.Clear();
  sms.PublicLogo = false;
  sms.OptionType.clear();
  sms.OptionId = SelectedRingtoneId;
  sms.OptionName = SelectedRingtoneName;
  TPickerField time(DtpSendTime), date(DtpSendDate);
  if (!sms.PrepareSend("ringt", ReceiverControl(), false, "", time, date, RBNow->isChecked(), DefaultSenderText))
    return;
  sms.StoreOrSend(CBQueue->isChecked(), kStored, [this](int) { BtnResetClick(); });
}

void TFrameSendRingtone::BtnResetClick() {
  if (MPlayer->Playing()) MPlayer->Stop();
  SelectedRingtoneId = -1;
  SelectedRingtoneName.clear();
  LSelectedRingTone->setText(ToQString(LoadStr(kNone)));
  SetListenVisible(false);
  ClearSendFields();
}

void TFrameSendRingtone::BtnSendQueueClick() { SendStoredMessages(); }

void TFrameSendRingtone::BtnRingtoneToClick() { SelectReceivers(); }

void TFrameSendRingtone::ApplyColorScheme(const TResellerCI& ci) {
  for (TGlimButton2* b : {BtnSelectRingtone, BtnRingtoneTo, BtnSendRingtone, BtnReset, BtnSendQueue}) {
    ci.ApplyButton(b);
    SetFontColor(b, ci.CL_MAIN_BTN_TEXT);
  }
  SetPanelColor(this, ci.BG_COLOR_MAIN);
  SetFontColor(this, ci.CL_MAIN_TEXT);
  for (QWidget* link : std::initializer_list<QWidget*>{LPrice, LListenToSelectedRingTone, IListenToSelectedRingTone})
    SetFontColor(link, ci.CL_MAIN_LINK);
  for (QWidget* edit : std::initializer_list<QWidget*>{ERingtoneReceiver, DtpSendDate, DtpSendTime})
    SetFontColor(edit, ci.CL_MAIN_EDIT_TEXT);
  for (std::size_t i = 0; i < LeftBoxes.size(); ++i) ci.ApplyPanelColors(LeftBoxes[i], LeftLabels[i], nullptr);
  SetPanelColor(PButtons, ci.BG_COLOR_MAIN_BUTTONS);
  const QImage picture = PictureFromBytes(ci.QUESTION_MARK);
  if (!picture.isNull())
    for (QLabel* image : std::initializer_list<QLabel*>{IQueueInfo, ISendLater}) image->setPixmap(QPixmap::fromImage(picture));
  DefaultSenderText = ci.DEFAULT_SENDER_ID;
}
