/*
 * Implements the shared two-list take-over dialog. The constructor builds both lists with the same
 * columns, puts the four move buttons between them, the count labels below, and the take-over and
 * cancel row at the bottom, then wires the buttons and double-clicks. Every move goes through
 * MoveSelected or MoveAll: each detaches rows from one list, appends them to the other, re-sorts
 * that list and refreshes both counts. A derived dialog supplies BtnAddClick, may keep rows in
 * place through Stays, and may add its own controls to SideButtons. The count text and the error
 * for an empty selection are message ids passed to the constructor.
 */
#include "ui/account/formtakeover.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/messagetable.h"
#include "foundation/msgbox.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "ui/account/accountformutil.h"
#include "ui/main/sortedlistview.h"

namespace {

// Builds both lists with the same settings: row-wise extended selection, no editing and no tree
// decoration. The last entry of columns is taken as the date column without a year, so the date
// column must come last.
TSortedListView* NewList(QWidget* parent, const std::vector<std::pair<const char*, int>>& columns) {
  auto* list = new TSortedListView(parent);
  std::vector<std::string> captions;
  for (const auto& [caption, width] : columns) captions.emplace_back(caption);
  list->SetColumns(captions);
  for (std::size_t i = 0; i < columns.size(); ++i) list->setColumnWidth(static_cast<int>(i), columns[i].second);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setRootIsDecorated(false);
  list->SetDateColumn(static_cast<int>(columns.size()) - 1);
  list->SetDateColumnType(dctDateWithoutYear);
  list->setMinimumWidth(260);
  list->setMinimumHeight(260);
  return list;
}

}  // namespace

TFormTakeOver::TFormTakeOver(const std::string& className, const char* caption, const char* leftLabel,
                             const char* rightLabel, const std::vector<std::pair<const char*, int>>& columns,
                             int countTextId, int noSelectionId, QWidget* owner)
    : TForm(className, owner), countTextId_(countTextId), noSelectionId_(noSelectionId) {
  setWindowTitle(ToQString(caption));
  resize(900, 460);
  Sizeable = true;
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  Label3 = new TLabel(ToQString(leftLabel), this);
  Label4 = new TLabel(ToQString(rightLabel), this);
  LeftList = NewList(this, columns);
  RightList = NewList(this, columns);
  LeftCount = new TLabel(this);
  RightCount = new TLabel(this);
  SideButtons = new QVBoxLayout;
  BtnSelect = NewButton(this, "Ausw\xE4hlen >");
  BtnSelectAll = NewButton(this, "Alle ausw\xE4hlen >>");
  BtnRemove = NewButton(this, "< Entfernen");
  BtnRemoveAll = NewButton(this, "<< Alle entfernen");
  // The buttons stand in the middle; a dialog adds its own controls and the closing stretch.
  SideButtons->addStretch();
  for (QPushButton* b : {BtnSelect, BtnSelectAll, BtnRemove, BtnRemoveAll}) SideButtons->addWidget(b);
  grid->addWidget(Label3, 0, 0);
  grid->addWidget(Label4, 0, 2);
  grid->addWidget(LeftList, 1, 0);
  grid->addLayout(SideButtons, 1, 1);
  grid->addWidget(RightList, 1, 2);
  grid->addWidget(LeftCount, 2, 0);
  grid->addWidget(RightCount, 2, 2);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(2, 1);
  layout->addLayout(grid);
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  layout->addWidget(line);
  BtnAdd = NewButton(this, "\xDC" "bernehmen");
  BtnClose = NewButton(this, "Abbrechen");
  AddButtonRow(layout, {BtnAdd, BtnClose});

  ConnectClick(BtnSelect, [this] { BtnSelectClick(); });
  ConnectClick(BtnSelectAll, [this] { BtnSelectAllClick(); });
  ConnectClick(BtnRemove, [this] { BtnRemoveClick(); });
  ConnectClick(BtnRemoveAll, [this] { BtnRemoveAllClick(); });
  ConnectClick(BtnAdd, [this] { BtnAddClick(); });
  ConnectClick(BtnClose, [this] { SetModalResult(mrCancel); });
  OnSignal(LeftList, &QTreeWidget::itemDoubleClicked, this, [this] { BtnSelectClick(); });
  OnSignal(RightList, &QTreeWidget::itemDoubleClicked, this, [this] { BtnRemoveClick(); });
  // Counts are set at construction and again on each show, because rows may be added to the lists
  // in between.
  OnShow = [this] { UpdateCounts(); };
  UpdateCounts();
}

void TFormTakeOver::UpdateCounts() {
  // The count is followed directly by the loaded text, with no space inserted, so any separator
  // must be part of that text.
  const std::string text = LoadStr(countTextId_);
  LeftCount->setText(ToQString(std::to_string(LeftList->topLevelItemCount()) + text));
  RightCount->setText(ToQString(std::to_string(RightList->topLevelItemCount()) + text));
}

void TFormTakeOver::MoveSelected(TSortedListView* from, TSortedListView* to) {
  // Selected rows are gathered first and moved afterwards, because taking items out of from while
  // walking it by index would shift the indexes still to come.
  std::vector<QTreeWidgetItem*> rows;
  for (int i = 0; i < from->topLevelItemCount(); ++i)
    if (from->topLevelItem(i)->isSelected()) rows.push_back(from->topLevelItem(i));
  if (rows.empty()) {
    MsgBox->Error(noSelectionId_);
    return;
  }
  for (QTreeWidgetItem* row : rows) {
    from->takeTopLevelItem(from->indexOfTopLevelItem(row));
    // Each row is deselected before it is added, so the target list shows no selection among the
    // moved rows. AlphaSort then reorders the target, so the appended order does not last.
    row->setSelected(false);
    to->addTopLevelItem(row);
  }
  to->AlphaSort();
  UpdateCounts();
}

void TFormTakeOver::MoveAll(TSortedListView* from, TSortedListView* to) {
  // i only advances past rows that Stays keeps. After a take, the next row moves into index i.
  // Example: rows A, B, C with B staying: A is taken (index 0 is now B), B stays (i becomes 1,
  // which is C), then C is taken. An empty from just re-sorts and recounts, with no error.
  for (int i = 0; i < from->topLevelItemCount();) {
    if (Stays(from->topLevelItem(i))) {
      ++i;
      continue;
    }
    QTreeWidgetItem* row = from->takeTopLevelItem(i);
    row->setSelected(false);
    to->addTopLevelItem(row);
  }
  to->AlphaSort();
  UpdateCounts();
}

// The single-row buttons and the double-clicks go through MoveSelected. The virtual "all" handlers
// let a derived dialog replace MoveAll.
void TFormTakeOver::BtnSelectClick() { MoveSelected(LeftList, RightList); }
void TFormTakeOver::BtnRemoveClick() { MoveSelected(RightList, LeftList); }
void TFormTakeOver::BtnSelectAllClick() { MoveAll(LeftList, RightList); }
void TFormTakeOver::BtnRemoveAllClick() { MoveAll(RightList, LeftList); }
