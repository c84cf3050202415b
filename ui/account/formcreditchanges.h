#pragma once
// "Kontoauszug": the changes of the credit balance in one month, all days or an interval of days,
// with date, time, reason and amount; printable and savable as a text file. The current month is
// always loaded from the service, an earlier one only when this computer holds none of its rows.
#include <string>
#include <vector>

#include "platform/form.h"
#include "ui/account/statementrules.h"

class QComboBox;
class QPushButton;
class QRadioButton;
class TSortedListView;

class TFormCreditChanges : public TForm {
  Q_OBJECT
public:
  explicit TFormCreditChanges(QWidget* owner = nullptr);

  bool LoadedFromServer = false;
  int Year = 0;
  int Month = 0;

  TSortedListView* LVChanges;  // "Datum", "Uhrzeit", "Grund", "Änderung"
  QRadioButton* RBAll;
  QRadioButton* RBSome;  // "Intervall:"
  QComboBox* CBFrom;
  QComboBox* CBTo;
  QPushButton* BtnPrint;
  QPushButton* BtnSave;
  QPushButton* BtnClose;

  // Loads the month when needed, fills the list and shows the dialog; afterwards the caller reads
  // LoadedFromServer. A load that failed or was cancelled leaves the dialog unopened.
  void LoadFromServer(int monthKey);
  void FillList();
  void CBFromToChange();
  void RBAllSomeClick();
  void BtnPrintClick();
  void BtnSaveClick();

  // The list's rows in the order shown.
  std::vector<TStatementRow> ShownRows() const;
};
