/*
 * Builds the screensaver send page. The catalogue dialog sets SelectedScreenSaverId and
 * SelectedScreenSaverName, ShowSelectedScreenSaver shows the name and passes the id and
 * FlashPlayer to ShowScreensaver, and the send button hands the id and name to SendChosenItem. The
 * choice rows sit in a column beside a fixed gap for a telephone picture. PlacePhone positions
 * that picture from the scheme's Phone layout on each resize and each scheme change, and it lays
 * LFlashMissing over the picture's preview area.
 */
#include "ui/messaging/frsendscreensaver.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "data/datamoduleaddresses.h"
#include "data/datamodulecontent.h"
#include "data/datamodulesms.h"
#include "foundation/messagetable.h"
#include "platform/application.h"
#include "platform/flashcontrol.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "transactions/smssender.h"
#include "ui/main/glimbutton2.h"
#include "ui/main/resellerci.h"
#include "ui/main/skinwidgets.h"
#include "ui/messaging/contentviews.h"
#include "ui/messaging/formlogocategory.h"

// Global instance pointer, null until the page is built; the SMS page reads it when it copies its
// queue choice.
TFrameSendScreenSaver* FrameSendScreenSaver = nullptr;

namespace {

constexpr int kNoScreenSaverChosen = 11627;
constexpr int kStored = 30424;
constexpr int kQueueHelp = 30911;
constexpr int kSendLaterHelp = 30932;
constexpr int kNone = 51811;
constexpr int kStoreCaption = 51909;
constexpr int kSendCaption = 51910;
// The preview's size.
constexpr int kPreviewHeight = 28;
// Room the telephone picture takes at the page's right.
constexpr int kPhoneRoom = 150;

}  // namespace

TFrameSendScreenSaver::TFrameSendScreenSaver(QWidget* parent)
    : TFrameSendItemPage(parent, kQueueHelp, kSendLaterHelp), FlashPlayer(CreateFlashControl()) {
  EReceiver = MakeReceiverField();
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  layout->setContentsMargins(8, 6, 8, 6);
  layout->setSpacing(4);

  // The select click goes through SafeDispatch; the To and Send clicks call their handlers
  // directly.
  BtnSelect = MakePageButton(this, "Bildschirmschoner ausw\xE4hlen", [this] { SafeDispatch([this] { BtnSelectLogoClick(); }); });
  BtnSelect->setMinimumWidth(190);
  LSelectedScreenSaver = new TLabel(ToQString(LoadStr(kNone)), this);
  SetFontBold(LSelectedScreenSaver, true);
  auto* chooseRow = new QHBoxLayout;
  LeftBoxes[0] = MakeLeftBox(this, "Bildschirmschoner\nausw\xE4hlen:", LeftLabels[0]);
  chooseRow->addWidget(LeftBoxes[0]);
  chooseRow->addWidget(BtnSelect);
  LSelectedScreenSaver->setWordWrap(true);
  LSelectedScreenSaver->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  chooseRow->addWidget(LSelectedScreenSaver, 1);

  BtnTo = MakePageButton(this, "An", [this] { BtnToClick(); });
  QHBoxLayout* receiverRow = MakeReceiverRow(BtnTo, LeftBoxes[1], LeftLabels[1]);

  QHBoxLayout* whenRow = MakeWhenRow("Versandzeit:", ISendLater, LeftBoxes[2], LeftLabels[2]);
  layout->removeWidget(CBQueue);
  auto* queueRow = new QHBoxLayout;
  // The queue row is indented by LeftBoxes[2]'s current width plus the layout spacing, so the
  // check box sits under the send-time controls rather than under the left box.
  queueRow->addSpacing(LeftBoxes[2]->width() + layout->spacing());
  queueRow->addWidget(CBQueue);
  queueRow->addWidget(IQueueInfo);
  queueRow->addStretch();
  // The three left boxes share one width, so the rows line up.
  for (TShape* box : LeftBoxes) box->setFixedWidth(130);

  // The rows keep clear of the telephone picture at the right.
  auto* rows = new QVBoxLayout;
  rows->addLayout(chooseRow);
  rows->addLayout(receiverRow);
  rows->addLayout(whenRow);
  rows->addLayout(queueRow);
  auto* top = new QHBoxLayout;
  top->addLayout(rows, 1);
  // kPhoneRoom keeps 150 pixels free at the right for the telephone picture that PlacePhone
  // places.
  top->addSpacing(kPhoneRoom);

  ICellPhone = new TImage(this);
  LFlashMissing = new TLabel(ToQString("       Flash fehlt!       Bitte installieren!"), this);
  LFlashMissing->setWordWrap(true);
  LFlashMissing->setAlignment(Qt::AlignCenter);
  // White on black, where the preview would play.
  LFlashMissing->setAutoFillBackground(true);
  SetPanelColor(LFlashMissing, 0x000000);
  SetFontColor(LFlashMissing, 0xFFFFFF);
  SetNoteFont(LFlashMissing);
  // The notice shows only when CreateFlashControl returned no player.
  LFlashMissing->setVisible(!FlashPlayer);

  LNote2->setText(ToQString("Bitte beachten Sie, dass Bildschirmschoner per WAP-Bookmark versendet und nur auf folgenden Nokia-Handys"));
  LNote3->setText(ToQString("installiert werden k\xF6nnen:  3330, 3410, 5210, 5510"));
  // Only the second and third notes are used on this page.
  LNote1->hide();

  BtnSend = MakePageButton(this, LoadStr(kSendCaption), [this] { BtnSendClick(); });
  BtnSend->setMinimumWidth(170);
  layout->addLayout(top);
  AddNotesAndButtons(layout, BtnSend);

  UpdateSendButton();
}

