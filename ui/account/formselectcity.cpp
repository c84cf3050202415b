/*
 * A list of postcodes and cities for the user to choose from when an address's combination is
 * unknown. FormShow fills the list from the customer module's city dataset each time it is shown.
 * OK or a double click stores the chosen pair back into that module and closes with OK.
 */
#include "ui/account/formselectcity.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "data/datamodulecust.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "ui/account/accountformutil.h"

TFormSelectCity::TFormSelectCity(QWidget* owner) : TForm("TFormSelectCity", owner) {
  setWindowTitle(ToQString("Stadtauswahl"));
  auto* layout = new QVBoxLayout(this);
  auto* text = new TLabel(ToQString("Die eingegebene Postleitzahl-Stadt-Kombination existiert nicht.  Bitte w\xE4hlen "
                                    "Sie aus der Liste die korrekte Stadt aus."),
                          this);
  text->setWordWrap(true);
  layout->addWidget(text);
  ListView1 = new QTreeWidget(this);
  ListView1->setRootIsDecorated(false);
  ListView1->setColumnCount(2);
  ListView1->setHeaderLabels({ToQString("PLZ"), ToQString("Ort")});
  ListView1->setColumnWidth(0, 60);
  ListView1->setColumnWidth(1, 200);
  ListView1->setSortingEnabled(true);
  // Column -1 means no sort column, so the rows keep the order they were added in until a header
  // is clicked.
  ListView1->sortByColumn(-1, Qt::AscendingOrder);  // in the order the service sent them
  layout->addWidget(ListView1);
  BtnOK = NewButton(this, "OK");
  BtnCancel = NewButton(this, "Abbrechen");
  AddButtonRow(layout, {BtnOK, BtnCancel});
  OnSignal(BtnOK, &QPushButton::clicked, this, [this] { ListView1DblClick(); });
  OnSignal(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { ListView1DblClick(); });
  OnSignal(BtnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
  OnShow = [this] { FormShow(); };
}

void TFormSelectCity::FormShow() {
  ListView1->clear();
  TClientDataSet& cities = DataModuleCust->CDSCities;
  // An inactive dataset leaves the list empty.
  if (!cities.Active()) return;
  // The loop leaves the dataset's cursor at its end.
  for (cities.First(); !cities.Eof(); cities.Next()) {
    auto* item = new QTreeWidgetItem(ListView1);
    item->setText(0, ToQString(cities.FieldByName("POSTAL_CODE")->AsString()));
    item->setText(1, ToQString(cities.FieldByName("CITY_NAME")->AsString()));
  }
}

void TFormSelectCity::ListView1DblClick() {
  const QTreeWidgetItem* item = ListView1->currentItem();
  // Without a selected current row, OK does nothing and the dialog stays open.
  if (!item || !item->isSelected()) return;
  DataModuleCust->ValidatePostalCode = FromQString(item->text(0));
  DataModuleCust->ValidateCity = FromQString(item->text(1));
  SetModalResult(mrOk);
}

int TFormSelectCity::Run() {
  // The dialog has no owner and lives only for this call; its modal result is returned unchanged.
  TFormSelectCity dialog;
  return dialog.ShowModal();
}
