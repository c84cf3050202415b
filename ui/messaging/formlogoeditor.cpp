/*
 * Edits a monochrome logo in one of four fixed sizes and hands it back as a bitmap. Picture holds
 * the pixels and the selection; every command changes it and Redraw repaints both the zoomed grid
 * and the telephone preview. Modified compares Picture's text with SavedText, which New, Open,
 * Save, Accept and each showing set again; AskSaveChanges guards New, Open and closing. Mouse
 * events on the grid become cells and go to the press, move and release handlers, which draw,
 * erase, select or move according to Tool. Accept puts the bitmap into OutputPicture and closes
 * with OK.
 */
#include "ui/messaging/formlogoeditor.h"

#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

#include "data/datamodulecontent.h"
#include "foundation/messagetable.h"
#include "foundation/msgbox.h"
#include "foundation/nokialogo.h"
#include "platform/application.h"
#include "platform/exception.h"
#include "platform/filedialog.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "platform/screencursors.h"
#include "ui/main/logocursors.h"
#include "ui/main/skinwidgets.h"
#include "ui/messaging/phonepicture.h"

namespace {

// Message numbers for MsgBox; kWrongSize's text is a format that takes the width and the height.
constexpr int kWrongSize = 11606;
constexpr int kDamaged = 11608;
constexpr int kUnsupported = 11613;
constexpr int kNotSaved = 11614;
constexpr int kDeleteAll = 20935;
constexpr int kSaveChanges = 20972;
constexpr int kCaption = 50003;
// A cell is Zoom pixels wide, one of them the grid line, so at 7 each cell shows a 6 by 6 square.
constexpr int kMaxZoom = 7;
constexpr int kMinZoom = 2;
constexpr int kEdge = 4;  // between the content and the edges of the client area
// Compared with MsgBox's answers.
constexpr int kIdYes = 6, kIdCancel = 2;
// Colours as red, green, blue.
constexpr QRgb kGrid = 0xFF808080;
// Clear cells outside the selection take displayColor_ instead of a fixed colour.
constexpr QRgb kSet = 0xFF000000;
constexpr QRgb kSelectedSet = 0xFF804040;
constexpr QRgb kSelectedClear = 0xFFC0C0C0;
// Caption and pattern pairs separated by bars.
constexpr const char* kOpenFilter =
    "All Logo Files|*.nol;*.bmp|Nokia Operator Logo (*.nol)|*.nol|Windows Bitmap (*.bmp)|*.bmp";

// The last four characters in lower case: "Logo.BMP" gives ".bmp"; a path shorter than four
// characters comes back whole.
std::string LowerExtension(const std::string& path) {
  std::string ext = path.size() >= 4 ? path.substr(path.size() - 4) : path;
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// A flat 28 by 26 button showing a glyph, or an icon set afterwards.
QToolButton* ToolButton(QWidget* parent, const QString& glyph, const std::string& hint) {
  auto* button = new QToolButton(parent);
  button->setText(glyph);
  button->setToolTip(PlainToolTip(ToQString(hint)));
  button->setFixedSize(28, 26);
  button->setAutoRaise(true);
  return button;
}

}  // namespace

TFormLogoEditor::TFormLogoEditor(QWidget* owner) : TForm("TFormLogoEditor", owner) {
  setWindowTitle(ToQString("Logoeditor"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  MainMenu = new QMenuBar(this);
  layout->setMenuBar(MainMenu);
  Client = new QWidget(this);
  layout->addWidget(Client);

  // Each action runs through SafeDispatch; a shortcut is set only when keys are given.
  const auto item = [this](QMenu* menu, const char* caption, const QKeySequence& keys, std::function<void()> action) {
    QAction* a = menu->addAction(ToQString(caption));
    if (!keys.isEmpty()) a->setShortcut(keys);
    OnSignal(a, &QAction::triggered, this, [action = std::move(action)] { SafeDispatch(action); });
    return a;
  };
  QMenu* file = MainMenu->addMenu(ToQString("&Datei"));
  MenuItemNew = item(file, "Neu", QKeySequence("Ctrl+N"), [this] { New(); });
  MenuItemOpen = item(file, "\xD6" "ffnen", QKeySequence("Ctrl+O"), [this] { Open(); });
  MenuItemSave = item(file, "Speichern", QKeySequence("Ctrl+S"), [this] { Save(); });
  MenuItemSaveAs = item(file, "Speichern unter...", {}, [this] { SaveAs(); });
  file->addSeparator();
  MenuItemOK = item(file, "\xDC" "bernehmen in Quorvel", QKeySequence("Ctrl+E"), [this] { Accept(); });
  MenuItemCancel = item(file, "Abbrechen", {}, [this] { SetModalResult(mrCancel); });
  QMenu* view = MainMenu->addMenu(ToQString("&Ansicht"));
  MenuItemZoomIn = item(view, "Vergr\xF6\xDF" "ern", QKeySequence("Ctrl+G"), [this] { ZoomBy(1); });
  MenuItemZoomOut = item(view, "Verkleinern", QKeySequence("Ctrl+K"), [this] { ZoomBy(-1); });
  QMenu* edit = MainMenu->addMenu(ToQString("&Bearbeiten"));
  MenuItemDeleteSelectedArea = item(edit, "Markierten Bereich l\xF6schen", QKeySequence(Qt::Key_Delete),
                                    [this] { DeleteSelectedArea(); });
  MenuItemInvert = item(edit, "Invertieren", QKeySequence("Ctrl+I"), [this] { Invert(); });
  MenuItemMirror = item(edit, "Horizontal spiegeln", QKeySequence("Ctrl+H"), [this] { Mirror(); });
  MenuItemFlip = item(edit, "Vertikal spiegeln", QKeySequence("Ctrl+V"), [this] { Flip(); });
  MenuItemSelectAll = item(edit, "Alles markieren", QKeySequence("Ctrl+A"), [this] { SelectAll(); });
  QMenu* types = MainMenu->addMenu(ToQString("&Logotyp und -gr\xF6\xDF" "e"));
  auto* typeGroup = new QActionGroup(this);
  const char* typeCaptions[] = {"Operatorlogo normal (72x14)", "Operatorlogo gro\xDF (78x21)", "Gruppenlogo (72x14)",
                                "Bildmitteilung (72x28)"};
  // The tag is the type SetLogoType receives, and it also indexes LogoTypeItems there; the action
  // group keeps one checked.
  for (int tag = 0; tag < 4; ++tag) {
    LogoTypeItems[tag] = item(types, typeCaptions[tag], {}, [this, tag] { SetLogoType(tag); });
    LogoTypeItems[tag]->setCheckable(true);
    typeGroup->addAction(LogoTypeItems[tag]);
  }

  // The tool bar.
  QStyle* style = QApplication::style();
  BtnNew = ToolButton(Client, {}, "L\xF6schen");
  BtnNew->setIcon(style->standardIcon(QStyle::SP_FileIcon));
  BtnOpen = ToolButton(Client, {}, "\xD6" "ffnen");
  BtnOpen->setIcon(style->standardIcon(QStyle::SP_DialogOpenButton));
  BtnSave = ToolButton(Client, {}, "Speichern");
  BtnSave->setIcon(style->standardIcon(QStyle::SP_DialogSaveButton));
  BtnMove = ToolButton(Client, QString(QChar(0x2725)), "Verschieben");
  BtnSelect = ToolButton(Client, QString(QChar(0x2B1A)), "Markieren");
  BtnDraw = ToolButton(Client, QString(QChar(0x270E)), "Zeichnen");
  BtnErase = ToolButton(Client, QString(QChar(0x232B)), "L\xF6schen");
  BtnZoomIn = ToolButton(Client, "+", "Vergr\xF6\xDF" "ern");
  BtnZoomOut = ToolButton(Client, QString(QChar(0x2212)), "Verkleinern");
  BtnInvert = ToolButton(Client, QString(QChar(0x25D0)), "Invertieren");
  BtnMirror = ToolButton(Client, QString(QChar(0x21C6)), "Horizontal spiegeln");
  BtnFlip = ToolButton(Client, QString(QChar(0x21C5)), "Vertikal spiegeln");
  auto* tools = new QButtonGroup(this);
  // The index is the tool number SetTool receives, and SetTool's button and cursor arrays keep the
  // same order.
  const std::array<QToolButton*, 4> toolButtons{BtnMove, BtnSelect, BtnDraw, BtnErase};
  for (int tool = 0; tool < 4; ++tool) {
    toolButtons[tool]->setCheckable(true);
    tools->addButton(toolButtons[tool], tool);
    OnSignal(toolButtons[tool], &QToolButton::clicked, this, [this, tool] { SetTool(tool); });
  }
  BtnDraw->setChecked(true);
  const auto click = [this](QToolButton* button, std::function<void()> action) {
    OnSignal(button, &QToolButton::clicked, this, [action = std::move(action)] { SafeDispatch(action); });
  };
  click(BtnNew, [this] { New(); });
  click(BtnOpen, [this] { Open(); });
  click(BtnSave, [this] { Save(); });
  click(BtnZoomIn, [this] { ZoomBy(1); });
  click(BtnZoomOut, [this] { ZoomBy(-1); });
  click(BtnInvert, [this] { Invert(); });
  click(BtnMirror, [this] { Mirror(); });
  click(BtnFlip, [this] { Flip(); });
  // Buttons go left to right at y 3 with an 8-pixel gap before Move, ZoomIn and Invert: New at 4,
  // Open at 32, Save at 60, Move at 96.
  int left = 4;
  for (QToolButton* b : {BtnNew, BtnOpen, BtnSave, BtnMove, BtnSelect, BtnDraw, BtnErase, BtnZoomIn, BtnZoomOut,
                         BtnInvert, BtnMirror, BtnFlip}) {
    if (b == BtnMove || b == BtnZoomIn || b == BtnInvert) left += 8;
    b->move(left, 3);
    left += b->width();
  }
  // The zoom starts at its largest, so only zooming out is possible.
  BtnZoomIn->setEnabled(false);

  IPhone = new TImage(Client);
  IPhone->SetPicture(EditorPhonePicture());
  IPhone->resize(IPhone->Picture.size());
  // The colour at this point of the telephone picture becomes the colour of clear cells in the
  // grid and the preview.
  displayColor_ = IPhone->Picture.pixel(55, 45);
  ILogo = new TImage(Client);
  ILogo->setMouseTracking(true);
  // Tracking lets moves without a button reach eventFilter, which updates the position label and
  // the pointer.
  ILogo->installEventFilter(this);
  // A child of the telephone picture, so its position is in that picture's coordinates, as Redraw
  // uses it.
  ILogoSmall = new TImage(IPhone);
  LPosition = new TLabel(ToQString("X: 0    |    Y: 0"), Client);
  BtnOK = new QPushButton(ToQString("\xDC" "bernehmen"), Client);
  BtnCancel = new QPushButton(ToQString("Abbrechen"), Client);
  for (QPushButton* b : {BtnOK, BtnCancel}) b->resize(120, 25);
  OnSignal(BtnOK, &QPushButton::clicked, this, [this] { Accept(); });
  OnSignal(BtnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });

  OnShow = [this] { FormShow(); };
  OnCloseQuery = [this](bool& canClose) { CloseQuery(canClose); };
  // The baseline taken after the first layout makes the empty picture count as unmodified.
  SetLogoType(LogoTypeOperator);
  SavedText = Picture.Text();
  UpdateCaption();
}

TFormLogoEditor::~TFormLogoEditor() = default;

// ---- Showing and the picture ---------------------------------------------------------------------

void TFormLogoEditor::FormShow() {
  // Each showing starts from an empty, unnamed picture; SetLogoType re-applies the current
  // LogoType, sizing the picture and the layout.
  Picture.Clear();
  FileName.clear();
  SetTool(ToolDraw);
  SetLogoType(LogoType);
  if (OwnLogo || LogoId != -1) {
    // The page's own picture: the one it holds, or its catalogue item's cached file.
    TNokiaLogo logo;
    // Stays LogoBadBitmap when loading throws.
    int result = LogoBadBitmap;
    std::string path;
    try {
      if (OwnLogo) {
        PictureData.SetPosition(0);
        // An empty stream counts as success with nothing loaded.
        result = PictureData.Size() > 0 ? logo.LoadFromBitmapStream(PictureData) : LogoOk;
      } else if (DataModuleContent && DataModuleContent->ContentFileExists(LogoId, "LOGO", path)) {
        result = logo.LoadFromFile(path);
      } else {
        result = LogoOk;  // no file: an empty picture
      }
    } catch (const Exception&) {
      result = LogoBadBitmap;
    }
    // TakeLogo runs when a picture came in or an error needs its message; a successful load of
    // width 0 keeps the cleared picture.
    if (logo.Width() > 0 || result != LogoOk) TakeLogo(logo, result);
  }
  // Whatever was loaded becomes the unmodified state.
  SavedText = Picture.Text();
  UpdateCaption();
}

bool TFormLogoEditor::TakeLogo(TNokiaLogo& logo, int result) {
  // Format errors come first, then other failures, then the size; each failure shows its message
  // and leaves Picture as it was.
  if (result == LogoUnsupportedExtension || result == LogoNotThisFormat) {
    MsgBox->Error(kUnsupported);
    return false;
  }
  if (result != LogoOk) {
    MsgBox->Error(kDamaged);
    return false;
  }
  // A negative type means the size matches none of the four; the message then names the width and
  // height found.
  const int type = LogoTypeOfSize(logo.Width(), logo.Height());
  if (type < 0) {
    char text[512];
    std::snprintf(text, sizeof text, LoadStr(kWrongSize).c_str(), logo.Width(), logo.Height());
    MsgBox->ErrorText(text);
    return false;
  }
  // The text is read at LogoTextColumns by LogoTextRows before SetLogoType sizes and lays out for
  // the type.
  Picture.SetText(logo.AsText(LogoTextColumns, LogoTextRows));
  SetLogoType(type);
  return true;
}

void TFormLogoEditor::SetLogoType(int type) {
  // The grid is resized, so any selection and any drag in progress end.
  Picture.Drop();
  mouseHeld_ = moving_ = false;
  LogoType = type;
  for (int tag = 0; tag < 4; ++tag) LogoTypeItems[tag]->setChecked(tag == type);
  int width, height;
  LogoTypeSize(type, width, height);
  Picture.SetSize(width, height);
  // The grid keeps kEdge on either side; the telephone below it and the buttons beside it keep the
  // same room to the bottom edge, so that the telephone shows whole.
  const int clientWidth = kMaxZoom * width + 1 + 2 * kEdge;
  const int clientHeight = kMaxZoom * height + 1 + 134 + kEdge;
  Client->setFixedSize(clientWidth, clientHeight);
  IPhone->move(0, clientHeight - kEdge - PhonePictureHeight);
  // The preview is centred at x 67; its top is 41 minus the height, but 20 once that falls under
  // 21: height 14 gives 27, heights 21 and 28 give 20.
  ILogoSmall->setGeometry(67 - width / 2, 41 - height >= 21 ? 41 - height : 20, width, height);
  // Cancel ends 7 pixels from the right edge, and OK ends 16 pixels before Cancel.
  BtnOK->move(clientWidth - 263, clientHeight - 29);
  BtnCancel->move(clientWidth - 127, clientHeight - 29);
  LPosition->setGeometry(PhonePictureWidth + 8, clientHeight - 60, 200, 18);
  // A type change always returns to the largest zoom.
  Zoom = kMaxZoom;
  BtnZoomIn->setEnabled(false);
  BtnZoomOut->setEnabled(true);
  PlaceGrid();
  Redraw();
  KeepOnScreen();
}

void TFormLogoEditor::KeepOnScreen() {
  // A larger type (or a larger picture opened) grows the shown window downwards and to the right;
  // it moves back so that it stays wholly on its screen.
  if (!isVisible() || !screen()) return;
  // The layout is applied first so that the frame already has the new fixed size.
  layout()->activate();
  const QRect area = screen()->availableGeometry();
  const QRect frame = frameGeometry();
  QPoint to = frame.topLeft();
  // Right and bottom edges are pulled inside the available area; when the window is larger than
  // the area, max keeps its left or top edge on the area's edge.
  to.rx() = std::max(area.left(), std::min(to.x(), area.right() + 1 - frame.width()));
  to.ry() = std::max(area.top(), std::min(to.y(), area.bottom() + 1 - frame.height()));
  if (to != frame.topLeft()) move(to);
}

void TFormLogoEditor::ZoomBy(int step) {
  // Zoom stays within 2 to 7; the buttons below are disabled at either end.
  Zoom = std::clamp(Zoom + step, kMinZoom, kMaxZoom);
  PlaceGrid();
  Redraw();
  BtnZoomIn->setEnabled(Zoom < kMaxZoom);
  BtnZoomOut->setEnabled(Zoom > kMinZoom);
}

void TFormLogoEditor::PlaceGrid() {
  const int width = Zoom * Picture.Width() + 1, height = Zoom * Picture.Height() + 1;
  // Centred horizontally; vertically centred in the room the largest zoom needs, 35 pixels down.
  // Height 14 at zoom 2: (98 - 29) / 2 + 35 = 69.
  ILogo->setGeometry((Client->width() - width) / 2, (kMaxZoom * Picture.Height() - height) / 2 + 35, width, height);
}

void TFormLogoEditor::Redraw() {
  const int w = Picture.Width(), h = Picture.Height();
  // The whole image is filled with the grid colour, and each cell's Zoom - 1 square is painted one
  // pixel in, so the lines stay between cells.
  QImage grid(Zoom * w + 1, Zoom * h + 1, QImage::Format_RGB32);
  grid.fill(kGrid);
  QPainter p(&grid);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool set = Picture.Shown(x, y);
      const bool selected = Picture.Selected(x, y);
      // Selected cells use their own pair of colours; others are set or show the display colour.
      const QRgb fill = selected ? (set ? kSelectedSet : kSelectedClear) : (set ? kSet : displayColor_);
      p.fillRect(x * Zoom + 1, y * Zoom + 1, Zoom - 1, Zoom - 1, QColor::fromRgb(fill));
    }
  p.end();
  ILogo->SetPicture(grid);

  // The preview: black pixels on the telephone's own display.
  QImage small(w, h, QImage::Format_RGB32);
  const QPoint offset = ILogoSmall->pos();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const QPoint under = offset + QPoint(x, y);
      // Unset preview pixels copy the telephone picture under them, so the preview blends into its
      // display; points outside that picture use displayColor_.
      const QRgb phone = IPhone->Picture.valid(under) ? IPhone->Picture.pixel(under) : displayColor_;
      small.setPixel(x, y, Picture.Shown(x, y) ? kSet : phone);
    }
  ILogoSmall->SetPicture(small);
}

