#pragma once
// The volume discounts of the price list: from which amount how many extra credits, what the
// amount buys and what an SMS then costs, with or without VAT.
#include "platform/form.h"

class QPushButton;
class QRadioButton;
class QTreeWidget;

class TFormMassDiscount : public TForm {
  Q_OBJECT
public:
  explicit TFormMassDiscount(QWidget* owner = nullptr);

  QRadioButton* RBBrutto;
  QRadioButton* RBNetto;
  // A hidden first column, then "ab Betrag", "Credits-Zugabe", "Credits", "Preis pro SMS".
  QTreeWidget* LVDiscounts;
  QPushButton* BtnClose;

  void FormCreate();
  void FormShow();
};
