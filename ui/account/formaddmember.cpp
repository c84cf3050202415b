/*
 * The member list dialog and the list helpers both list dialogs share. Rows carry the member id in
 * a hidden third column, and SelectedMemberIds reads it back from the selected rows. The dialog
 * closes with mrOk through OK or a double-click, and with mrCancel through Abbrechen.
 */
#include "ui/account/formaddmember.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/label.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "ui/account/accountformutil.h"
#include "ui/main/sortedlistview.h"

void SetUpMemberListView(TSortedListView* list) {
  list->SetColumns({"Name", "Handynummer", "ID"});
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setColumnWidth(0, 160);
  list->setColumnWidth(1, 140);
  // The id is no information for the user: the column is never shown (the last column would
  // otherwise stretch over the free width) and stays out of the info tip.
  list->hideColumn(2);
  list->SetColumnTag(2, -1);
}

// The rows are driven by ids.size(), so cellPhones and names must have at least as many entries.
// The id goes into the hidden third column.
void AddMemberRows(TSortedListView* list, const std::vector<std::string>& ids,
                   const std::vector<std::string>& cellPhones, const std::vector<std::string>& names) {
  for (std::size_t i = 0; i < ids.size(); ++i) list->AddItem({names[i], cellPhones[i], ids[i]});
}

// Walks only the top-level rows in display order. A text in the id column that is not a number
// reads as 0 through atoi.
std::vector<int> SelectedMemberIds(const TSortedListView* list) {
  std::vector<int> ids;
  for (int row = 0; row < list->topLevelItemCount(); ++row) {
    const QTreeWidgetItem* item = list->topLevelItem(row);
    if (item->isSelected()) ids.push_back(std::atoi(TSortedListView::Text(item, 2).c_str()));
  }
  return ids;
}

TFormAddMember::TFormAddMember(QWidget* owner) : TForm("TFormAddMember", owner) {
  setWindowTitle(ToQString("Mitglieder hinzuf\xFCgen"));
  resize(360, 380);
  Sizeable = true;
  CentredOnScreen = true;
  auto* layout = new QVBoxLayout(this);
  auto* text = new TLabel(ToQString("W\xE4hlen Sie die Mitglieder aus, die Sie zu der Liste hinzuf\xFCgen m\xF6" "chten "
                                    "und dr\xFC" "cken Sie 'OK'."),
                          this);
  text->setWordWrap(true);
  layout->addWidget(text);
  LVMember = new TSortedListView(this);
  LVMember->setObjectName("LVMember");
  SetUpMemberListView(LVMember);
  layout->addWidget(LVMember);
  BtnOK = NewButton(this, "OK");
  BtnCancel = NewButton(this, "Abbrechen");
  AddButtonRow(layout, {BtnOK, BtnCancel});

  OnSignal(BtnOK, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
  OnSignal(BtnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
  // A double-clicked row counts as accepted with the current selection, just like OK.
  OnSignal(LVMember, &QTreeWidget::itemDoubleClicked, this, [this] { SetModalResult(mrOk); });
  // Sorting by name runs on every show, so rows added before showing appear sorted.
  OnShow = [this] { LVMember->SortByColumn(0); };
}
