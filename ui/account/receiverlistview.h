#pragma once
// The list views of the receiver pickers: columns "Name" and "Handy", one row per address-book
// entry with its ADDRESS_BOOK_ID kept in the row; a distribution list carries image 0 of the group
// images and no number.
#include <QIcon>

#include "data/datamoduleaddresses.h"

class QTreeWidgetItem;
class TSortedListView;

// The images of address-book rows, 14 pixels high: image 0 marks a distribution list.
QIcon GroupImageList(int index);

// The columns "Name" (160) and "Handy" (140) and room for the group image.
void SetUpReceiverListView(TSortedListView* list);
QTreeWidgetItem* AddReceiverRow(TSortedListView* list, const TDisplayedReceiver& entry);
// The entry a row shows.
TDisplayedReceiver ReceiverOfRow(const QTreeWidgetItem* item);
