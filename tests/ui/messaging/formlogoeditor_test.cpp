// The logo editor offscreen: Qt's mouse events on the grid, the menu's commands, files through a
// chooser that answers for the dialog, and the pixels of the grid and the preview.
#include "ui/messaging/formlogoeditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <cstdio>
#include <string>

#include "foundation/bitmapfileio.h"
#include "foundation/msgbox.h"
#include "foundation/nokialogo.h"
#include "platform/filedialog.h"
#include "platform/qtext.h"
#include "tests/support/netpbm.h"
#include "tests/support/tempdir.h"
#include "tests/support/testdialogs.h"
#include "ui/main/skinwidgets.h"

namespace {

constexpr QRgb kBlack = 0xFF000000;

class LogoEditorTest : public testing::Test {
protected:
  void SetUp() override { MsgBox = &box; }
  void TearDown() override {
    SetFileChooser(nullptr);
    MsgBox = nullptr;
  }

  // A mouse event on the grid at a pixel.
  void Mouse(QEvent::Type type, Qt::MouseButton button, QPoint pixel, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(pixel), editor.ILogo->mapToGlobal(QPointF(pixel)), button, held, Qt::NoModifier);
    QApplication::sendEvent(editor.ILogo, &event);
  }
  QPoint Centre(int x, int y) const { return {x * editor.Zoom + editor.Zoom / 2, y * editor.Zoom + editor.Zoom / 2}; }
  // A stroke from one cell to another, cell by cell as a hand moves (the first move stays in the
  // pressed cell), released at the end.
  void Stroke(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton) {
    Mouse(QEvent::MouseButtonPress, button, Centre(from.x(), from.y()), button);
    QPoint cell = from;
    Mouse(QEvent::MouseMove, Qt::NoButton, Centre(cell.x(), cell.y()), button);
    while (cell != to) {
      cell += QPoint((to.x() > cell.x()) - (to.x() < cell.x()), (to.y() > cell.y()) - (to.y() < cell.y()));
      Mouse(QEvent::MouseMove, Qt::NoButton, Centre(cell.x(), cell.y()), button);
    }
    Mouse(QEvent::MouseButtonRelease, button, Centre(to.x(), to.y()), Qt::NoButton);
  }
  // Whether a cell is black on the grid and in the preview, checked against each other.
  bool Black(int x, int y) {
    const bool grid = editor.ILogo->Picture.pixel(Centre(x, y)) == kBlack;
    const bool small = editor.ILogoSmall->Picture.pixel(x, y) == kBlack;
    EXPECT_EQ(grid, small) << "cell " << x << "," << y;
    return grid;
  }
  std::string Row(int y, int from, int to) {
    std::string row;
    for (int x = from; x <= to; ++x) row.push_back(Black(x, y) ? '1' : '0');
    return row;
  }
  // The next file dialog answers with this path and filter entry and records what it offered.
  void Choose(const std::string& path, int filterIndex = 1) {
    SetFileChooser([this, path, filterIndex](TFileDialog& dialog) {
      offered = dialog.Filter;
      dialog.FileName = path;
      dialog.FilterIndex = filterIndex;
      return true;
    });
  }

  TMsgBox box{1, 3, 2, 4};
  TFormLogoEditor editor;
  TTestDir dir;
  std::string offered;
};

TEST_F(LogoEditorTest, DrawEraseWithTheRightButtonAndZoom) {
  ASSERT_EQ(editor.Picture.Width(), 72);
  ASSERT_EQ(editor.ILogo->size(), QSize(7 * 72 + 1, 7 * 14 + 1));
  Stroke({2, 3}, {6, 3});
  EXPECT_EQ(Row(3, 1, 7), "0111110");
  EXPECT_EQ(FromQString(editor.LPosition->text()), "X: 6   |   Y: 3");
  // The right button erases with the draw tool and gives the draw tool back.
  Stroke({3, 3}, {4, 3}, Qt::RightButton);
  EXPECT_EQ(Row(3, 1, 7), "0100110");
  EXPECT_EQ(editor.Tool, TFormLogoEditor::ToolDraw);
  EXPECT_TRUE(editor.BtnDraw->isChecked());
  EXPECT_TRUE(editor.Modified());

  for (int i = 0; i < 5; ++i) editor.BtnZoomOut->click();
  EXPECT_EQ(editor.Zoom, 2);
  EXPECT_FALSE(editor.BtnZoomOut->isEnabled());
  EXPECT_TRUE(editor.BtnZoomIn->isEnabled());
  EXPECT_EQ(editor.ILogo->size(), QSize(2 * 72 + 1, 2 * 14 + 1));
  EXPECT_EQ(Row(3, 1, 7), "0100110");
  Stroke({10, 0}, {10, 2});  // drawing goes on at the new zoom
  EXPECT_EQ(Row(1, 9, 11), "010");
}

