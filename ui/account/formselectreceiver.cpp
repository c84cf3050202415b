/*
 * The dialog that asks which of several candidate receivers a typed name means, and the picker
 * implementation that shows it. Candidates are added in their list order, and each row keeps its
 * position under its own item role, so SelectReceiver returns an index into the caller's
 * candidates even when the sorted list shows the rows in a different order. OK closes the dialog
 * only while a row is selected. Cancel, or any other way of closing, yields -1.
 */
#include "ui/account/formselectreceiver.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/label.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "ui/account/formsmsaddressbook.h"
#include "ui/account/receiverlistview.h"
#include "ui/main/sortedlistview.h"

namespace {
// The role under which each row keeps, in column 0, its position among the rows added.
constexpr int PositionRole = Qt::UserRole + 1;
}

TFormSelectReceiver::TFormSelectReceiver(QWidget* owner) : TForm("TFormSelectReceiver", owner) {
  setWindowTitle(ToQString("Empf\xE4ngerauswahl"));
  resize(340, 300);
  Sizeable = true;
  CentredOnScreen = true;

  auto* layout = new QVBoxLayout(this);
  LReceiver = new TLabel(this);
  QFont bold = LReceiver->font();
  bold.setBold(true);
  LReceiver->setFont(bold);
  layout->addWidget(LReceiver);
  auto* explanation = new TLabel(ToQString("Der eingegebene Name ist nicht eindeutig. W\xE4hlen Sie bitte f\xFCr "
                                           "diesen Eintrag den genauen Namen:"),
                                 this);
  explanation->setWordWrap(true);
  layout->addWidget(explanation);
  LVNames = new TSortedListView(this);
  SetUpReceiverListView(LVNames);
  LVNames->setSelectionMode(QAbstractItemView::SingleSelection);
  layout->addWidget(LVNames);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  BtnOK = new QPushButton(ToQString("OK"), this);
  BtnOK->setDefault(true);
  BtnCancel = new QPushButton(ToQString("Abbrechen"), this);
  buttons->addWidget(BtnOK);
  buttons->addWidget(BtnCancel);
  layout->addLayout(buttons);

  OnSignal(LVNames, &QTreeWidget::itemDoubleClicked, this, [this] { BtnOKClick(); });
  OnSignal(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  OnSignal(BtnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

void TFormSelectReceiver::AddReceiver(const TDisplayedReceiver& receiver) {
  // The row has just been added, so the top-level count minus one is its position: the third
  // candidate added gets 2.
  AddReceiverRow(LVNames, receiver)->setData(0, PositionRole, LVNames->topLevelItemCount() - 1);
}

int TFormSelectReceiver::SelectedIndex() const {
  const QList<QTreeWidgetItem*> selected = LVNames->selectedItems();
  // The list allows single selection only, so the front item is the only selected one.
  return selected.isEmpty() ? -1 : selected.front()->data(0, PositionRole).toInt();
}

void TFormSelectReceiver::BtnOKClick() {
  // With nothing selected, OK (and a double-click) leaves the dialog open.
  if (SelectedIndex() >= 0) SetModalResult(mrOk);
}

int TDialogReceiverPickers::SelectFromAddressBook() {
  TFormSMSAddressBook form;
  return form.ShowModal();
}

int TDialogReceiverPickers::SelectReceiver(const std::string& label, const TReceiverList& candidates) {
  TFormSelectReceiver form;
  form.LReceiver->setText(ToQString(label));
  for (const TDisplayedReceiver& candidate : candidates) form.AddReceiver(candidate);
  // Any result other than mrOk counts the same as no choice.
  if (form.ShowModal() != mrOk) return -1;
  return form.SelectedIndex();
}
