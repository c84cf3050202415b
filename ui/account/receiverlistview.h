#pragma once
// The list views of the receiver pickers: columns "Name" and "Handy", one row per address-book
// entry with its ADDRESS_BOOK_ID kept in the row; a distribution list carries image 0 of the group
// images and no number.
#include <QIcon>

#include "data/datamoduleaddresses.h"

class QTreeWidget;
class QTreeWidgetItem;

// The images of address-book rows, 14 pixels high: image 0 marks a distribution list.
QIcon GroupImageList(int index);

// Report style, whole rows selected, read-only, sorted by a clicked column.
void SetUpReceiverListView(QTreeWidget* list);
QTreeWidgetItem* AddReceiverRow(QTreeWidget* list, const TDisplayedReceiver& entry);
// The entry a row shows.
TDisplayedReceiver ReceiverOfRow(const QTreeWidgetItem* item);
