/*
 * Keeps the picture the logo and picture-message pages send, and shows it inside the branding's
 * telephone image. The constructor creates the shared buttons, publish box, help image and
 * telephone. The derived constructor then calls BuildRows once its own row exists. A picture
 * arrives through SetPicture, either from the catalogue dialog or from whoever handles
 * HandEditorResult. ShowPicture redraws it, places the telephone again and notifies the derived
 * page through PictureShown. SendPicture refuses when no picture is set and otherwise copies the
 * picture fields into the item before SendItem.
 */
#include "ui/messaging/frsendpicturepage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <algorithm>

#include "data/datamodulecontent.h"
#include "data/datamodulesms.h"
#include "foundation/msgbox.h"
#include "foundation/datacollectionreseller.h"
#include "platform/application.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "ui/main/glimbutton2.h"
#include "ui/main/kvnokialogo.h"
#include "ui/main/picturereader.h"
#include "ui/main/resellerci.h"
#include "ui/main/skinwidgets.h"
#include "ui/messaging/contentviews.h"
#include "ui/messaging/formlogocategory.h"
#include "ui/messaging/formlogoeditor.h"

namespace {

// The reseller whose edition publishes no pictures.
constexpr int kNoPublishingReseller = 393;
// Room the telephone picture takes at the page's right.
constexpr int kPhoneRoom = 160;
// This replaces MakeLeftBox's default width for all four left boxes.
constexpr int kLeftBoxWidth = 130;

}  // namespace

TFrameSendPicturePage::TFrameSendPicturePage(QWidget* parent, const std::string& contentType, int editorType,
                                             int queueHelp, int sendLaterHelp, const std::string& selectCaption,
                                             const std::string& editorCaption, const std::string& publicCaption)
    : TFrameSendItemPage(parent, queueHelp, sendLaterHelp), contentType_(contentType), editorType_(editorType) {
  // The receiver field must exist before MakeReceiverRow and the derived pages' Receiver() calls.
  MakeReceiverField();
  BtnSelect = MakePageButton(this, selectCaption, [this] { SafeDispatch([this] { BtnSelectClick(); }); });
  BtnLogoEditor = MakePageButton(this, editorCaption, [this] { SafeDispatch([this] { BtnLogoEditorClick(); }); });
  BtnTo = MakePageButton(this, "An", [this] { BtnToClick(); });
  CBPublic = new QCheckBox(ToQString(publicCaption), this);
  // The box starts ticked, but ShowPicture enables it only for the user's own picture.
  CBPublic->setChecked(true);
  IPublicHelp = MakeHelpImage(this, 30942);
  ICellPhone = new TImage(this);
  // The picture label shares the telephone's parent, so PlacePhone can move it over the telephone
  // and raise it.
  ImageOnCellPhone = new TLabel(ICellPhone->parentWidget());
  ImageOnCellPhone->setAttribute(Qt::WA_TranslucentBackground);
}

