/*
 * Fills the content pages' widgets from the content data module: the two category lists, the
 * ringtone list, the logo and screensaver previews and the picture gallery. Every table walk goes
 * through ForEachRecord, which puts the cursor back afterwards. BuildItemGallery reads the
 * records, reuses or creates one frame, picture and name per item, places them with LayoutGallery
 * and hides surplus entries. The gallery widgets are children of the owner and are deleted by
 * FreeItemList.
 */
#include "ui/messaging/contentviews.h"

#include <algorithm>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QStyle>
#include <QTreeWidget>

#include "data/datamodulecontent.h"
#include "foundation/messagetable.h"
#include "foundation/stringutil.h"
#include "platform/atomicfile.h"
#include "platform/clientdataset.h"
#include "platform/flashcontrol.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "platform/stream.h"
#include "ui/main/picturereader.h"

namespace {

// String ids for the ringtone list's listen and choose columns, read through LoadStr.
constexpr int MsgListen = 51812;
constexpr int MsgChoose = 51813;
// A gallery frame is the picture plus these margins, the picture sits at the left and top offsets
// inside it, and rows are RowGap apart.
constexpr int FrameExtraWidth = 16, FrameExtraHeight = 12;
constexpr int PictureLeft = 8, PictureTop = 6;
constexpr int RowGap = 30;

// A label that runs an action when clicked (pictures and names of the gallery).
class TClickLabel : public TLabel {
public:
  using TLabel::TLabel;
  std::function<void()> OnClick;

protected:
  void mousePressEvent(QMouseEvent* event) override {
    QLabel::mousePressEvent(event);
    // Fires on the press itself.
    if (event->button() == Qt::LeftButton && OnClick) OnClick();
  }
};

void SetClick(QLabel* label, std::function<void()> action) {
  // Only a TClickLabel takes the action; any other label gets none.
  if (auto* clickable = dynamic_cast<TClickLabel*>(label)) clickable->OnClick = std::move(action);
}

// Walks the visible records from the first and puts the cursor back.
template <typename Visit>
void ForEachRecord(TClientDataSet& table, Visit visit) {
  // An inactive table is not walked. The visitor returns false to stop early.
  if (!table.Active()) return;
  const TBookmark mark = table.GetBookmark();
  for (table.First(); !table.Eof(); table.Next())
    if (!visit()) break;
  // The cursor goes back only to a bookmark that is still valid; otherwise it stays where the walk
  // ended.
  if (!mark.IsEmpty() && table.BookmarkValid(mark)) table.GotoBookmark(mark);
}

QPixmap PixmapOfBytes(const std::string& bytes) { return QPixmap::fromImage(PictureFromBytes(bytes)); }

}  // namespace

void FillCategoryLists(TDataModuleContent& content, QTreeWidget& left, QTreeWidget& right) {
  left.clear();
  right.clear();
  struct TCategory {
    std::string Name;
    int Id;
    std::string Icon;
  };
  std::vector<TCategory> categories;
  TClientDataSet& table = content.CDSLogoCategory;
  ForEachRecord(table, [&] {
    if (table.FieldByName("TYPE")->AsString() == content.ContentType)
      categories.push_back({table.FieldByName("NAME")->AsString(), table.FieldByName("ID")->AsInteger(),
                            table.FieldByName("ICON")->AsString()});
    return true;
  });
  // The left list takes the larger half: 5 categories give 3 on the left and 2 on the right.
  const std::size_t leftCount = (categories.size() + 1) / 2;
  for (std::size_t i = 0; i < categories.size(); ++i) {
    auto* item = new QTreeWidgetItem({ToQString(categories[i].Name), QString::number(categories[i].Id)});
    const QPixmap icon = PixmapOfBytes(categories[i].Icon);
    if (!icon.isNull()) item->setIcon(0, QIcon(icon));
    (i < leftCount ? left : right).addTopLevelItem(item);
  }
  // Both lists take the left one's height (rows times CategoryRowHeight, plus 2), so they line up
  // without scroll bars.
  const int height = left.topLevelItemCount() * CategoryRowHeight + 2;
  left.setFixedHeight(height);
  right.setFixedHeight(height);
}

QTreeWidget* CreateCategoryList(QWidget* parent) {
  auto* list = new QTreeWidget(parent);
  // Column 1 holds the id and stays hidden; column 0 shows the name and icon.
  list->setColumnCount(2);
  list->setHeaderHidden(true);
  list->setColumnHidden(1, true);
  list->setRootIsDecorated(false);
  list->setIconSize(QSize(16, 16));
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setCursor(Qt::PointingHandCursor);
  return list;
}