void TFormLogoEditor::UpdateCaption() {
  // The caption string alone, or followed by the file name.
  setWindowTitle(ToQString(FileName.empty() ? LoadStr(kCaption) : LoadStr(kCaption) + "-  " + FileName));
}

// Changes undone back to the saved text count as unmodified.
bool TFormLogoEditor::Modified() const { return Picture.Text() != SavedText; }

void TFormLogoEditor::DropSelection() {
  // Repaints only when there is a selection to drop.
  if (!Picture.Active() && !Picture.Spanned()) return;
  Picture.Drop();
  Redraw();
}

// ---- Tools and commands --------------------------------------------------------------------------

void TFormLogoEditor::SetTool(int tool) {
  // Draw and Erase drop the selection; Move and Select keep it.
  if (tool == ToolDraw || tool == ToolErase) DropSelection();
  Tool = tool;
  const std::array<QToolButton*, 4> buttons{BtnMove, BtnSelect, BtnDraw, BtnErase};
  buttons[tool]->setChecked(true);
  const int cursors[] = {crLogoMove, crLogoSelect, crLogoDraw, crLogoErase};
  ILogo->setCursor(ScreenCursor(cursors[tool]));
}

void TFormLogoEditor::SelectAll() {
  Picture.SelectAll();
  Redraw();
}