void TFrameSendPicturePage::BuildRows(QHBoxLayout* ownRow, const std::string& ownCaption, TGlimButton2* send,
                                      QWidget* underOwnCaption) {
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  layout->setContentsMargins(8, 6, 8, 6);
  layout->setSpacing(4);

  auto* chooseRow = new QHBoxLayout;
  // Only "LOGO" gets the logo caption; every other content type gets the picture caption.
  LeftBoxes[0] = MakeLeftBox(this, contentType_ == "LOGO" ? "Logo w\xE4hlen\noder entwerfen:" : "Bild w\xE4hlen\noder entwerfen:",
                             LeftLabels[0]);
  chooseRow->addWidget(LeftBoxes[0]);
  chooseRow->addWidget(BtnSelect);
  chooseRow->addWidget(BtnLogoEditor);
  chooseRow->addStretch();

  QHBoxLayout* receiverRow = MakeReceiverRow(BtnTo, LeftBoxes[1], LeftLabels[1]);

  LeftBoxes[2] = MakeLeftBox(this, ownCaption, LeftLabels[2]);
  if (underOwnCaption) {
    // A note that belongs to the row stands in the left column under its caption box, where the
    // row has room, so the page keeps to the window's height.
    auto* caption = new QVBoxLayout;
    caption->setSpacing(2);
    caption->addWidget(LeftBoxes[2]);
    caption->addWidget(underOwnCaption);
    caption->addStretch();
    // The caption column goes in front of whatever the derived page already put in its row.
    ownRow->insertLayout(0, caption);
  } else {
    ownRow->insertWidget(0, LeftBoxes[2], 0, Qt::AlignTop);
  }

  auto* publicRow = new QHBoxLayout;
  // 130 plus the layout spacing of 4 gives 134, which lines the box up with the other rows'
  // content after their caption boxes.
  publicRow->addSpacing(kLeftBoxWidth + layout->spacing());
  publicRow->addWidget(CBPublic);
  publicRow->addWidget(IPublicHelp);
  publicRow->addStretch();

  QHBoxLayout* whenRow = MakeWhenRow("Versandzeit:", ISendLater, LeftBoxes[3], LeftLabels[3]);
  // The store box leaves the base's vertical layout before it joins its own row.
  layout->removeWidget(CBQueue);
  auto* queueRow = new QHBoxLayout;
  queueRow->addSpacing(kLeftBoxWidth + layout->spacing());
  queueRow->addWidget(CBQueue);
  queueRow->addWidget(IQueueInfo);
  queueRow->addStretch();
  for (TShape* box : LeftBoxes) box->setFixedWidth(kLeftBoxWidth);

  // The rows keep clear of the telephone picture at the right.
  auto* rows = new QVBoxLayout;
  for (QHBoxLayout* row : {chooseRow, receiverRow, ownRow, publicRow, whenRow, queueRow}) rows->addLayout(row);
  auto* top = new QHBoxLayout;
  top->addLayout(rows, 1);
  // The space at the right of the rows is reserved for the telephone picture.
  top->addSpacing(kPhoneRoom);
  layout->addLayout(top);
  AddNotesAndButtons(layout, send);
}

void TFrameSendPicturePage::SetPicture(bool ownLogo, int optionId, TStream& logoData, const std::string& optionName) {
  Picture.Set(ownLogo, optionId, logoData, optionName);
  ShowPicture();
}

void TFrameSendPicturePage::ShowPicture() {
  QPixmap picture;
  if (Picture.OwnLogo) {
    const auto& bytes = Picture.LogoData.Bytes();
    // A picture that fails to decode stays null and is treated as no picture.
    const QImage image = PictureFromBytes(std::string(bytes.begin(), bytes.end()));
    if (!image.isNull()) picture = QPixmap::fromImage(image);
  } else if (Picture.OptionId != -1 && DataModuleContent) {
    LoadLogoPicture(*DataModuleContent, Picture.OptionId, picture);
  }
  // With no picture the label is cleared and sized 0x0, so PlacePhone computes from a zero size.
  if (picture.isNull()) {
    ImageOnCellPhone->clear();
    ImageOnCellPhone->resize(0, 0);
  } else {
    ImageOnCellPhone->setPixmap(QPixmap::fromImage(WithClearPixelsTransparent(picture.toImage())));
    ImageOnCellPhone->resize(picture.size());
  }
  PlacePhone();
  // Catalogue pictures, and no picture at all, cannot be published.
  CBPublic->setEnabled(Picture.OwnLogo);
  PictureShown();
}

void TFrameSendPicturePage::BtnSelectClick() {
  if (!DataModuleContent) return;
  TFormLogoCategory catalogue;
  catalogue.SetNotes(LNote1, LNote2, LNote3);
  // The module's ContentType is switched to this page's type before the dialog is shown.
  DataModuleContent->ContentType = contentType_;
  if (catalogue.ShowModal() != mrOk) return;
  TMemoryStream none;
  // A cancelled dialog leaves the picture as it was. The empty stream clears any old picture data.
  SetPicture(false, catalogue.SelectedId, none, catalogue.SelectedName);
}