TEST_F(LogoEditorTest, SelectMoveInvertMirrorAndFlip) {
  // A 3 x 2 block "110" / "011" at x 1..3, y 1..2.
  for (QPoint cell : {QPoint(1, 1), QPoint(2, 1), QPoint(2, 2), QPoint(3, 2)}) Stroke(cell, cell);
  editor.BtnSelect->click();
  Stroke({1, 1}, {3, 2});
  ASSERT_TRUE(editor.Picture.Active());
  EXPECT_EQ(editor.Picture.Selection(), (TCellRect{1, 1, 3, 2}));
  // Selected set cells have their own colour on the grid; the preview shows them black.
  EXPECT_EQ(editor.ILogo->Picture.pixel(Centre(1, 1)), 0xFF804040u);
  EXPECT_EQ(editor.ILogoSmall->Picture.pixel(1, 1), kBlack);

  editor.BtnMirror->click();  // 3 wide: the middle column stays
  EXPECT_EQ(editor.Picture.Floating(), "011110");
  editor.BtnFlip->click();
  EXPECT_EQ(editor.Picture.Floating(), "110011");
  editor.BtnInvert->click();
  EXPECT_EQ(editor.Picture.Floating(), "001100");

  // Moved by the pointer over the selection, two cells right and one down.
  Stroke({2, 1}, {4, 1});
  Stroke({4, 1}, {4, 2});
  EXPECT_EQ(editor.Picture.Selection(), (TCellRect{3, 2, 5, 3}));
  editor.BtnDraw->click();  // the draw tool drops the selection
  EXPECT_FALSE(editor.Picture.Active());
  EXPECT_EQ(Row(1, 0, 6), "0000000");
  EXPECT_EQ(Row(2, 0, 6), "0000010");
  EXPECT_EQ(Row(3, 0, 6), "0001000");

  // Invert without a selection turns the whole picture.
  editor.BtnInvert->click();
  EXPECT_EQ(Row(2, 0, 6), "1111101");
  EXPECT_TRUE(Black(71, 13));
}

TEST_F(LogoEditorTest, PressOnTheGridsLastPixelLineSelectsInsideThePicture) {
  editor.BtnSelect->click();
  const int bottom = editor.ILogo->height() - 1;  // one pixel below the last cell row
  Mouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(editor.ILogo->width() - 1, bottom), Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(editor.ILogo->width() - 1, bottom), Qt::NoButton);
  EXPECT_EQ(editor.Picture.Selection(), (TCellRect{71, 13, 71, 13}));
  EXPECT_EQ(editor.Picture.Floating(), "0");
}

TEST_F(LogoEditorTest, DeleteWithoutSelectionAsksAndTypesResizeTheForm) {
  Stroke({0, 0}, {0, 0});
  TestDialogs().Expect(IDNO, "keinen Bereich markiert");
  editor.MenuItemDeleteSelectedArea->trigger();
  EXPECT_TRUE(Black(0, 0));
  TestDialogs().Expect(IDYES, "keinen Bereich markiert");
  editor.MenuItemDeleteSelectedArea->trigger();
  EXPECT_FALSE(Black(0, 0));

  editor.LogoTypeItems[LogoTypePictureMessage]->trigger();
  EXPECT_EQ(editor.Client->size(), QSize(7 * 72 + 9, 7 * 28 + 139));
  EXPECT_EQ(editor.ILogoSmall->geometry(), QRect(67 - 36, 20, 72, 28));
  EXPECT_EQ(editor.BtnOK->pos(), QPoint(editor.Client->width() - 263, editor.Client->height() - 29));
  // The telephone shows whole: its case closes inside the picture, which keeps the grid's side
  // margin to the bottom edge, level with the buttons.
  const QImage& phone = editor.IPhone->Picture;
  EXPECT_EQ(phone.pixel(phone.width() / 2, phone.height() - 1), phone.pixel(0, phone.height() - 1));
  EXPECT_EQ(editor.IPhone->geometry().bottom() + 1 + 4, editor.Client->height());
  EXPECT_EQ(editor.IPhone->geometry().bottom(), editor.BtnOK->geometry().bottom());
  EXPECT_TRUE(editor.LogoTypeItems[LogoTypePictureMessage]->isChecked());
  editor.LogoTypeItems[LogoTypeOperator]->trigger();
  EXPECT_EQ(editor.ILogoSmall->geometry(), QRect(67 - 36, 27, 72, 14));
}

