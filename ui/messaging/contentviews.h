#pragma once
// The catalogue views of the content pages and dialogs, filled from the content data module:
// the two category lists, the ring-tone list, the logo picture in the telephone, the screensaver
// preview and the gallery of a category's items.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QPoint>
#include <QRect>
#include <QSize>

class QFrame;
class QLabel;
class QPixmap;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TClientDataSet;
class TDataModuleContent;
class TFlashControl;
class TMediaPlayer;
class TStream;

// Rows of the category lists are this high; a list is rows x 25 + 2 pixels high.
constexpr int CategoryRowHeight = 25;

// A category list of the catalogue dialogs: no header, no scroll bars (the dialog's box scrolls),
// the name with its icon and the hidden id.
QTreeWidget* CreateCategoryList(QWidget* parent);
// FillCategoryLists, each list listWidth wide, and the box's content as high as the lists.
void ShowCategoryLists(TDataModuleContent& content, QTreeWidget& left, QTreeWidget& right, QWidget& holder,
                       int listWidth);

// The categories of the module's ContentType, by name: the first half (one more for an odd
// count) into the left list, the rest into the right one. Columns: name with the icon, id.
void FillCategoryLists(TDataModuleContent& content, QTreeWidget& left, QTreeWidget& right);

// At most maximum records of the table from its first: "NUMBER. " when numbered, "NAME2: " when
// there is one, NAME; then "anhören" and "auswählen". Each item keeps the ID (Qt::UserRole of
// column 0). Returns the number of items.
int FillRingtoneList(TClientDataSet& table, QTreeWidget& view, bool numbered, int maximum);

// The item's id and caption, then the ring tone is played (PlayRingtone); its result.
bool GetSelectedContent(TDataModuleContent& content, const QTreeWidgetItem& item, TMediaPlayer& player, int& id,
                        std::string& name);

// With a stream: an empty one clears the image, else its bytes become the logo work file and are
// shown. Without (nullptr): the item's cached file, and nothing when it is missing. The image is
// centred on the point.
void ShowLogoImage(TDataModuleContent& content, TStream* stream, int id, QLabel& image, QPoint centre);
// The logo's cached file into the picture; false when there is none or it cannot be read.
bool LoadLogoPicture(TDataModuleContent& content, int id, QPixmap& picture);
// Stops the control and plays the screensaver's cached file; nothing without a control.
void ShowScreensaver(TDataModuleContent& content, TFlashControl* flash, int id);

// ---- Gallery ------------------------------------------------------------------------------------

// Size of a screensaver preview (the picture of a screensaver entry).
constexpr int PreviewWidth = 72;
constexpr int PreviewHeight = 28;

struct TGalleryCell {
  QRect Frame;
  QRect Picture;
  QPoint Label;  // top left of the name
};

struct TGalleryLayout {
  std::vector<TGalleryCell> Cells;
  int Height = 0;  // of the owner: last row's top + its tallest entry + 30
};

// Places entries row by row, columns cells wide: the frame at the row's top, 16 wider and 12
// higher than the picture, which stands 8 right of and 6 below the frame's corner; the name 1
// below the frame. A row begins 30 below the tallest entry of the row before.
TGalleryLayout LayoutGallery(const std::vector<QSize>& pictures, const std::vector<int>& labelHeights, int columns,
                             int cellWidth);

// One entry: frame, picture (a screensaver's preview area), name; the widgets are children of the
// gallery's owner.
struct TGalleryEntry {
  QFrame* Frame = nullptr;
  QLabel* Picture = nullptr;
  QLabel* Name = nullptr;
  int Id = -1;
};
using TGalleryEntries = std::vector<std::unique_ptr<TGalleryEntry>>;
using TGalleryClick = std::function<void(int id, const std::string& name)>;

// The items of the table from its first (at most count; count < 0: all) as a grid in the owner,
// reusing the entries of the list and making missing ones; entries left over are hidden; the
// owner gets the gallery's height. A click on a picture or name runs onClick. Screensavers show
// no preview: there is no Flash player. Returns the number of entries shown.
int BuildItemGallery(TDataModuleContent& content, QWidget& owner, TClientDataSet& items, int count,
                     bool isScreensaver, TGalleryEntries& entries, int columns, int cellWidth,
                     const TGalleryClick& onClick);
// Deletes the widgets of every entry, then the entries.
void FreeItemList(TGalleryEntries& entries);