void TFormLogoEditor::Invert() {
  Picture.Invert();
  Redraw();
}

void TFormLogoEditor::Mirror() {
  Picture.Mirror();
  Redraw();
}

void TFormLogoEditor::Flip() {
  Picture.Flip();
  Redraw();
}

void TFormLogoEditor::DeleteSelectedArea() {
  // When DeleteSelected reports nothing deleted, the user is asked whether to clear the whole
  // picture.
  if (Picture.DeleteSelected()) {
    Redraw();
    return;
  }
  if (MsgBox->Question(kDeleteAll) != kIdYes) return;
  Picture.Clear();
  Redraw();
}

// True when the caller may go on: nothing changed, the answer was No, or the save succeeded.
bool TFormLogoEditor::AskSaveChanges() {
  if (!Modified()) return true;
  const int answer = MsgBox->QuestionCancel(kSaveChanges);
  if (answer == kIdCancel) return false;
  // A save that was cancelled or failed keeps the picture: as if the user had cancelled.
  if (answer == kIdYes) return Save();
  return true;
}

void TFormLogoEditor::New() {
  DropSelection();
  // Cancelling or a failed save leaves picture, name and baseline untouched.
  if (!AskSaveChanges()) return;
  Picture.Clear();
  FileName.clear();
  // The empty picture is the new unmodified state.
  SavedText = Picture.Text();
  UpdateCaption();
  Redraw();
}

