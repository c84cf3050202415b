/*
 * Tests TResellerCI, the branding record. It covers the built-in pictures and values, loading one
 * row from a client data set written by WriteTable, and fallbacks when optional column groups are
 * missing. It also covers failed loads that keep defaults, picture blobs, replacing the <PN>
 * marker, painting bar templates, and the methods that lay out and colour plain widgets.
 * WriteTable's numbering lets each check name the column a value came from.
 */
#include "ui/main/resellerci.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QLabel>
#include <fstream>

#include "platform/clientdataset.h"
#include "platform/field.h"
#include "tests/support/tempdir.h"
#include "tests/ui/main/brandingcolumns.h"
#include "ui/main/glimbutton2.h"
#include "ui/main/skinwidgets.h"

namespace {

// A table with one row per reseller id; every integer is id * 1000 + the column's index (from 0), every text
// its column name and the id, booleans true, pictures null. The id column is of idType, its value the id
// converted to it.
void WriteTable(const std::string& path, const std::vector<int>& ids, bool group1 = true, bool group2 = true,
                const std::string& drop = "", TFieldType idType = ftInteger) {
  TClientDataSet table;
  auto columns = Columns();
  for (const auto& c : columns) {
    // Columns of a switched-off group and the dropped column are left out of the table. Their
    // values are skipped below because FindField returns null.
    if ((c.group == 1 && !group1) || (c.group == 2 && !group2) || c.name == drop) continue;
    TFieldType type = c.kind == 'i' ? ftInteger : c.kind == 'b' ? ftBoolean : c.kind == 'p' ? ftBlob : ftMemo;
    table.FieldDefs().Add(c.name, c.name == "RESELLER_ID" ? idType : type);
  }
  table.CreateDataSet();
  for (int id : ids) {
    table.Append();
    // n is the position in Columns(), not in the written table, so values stay the same when
    // columns are left out; BG_COLOR_MAIN, for example, is always id * 1000 + 17.
    for (size_t n = 0; n < columns.size(); ++n) {
      TField* f = table.FindField(columns[n].name);
      if (!f) continue;
      switch (columns[n].kind) {
        case 'i': f->SetAsInteger(columns[n].name == "RESELLER_ID" ? id : id * 1000 + int(n)); break;
        case 'b': f->SetAsBoolean(true); break;
        case 's': f->SetAsString(columns[n].name + std::to_string(id)); break;
        // Picture columns are never set, so their blobs stay null.
        default: break;
      }
    }
    table.Post();
  }
  table.SaveToFile(path);
}

class ResellerCITest : public ::testing::Test {
protected:
  TTestDir dir;
  std::string path = dir.Path() + "/reseller_ci_1.07.cds";
  TResellerCI ci;
};

TEST_F(ResellerCITest, DefaultsHoldEveryPictureInItsFormat) {
  struct Case {
    const std::string* stream;
    int w, h, depth;
  } cases[] = {
      {&ci.TRAY_ICON, 16, 16, 4},           {&ci.TRAY_ICON_NEW_MAIL, 16, 16, 4},
      {&ci.TITLE_BAR_MINIMIZE_BUTTON, 14, 14, 4}, {&ci.TITLE_BAR_CLOSE_BUTTON, 14, 14, 4},
      {&ci.STATUS_BAR_SIZER, 18, 18, 24},   {&ci.IMAGE_HEAD_LEFT, 158, 50, 8},
      {&ci.IMAGE_HEAD_MIDDLE, 1, 50, 24},   {&ci.IMAGE_HEAD_RIGHT, 179, 50, 4},
      {&ci.QUESTION_MARK, 12, 12, 4},       {&ci.CELL_PHONE_SEND_LOGO, 133, 100, 8},
  };
  for (const auto& c : cases) {
    const std::string& s = *c.stream;
    // 54 bytes is the 14-byte BMP file header plus the 40-byte info header; byte 28 holds the bits
    // per pixel.
    ASSERT_GT(s.size(), 54u);
    EXPECT_EQ(s.substr(0, 2), "BM");
    EXPECT_EQ(static_cast<unsigned char>(s[28]), c.depth);
    QImage picture = PictureFromBytes(s);
    EXPECT_EQ(picture.size(), QSize(c.w, c.h));
  }
  // BUTTON holds 3 sets of 9 pieces: i % 9 picks the piece width, and i / 9 picks the set height,
  // so BUTTON[10] is 1 x 27.
  int widths[9] = {4, 1, 4, 4, 1, 4, 5, 1, 3}, heights[3] = {29, 27, 21};
  for (int i = 0; i < 27; ++i) {
    EXPECT_EQ(PictureFromBytes(ci.BUTTON[i]).size(), QSize(widths[i % 9], heights[i / 9])) << i;
    EXPECT_EQ(static_cast<unsigned char>(ci.BUTTON[i][28]), 4);
  }
  // The icon starts with the ICO header (reserved 0, type 1).
  EXPECT_EQ(ci.ICON.substr(0, 4), std::string("\0\0\1\0", 4));
  EXPECT_EQ(PictureFromBytes(ci.ICON).size(), QSize(16, 16));
  EXPECT_EQ(ci.BG_COLOR_MAIN, 0xA7DCF9);
  EXPECT_EQ(ci.PRG_NAME_ON_LABELS, "Quorvel");
  EXPECT_EQ(ci.CELL_PHONE_SEND_LOGO_LOGO_Y, 33);
}

TEST_F(ResellerCITest, LoadsTheRowOfTheResellerOrTheFirstRow) {
  WriteTable(path, {7, 393});
  // The row with id 393 is taken even though it is not the first.
  ASSERT_TRUE(ci.LoadFromDataSet(path, 393));
  EXPECT_EQ(ci.RESELLER_ID, 393);
  EXPECT_EQ(ci.PRG_NAME_ON_LABELS, "PRG_NAME_ON_LABELS393");
  EXPECT_EQ(ci.BG_COLOR_MAIN, 393 * 1000 + 17);
  EXPECT_EQ(ci.BTN_CAPTION_X, 393 * 1000 + 104);
  EXPECT_TRUE(ci.STATUS_BAR_LINES);
  // Null pictures keep the built-in ones.
  EXPECT_EQ(ci.BUTTON[5], TResellerCI().BUTTON[5]);
  TResellerCI first;
  // An id of -1 takes the first row, id 7.
  ASSERT_TRUE(first.LoadFromDataSet(path, -1));
  EXPECT_EQ(first.RESELLER_ID, 7);
  TResellerCI none;
  // No row has id 5: the load fails and the defaults stay.
  EXPECT_FALSE(none.LoadFromDataSet(path, 5));
  EXPECT_EQ(none.PRG_NAME_ON_LABELS, "Quorvel");
}

TEST_F(ResellerCITest, OlderTablesWithoutTheOptionalGroups) {
  WriteTable(path, {1}, false, false);
  ASSERT_TRUE(ci.LoadFromDataSet(path, 1));
  // Without the groups, the left back layer colours fall back to BG_COLOR_MAIN, and the right
  // panel copies the left panel.
  EXPECT_EQ(ci.CL_LEFT_BACK_LAYER_BACKGROUND, ci.BG_COLOR_MAIN);
  EXPECT_EQ(ci.CL_LEFT_BACK_LAYER_BORDER, ci.BG_COLOR_MAIN);
  EXPECT_FALSE(ci.LEFT_BACK_LAYER_BACKGROUND);
  EXPECT_FALSE(ci.LEFT_BACK_LAYER_LARGE);
  EXPECT_EQ(ci.CL_RIGHT_PANEL_BACKGROUND, ci.CL_LEFT_PANEL_BACKGROUND);
  EXPECT_EQ(ci.CL_RIGHT_PANEL_BORDER, ci.CL_LEFT_PANEL_BORDER);
  EXPECT_EQ(ci.BTN_LAYOUT, 0);
  EXPECT_EQ(ci.BTN_CAPTION_X, 0);
  // The ticker colour is outside both groups, so it is still read from column 107.
  EXPECT_EQ(ci.CL_NEWSTICKER_BACKGROUND, 1000 + 107);
}

TEST_F(ResellerCITest, MissingDamagedOrIncompleteFilesKeepDefaultsAndWhatWasRead) {
  // No file yet at path, so the first load fails.
  EXPECT_FALSE(ci.LoadFromDataSet(path, 0));
  EXPECT_EQ(ci.BG_COLOR_MAIN, 0xA7DCF9);
  std::ofstream(path) << "not a table";
  EXPECT_FALSE(ci.LoadFromDataSet(path, 0));
  EXPECT_EQ(ci.PRG_NAME_ON_LABELS, "Quorvel");
  WriteTable(path, {2}, true, true, "CL_MAIN_TEXT");
  EXPECT_FALSE(ci.LoadFromDataSet(path, 2));
  EXPECT_EQ(ci.CL_LEFT_PANEL_FONT, 2000 + 53);  // read before the missing column
  EXPECT_EQ(ci.CL_MAIN_LINK, 0x707070);         // after it: the default
}

TEST_F(ResellerCITest, ARowThatDoesNotHoldTheIdAsAnIntegerIsNotTaken) {
  // Locate converts the id to the column's type: in a boolean column 2 finds true, which reads as -1.
  WriteTable(path, {2}, true, true, "", ftBoolean);
  // Every field compared below still equals the defaults, so nothing from the rejected row was
  // kept.
  EXPECT_FALSE(ci.LoadFromDataSet(path, 2));
  const TResellerCI defaults;
  EXPECT_EQ(ci.RESELLER_ID, defaults.RESELLER_ID);
  EXPECT_EQ(ci.PRG_NAME_ON_LABELS, defaults.PRG_NAME_ON_LABELS);
  EXPECT_EQ(ci.BG_COLOR_MAIN, defaults.BG_COLOR_MAIN);
  EXPECT_EQ(ci.CL_NEWSTICKER_BACKGROUND, defaults.CL_NEWSTICKER_BACKGROUND);
}

TEST_F(ResellerCITest, PicturesComeFromBlobsAndAnEmptyBlobClears) {
  WriteTable(path, {4});
  {
    TClientDataSet table;
    table.LoadFromFile(path);
    table.Edit();
    // An empty blob for BUTTON_3, and the tray icon's bytes for QUESTION_MARK.
    table.FieldByName("BUTTON_3")->SetAsString("");
    table.FieldByName("QUESTION_MARK")->SetAsString(ci.TRAY_ICON);
    table.Post();
    table.SaveToFile(path);
  }
  ASSERT_TRUE(ci.LoadFromDataSet(path, 4));
  EXPECT_EQ(ci.QUESTION_MARK, ci.TRAY_ICON);
  TImage image;
  ci.ApplyStreamImage(&image);
  // 16x16, not the 12x12 default question mark, so the loaded blob was used.
  EXPECT_EQ(image.Picture.size(), QSize(16, 16));
  TResellerCI::ApplyImage(ci.BUTTON[3], &image);
  // The empty blob replaced the built-in button, and applying it leaves a null picture.
  EXPECT_TRUE(image.Picture.isNull());
}

TEST(ResellerCIText, ReplaceProgramName) {
  TResellerCI ci;
  ci.PRG_NAME_ON_LABELS = "Foo";
  // Every <PN> is replaced, and text without it comes back unchanged.
  EXPECT_EQ(ci.ReplaceProgramName("<PN> und <PN>"), "Foo und Foo");
  EXPECT_EQ(ci.ReplaceProgramName("ohne"), "ohne");
  QLabel label("Willkommen beim <PN>");
  ci.ReplaceProgramNameInControl(&label);
  EXPECT_EQ(label.text(), "Willkommen beim Foo");
}

std::string Template(int w, int h, std::vector<QRgb> pixels) {
  // Header: width and height as two big-endian bytes each, then 0x18 and three zero bytes. Pixels
  // follow as blue, green, red triples, row by row.
  std::string t = {char(w >> 8), char(w), char(h >> 8), char(h), 0x18, 0, 0, 0};
  for (QRgb p : pixels) t += {char(qBlue(p)), char(qGreen(p)), char(qRed(p))};
  return t;
}

TEST(BarTemplate, PaintsEdgesAndStretchedBody) {
  QRgb a = qRgb(10, 20, 30), b = qRgb(40, 50, 60), c = qRgb(70, 80, 90);
  QImage picture(8, 1, QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  ASSERT_TRUE(PaintBarTemplate(Template(3, 1, {a, b, c}), picture, true));
  // With mirroring, the left edge a b is copied reversed to the right, and the last template
  // column c is stretched over the middle.
  std::vector<QRgb> expected = {a, b, c, c, c, c, b, a};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(picture.pixel(x, 0), expected[x]) << x;
  picture.fill(Qt::transparent);
  ASSERT_TRUE(PaintBarTemplate(Template(3, 1, {a, b, c}), picture, false));
  // Without mirroring, the right end is the stretched column, c.
  EXPECT_EQ(picture.pixel(7, 0), c);
  // Width 1: the stretched line over the whole width.
  picture.fill(Qt::transparent);
  ASSERT_TRUE(PaintBarTemplate(Template(1, 1, {c}), picture, true));
  EXPECT_EQ(picture.pixel(0, 0), c);
  EXPECT_EQ(picture.pixel(7, 0), c);
}

TEST(BarTemplate, RefusesWhatItCannotPaint) {
  QImage picture(8, 2, QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  std::string full = Template(2, 2, {1, 2, 3, 4});
  const std::string cases[] = {
      "",                          // no header
      full.substr(0, 7),           // header cut
      full.substr(0, full.size() - 1),  // pixels cut
      Template(0, 2, {}),          // width 0
      Template(2, 1, {1, 2}),      // other height
  };
  for (const auto& t : cases) EXPECT_FALSE(PaintBarTemplate(t, picture, true)) << t.size();
  // The refused templates left the picture untouched: pixel 0 is still transparent.
  EXPECT_EQ(picture.pixel(0, 0), 0u);
  // The complete template paints, so the refusals came from the template alone.
  EXPECT_TRUE(PaintBarTemplate(full, picture, true));
}

TEST(ResellerCILayout, TitleBarHeadImagesAndStatusFields) {
  TResellerCI ci;
  QWidget window;
  TImage title(&window), minimize(&window), close(&window), left(&window), middle(&window), right(&window);
  title.setGeometry(0, 0, 10, 20);
  minimize.setGeometry(0, 3, 14, 14);
  close.setGeometry(0, 3, 14, 14);
  ci.ApplyTitleBar(&title, &minimize, 640, &close);
  EXPECT_EQ(title.width(), 640);
  EXPECT_EQ(minimize.x(), 606);
  EXPECT_EQ(close.x(), 622);
  EXPECT_FALSE(title.Picture.isNull());
  EXPECT_EQ(minimize.Picture.size(), QSize(14, 14));

  left.setGeometry(2, 20, 140, 50);
  middle.setGeometry(142, 20, 10, 50);
  right.setGeometry(498, 20, 10, 50);
  ci.ApplyHeadImages(&left, &middle, 636, &right);
  // Each head image keeps its picture's width: 158 on the left and 179 on the right. The right
  // image sits at 2 + 636 - 179 = 459, and the middle fills 160 to 459, a width of 299.
  EXPECT_EQ(left.geometry(), QRect(2, 20, 158, 50));
  EXPECT_EQ(middle.geometry(), QRect(160, 20, 2 + 636 - 179 - 160, 50));
  EXPECT_EQ(right.geometry(), QRect(2 + 636 - 179, 20, 179, 50));

  TStatusBarControls bar;
  TImage statusImage(&window), sizer(&window);
  TShape qr(&window), qb(&window), ql(&window), cr(&window), cb(&window), cl(&window);
  QLabel qv(&window), qn(&window), cv(&window), cn(&window);
  QWidget top(&window);
  // Aggregate order follows TStatusBarControls. The two entries left null are not used by this
  // layout.
  bar = {&statusImage, &sizer, &qr, &qb, &ql, &qv, &qn, &cr, &cb, &cl, &cv, &cn, nullptr, nullptr, &top};
  statusImage.resize(10, 18);
  qv.resize(3, 13);  // narrower than 7: laid out as 7
  cv.resize(50, 13);
  ci.ApplyStatusBar(bar, false, 640);
  // The status image takes 640 - 18, leaving room for the 18 px sizer at 622.
  EXPECT_EQ(statusImage.width(), 622);
  EXPECT_FALSE(statusImage.Picture.isNull());
  EXPECT_EQ(sizer.x(), 622);
  EXPECT_EQ(top.width(), 634);
  // The queue value is laid out as 7 wide, so every queue field moves 7 px left of its position:
  // 640 - 84 - 7 = 549.
  EXPECT_EQ(qn.x(), 640 - 84 - 7);
  EXPECT_EQ(qv.x(), 640 - 42 - 7);
  EXPECT_EQ(ql.x(), 640 - 46 - 7);
  EXPECT_EQ(qb.geometry().left(), 640 - 45 - 7);
  EXPECT_EQ(qb.width(), 15);
  EXPECT_EQ(qr.x(), 602);
  // The credits body is the 50 px value plus 12, as in StatusBarFields.
  EXPECT_EQ(cb.width(), 62);
  EXPECT_EQ(cr.x(), 137);
  EXPECT_FALSE(top.isVisibleTo(&window));  // STATUS_BAR_LINES is off by default
  EXPECT_EQ(FontColor(&cn), 0xFFFFFFu);
}

TEST(ResellerCIApply, ColoursButtonsAndIcon) {
  TResellerCI ci;
  ci.LEFT_PANEL_BORDER = false;
  ci.LEFT_PANEL_FONT_BOLD = true;
  TShape box;
  QLabel label;
  ci.ApplyPanelColors(&box, &label, nullptr);
  EXPECT_TRUE(box.BrushSolid);
  // LEFT_PANEL_BORDER is off, so the pen is not solid while the brush is.
  EXPECT_FALSE(box.PenSolid);
  EXPECT_TRUE(label.font().bold());
  QWidget parent;
  TShape layer(&parent);
  // true hides the back layer; false shows it again.
  ci.ApplyBackLayerColors(&layer, true);
  EXPECT_FALSE(layer.isVisibleTo(&parent));
  ci.ApplyBackLayerColors(&layer, false);
  EXPECT_TRUE(layer.isVisibleTo(&parent));
  TGlimButton2 button;
  ci.BTN_LAYOUT = 3;
  ci.BTN_CAPTION_X = 9;
  ci.CL_BTN_DISABLED_FRONT = 0x123456;
  ci.ApplyButton(&button);
  // BTN_LAYOUT 3 is blNoGlyphCaptionCenter.
  EXPECT_EQ(button.Layout(), blNoGlyphCaptionCenter);
  EXPECT_EQ(button.CaptionX(), 9);
  EXPECT_EQ(button.DisabledColorDark(), 0x123456u);
  QIcon icon;
  ci.ApplyProgramIcon(icon);
  EXPECT_FALSE(icon.isNull());
  QImage tray = MaskedIcon(ci.TRAY_ICON, ci.CL_TRAY_ICON_MASK).pixmap(16, 16).toImage();
  // MaskedIcon turns pixels of the mask colour transparent, while inner pixels stay opaque.
  EXPECT_EQ(qAlpha(tray.pixel(0, 0)), 0);  // the silver corner is transparent
  EXPECT_EQ(qAlpha(tray.pixel(8, 6)), 255);
  EXPECT_TRUE(MaskedIcon("", 0).isNull());
  QIcon kept;
  ci.ICON.clear();
  ci.ApplyProgramIcon(kept);
  // An empty ICON leaves the given icon unchanged.
  EXPECT_TRUE(kept.isNull());
}

}  // namespace