void TFrameSendPicturePage::BtnLogoEditorClick() {
  TFormLogoEditor editor(this);
  editor.OwnLogo = Picture.OwnLogo;
  editor.LogoId = Picture.OptionId;
  // Picture.LogoData is rewound because earlier reads may have moved its position.
  Picture.LogoData.SetPosition(0);
  editor.PictureData.LoadFromStream(Picture.LogoData);
  editor.LogoType = editorType_;
  if (editor.ShowModal() != mrOk) return;
  // Nothing here applies the result; the handler gets a pointer to the editor's output, which
  // lives only until this method returns.
  if (HandEditorResult)
    HandEditorResult(TEditorResult{editor.LogoType, editor.LogoId, &editor.OutputPicture, editor.OutputName});
}

void TFrameSendPicturePage::SendPicture(TSendItem item, int noneChosen) {
  // Without the SMS module nothing is sent and no error is shown.
  if (!DataModuleSMS) return;
  if (Picture.OptionId == -1 && !Picture.OwnLogo) {
    MsgBox->Error(noneChosen);
    return;
  }
  item.OwnLogo = Picture.OwnLogo;
  item.OptionId = Picture.OptionId;
  item.OptionName = Picture.OptionName;
  // The item points at the page's own stream, so the stream must stay unchanged until the send has
  // read it.
  item.LogoData = &Picture.LogoData;
  item.PublicLogo = CBPublic->isChecked();
  SendItem(item);
}

void TFrameSendPicturePage::BtnResetClick() {
  Picture.OwnLogo = false;
  Picture.OptionId = -1;
  Picture.OptionName.clear();
  Picture.LogoData.Clear();
  // ShowPicture runs before the page and send fields are cleared, so the telephone is emptied and
  // the publish box disabled first.
  ShowPicture();
  ClearOwnFields();
  ClearSendFields();
}

void TFrameSendPicturePage::ApplyPictureColors(const TResellerCI& ci, TGlimButton2* send,
                                               std::initializer_list<QWidget*> edits) {
  ApplyItemColors(ci, {BtnSelect, BtnLogoEditor, BtnTo, send}, edits, {});
  // Box i is coloured together with label i.
  for (std::size_t i = 0; i < LeftBoxes.size(); ++i) ci.ApplyPanelColors(LeftBoxes[i], LeftLabels[i], nullptr);
  Phone = ApplyCellPhone(ci, *ICellPhone);
  // Without reseller data the publish box and its help image stay shown.
  const bool publishes = !DataCollectionReseller || DataCollectionReseller->ResellerId != kNoPublishingReseller;
  CBPublic->setVisible(publishes);
  IPublicHelp->setVisible(publishes);
  // The telephone picture and its offsets may have changed, so it is placed again.
  PlacePhone();
}

void TFrameSendPicturePage::resizeEvent(QResizeEvent* event) {
  TFrameSendItemPage::resizeEvent(event);
  PlacePhone();
}

void TFrameSendPicturePage::PlacePhone() {
  const int left = PlaceCellPhone(*ICellPhone, width(), Phone);
  // Wider and taller pictures than an operator logo grow around the logo's place.
  const QSize shown = ImageOnCellPhone->size();
  // Widths are centred on a 72-wide slot at LogoX: a 96-wide picture moves 12 left. Heights move
  // up by half minus 7, at most 7: height 14 moves 0, height 28 moves 7, and height 10 moves 2
  // down.
  ImageOnCellPhone->move(left + Phone.LogoX - (shown.width() - 72) / 2,
                         Phone.Top + Phone.LogoY - std::min(shown.height() / 2 - 7, 7));
  // Raising keeps the picture above the telephone image it overlaps.
  ImageOnCellPhone->raise();
}
