/*
 * Lists the current customer's statement months and opens one of them. When REGISTER_DATE is 0,
 * LoadAndShow first asks the server for the registration. FillMonths then builds one row per key
 * from StatementMonths, taking count and turnover from the month's summary row in CDSCreditChanges
 * under a temporary filter. Each row keeps its month key in KeyRole. BtnOkClick passes that key to
 * a TFormCreditChanges and refills the list when that dialog loaded from the server, so the new
 * month shows its numbers.
 */
#include "ui/account/formcreditchangesoverview.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "data/datamodulecust.h"
#include "data/datamodulesms.h"
#include "data/datamoduleutil.h"
#include "foundation/msgbox.h"
#include "foundation/stringutil.h"
#include "platform/application.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "transactions/comtask.h"
#include "ui/account/accountformutil.h"
#include "ui/account/formcreditchanges.h"
#include "ui/account/statementrules.h"
#include "ui/main/sortedlistview.h"

namespace {

constexpr int StatusLoadCreditChanges = 50454;
// The overview's request: the service answers with the registration.
constexpr int RegistrationMonth = -1;
constexpr int KeyRole = Qt::UserRole;

}  // namespace

TFormCreditChangesOverview::TFormCreditChangesOverview(QWidget* owner)
    : TForm("TFormCreditChangesOverview", owner) {
  setWindowTitle(ToQString("Kontoausz\xFCge"));
  resize(420, 340);
  Sizeable = true;
  auto* layout = new QVBoxLayout(this);
  LVMonths = new TSortedListView(this);
  LVMonths->SetColumns({"Jahr / Monat", "Anzahl Ums\xE4tze", "Umsatz"});
  // Sorting by column click is off, so the rows stay in the order StatementMonths gives.
  LVMonths->SetSortOnColumnClick(false);
  LVMonths->setColumnWidth(0, 120);
  LVMonths->setColumnWidth(1, 120);
  layout->addWidget(LVMonths, 1);
  BtnOk = NewButton(this, "Kontoauszug anzeigen");
  BtnCancel = NewButton(this, "Schlie\xDF" "en");
  AddButtonRow(layout, {BtnOk, BtnCancel});
  ConnectClick(BtnOk, [this] { BtnOkClick(); });
  ConnectClick(BtnCancel, [this] { SetModalResult(mrCancel); });
  OnSignal(LVMonths, &QTreeWidget::itemDoubleClicked, this, [this] { BtnOkClick(); });
}

void TFormCreditChangesOverview::LoadAndShow() {
  // A REGISTER_DATE of 0 means the profile has no registration date yet, so the months cannot be
  // listed without asking.
  if (DataModuleCust->CDSCustomer.FieldByName("REGISTER_DATE")->AsDateTime() == 0) {
    DataModuleSMS->CreditChangesYearMonth = RegistrationMonth;
    const int result = RunServerStep(StatusLoadCreditChanges);
    // A negative result returns with no message and no dialog.
    if (result < 0) return;
    if (result != 0) return MsgBox->Error(UnexpectedResultMessage(result));
  }
  FillMonths();
  ShowModal();
}

void TFormCreditChangesOverview::FillMonths() {
  LVMonths->clear();
  TClientDataSet& changes = DataModuleSMS->CDSCreditChanges;
  const TDateTime registered = DataModuleCust->CDSCustomer.FieldByName("REGISTER_DATE")->AsDateTime();
  for (int key : StatementMonths(registered, Now())) {
    const TTemporaryFilter month(changes, MonthFilter(DataModuleCust->CurrentCustomerId, key));
    std::string count = "nicht geladen", turnover = "nicht geladen";
    // Locate moves the cursor to the summary row, which has CHANGE_COUNT 0. Its CHANGE is the
    // turnover, and the count leaves it out, so a month holding only the summary shows 0.
    if (changes.RecordCount() > 0 && changes.Locate("CHANGE_COUNT", Variant(0))) {
      count = std::to_string(changes.RecordCount() - 1);
      turnover = FormatTenths(changes.FieldByName("CHANGE")->AsInteger(), true);
    }
    QTreeWidgetItem* row = LVMonths->AddItem({MonthCaption(key), count, turnover});
    // BtnOkClick and MonthKeyOfRow read the key back from here, not from the caption.
    row->setData(0, KeyRole, key);
  }
  // The first row is preselected so that OK works without a click.
  if (LVMonths->topLevelItemCount() > 0) LVMonths->setCurrentItem(LVMonths->topLevelItem(0));
}

int TFormCreditChangesOverview::MonthKeyOfRow(int row, const TSortedListView* list) {
  return list->topLevelItem(row)->data(0, KeyRole).toInt();
}

void TFormCreditChangesOverview::BtnOkClick() {
  QTreeWidgetItem* selected = LVMonths->currentItem();
  // A current item that is not selected opens nothing.
  if (!selected || !selected->isSelected()) return;
  TFormCreditChanges statement;
  statement.LoadFromServer(selected->data(0, KeyRole).toInt());
  // Only a load from the server changes the rows held, so only then is the list rebuilt.
  if (statement.LoadedFromServer) FillMonths();
}
