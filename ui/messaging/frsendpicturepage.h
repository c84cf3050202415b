#pragma once
// What the logo page and the picture-message page share: the picture, chosen from the catalogue
// or drawn in the logo editor and shown in a telephone; the publish box (own pictures only); the
// rows of receivers, send time and store box; the layout by the branding's telephone offsets.
#include <array>
#include <functional>
#include <string>

#include "ui/messaging/frsenditempage.h"

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class TClickLabel;
class TGlimButton2;
class TImage;
class TResellerCI;
class TShape;

// What the logo editor hands back: the drawn picture, its type, its file name.
struct TEditorResult {
  int LogoType = 0;
  int LogoId = -1;
  TStream* Picture = nullptr;
  std::string Name;
};

class TFrameSendPicturePage : public TFrameSendItemPage {
  Q_OBJECT
public:
  TGlimButton2* BtnSelect;       // "Logo auswählen" / "Bild auswählen"
  TGlimButton2* BtnLogoEditor;
  TGlimButton2* BtnTo;           // "An"
  QCheckBox* CBPublic;           // "Logo veröffentlichen" / "Bild veröffentlichen"
  TClickLabel* IPublicHelp;
  TImage* ICellPhone;
  QLabel* ImageOnCellPhone;      // the picture inside the telephone
  std::array<TShape*, 4> LeftBoxes{};
  std::array<QLabel*, 4> LeftLabels{};

  TSendPicture Picture;
  TCellPhonePlace Phone;

  // Where the editor's result goes: the logo page or the picture-message page (which is then
  // shown). Set by whoever creates the pages.
  std::function<void(const TEditorResult&)> HandEditorResult;

  // Takes over a picture and shows it.
  void SetPicture(bool ownLogo, int optionId, TStream& logoData, const std::string& optionName);
  // The own picture data or the catalogue item's cached picture in the telephone; none clears it.
  void ShowPicture();
  void BtnSelectClick();
  void BtnLogoEditorClick();
  void BtnToClick() { SelectReceivers(); }
  void BtnResetClick() override;

protected:
  // contentType is the catalogue's ("LOGO", "PICTMSG"); editorType the editor's start type.
  TFrameSendPicturePage(QWidget* parent, const std::string& contentType, int editorType, int queueHelp,
                        int sendLaterHelp, const std::string& selectCaption, const std::string& editorCaption,
                        const std::string& publicCaption);
  // The rows from the top: choice, receivers, the page's own row (its left box caption and
  // content), publish box, send time, store box; the telephone at the right; notes and buttons.
  void BuildRows(QHBoxLayout* ownRow, const std::string& ownCaption, TGlimButton2* send, QWidget* underOwnCaption = nullptr);
  void ApplyPictureColors(const TResellerCI& ci, TGlimButton2* send, std::initializer_list<QWidget*> edits);
  // The picture shown changed (logo page: which send types it allows).
  virtual void PictureShown() {}
  // The page's own part of clearing.
  virtual void ClearOwnFields() {}
  void resizeEvent(QResizeEvent* event) override;
  // The page's picture goes with the item's kind, texts and flags; noneChosen is the error when
  // there is no picture.
  void SendPicture(TSendItem item, int noneChosen);

private:
  void PlacePhone();
  std::string contentType_;
  int editorType_;
};