void TFormLogoEditor::Open() {
  DropSelection();
  if (!AskSaveChanges()) return;
  TFileDialog dialog;
  dialog.Filter = kOpenFilter;
  // A cancelled file dialog changes nothing.
  if (!ExecuteFileDialog(dialog, this)) return;
  TNokiaLogo logo;
  int result;
  try {
    result = logo.LoadFromFile(dialog.FileName);
  } catch (const Exception&) {
    // A file that cannot be read is as unusable as a damaged one.
    result = LogoBadBitmap;
  }
  // On failure TakeLogo has shown its message; the file name and baseline stay.
  if (!TakeLogo(logo, result)) return;
  SavedText = Picture.Text();
  FileName = dialog.FileName;
  UpdateCaption();
}

bool TFormLogoEditor::Save() {
  // SaveAs gives FileName a non-empty value before it calls back here, so this branch is taken at
  // most once per save.
  if (FileName.empty()) return SaveAs();
  DropSelection();
  // SaveAs may just have set FileName, so the caption follows it.
  UpdateCaption();
  TNokiaLogo logo;
  logo.SetFromText(Picture.Rows(), Picture.Width(), Picture.Height());
  int result;
  try {
    // A throwing save reports as kNotSaved, as any failure other than LogoUnsupportedExtension
    // does.
    result = logo.SaveToFile(FileName);
  } catch (const Exception&) {
    result = LogoBadBitmap;
  }
  if (result != LogoOk) {
    MsgBox->Error(result == LogoUnsupportedExtension ? kUnsupported : kNotSaved);
    return false;
  }
  // Only a successful save moves the baseline.
  SavedText = Picture.Text();
  return true;
}

