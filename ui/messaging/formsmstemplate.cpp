/*
 * Manages the template table of the SMS data module through a sorted list. FormShow copies every
 * TEMPLATE value into the list. The New, Edit and Delete buttons change the table row and the list
 * item, then save through SaveSMSData. List items and table rows are linked only by their text,
 * which LocateTemplate searches for, and the caller reads SelectedTemplate after the dialog ends
 * with OK.
 */
#include "ui/messaging/formsmstemplate.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/datamodulesms.h"
#include "foundation/msgbox.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "ui/main/sortedlistview.h"
#include "ui/messaging/formedittemplate.h"

namespace {

constexpr int kSelectEntryFirst = 11604;
constexpr int kReallyDelete = 20801;

}  // namespace

TFormSMSTemplate::TFormSMSTemplate(QWidget* owner) : TForm("TFormSMSTemplate", owner) {
  setWindowTitle(ToQString("Textvorgaben"));
  auto* layout = new QHBoxLayout(this);
  LVList = new TSortedListView(this);
  LVList->SetColumns({"Textvorgabe"});
  LVList->setColumnWidth(0, 500);
  LVList->setSelectionBehavior(QAbstractItemView::SelectRows);
  layout->addWidget(LVList);
  auto* buttons = new QVBoxLayout;
  BtnNew = new QPushButton(ToQString("Neu"), this);
  BtnEdit = new QPushButton(ToQString("Bearbeiten"), this);
  BtnDelete = new QPushButton(ToQString("L\xF6schen"), this);
  BtnInsert = new QPushButton(ToQString("Einf\xFCgen"), this);
  BtnCancel = new QPushButton(ToQString("Abbrechen"), this);
  BtnInsert->setDefault(true);
  for (QPushButton* b : {BtnNew, BtnEdit, BtnDelete}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(BtnInsert);
  buttons->addWidget(BtnCancel);
  layout->addLayout(buttons);

  OnSignal(BtnNew, &QPushButton::clicked, this, [this] { BtnNewClick(); });
  OnSignal(BtnEdit, &QPushButton::clicked, this, [this] { BtnEditClick(); });
  OnSignal(BtnDelete, &QPushButton::clicked, this, [this] { BtnDeleteClick(); });
  OnSignal(BtnInsert, &QPushButton::clicked, this, [this] { BtnInsertClick(); });
  OnSignal(BtnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
  OnSignal(LVList, &QTreeWidget::itemDoubleClicked, this, [this] { BtnInsertClick(); });
  OnShow = [this] { FormShow(); };
}

// The list is rebuilt from the table on each show, so changes made while the dialog was hidden
// appear.
void TFormSMSTemplate::FormShow() {
  LVList->clear();
  TClientDataSet& templates = DataModuleSMS->CDSTemplates;
  for (templates.First(); !templates.Eof(); templates.Next())
    LVList->AddItem({templates.FieldByName("TEMPLATE")->AsString()});
}

// With several items selected, the first of the selection list is used.
QTreeWidgetItem* TFormSMSTemplate::Selected() const {
  const QList<QTreeWidgetItem*> items = LVList->selectedItems();
  return items.isEmpty() ? nullptr : items.first();
}

std::string TFormSMSTemplate::SelectedTemplate() const {
  const QTreeWidgetItem* item = Selected();
  return item ? TSortedListView::Text(item, 0) : std::string();
}

// Compares exact text and scans from the first row. With duplicate templates the first matching
// row becomes current; after a miss the cursor stands at the end.
bool TFormSMSTemplate::LocateTemplate(TClientDataSet& templates, const std::string& text) {
  for (templates.First(); !templates.Eof(); templates.Next())
    if (templates.FieldByName("TEMPLATE")->AsString() == text) return true;
  return false;
}

// Inserting requires a selection; otherwise an error is shown and the dialog stays open.
void TFormSMSTemplate::BtnInsertClick() {
  if (!Selected()) {
    MsgBox->Error(kSelectEntryFirst);
    return;
  }
  SetModalResult(mrOk);
}

// Each button shows its change in the list before the table is written: a file that cannot be
// written is then told over the list as changed.
void TFormSMSTemplate::BtnNewClick() {
  TFormEditTemplate edit(this);
  if (edit.ShowModal() != mrOk) return;
  const std::string text = edit.Text();
  // An empty new template is dropped without a message.
  if (text.empty()) return;
  TClientDataSet& templates = DataModuleSMS->CDSTemplates;
  templates.Append();
  templates.FieldByName("TEMPLATE")->SetAsString(text);
  templates.Post();
  LVList->AddItem({text});
  DataModuleSMS->SaveSMSData();
}

void TFormSMSTemplate::BtnEditClick() {
  QTreeWidgetItem* item = Selected();
  if (!item) {
    MsgBox->Error(kSelectEntryFirst);
    return;
  }
  const std::string old = TSortedListView::Text(item, 0);
  TFormEditTemplate edit(this);
  edit.SetText(old);
  if (edit.ShowModal() != mrOk) return;
  // An edit to an empty text is stored: only creating an empty template is refused.
  const std::string text = edit.Text();
  TClientDataSet& templates = DataModuleSMS->CDSTemplates;
  // The row is searched by the text before the edit. When no row has it, only the list item
  // changes and nothing is saved.
  const bool stored = LocateTemplate(templates, old);
  if (stored) {
    templates.Edit();
    templates.FieldByName("TEMPLATE")->SetAsString(text);
    templates.Post();
  }
  item->setText(0, ToQString(text));
  if (stored) DataModuleSMS->SaveSMSData();
}

void TFormSMSTemplate::BtnDeleteClick() {
  QTreeWidgetItem* item = Selected();
  if (!item) {
    MsgBox->Error(kSelectEntryFirst);
    return;
  }
  // Only the answer mrNo stops the deletion.
  if (MsgBox->Question(kReallyDelete) == mrNo) return;
  TClientDataSet& templates = DataModuleSMS->CDSTemplates;
  const bool stored = LocateTemplate(templates, TSortedListView::Text(item, 0));
  // Delete acts on the row that LocateTemplate left current.
  if (stored) templates.Delete();
  // Deleting the item also takes it out of the list.
  delete item;
  if (stored) DataModuleSMS->SaveSMSData();
}
