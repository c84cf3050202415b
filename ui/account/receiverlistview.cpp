/*
 * Builds the rows of the receiver pickers' lists. Each row shows a name and, for a single entry, a
 * number. The row also stores the entry's id and list flag as item data, so ReceiverOfRow can
 * rebuild the entry from the row alone. A distribution list gets the drawn group image, and any
 * other row gets a transparent blank of the same size.
 */
#include "ui/account/receiverlistview.h"

#include <QPainter>
#include <QPixmap>

#include "platform/qtext.h"
#include "ui/main/sortedlistview.h"

namespace {

// Two heads side by side: a group of people.
QIcon MakeGroupImage() {
  // The pixmap is 16 by 14, the icon size that SetUpReceiverListView sets, so the image is shown
  // without scaling.
  QPixmap pixmap(16, 14);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x4A, 0x6F, 0xA5));
  painter.drawEllipse(QRectF(8.5, 1, 5, 5));
  painter.drawRoundedRect(QRectF(7, 7, 8, 6), 2, 2);
  // The second head is darker and is drawn after the first, so it covers the first head where they
  // overlap.
  painter.setBrush(QColor(0x2B, 0x4C, 0x7E));
  painter.drawEllipse(QRectF(2.5, 2, 5, 5));
  painter.drawRoundedRect(QRectF(1, 8, 8, 6), 2, 2);
  return QIcon(pixmap);
}

// Rows without an image keep the image's room, so that all names start in one column.
const QIcon& NoImage() {
  // The blank icon is built once, on first use, and shared by every row.
  static const QIcon blank = [] {
    QPixmap pixmap(16, 14);
    pixmap.fill(Qt::transparent);
    return QIcon(pixmap);
  }();
  return blank;
}

// Stores the list flag in a role separate from the id, which is kept under Qt::UserRole.
constexpr int ListFlagRole = Qt::UserRole + 2;

}  // namespace

QIcon GroupImageList(int index) {
  // Only index 0 exists; any other index gives a null icon.
  if (index != 0) return QIcon();
  static const QIcon group = MakeGroupImage();
  return group;
}

void SetUpReceiverListView(TSortedListView* list) {
  list->SetColumns({"Name", "Handy"});
  list->setColumnWidth(0, 160);
  list->setColumnWidth(1, 140);
  list->setIconSize(QSize(16, 14));
}

QTreeWidgetItem* AddReceiverRow(TSortedListView* list, const TDisplayedReceiver& entry) {
  auto* item = new QTreeWidgetItem(list);
  item->setText(0, ToQString(entry.Name));
  // A list's number column stays empty, so ReceiverOfRow gives such a row an empty number.
  item->setText(1, entry.IsList ? QString() : ToQString(entry.Number));
  item->setData(0, Qt::UserRole, entry.Id);
  item->setData(0, ListFlagRole, entry.IsList);
  item->setIcon(0, entry.IsList ? GroupImageList(0) : NoImage());
  return item;
}

TDisplayedReceiver ReceiverOfRow(const QTreeWidgetItem* item) {
  TDisplayedReceiver receiver;
  // A row made without this data reads back as id 0 and false, because an empty QVariant converts
  // to those values.
  receiver.Id = item->data(0, Qt::UserRole).toInt();
  receiver.IsList = item->data(0, ListFlagRole).toBool();
  receiver.Name = FromQString(item->text(0));
  receiver.Number = FromQString(item->text(1));
  return receiver;
}