bool TFormLogoEditor::SaveAs() {
  DropSelection();
  TFileDialog dialog;
  dialog.Save = true;
  dialog.Filter = "Windows Bitmap (*.bmp)|*.bmp";
  // The .nol filter is listed second and only for operator types; choosing it adds .nol, any other
  // filter .bmp. "logo" becomes "logo.nol" or "logo.bmp", "logo.txt" becomes "logo.txt.bmp".
  if (LogoType == LogoTypeOperator || LogoType == LogoTypeOperatorBig)
    dialog.Filter += "|Nokia Operator Logo (*.nol)|*.nol";
  if (!ExecuteFileDialog(dialog, this)) return false;
  std::string path = dialog.FileName;
  const std::string ext = LowerExtension(path);
  if (ext != ".nol" && ext != ".bmp") path += dialog.FilterIndex == 2 ? ".nol" : ".bmp";
  FileName = path;
  return Save();
}

void TFormLogoEditor::Accept() {
  DropSelection();
  // With LogoId at -1, a later FormShow loads no catalogue file unless OwnLogo is set.
  LogoId = -1;
  const std::size_t slash = FileName.find_last_of("/\\");
  // The file name without its folder; empty when the picture was never opened or saved.
  OutputName = slash == std::string::npos ? FileName : FileName.substr(slash + 1);
  TNokiaLogo logo;
  logo.SetFromText(Picture.Rows(), Picture.Width(), Picture.Height());
  OutputPicture.Clear();
  // The stream is rewound before OutputPicture reads it.
  logo.GetBitmapStream().SetPosition(0);
  OutputPicture.LoadFromStream(logo.GetBitmapStream());
  // The handed-over picture counts as saved, so AskSaveChanges will not ask about it.
  SavedText = Picture.Text();
  SetModalResult(mrOk);
}