void ShowCategoryLists(TDataModuleContent& content, QTreeWidget& left, QTreeWidget& right, QWidget& holder,
                       int listWidth) {
  FillCategoryLists(content, left, right);
  for (QTreeWidget* list : {&left, &right}) {
    list->resize(listWidth, list->height());
    list->setColumnWidth(0, listWidth - 4);
  }
  // The holder takes the lists' height, at least 10 pixels even when there are no categories.
  holder.resize(holder.width(), std::max(left.height(), 10));
}

int FillRingtoneList(TClientDataSet& table, QTreeWidget& view, bool numbered, int maximum) {
  view.clear();
  const QIcon listen = QApplication::style()->standardIcon(QStyle::SP_MediaPlay);
  const QIcon choose = QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
  int count = 0;
  ForEachRecord(table, [&] {
    // Stops once maximum rows are in. Example caption, numbered: NUMBER 3, NAME2 "Artist", NAME
    // "Song" gives "3. Artist: Song".
    if (count >= maximum) return false;
    std::string caption;
    if (numbered) caption = table.FieldByName("NUMBER")->AsString() + ". ";
    const std::string name2 = table.FieldByName("NAME2")->AsString();
    if (!name2.empty()) caption += name2 + ": ";
    caption += table.FieldByName("NAME")->AsString();
    auto* item = new QTreeWidgetItem({ToQString(caption), ToQString(LoadStr(MsgListen)), ToQString(LoadStr(MsgChoose))});
    item->setIcon(1, listen);
    item->setIcon(2, choose);
    // The record's ID goes into column 0's user role, where GetSelectedContent reads it back.
    item->setData(0, Qt::UserRole, table.FieldByName("ID")->AsInteger());
    view.addTopLevelItem(item);
    ++count;
    return true;
  });
  return count;
}

bool GetSelectedContent(TDataModuleContent& content, const QTreeWidgetItem& item, TMediaPlayer& player, int& id,
                        std::string& name) {
  // The id and caption come from the row; the result is PlayRingtone's.
  id = item.data(0, Qt::UserRole).toInt();
  name = FromQString(item.text(0));
  return content.PlayRingtone(player, id);
}

void ShowLogoImage(TDataModuleContent& content, TStream* stream, int id, QLabel& image, QPoint centre) {
  std::string path;
  if (stream) {
    const std::string bytes = StreamToString(*stream);
    // A given stream is first written to LogoSelectedFile and shown from there; an empty stream or
    // a failed write clears the image. Without a stream, the stored logo file for id is used.
    if (bytes.empty() || !WriteFileAtomically(content.LogoSelectedFile, bytes, 0600)) {
      image.clear();
      return;
    }
    path = content.LogoSelectedFile;
  } else if (!content.ContentFileExists(id, "LOGO", path)) {
    image.clear();
    return;
  }
  const QPixmap picture = QPixmap::fromImage(PictureFromFile(path));
  image.setPixmap(picture);
  image.resize(picture.size());
  // Centres the label on centre: a 72×14 picture at (100, 50) goes to (64, 43).
  image.move(centre.x() - picture.width() / 2, centre.y() - picture.height() / 2);
}

bool LoadLogoPicture(TDataModuleContent& content, int id, QPixmap& picture) {
  std::string path;
  if (!content.ContentFileExists(id, "LOGO", path)) return false;
  picture = QPixmap::fromImage(PictureFromFile(path));
  // True only when the file exists and the picture decoded.
  return !picture.isNull();
}

void ShowScreensaver(TDataModuleContent& content, TFlashControl* flash, int id) {
  if (!flash) return;
  // The running movie is stopped before the new one loads.
  flash->Stop();
  flash->SetMovie(content.GetContentFileName(id, "SCRNSVR"));
  flash->Play();
}

// Example: three 40×30 pictures, 2 columns, cellWidth 100, labels 15 high. Frames are 56×42 at
// left 0 and 100, and labels sit at y 43. The tallest cell is 42 + 1 + 15 = 58, so the third item
// starts a row at 88. The height is 88 + 58 + 30 = 176.
TGalleryLayout LayoutGallery(const std::vector<QSize>& pictures, const std::vector<int>& labelHeights, int columns,
                             int cellWidth) {
  TGalleryLayout layout;
  // Fewer than one column counts as one, which keeps the modulo defined.
  columns = std::max(columns, 1);
  int rowTop = 0, tallest = 0;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const int column = static_cast<int>(i) % columns;
    if (column == 0 && i > 0) {
      rowTop += tallest + RowGap;
      tallest = 0;
    }
    const int left = column * cellWidth;
    TGalleryCell cell;
    cell.Frame = QRect(left, rowTop, pictures[i].width() + FrameExtraWidth, pictures[i].height() + FrameExtraHeight);
    cell.Picture = QRect(QPoint(left + PictureLeft, rowTop + PictureTop), pictures[i]);
    cell.Label = QPoint(left, rowTop + cell.Frame.height() + 1);
    // A missing label height counts as 0.
    const int labelHeight = i < labelHeights.size() ? labelHeights[i] : 0;
    tallest = std::max(tallest, cell.Frame.height() + 1 + labelHeight);
    layout.Cells.push_back(cell);
  }
  // An empty gallery still takes one gap's height.
  layout.Height = pictures.empty() ? RowGap : rowTop + tallest + RowGap;
  return layout;
}