// The shown editor, low on the screen, grows with a larger type and moves up to stay on it.
TEST_F(LogoEditorTest, ALargerTypeKeepsTheShownEditorOnTheScreen) {
  editor.show();
  const QRect area = editor.screen()->availableGeometry();
  editor.move(area.right() + 1 - editor.frameGeometry().width(), area.bottom() + 1 - editor.frameGeometry().height());
  editor.LogoTypeItems[LogoTypePictureMessage]->trigger();
  QApplication::processEvents();  // the window takes its new size
  EXPECT_EQ(editor.Client->size(), QSize(7 * 72 + 9, 7 * 28 + 139));
  EXPECT_TRUE(area.contains(editor.frameGeometry()));
  editor.hide();
}

TEST_F(LogoEditorTest, FilesOpenAndSave) {
  // A 101 x 64 picture is refused by its size and the picture stays.
  Stroke({5, 5}, {5, 5});
  const std::string wrong = dir / "wrong.bmp";
  {
    TMemoryStream bmp;
    WriteBmpHeader(bmp, 101, 64, 2, 1);  // header, palette and zeroed rows
    const std::string rows(static_cast<std::size_t>((101 + 31) / 32 * 4 * 64), '\0');
    bmp.WriteBuffer(rows.data(), static_cast<std::int64_t>(rows.size()));
    WriteTestFile(wrong, std::string(reinterpret_cast<const char*>(bmp.Memory()), bmp.Bytes().size()));
  }
  TestDialogs().Expect(IDNO, "vorher speichern");
  Choose(wrong);
  TestDialogs().Expect(IDOK, "Format 101x64");
  editor.MenuItemOpen->trigger();
  EXPECT_NE(offered.find("All Logo Files|*.nol;*.bmp"), std::string::npos);
  EXPECT_TRUE(Black(5, 5));
  EXPECT_TRUE(editor.FileName.empty());

  // A file that cannot be read at all is a message too, and so is a logo file it cannot use:
  // cut short, or another format under the name (never "Format 0x0").
  std::string nol;
  {
    TMemoryStream file;
    TNokiaLogo::WriteLogoStream(std::string(72 * 14, '1'), 72, LogoNetworkCode, LogoCountryCode, file, true, 14);
    nol.assign(reinterpret_cast<const char*>(file.Memory()), file.Bytes().size());
  }
  WriteTestFile(dir / "cut.nol", nol.substr(0, 600));
  std::string promises = nol;  // 72 x 28 in its header, 72 x 14 in its pixels
  promises[12] = 28;
  WriteTestFile(dir / "promises.nol", promises);
  WriteTestFile(dir / "bitmap.nol", ReadTestFile(wrong));
  const std::pair<std::string, const char*> unusable[] = {
      {"missing.nol", "besch\xE4" "digt"},
      {"cut.nol", "besch\xE4" "digt"},
      {"promises.nol", "besch\xE4" "digt"},
      {"bitmap.nol", "Dieses Dateiformat wird nicht unterst\xFCtzt."},
  };
  for (const auto& [name, message] : unusable) {
    SCOPED_TRACE(name);
    TestDialogs().Expect(IDNO, "vorher speichern");
    Choose(dir / name);
    TestDialogs().Expect(IDOK, message);
    editor.MenuItemOpen->trigger();
    EXPECT_TRUE(Black(5, 5));
  }

  // A picture message is saved as BMP only: "bild" gets ".bmp"; bmptopnm reads our pixels.
  editor.LogoTypeItems[LogoTypePictureMessage]->trigger();
  Stroke({0, 27}, {3, 27});
  Choose(dir / "bild");
  editor.MenuItemSaveAs->trigger();
  EXPECT_EQ(offered, "Windows Bitmap (*.bmp)|*.bmp");
  EXPECT_EQ(editor.FileName, dir / "bild.bmp");
  EXPECT_FALSE(editor.Modified());
  EXPECT_NE(FromQString(editor.windowTitle()).find("-  " + (dir / "bild.bmp")), std::string::npos);
  if (NetpbmInstalled()) {
    int width = 0, height = 0;
    const std::string pixels = BmpPixels(dir / "bild.bmp", width, height);
    EXPECT_EQ(width, 72);
    EXPECT_EQ(height, 28);
    EXPECT_EQ(pixels, editor.Picture.Rows());
  }

  // An operator logo may be a ".nol"; it opens again as it was saved.
  editor.LogoTypeItems[LogoTypeOperator]->trigger();
  Choose(dir / "logo", 2);
  editor.MenuItemSaveAs->trigger();
  EXPECT_EQ(editor.FileName, dir / "logo.nol");
  const std::string saved = editor.Picture.Rows();
  editor.MenuItemNew->trigger();
  EXPECT_FALSE(Black(0, 13));
  Choose(dir / "logo.nol");
  editor.MenuItemOpen->trigger();
  EXPECT_EQ(editor.Picture.Rows(), saved);
  EXPECT_EQ(editor.LogoType, LogoTypeOperator);
}