void TFormLogoEditor::CloseQuery(bool& canClose) {
  DropSelection();
  // Closing is refused when the user cancels or the save fails.
  canClose = AskSaveChanges();
}

// ---- The mouse on the grid -----------------------------------------------------------------------

QPoint TFormLogoEditor::CellAt(const QPoint& position) const {
  // Every cell the mouse gives, the press included, is one of the picture's.
  return {std::clamp(position.x() / Zoom, 0, Picture.Width() - 1), std::clamp(position.y() / Zoom, 0, Picture.Height() - 1)};
}

bool TFormLogoEditor::eventFilter(QObject* watched, QEvent* event) {
  // Only the grid's events are handled here.
  if (watched != ILogo) return TForm::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // Every press, move and release updates the position label with the clamped cell.
      const QPoint cell = CellAt(mouse->position().toPoint());
      LPosition->setText(ToQString("X: " + std::to_string(cell.x()) + "   |   Y: " + std::to_string(cell.y())));
      SafeDispatch([&] {
        if (event->type() == QEvent::MouseButtonPress) MousePress(mouse->button(), cell);
        else if (event->type() == QEvent::MouseMove) MouseMove(cell, mouse->buttons() != Qt::NoButton);
        else MouseRelease(cell);
      });
      // The grid itself never receives these mouse events.
      return true;
    }
    default:
      return TForm::eventFilter(watched, event);
  }
}