TFrameSendScreenSaver::~TFrameSendScreenSaver() = default;

void TFrameSendScreenSaver::UpdateSendButton() {
  BtnSend->SetCaption(LoadStr(CBQueue->isChecked() ? kStoreCaption : kSendCaption));
}

void TFrameSendScreenSaver::ShowSelectedScreenSaver() {
  LSelectedScreenSaver->setText(
      ToQString(SelectedScreenSaverId == -1 ? LoadStr(kNone) : SelectedScreenSaverName));
  // Without a content module only the name changes; ShowScreensaver is given FlashPlayer even when
  // that player is null.
  if (DataModuleContent) ShowScreensaver(*DataModuleContent, FlashPlayer.get(), SelectedScreenSaverId);
}

void TFrameSendScreenSaver::BtnSelectLogoClick() {
  if (!DataModuleContent) return;
  TFormLogoCategory catalogue;
  catalogue.SetNotes(LNote1, LNote2, LNote3);
  DataModuleContent->ContentType = "SCRNSVR";
  // Cancelling keeps the previous choice.
  if (catalogue.ShowModal() != mrOk) return;
  SelectedScreenSaverId = catalogue.SelectedId;
  SelectedScreenSaverName = catalogue.SelectedName;
  // Unlike the ring-tone page, this shows the result even for id -1, which puts the none text in
  // the label.
  ShowSelectedScreenSaver();
}

void TFrameSendScreenSaver::BtnSendClick() {
  SendChosenItem("scrnsvr", SelectedScreenSaverId, SelectedScreenSaverName, kNoScreenSaverChosen, kStored);
}

void TFrameSendScreenSaver::BtnResetClick() {
  SelectedScreenSaverId = -1;
  SelectedScreenSaverName.clear();
  // With id -1, the label shows the none text and ShowScreensaver is called with -1.
  ShowSelectedScreenSaver();
  ClearSendFields();
}

void TFrameSendScreenSaver::BtnToClick() { SelectReceivers(); }

void TFrameSendScreenSaver::resizeEvent(QResizeEvent* event) {
  // The base resize runs first, and PlacePhone then uses the new width().
  TFrameSendPage::resizeEvent(event);
  PlacePhone();
}

void TFrameSendScreenSaver::PlacePhone() {
  // The x position that PlaceCellPhone returns becomes the notice's left edge.
  const int left = PlaceCellPhone(*ICellPhone, width(), Phone);
  // Without a Flash player the notice takes the telephone's width at the preview's height.
  const int top = Phone.Top + Phone.LogoY - std::min(kPreviewHeight / 2 - 7, 7);
  LFlashMissing->setGeometry(left, top, ICellPhone->width(), kPreviewHeight);
  // The notice is raised so that it stays above the telephone picture.
  LFlashMissing->raise();
}

void TFrameSendScreenSaver::ApplyResellerCI(const TResellerCI& ci) {
  ApplyItemColors(ci, {BtnSelect, BtnTo, BtnSend}, {}, {});
  // Black and white are set again after ApplyItemColors, so the notice keeps its own colours
  // whatever the scheme.
  SetPanelColor(LFlashMissing, 0x000000);
  SetFontColor(LFlashMissing, 0xFFFFFF);
  for (std::size_t i = 0; i < LeftBoxes.size(); ++i) ci.ApplyPanelColors(LeftBoxes[i], LeftLabels[i], nullptr);
  // The scheme supplies the telephone picture and its layout. Phone is kept for later resizes, and
  // the picture is placed at once.
  Phone = ApplyCellPhone(ci, *ICellPhone);
  PlacePhone();
}
