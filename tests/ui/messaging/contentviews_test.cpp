/*
 * Tests the free helpers that fill the content screens: the two-column category lists, the
 * ring-tone list, the gallery layout arithmetic, the preview galleries, the logo picture centred
 * on a point, and the screensaver handed to a Flash control. Each fixture test builds a fresh
 * content data module in a temporary directory and creates its three client data sets empty, so
 * the rows added through AddCategory and AddItem are the only data the helpers see. Cached files
 * are written under the module's temp directory in bmp, mp3 and swf subfolders, named by item id,
 * which is where the helpers look for them.
 */
#include "ui/messaging/contentviews.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QTreeWidget>
#include <QWidget>

#include "data/datamodulecontent.h"
#include "platform/flashcontrol.h"
#include "platform/mediaplayer.h"
#include "platform/qtext.h"
#include "platform/stream.h"
#include "tests/support/tempdir.h"

namespace {

using Lines = std::vector<std::string>;

// Encodes an all-black picture of the given size as BMP bytes, so a test has a real picture to
// cache or use as an icon; the string holds binary data.
std::string Bitmap(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::black);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return bytes.toStdString();
}

// Collects one column's text from each top-level row in view order, so a whole list can be
// compared in one expectation.
Lines Column(const QTreeWidget& view, int column) {
  Lines texts;
  for (int i = 0; i < view.topLevelItemCount(); ++i) texts.push_back(FromQString(view.topLevelItem(i)->text(column)));
  return texts;
}

// Sends only a left-button press at (1,1) straight to the widget, with no release; the click
// expectations below are met by the press alone.
void Click(QWidget* widget) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
}

class ContentViewsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The module's database and temp folders are subfolders of the test directory; the last
    // argument is null.
    content = std::make_unique<TDataModuleContent>(dir / "db", dir / "temp", dir.Path(), nullptr);
    // The data sets have to be created before AddCategory or AddItem can append to them.
    for (TClientDataSet* t : {&content->CDSLogoCategory, &content->CDSLogos, &content->CDSContentTop10})
      t->CreateDataSet();
  }
  void AddCategory(int id, const std::string& type, const std::string& name, const std::string& icon = {}) {
    TClientDataSet& t = content->CDSLogoCategory;
    t.Append();
    t.FieldByName("ID")->SetAsInteger(id);
    t.FieldByName("TYPE")->SetAsString(type);
    t.FieldByName("NAME")->SetAsString(name);
    // Without an icon argument the ICON field is never written.
    if (!icon.empty()) t.FieldByName("ICON")->SetAsString(icon);
    t.Post();
  }
  void AddItem(int id, const std::string& type, const std::string& name, const std::string& name2 = {}, int number = 0) {
    TClientDataSet& t = content->CDSLogos;
    t.Append();
    t.FieldByName("ID")->SetAsInteger(id);
    t.FieldByName("TYPE")->SetAsString(type);
    t.FieldByName("NAME")->SetAsString(name);
    t.FieldByName("NAME2")->SetAsString(name2);
    t.FieldByName("NUMBER")->SetAsInteger(number);
    // Every item goes into category 1.
    t.FieldByName("CATEGORY")->SetAsInteger(1);
    t.Post();
  }

  TTestDir dir;
  std::unique_ptr<TDataModuleContent> content;
};

TEST_F(ContentViewsTest, CategoriesOfTheTypeSplitIntoTwoListsByName) {
  AddCategory(1, "LOGO", "Tiere", Bitmap(16, 16));
  AddCategory(2, "LOGO", "Autos");
  AddCategory(3, "RINGT", "Pop");
  AddCategory(4, "LOGO", "Sport");
  AddCategory(5, "LOGO", "Liebe", "kein Bild");
  AddCategory(6, "LOGO", "Comic");
  content->ContentType = "LOGO";
  QTreeWidget left, right;
  // This stale row shows that filling clears the list before it adds rows.
  right.addTopLevelItem(new QTreeWidgetItem({"alt"}));
  FillCategoryLists(*content, left, right);
  // Only LOGO categories are listed, sorted by name: the first three of the five go left and the
  // other two go right.
  EXPECT_EQ(Column(left, 0), (Lines{"Autos", "Comic", "Liebe"}));
  EXPECT_EQ(Column(right, 0), (Lines{"Sport", "Tiere"}));
  // Column 1 holds each category's id.
  EXPECT_EQ(Column(left, 1), (Lines{"2", "6", "5"}));
  // Right row 1 is Tiere, whose icon is a real bitmap.
  EXPECT_FALSE(right.topLevelItem(1)->icon(0).isNull());
  EXPECT_TRUE(left.topLevelItem(2)->icon(0).isNull());  // bytes that are no picture: no icon
  // Both lists take the height of the longer one: 3 rows of 25 plus 2 gives 77.
  EXPECT_EQ(left.height(), 3 * 25 + 2);
  EXPECT_EQ(right.height(), 3 * 25 + 2);

  content->ContentType = "RINGT";
  // Switching the type to RINGT leaves a single category, so the right list is emptied.
  FillCategoryLists(*content, left, right);
  EXPECT_EQ(Column(left, 0), Lines{"Pop"});
  EXPECT_EQ(right.topLevelItemCount(), 0);
  // One row: 1 × 25 + 2 = 27.
  EXPECT_EQ(left.height(), 27);
}

