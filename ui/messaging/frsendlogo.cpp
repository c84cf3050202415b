/*
 * Builds the logo page on the shared picture page. The constructor gives the base page's select
 * button, receiver edit, public box and phone image their logo names. It adds the choice between
 * operator logo and group graphic with their help images, the fixed notes and the send button.
 * PictureShown allows the group graphic only for a picture of a set size, UpdateSendButton lets
 * the store box choose the send button's caption, and BtnSendLogoClick hands a logo item to
 * SendPicture.
 */
#include "ui/messaging/frsendlogo.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/messagetable.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "ui/main/glimbutton2.h"
#include "ui/main/skinwidgets.h"
#include "ui/messaging/logopicture.h"

TFrameSendLogo* FrameSendLogo = nullptr;

namespace {

// Message and help numbers the page passes on; the two captions are read with LoadStr.
constexpr int kNoLogoChosen = 11611;
constexpr int kStored = 30421;
constexpr int kQueueHelp = 30911;
constexpr int kOperatorLogoHelp = 30921;
constexpr int kGroupGraphicHelp = 30922;
constexpr int kSendLaterHelp = 30932;
constexpr int kStoreCaption = 51903;
constexpr int kSendCaption = 51904;

}  // namespace

TFrameSendLogo::TFrameSendLogo(QWidget* parent)
    : TFrameSendPicturePage(parent, "LOGO", LogoTypeOperator, kQueueHelp, kSendLaterHelp, "Logo ausw\xE4hlen",
                            "Logoeditor", "Logo ver\xF6" "ffentlichen") {
  // Aliases only: the logo names reach the same widgets as the base page's names.
  BtnSelectLogo = BtnSelect;
  BtnLogoTo = BtnTo;
  ELogoReceiver = Receiver();
  CBPublicLogo = CBPublic;
  ImageLogoOnCellPhone = ImageOnCellPhone;

  LSendAs = new TLabel(ToQString("Logo versenden als:"), this);
  CBOperatorLogo = new QRadioButton(ToQString("Betreiberlogo"), this);
  CBGroupGraphic = new QRadioButton(ToQString("Gruppengrafik"), this);
  // The group makes the two choices exclusive and is owned by the page.
  auto* kinds = new QButtonGroup(this);
  kinds->addButton(CBOperatorLogo);
  kinds->addButton(CBGroupGraphic);
  // Operator logo is the default and stays the only choice while the group graphic is disabled.
  CBOperatorLogo->setChecked(true);
  IOperatorLogoHelp = MakeHelpImage(this, kOperatorLogoHelp);
  IGroupGraphicHelp = MakeHelpImage(this, kGroupGraphicHelp);
  // The label stands above its two choices, so that neither is cut on a narrow page.
  auto* choices = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{CBOperatorLogo, IOperatorLogoHelp, CBGroupGraphic, IGroupGraphicHelp})
    choices->addWidget(w);
  choices->addStretch();
  auto* type = new QVBoxLayout;
  type->addWidget(LSendAs);
  type->addLayout(choices);
  auto* typeRow = new QHBoxLayout;
  typeRow->addLayout(type, 1);

  LNote1->setText(ToQString("Bitte beachten Sie, dass Logos nur auf folgenden Nokia-Handys angezeigt werden k\xF6nnen:"));
  LNote2->setText(ToQString("3210, 3310, 3330, 3410, 5110, 5130, 5190, 5210, 5510, 6110, 6130, 6150,"));
  LNote3->setText(ToQString("6210, 6250, 7110, 8210, 8250, 8310, 8850, 8890, 9110"));

  // Starts with the send caption; UpdateSendButton switches it to the store caption when CBQueue
  // is checked.
  BtnSendLogo = MakePageButton(this, LoadStr(kSendCaption), [this] { BtnSendLogoClick(); });
  BtnSendLogo->setMinimumWidth(130);
  BuildRows(typeRow, "Versandart:", BtnSendLogo);
  // Run last, once BtnSendLogo exists, which UpdateSendButton needs.
  ShowPicture();
  UpdateSendButton();
}

void TFrameSendLogo::SetLogo(bool ownLogo, int optionId, TStream& logoData, const std::string& optionName) {
  SetPicture(ownLogo, optionId, logoData, optionName);
}

void TFrameSendLogo::PictureShown() {
  // A group graphic has the operator logo's size: another picture can only go as operator logo.
  const bool groupGraphic = ImageLogoOnCellPhone->width() == 72 && ImageLogoOnCellPhone->height() == 14;
  CBGroupGraphic->setEnabled(groupGraphic);
  if (!groupGraphic) CBOperatorLogo->setChecked(true);
}

void TFrameSendLogo::UpdateSendButton() {
  BtnSendLogo->SetCaption(LoadStr(CBQueue->isChecked() ? kStoreCaption : kSendCaption));
}

void TFrameSendLogo::BtnSendLogoClick() {
  TSendItem item;
  item.Kind = "logo";
  // The type code follows the radio choice: NOL for operator logo, NGG for group graphic.
  item.OptionType = CBOperatorLogo->isChecked() ? "NOL" : "NGG";
  item.Sender = DefaultSenderText;
  item.StoredMessage = kStored;
  // SendPicture gets the error to show when no logo was chosen.
  SendPicture(item, kNoLogoChosen);
}

// The logo page passes no extra links.
void TFrameSendLogo::ApplyColorScheme(const TResellerCI& ci) { ApplyPictureColors(ci, BtnSendLogo, {}); }
