/*
 * Lists the SMS that failed to send. AddError adds a row with the recipient and the reason; the
 * reason sits in a hidden second column. Clicking a row copies that reason into a read-only,
 * disabled memo, and the rows are sorted by recipient each time the dialog is shown.
 */
#include "ui/messaging/formsenderrors.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/label.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "ui/main/sortedlistview.h"

TFormSendErrors::TFormSendErrors(QWidget* owner) : TForm("TFormSendErrors", owner) {
  setWindowTitle(ToQString("Sendefehler"));
  auto* layout = new QVBoxLayout(this);
  LInfo = new TLabel(ToQString("Folgende SMS wurden nicht gesendet.  Um den Grund anzusehen, klicken Sie bitte auf "
                               "den jeweiligen Eintrag."),
                     this);
  LInfo->setWordWrap(true);
  layout->addWidget(LInfo);

  LVError = new TSortedListView(this);
  LVError->SetColumns({"Empf\xE4nger", "Reason"});
  LVError->setColumnWidth(0, 360);
  // The reason column is hidden but still holds the text that LVErrorClick reads.
  LVError->setColumnHidden(1, true);
  layout->addWidget(LVError);

  LReason = new TLabel(ToQString("Fehlerbeschreibung:"), this);
  layout->addWidget(LReason);
  MReason = new QPlainTextEdit(this);
  MReason->setReadOnly(true);
  // Disabled as well as read-only, so the memo takes neither input nor focus.
  MReason->setEnabled(false);
  layout->addWidget(MReason);

  auto* buttons = new QHBoxLayout;
  BtnClose = new QPushButton(ToQString("Schliessen"), this);
  buttons->addStretch();
  buttons->addWidget(BtnClose);
  layout->addLayout(buttons);

  OnSignal(BtnClose, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
  OnSignal(LVError, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) { LVErrorClick(item); });
  OnShow = [this] { FormShow(); };
}

void TFormSendErrors::AddError(const std::string& name, const std::string& reason) {
  LVError->AddItem({name, reason});
}

// Rows added in any order appear sorted by recipient when the dialog opens.
void TFormSendErrors::FormShow() { LVError->SortByColumn(0); }

void TFormSendErrors::LVErrorClick(QTreeWidgetItem* item) {
  // A null item is ignored; column 1 is the hidden reason.
  if (item) MReason->setPlainText(item->text(1));
}