TEST_F(ContentViewsTest, RingToneListCaptionsAndTheirLimit) {
  AddItem(30, "RINGT", "Tusch", "Kapelle", 1);
  AddItem(31, "RINGT", "Gong", "", 2);
  AddItem(32, "RINGT", "Pfiff", "", 3);
  QTreeWidget view;
  // Numbered, with a limit of 2: only the first two of three tones are listed, and the count
  // returned is the number of rows listed.
  EXPECT_EQ(FillRingtoneList(content->CDSLogos, view, true, 2), 2);
  // A tone with a NAME2 is captioned "NAME2: NAME"; without one, only NAME is shown.
  EXPECT_EQ(Column(view, 0), (Lines{"1. Kapelle: Tusch", "2. Gong"}));
  EXPECT_EQ(Column(view, 1), (Lines{"anh\xF6ren", "anh\xF6ren"}));
  EXPECT_EQ(Column(view, 2), (Lines{"ausw\xE4hlen", "ausw\xE4hlen"}));
  // Each row keeps its item id in the UserRole data of column 0.
  EXPECT_EQ(view.topLevelItem(1)->data(0, Qt::UserRole).toInt(), 31);

  // With a limit of 10 all three rows fit; without numbering the captions carry no prefix.
  EXPECT_EQ(FillRingtoneList(content->CDSLogos, view, false, 10), 3);
  EXPECT_EQ(Column(view, 0), (Lines{"Kapelle: Tusch", "Gong", "Pfiff"}));

  // Choosing an item plays its tone from the cache.
  WriteTestFile(dir / "temp/mp3/32.mp3", "ID3");
  // With CopyInsteadOfPlay set, the cached 32.mp3 is copied to CopyTarget, so the test can see
  // which file would have played.
  TSilentMediaPlayer player;
  int id = 0;
  std::string name;
  content->CopyInsteadOfPlay = true;
  content->CopyTarget = dir / "chosen.mp3";
  // Row 2 is Pfiff; the call fills id and name from that row.
  EXPECT_TRUE(GetSelectedContent(*content, *view.topLevelItem(2), player, id, name));
  EXPECT_EQ(id, 32);
  EXPECT_EQ(name, "Pfiff");
  EXPECT_EQ(ReadTestFile(dir / "chosen.mp3"), "ID3");
}

TEST(ContentViewsLayout, GalleryRowsFollowTheTallestEntry) {
  const std::vector<QSize> pictures = {{72, 14}, {72, 28}, {50, 10}};
  // The arguments are the picture sizes, one label height of 13 per picture, two cells per row and
  // a horizontal pitch of 100.
  const TGalleryLayout layout = LayoutGallery(pictures, {13, 13, 13}, 2, 100);
  ASSERT_EQ(layout.Cells.size(), 3u);
  // A frame is the picture plus 8 on each side and 6 above and below: 72 + 16 = 88 and 14 + 12 =
  // 26; the label sits 1 below the frame.
  EXPECT_EQ(layout.Cells[0].Frame, QRect(0, 0, 88, 26));
  EXPECT_EQ(layout.Cells[0].Picture, QRect(8, 6, 72, 14));
  EXPECT_EQ(layout.Cells[0].Label, QPoint(0, 27));
  // The second cell starts one pitch to the right; its taller picture gives a frame of 28 + 12 =
  // 40.
  EXPECT_EQ(layout.Cells[1].Frame, QRect(100, 0, 88, 40));
  EXPECT_EQ(layout.Cells[1].Label, QPoint(100, 41));
  // Tallest entry of the first row: 40 + 1 + 13 = 54; the next row 30 below it.
  EXPECT_EQ(layout.Cells[2].Frame, QRect(0, 84, 66, 22));
  EXPECT_EQ(layout.Cells[2].Picture, QRect(8, 90, 50, 10));
  // The last row is 22 + 1 + 13 = 36 tall, followed by the trailing margin of 30.
  EXPECT_EQ(layout.Height, 84 + 36 + 30);
  // With no pictures, only the trailing 30 remains.
  EXPECT_EQ(LayoutGallery({}, {}, 4, 100).Height, 30);
}