void TFormLogoEditor::MousePress(Qt::MouseButton button, QPoint cell) {
  // pressCell_ anchors a selection span; lastCell_ gives each move's step.
  pressCell_ = lastCell_ = cell;
  moving_ = false;
  // With Draw, the right button makes a temporary erase stroke that MouseRelease undoes; with
  // other tools it only drops the selection and starts no drag.
  if (button == Qt::RightButton) {
    toolBeforeRight_ = Tool;
    if (Tool == ToolDraw) {
      Tool = ToolErase;
      rightStroke_ = mouseHeld_ = true;
      ILogo->setCursor(ScreenCursor(crLogoErase));
    } else {
      DropSelection();
      if (Tool == ToolSelect) ILogo->setCursor(ScreenCursor(crLogoSelect));
    }
    return;
  }
  if (button != Qt::LeftButton) return;
  // Over the selection only when one is active and contains the cell.
  const bool overSelection = Picture.Active() && Picture.Selection().Contains(cell.x(), cell.y());
  switch (Tool) {
    // A press inside the selection drags it; outside, the selection is dropped and a new span
    // starts at pressCell_.
    case ToolSelect:
      if (overSelection) {
        moving_ = mouseHeld_ = true;
      } else {
        DropSelection();
        mouseHeld_ = true;
      }
      break;
    // With no selection, Move selects everything and drags the whole picture; a press outside an
    // existing selection does nothing.
    case ToolMove:
      if (!Picture.Active()) {
        SelectAll();
        moving_ = mouseHeld_ = true;
      } else if (overSelection) {
        moving_ = mouseHeld_ = true;
      }
      break;
    // The press itself paints nothing; cells reached by moves and the release cell are painted.
    default:
      mouseHeld_ = true;
  }
}

