#pragma once
// "Kontoauszüge": the months since the registration, newest first, each with the number of
// changes and the turnover this computer holds of it ("nicht geladen" where it holds none).
// OK (or a double click) opens the chosen month's statement.
#include "platform/form.h"

class QPushButton;
class TSortedListView;

class TFormCreditChangesOverview : public TForm {
  Q_OBJECT
public:
  explicit TFormCreditChangesOverview(QWidget* owner = nullptr);

  TSortedListView* LVMonths;  // "Jahr / Monat", "Anzahl Umsätze", "Umsatz"; each row keeps its month key
  QPushButton* BtnOk;
  QPushButton* BtnCancel;

  // Asks the service for the registration date when the profile has none yet, then fills the
  // months and shows the dialog.
  void LoadAndShow();
  void FillMonths();
  void BtnOkClick();

  static int MonthKeyOfRow(int row, const TSortedListView* list);
};