int BuildItemGallery(TDataModuleContent& content, QWidget& owner, TClientDataSet& items, int count,
                     bool isScreensaver, TGalleryEntries& entries, int columns, int cellWidth,
                     const TGalleryClick& onClick) {
  struct TItem {
    int Id;
    std::string Name;
    QPixmap Picture;
  };
  std::vector<TItem> shown;
  ForEachRecord(items, [&] {
    // A negative count takes every record.
    if (count >= 0 && static_cast<int>(shown.size()) >= count) return false;
    TItem item{items.FieldByName("ID")->AsInteger(), items.FieldByName("NAME")->AsString(), {}};
    // Screensavers have no picture. A logo that fails to load leaves an empty pixmap and a
    // zero-size picture cell.
    if (!isScreensaver) LoadLogoPicture(content, item.Id, item.Picture);
    shown.push_back(std::move(item));
    return true;
  });

  // Entries are only added here, never removed, so a later smaller build reuses the first ones and
  // hides the rest.
  while (entries.size() < shown.size()) {
    auto entry = std::make_unique<TGalleryEntry>();
    entry->Frame = new QFrame(&owner);
    entry->Frame->setFrameShape(QFrame::Box);
    entry->Picture = new TClickLabel(&owner);
    entry->Picture->setCursor(Qt::PointingHandCursor);
    entry->Picture->setAttribute(Qt::WA_TranslucentBackground);
    entry->Name = new TClickLabel(&owner);
    entry->Name->setCursor(Qt::PointingHandCursor);
    entries.push_back(std::move(entry));
  }

  std::vector<QSize> sizes;
  std::vector<int> labelHeights;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    TGalleryEntry& entry = *entries[i];
    entry.Name->setText(ToQString(shown[i].Name));
    // The name is sized to its text first, because its height feeds the layout.
    entry.Name->adjustSize();
    sizes.push_back(isScreensaver ? QSize(PreviewWidth, PreviewHeight) : shown[i].Picture.size());
    labelHeights.push_back(entry.Name->height());
  }
  const TGalleryLayout layout = LayoutGallery(sizes, labelHeights, columns, cellWidth);

  for (std::size_t i = 0; i < shown.size(); ++i) {
    TGalleryEntry& entry = *entries[i];
    const TGalleryCell& cell = layout.Cells[i];
    entry.Id = shown[i].Id;
    entry.Frame->setGeometry(cell.Frame);
    entry.Picture->setGeometry(cell.Picture);
    if (isScreensaver) entry.Picture->clear();
    else entry.Picture->setPixmap(shown[i].Picture);
    entry.Name->move(cell.Label);
    const int id = shown[i].Id;
    QLabel* name = entry.Name;
    // A click passes the id and the name label's text as it is at click time.
    const auto click = [onClick, id, name] {
      if (onClick) onClick(id, FromQString(name->text()));
    };
    SetClick(entry.Picture, click);
    SetClick(entry.Name, click);
    for (QWidget* widget : {static_cast<QWidget*>(entry.Frame), static_cast<QWidget*>(entry.Picture),
                            static_cast<QWidget*>(entry.Name)})
      widget->show();
  }
  // Entries beyond the current item count stay, hidden, for reuse.
  for (std::size_t i = shown.size(); i < entries.size(); ++i) {
    entries[i]->Frame->hide();
    entries[i]->Picture->hide();
    entries[i]->Name->hide();
  }
  // The gallery's height becomes both the owner's minimum and its current height.
  owner.setMinimumHeight(layout.Height);
  owner.resize(owner.width(), layout.Height);
  return static_cast<int>(shown.size());
}

void FreeItemList(TGalleryEntries& entries) {
  // Deletes each entry's three widgets, then the entries. It must run while the owner still lives,
  // since the widgets are its children.
  for (auto& entry : entries) {
    delete entry->Frame;
    delete entry->Picture;
    delete entry->Name;
  }
  entries.clear();
}
