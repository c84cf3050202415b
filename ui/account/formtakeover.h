#pragma once
// The two-list picker that ends an import: the left list holds what was found, the right list
// what is to be taken over; the buttons between them move rows, a double-click moves its row
// to the other list, "Übernehmen" writes the right list (the dialog's own take-over) and closes
// with 1. The contact and the appointment dialogs are built on it.
#include <string>
#include <utility>
#include <vector>

#include "platform/form.h"

class QLabel;
class QPushButton;
class QTreeWidgetItem;
class QVBoxLayout;
class TSortedListView;

class TFormTakeOver : public TForm {
  Q_OBJECT
public:
  QLabel* Label3;  // over the left list
  QLabel* Label4;  // over the right list
  TSortedListView* LeftList;
  TSortedListView* RightList;
  QLabel* LeftCount;
  QLabel* RightCount;
  QPushButton* BtnSelect;
  QPushButton* BtnSelectAll;
  QPushButton* BtnRemove;
  QPushButton* BtnRemoveAll;
  QPushButton* BtnAdd;
  QPushButton* BtnClose;

  // Each count label: its list's rows and the count text.
  void UpdateCounts();
  // The selected rows of from, in list order, to the end of to; none selected: the error box.
  void MoveSelected(TSortedListView* from, TSortedListView* to);
  // Every row of from that stays() does not keep, in order, to the end of to.
  void MoveAll(TSortedListView* from, TSortedListView* to);

  void BtnSelectClick();
  void BtnRemoveClick();
  virtual void BtnSelectAllClick();
  virtual void BtnRemoveAllClick();
  virtual void BtnAddClick() = 0;

protected:
  // columns: caption and width; the date column holds dates without a year in sort order.
  TFormTakeOver(const std::string& className, const char* caption, const char* leftLabel, const char* rightLabel,
                const std::vector<std::pair<const char*, int>>& columns, int countTextId, int noSelectionId,
                QWidget* owner);
  // Below the four move buttons, for a dialog's own controls; the dialog ends it with a stretch.
  QVBoxLayout* SideButtons;
  // A row that MoveAll leaves where it is.
  virtual bool Stays(const QTreeWidgetItem*) const { return false; }

private:
  int countTextId_, noSelectionId_;
};
