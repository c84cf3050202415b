/*
 * Shows one month of the credit statement from the shared dataset CDSCreditChanges. LoadFromServer
 * counts the current customer's rows for the month under a temporary filter. It asks the server
 * for the month when it is the current one or when no rows are held, then fills the day boxes and
 * the list and runs the dialog modally. FillList rereads the month's rows in CHANGE_COUNT order
 * and skips the summary row. With the interval chosen, it keeps only rows between the two selected
 * days. Print and save both use the rows as the list shows them, through ShownRows.
 */
#include "ui/account/formcreditchanges.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/datamodulecust.h"
#include "data/datamodulesms.h"
#include "data/datamoduleutil.h"
#include "foundation/msgbox.h"
#include "foundation/stringutil.h"
#include "platform/application.h"
#include "platform/atomicfile.h"
#include "platform/dateformat.h"
#include "platform/label.h"
#include "platform/printer.h"
#include "platform/qtext.h"
#include "platform/filedialog.h"
#include "platform/safeconnect.h"
#include "transactions/comtask.h"
#include "ui/account/accountformutil.h"
#include "ui/account/creditchangesprint.h"
#include "ui/main/sortedlistview.h"

namespace {

constexpr int StatusLoadCreditChanges = 50454;
// Text files of the user: readable by others as any document they save.
constexpr unsigned SavedFileMode = 0644;

// The dataset belongs to the shared data module, so FillList puts back the index it changes before
// returning.
TClientDataSet& Changes() { return DataModuleSMS->CDSCreditChanges; }

// A filter for one month of the current customer. LoadFromServer splits the same key into year
// (monthKey / 100) and month (monthKey % 100).
std::string OwnMonth(int monthKey) { return MonthFilter(DataModuleCust->CurrentCustomerId, monthKey); }

}  // namespace

TFormCreditChanges::TFormCreditChanges(QWidget* owner) : TForm("TFormCreditChanges", owner) {
  setWindowTitle(ToQString("Kontoauszug"));
  resize(620, 420);
  Sizeable = true;
  auto* layout = new QVBoxLayout(this);
  auto* days = new QHBoxLayout;
  auto* group = new QButtonGroup(this);
  RBAll = new QRadioButton(ToQString("Alle Tage"), this);
  RBSome = new QRadioButton(ToQString("Intervall:"), this);
  group->addButton(RBAll);
  group->addButton(RBSome);
  RBAll->setChecked(true);
  CBFrom = new QComboBox(this);
  CBTo = new QComboBox(this);
  // The days come with the month, after the layout has measured the empty boxes.
  for (QComboBox* day : {CBFrom, CBTo}) day->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  days->addWidget(RBAll);
  days->addSpacing(16);
  days->addWidget(RBSome);
  days->addWidget(CBFrom);
  days->addWidget(new TLabel(ToQString("bis"), this));
  days->addWidget(CBTo);
  days->addStretch();
  layout->addLayout(days);

  LVChanges = new TSortedListView(this);
  LVChanges->SetColumns({"Datum", "Uhrzeit", "Grund", "\xC4nderung"});
  LVChanges->setColumnWidth(0, 90);
  LVChanges->setColumnWidth(1, 80);
  LVChanges->setColumnWidth(2, 300);
  LVChanges->SetDateColumn(0);
  layout->addWidget(LVChanges, 1);

  BtnPrint = NewButton(this, "Drucken");
  BtnSave = NewButton(this, "Speichern");
  BtnClose = NewButton(this, "Schlie\xDF" "en");
  AddButtonRow(layout, {BtnClose, BtnPrint, BtnSave});
  ConnectClick(BtnPrint, [this] { BtnPrintClick(); });
  ConnectClick(BtnSave, [this] { BtnSaveClick(); });
  ConnectClick(BtnClose, [this] { SetModalResult(mrOk); });
  // Both radio buttons call the same handler, which reads only RBSome's state.
  for (QRadioButton* rb : {RBAll, RBSome}) ConnectClick(rb, [this] { RBAllSomeClick(); });
  for (QComboBox* day : {CBFrom, CBTo})
    OnSignal(day, &QComboBox::activated, this, [this] { CBFromToChange(); });
  // The day boxes start disabled to match RBAll being checked.
  CBFrom->setEnabled(false);
  CBTo->setEnabled(false);
}

