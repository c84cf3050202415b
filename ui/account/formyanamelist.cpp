/*
 * Builds the list dialog that the account managers derive from. The names fill a list, with new,
 * change and delete in a column beside it and close at the bottom. The three action buttons and a
 * double click on a line call the derived class's handlers, and close ends the dialog with mrOk.
 */
#include "ui/account/formyanamelist.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/clientdataset.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "ui/account/accountformutil.h"

TFormYANameList::TFormYANameList(const char* className, const char* title, QWidget* owner) : TForm(className, owner) {
  setWindowTitle(ToQString(title));
  auto* layout = new QHBoxLayout(this);
  LBNames = new QListWidget(this);
  LBNames->setMinimumSize(260, 160);
  layout->addWidget(LBNames);
  auto* buttons = new QVBoxLayout;
  layout->addLayout(buttons);
  BtnNew = NewButton(this, "Neu");
  BtnEdit = NewButton(this, "\xC4ndern");
  BtnDel = NewButton(this, "L\xF6schen");
  // The literal is split so the hex escape stops before the following 'e', which would otherwise
  // be read as one more hex digit.
  BtnClose = NewButton(this, "Schlie\xDF" "en");
  for (QPushButton* b : {BtnNew, BtnEdit, BtnDel}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(BtnClose);
  BtnClose->setDefault(true);
  OnSignal(BtnNew, &QPushButton::clicked, this, [this] { BtnNewClick(); });
  OnSignal(BtnEdit, &QPushButton::clicked, this, [this] { BtnEditClick(); });
  OnSignal(LBNames, &QListWidget::itemDoubleClicked, this, [this] { BtnEditClick(); });
  OnSignal(BtnDel, &QPushButton::clicked, this, [this] { BtnDelClick(); });
  OnSignal(BtnClose, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
}

void TFormYANameList::FillNames(TClientDataSet& table) {
  LBNames->clear();
  // Walks the table from First to Eof, so afterwards its cursor stands past the last record.
  for (table.First(); !table.Eof(); table.Next()) LBNames->addItem(ToQString(table.FieldByName("NICK_NAME")->AsString()));
}

std::string TFormYANameList::SelectedName() const {
  const QListWidgetItem* item = LBNames->currentItem();
  // A current item can exist without being selected, so both are required. An empty result also
  // comes from a selected line whose name is empty.
  return item && item->isSelected() ? FromQString(item->text()) : std::string();
}