TEST_F(LogoEditorTest, SaveFirstThatDoesNotHappenKeepsThePicture) {
  Stroke({1, 1}, {1, 1});
  // "Yes, save first", but the save dialog is cancelled: nothing is cleared.
  TestDialogs().Expect(IDYES, "vorher speichern");
  SetFileChooser([](TFileDialog&) { return false; });
  editor.MenuItemNew->trigger();
  EXPECT_TRUE(Black(1, 1));

  // "Yes", and the save fails: a message, and nothing is cleared either.
  editor.FileName = dir / "no-such-folder/logo.nol";
  TestDialogs().Expect(IDYES, "vorher speichern");
  TestDialogs().Expect(IDOK, "Logo kann nicht");
  editor.MenuItemNew->trigger();
  EXPECT_TRUE(Black(1, 1));

  TestDialogs().Expect(IDNO, "vorher speichern");
  editor.MenuItemNew->trigger();
  EXPECT_FALSE(Black(1, 1));
}

TEST_F(LogoEditorTest, ShowsThePagesOwnPictureAndHandsTheResultBack) {
  TNokiaLogo logo;
  std::string text(72 * 28, '0');
  text[0] = text[72 * 28 - 1] = '1';
  logo.SetFromText(text, 72, 28);
  logo.GetBitmapStream().SetPosition(0);
  editor.PictureData.LoadFromStream(logo.GetBitmapStream());
  editor.OwnLogo = true;
  editor.LogoType = LogoTypeOperator;
  editor.FileName = dir / "previous.nol";
  TModalHooks::Expect("TFormLogoEditor", [this](TForm&) {
    EXPECT_EQ(editor.LogoType, LogoTypePictureMessage);  // by the picture's size
    EXPECT_TRUE(editor.FileName.empty());
    EXPECT_TRUE(Black(0, 0));
    EXPECT_TRUE(Black(71, 27));
    EXPECT_FALSE(editor.Modified());
    Stroke({1, 0}, {1, 0});
    editor.FileName = "/home/user/bilder/herz.bmp";
    editor.BtnOK->click();
    return mrNone;
  });
  ASSERT_EQ(editor.ShowModal(), mrOk);
  EXPECT_EQ(editor.OutputName, "herz.bmp");
  EXPECT_EQ(editor.LogoId, -1);
  TNokiaLogo result;
  ASSERT_EQ(result.LoadFromBitmapStream(editor.OutputPicture), LogoOk);
  text[1] = '1';
  EXPECT_EQ(result.AsText(0, 0), text);
}

}  // namespace