void TFormCreditChanges::LoadFromServer(int monthKey) {
  // Cleared first so that every early return leaves false for the caller to read.
  LoadedFromServer = false;
  bool held = false;
  {
    // The filter lasts only for this count and ends with the block, before the server step runs.
    const TTemporaryFilter month(Changes(), OwnMonth(monthKey));
    held = Changes().RecordCount() > 0;
  }
  if (!held || monthKey == MonthKeyOf(Now())) {
    // The answer replaces every row of the customer's statement.
    DataModuleSMS->CreditChangesYearMonth = monthKey;
    const int result = RunServerStep(StatusLoadCreditChanges);
    // A negative result returns with no message; any other non-zero result shows its error. Either
    // way the dialog is not shown.
    if (result < 0) return;
    if (result != 0) return MsgBox->Error(UnexpectedResultMessage(result));
    LoadedFromServer = true;
  }
  Year = monthKey / 100;
  Month = monthKey % 100;
  const int dayCount = DaysOfMonth(monthKey);
  for (QComboBox* box : {CBFrom, CBTo}) {
    box->clear();
    // Index d-1 holds day d. FillList relies on this when it turns currentIndex()+1 back into a
    // day.
    for (int d = 1; d <= dayCount; ++d) box->addItem(QString::number(d) + ".");
  }
  CBFrom->setCurrentIndex(0);
  // The interval starts as the whole month, from the first day to the last.
  CBTo->setCurrentIndex(dayCount - 1);
  FillList();
  ShowModal();
}

void TFormCreditChanges::FillList() {
  LVChanges->clear();
  TClientDataSet& changes = Changes();
  const TTemporaryFilter month(changes, OwnMonth(Year * 100 + Month));
  const std::string order = changes.IndexFieldNames();
  // In CHANGE_COUNT order the summary row comes first, which the skip below relies on. The
  // caller's order is restored at the end.
  changes.SetIndexFieldNames("CHANGE_COUNT");
  const TDateTime from = EncodeDate(Year, Month, CBFrom->currentIndex() + 1);
  // Adding 1 makes the end the start of the next day, so rows from the whole last day pass the
  // test date < to. If From is later than To, no row passes.
  const TDateTime to = EncodeDate(Year, Month, CBTo->currentIndex() + 1) + 1;
  const bool interval = RBSome->isChecked();
  changes.First();
  // The first row is the month's summary.
  if (!changes.Eof()) changes.Next();
  for (; !changes.Eof(); changes.Next()) {
    const TDateTime date = changes.FieldByName("CHANGE_DATE")->AsDateTime();
    if (interval && (date < from || date >= to)) continue;
    LVChanges->AddItem({DateToStr(date), TimeToStr(date), ReasonText(changes.FieldByName("REASON")->AsString()),
                        FormatTenths(changes.FieldByName("CHANGE")->AsInteger(), true)});
  }
  changes.SetIndexFieldNames(order);
}

void TFormCreditChanges::CBFromToChange() { FillList(); }

void TFormCreditChanges::RBAllSomeClick() {
  CBFrom->setEnabled(RBSome->isChecked());
  CBTo->setEnabled(RBSome->isChecked());
  FillList();
}

std::vector<TStatementRow> TFormCreditChanges::ShownRows() const {
  std::vector<TStatementRow> rows;
  // The rows are read from the widget, so print and save follow the user's current sort and day
  // interval.
  for (int i = 0; i < LVChanges->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = LVChanges->topLevelItem(i);
    rows.push_back({TSortedListView::Text(item, 0), TSortedListView::Text(item, 1), TSortedListView::Text(item, 2),
                    TSortedListView::Text(item, 3)});
  }
  return rows;
}

void TFormCreditChanges::BtnPrintClick() {
  TPrinter printer;
  if (!printer.Execute()) return;
  printer.SetOrientation(poPortrait);
  PrintCreditChanges(printer, ShownRows());
}

void TFormCreditChanges::BtnSaveClick() {
  TFileDialog dialog;
  dialog.Save = true;
  dialog.Title = "Kontoauszug speichern";
  dialog.Filter = "Textdateien|*.txt|Alle Dateien|*";
  dialog.DefaultExt = "txt";
  dialog.FileName = "Kontoauszug.txt";
  if (!ExecuteFileDialog(dialog, this)) return;
  // Written beside the chosen file and renamed over it: an existing file is replaced only by a
  // complete new one.
  std::string error;
  // On failure the message names the chosen file and gives the error text from
  // WriteFileAtomically.
  if (!WriteFileAtomically(dialog.FileName, StatementFileText(ShownRows()), SavedFileMode, &error))
    MsgBox->ErrorText("Der Kontoauszug konnte nicht gespeichert werden:\n" + dialog.FileName + "\n\n" + error);
}