void TFormLogoEditor::ApplyTool(QPoint cell) {
  if (Tool != ToolDraw && Tool != ToolErase) return;
  // A pixel that already has the wanted value is left alone, sparing a repaint.
  if (Picture.Pixel(cell.x(), cell.y()) == (Tool == ToolDraw)) return;
  Picture.SetPixel(cell.x(), cell.y(), Tool == ToolDraw);
  Redraw();
}

void TFormLogoEditor::MouseMove(QPoint cell, bool held) {
  // Moves without a button, or without a drag started on the grid, only update the pointer.
  if (!held || !mouseHeld_) {
    UpdatePointer(cell);
    return;
  }
  if (moving_) {
    // From (3, 2) to (5, 1) the selection moves by (2, -1).
    const QPoint delta = cell - lastCell_;
    if (!delta.isNull()) {
      Picture.Move(delta.x(), delta.y());
      Redraw();
    }
  } else if (Tool == ToolSelect) {
    // The span always runs from the press cell to the current one; a repaint follows only when
    // Span reports a change.
    if (Picture.Span(pressCell_.x(), pressCell_.y(), cell.x(), cell.y())) Redraw();
  } else {
    ApplyTool(cell);
  }
  lastCell_ = cell;
}

void TFormLogoEditor::MouseRelease(QPoint cell) {
  // A release whose press did not start a drag is ignored.
  if (!mouseHeld_) return;
  mouseHeld_ = false;
  if (moving_) {
    moving_ = false;
  } else if (Tool == ToolSelect) {
    // The final span is taken from the release cell, then lifted.
    Picture.Span(pressCell_.x(), pressCell_.y(), cell.x(), cell.y());
    Picture.Lift();
    Redraw();
  } else {
    ApplyTool(cell);
  }
  // SetTool restores the tool together with its button and cursor.
  if (rightStroke_) {
    rightStroke_ = false;
    SetTool(toolBeforeRight_);
  }
}

void TFormLogoEditor::UpdatePointer(QPoint cell) {
  // Over an active selection, Move and Select show the move pointer; elsewhere each tool shows its
  // own.
  if ((Tool == ToolMove || Tool == ToolSelect) && Picture.Active() && Picture.Selection().Contains(cell.x(), cell.y()))
    ILogo->setCursor(ScreenCursor(crLogoMove));
  else
    ILogo->setCursor(ScreenCursor(Tool == ToolMove ? crLogoMove : Tool == ToolSelect ? crLogoSelect : Tool == ToolDraw ? crLogoDraw : crLogoErase));
}
