#pragma once
// The modal pixel editor of operator logos, group graphics and picture messages: a zoomed grid of
// the picture's cells, a preview on a telephone, tools to draw, erase, select and move, ".nol" and
// ".bmp" files, and the picture handed back as a BMP stream on "Übernehmen".
#include <array>
#include <string>

#include "platform/form.h"
#include "platform/stream.h"
#include "ui/messaging/logopicture.h"

class QAction;
class QLabel;
class QMenuBar;
class QPushButton;
class QToolButton;
class TImage;
class TNokiaLogo;

class TFormLogoEditor : public TForm {
  Q_OBJECT
public:
  explicit TFormLogoEditor(QWidget* owner = nullptr);
  ~TFormLogoEditor() override;

  enum TTool { ToolMove = 0, ToolSelect = 1, ToolDraw = 2, ToolErase = 3 };

  QMenuBar* MainMenu;
  QAction *MenuItemNew, *MenuItemOpen, *MenuItemSave, *MenuItemSaveAs, *MenuItemOK, *MenuItemCancel;
  QAction *MenuItemZoomIn, *MenuItemZoomOut;
  QAction *MenuItemDeleteSelectedArea, *MenuItemInvert, *MenuItemMirror, *MenuItemFlip, *MenuItemSelectAll;
  // "Operatorlogo normal", "Operatorlogo groß", "Gruppenlogo", "Bildmitteilung" (Tag 0 to 3).
  std::array<QAction*, 4> LogoTypeItems{};
  QWidget* Client;  // the area below the menu
  QToolButton *BtnNew, *BtnOpen, *BtnSave, *BtnMove, *BtnSelect, *BtnDraw, *BtnErase, *BtnZoomIn, *BtnZoomOut,
      *BtnInvert, *BtnMirror, *BtnFlip;
  QLabel* LPosition;
  TImage* IPhone;
  TImage* ILogo;       // the grid; its picture is what the user sees
  TImage* ILogoSmall;  // the preview at 1:1 on the telephone's display
  QPushButton* BtnOK;
  QPushButton* BtnCancel;

  // ---- Set by the caller before showing --------------------------------------------------------
  // The page's picture: its own (drawn, OwnLogo) picture data, or a catalogue item's id; with
  // neither the editor starts empty with LogoType.
  bool OwnLogo = false;
  int LogoId = -1;
  TMemoryStream PictureData;
  int LogoType = LogoTypeOperator;

  // ---- Read by the caller after "Übernehmen" -------------------------------------------------
  std::string OutputName;  // the file's name without its folder
  TMemoryStream OutputPicture;

  // ---- State -----------------------------------------------------------------------------------
  TLogoPicture Picture;
  std::string SavedText;  // the text at the last new, open, save or accept
  std::string FileName;
  int Zoom = 7;
  int Tool = ToolDraw;

  void SetLogoType(int type);
  void SetTool(int tool);
  void ZoomBy(int step);
  void New();
  void Open();
  // False when nothing was saved (cancelled or failed).
  bool Save();
  bool SaveAs();
  void Accept();
  void DeleteSelectedArea();
  void Invert();
  void Mirror();
  void Flip();
  void SelectAll();
  bool Modified() const;
  // The picture of a file or stream loaded into a fresh logo: false after the message.
  bool TakeLogo(TNokiaLogo& logo, int result);
  void UpdateCaption();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void KeepOnScreen();
  void FormShow();
  void CloseQuery(bool& canClose);
  // Yes saves first; false when the user cancelled or the save did not happen.
  bool AskSaveChanges();
  void DropSelection();
  void Redraw();
  void PlaceGrid();
  QPoint CellAt(const QPoint& position) const;
  void MousePress(Qt::MouseButton button, QPoint cell);
  void MouseMove(QPoint cell, bool held);
  void MouseRelease(QPoint cell);
  void ApplyTool(QPoint cell);
  void UpdatePointer(QPoint cell);

  bool mouseHeld_ = false;
  bool moving_ = false;
  bool rightStroke_ = false;
  int toolBeforeRight_ = ToolDraw;
  QPoint pressCell_, lastCell_;
  std::uint32_t displayColor_ = 0;
};