TEST_F(ContentViewsTest, GalleryReusesItsEntriesAndReportsClicks) {
  AddItem(10, "LOGO", "Hund");
  AddItem(11, "LOGO", "Katze");
  AddItem(12, "LOGO", "Maus");
  WriteTestFile(dir / "temp/bmp/10.bmp", Bitmap(72, 14));
  WriteTestFile(dir / "temp/bmp/11.bmp", Bitmap(72, 28));

  QWidget owner;
  owner.resize(400, 10);
  TGalleryEntries entries;
  std::vector<std::pair<int, std::string>> clicks;
  const auto onClick = [&](int id, const std::string& name) { clicks.emplace_back(id, name); };
  // The three items, two per row at a pitch of 100, are built into entries; the count returned is
  // the number of entries built.
  EXPECT_EQ(BuildItemGallery(*content, owner, content->CDSLogos, -1, false, entries, 2, 100, onClick), 3);
  ASSERT_EQ(entries.size(), 3u);
  // The second entry is in the second column: 100 + 8; its size of 72x28 comes from the cached
  // 11.bmp.
  EXPECT_EQ(entries[1]->Picture->geometry(), QRect(108, 6, 72, 28));
  // Item 12 has no cached picture, so its frame is only 12 tall, which the second row's height
  // below uses.
  EXPECT_EQ(entries[2]->Picture->geometry().size(), QSize(0, 0));  // no file cached
  const int labelHeight = entries[1]->Name->height();
  // The owner is resized to the gallery's total height: row one 40 + 1 + label + 30, then row two
  // 12 + 1 + label, then 30.
  EXPECT_EQ(owner.height(), (40 + 1 + labelHeight + 30) + (12 + 1 + labelHeight) + 30);

  // A press on either an entry's picture or its name reports that entry's id and name.
  Click(entries[1]->Picture);
  Click(entries[2]->Name);
  EXPECT_EQ(clicks, (std::vector<std::pair<int, std::string>>{{11, "Katze"}, {12, "Maus"}}));

  // A shorter gallery hides what is left over; the entries themselves stay for the next one.
  QLabel* first = entries[0]->Name;
  // This call builds a single entry; the entries vector keeps its three entries and reuses the
  // first entry's widgets.
  EXPECT_EQ(BuildItemGallery(*content, owner, content->CDSLogos, 1, true, entries, 2, 100, onClick), 1);
  EXPECT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0]->Name, first);
  EXPECT_FALSE(entries[1]->Frame->isVisibleTo(&owner));
  EXPECT_TRUE(entries[0]->Frame->isVisibleTo(&owner));
  // In this call the reused picture is sized to the preview constants.
  EXPECT_EQ(entries[0]->Picture->size(), QSize(PreviewWidth, PreviewHeight));

  // Freeing empties the vector and removes every label from the owner.
  FreeItemList(entries);
  EXPECT_TRUE(entries.empty());
  EXPECT_TRUE(owner.findChildren<QLabel*>().isEmpty());
}

TEST_F(ContentViewsTest, LogoImageIsCentredOnThePoint) {
  QLabel image;
  TMemoryStream own;
  const std::string picture = Bitmap(20, 10);
  own.WriteBuffer(picture.data(), static_cast<std::int64_t>(picture.size()));
  // A given stream is shown centred on the point: 20x10 around (100,50) lands at (90,45).
  ShowLogoImage(*content, &own, -1, image, QPoint(100, 50));
  EXPECT_EQ(image.geometry(), QRect(90, 45, 20, 10));
  // The stream's bytes are also written to LogoSelectedFile.
  EXPECT_EQ(ReadTestFile(content->LogoSelectedFile), picture);

  TMemoryStream empty;
  ShowLogoImage(*content, &empty, -1, image, QPoint(100, 50));
  // An empty stream leaves no picture.
  EXPECT_TRUE(image.pixmap().isNull());

  WriteTestFile(dir / "temp/bmp/7.bmp", Bitmap(30, 30));
  // Without a stream the picture comes from the cache by id: 30x30 around (100,50) gives (85,35).
  ShowLogoImage(*content, nullptr, 7, image, QPoint(100, 50));
  EXPECT_EQ(image.geometry(), QRect(85, 35, 30, 30));
  // Id 8 has no cached file, so the picture is cleared.
  ShowLogoImage(*content, nullptr, 8, image, QPoint(100, 50));
  EXPECT_TRUE(image.pixmap().isNull());

  QPixmap loaded;
  // LoadLogoPicture reports true and loads the picture when the id's file is cached, and false
  // otherwise.
  EXPECT_TRUE(LoadLogoPicture(*content, 7, loaded));
  EXPECT_EQ(loaded.size(), QSize(30, 30));
  EXPECT_FALSE(LoadLogoPicture(*content, 8, loaded));
}

TEST_F(ContentViewsTest, ScreensaverPlaysInTheFlashControlWhenThereIsOne) {
  class TFakeFlash : public TFlashControl {
  public:
    Lines Calls;
    void Stop() override { Calls.push_back("stop"); }
    void SetMovie(const std::string& path) override { Calls.push_back("movie " + path); }
    void Play() override { Calls.push_back("play"); }
  } flash;
  // The control is stopped, given the cached temp/swf/<id>.swf and then started, in that order.
  ShowScreensaver(*content, &flash, 4);
  EXPECT_EQ(flash.Calls, (Lines{"stop", "movie " + dir / "temp/swf/4.swf", "play"}));
  // This desktop has no Flash player: the preview is simply left out.
  EXPECT_EQ(CreateFlashControl(), nullptr);
  // Passing the null control shows that ShowScreensaver accepts a missing one.
  ShowScreensaver(*content, CreateFlashControl().get(), 4);
}

}  // namespace
