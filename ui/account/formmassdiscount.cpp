/*
 * Shows the stored volume-discount rows as a table, priced with or without VAT as two exclusive
 * radio buttons choose. The constructor builds the widgets and then calls FormCreate, which labels
 * the buttons from message-table texts with the VAT rate filled in and checks the gross one.
 * FormShow rebuilds every row from StoredDiscounts through MassDiscountLine, using the SMS price
 * and VAT rate from AppParam. It runs on each show and again whenever either button is clicked.
 */
#include "ui/account/formmassdiscount.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "foundation/appparam.h"
#include "foundation/messagetable.h"
#include "foundation/stringutil.h"
#include "platform/label.h"
#include "platform/numberformat.h"
#include "platform/qtext.h"
#include "ui/account/accountformutil.h"
#include "ui/account/purchaserules.h"

namespace {

constexpr int MsgGross = 52302;
constexpr int MsgNet = 52303;

// The "%.2f" placeholder is replaced as text, not by printf: the rate formatted with two decimals
// goes in, then "%%" becomes a single "%". A text ending in "%.2f%%" with rate 19 thus ends in the
// two-decimal rate followed by one "%".
std::string WithVat(int messageId, double vat) {
  std::string text = ReplaceAll(LoadStr(messageId), "%.2f", FormatFixed(vat, 2));
  return ReplaceAll(text, "%%", "%");
}

}  // namespace

TFormMassDiscount::TFormMassDiscount(QWidget* owner) : TForm("TFormMassDiscount", owner) {
  setWindowTitle(ToQString("Mengenrabatt"));
  setMinimumWidth(460);
  auto* layout = new QVBoxLayout(this);
  auto* intro = new TLabel(ToQString("Je mehr Credits Sie auf einmal kaufen, desto mehr Credits schenken wir Ihnen "
                                     "dazu (beim Kauf per Kreditkarte, \xDC" "berweisung oder paybox):"),
                           this);
  intro->setWordWrap(true);
  layout->addWidget(intro);
  auto* prices = new QHBoxLayout;
  auto* group = new QButtonGroup(this);
  RBBrutto = new QRadioButton(this);
  RBNetto = new QRadioButton(this);
  for (QRadioButton* rb : {RBBrutto, RBNetto}) {
    group->addButton(rb);
    prices->addWidget(rb);
    // Clicking either button rebuilds the table with the other price basis.
    ConnectClick(rb, [this] { FormShow(); });
  }
  prices->addStretch();
  layout->addLayout(prices);

  LVDiscounts = new QTreeWidget(this);
  LVDiscounts->setRootIsDecorated(false);
  LVDiscounts->setSelectionMode(QAbstractItemView::NoSelection);
  LVDiscounts->setHeaderLabels(
      {QString(), ToQString("ab Betrag"), ToQString("Credits-Zugabe"), ToQString("Credits"), ToQString("Preis pro SMS")});
  // Column 0 stays hidden; its cell is always filled with an empty string.
  LVDiscounts->setColumnHidden(0, true);
  // Header labels of the four visible columns are right-aligned to match the numbers below them.
  for (int c = 1; c <= 4; ++c) LVDiscounts->headerItem()->setTextAlignment(c, Qt::AlignRight);
  LVDiscounts->header()->setSectionResizeMode(QHeaderView::Stretch);
  LVDiscounts->setMinimumHeight(160);
  layout->addWidget(LVDiscounts);

  BtnClose = NewButton(this, "Schlie\xDF" "en");
  AddButtonRow(layout, {BtnClose});
  ConnectClick(BtnClose, [this] { SetModalResult(mrOk); });
  OnShow = [this] { FormShow(); };
  // FormCreate needs the radio buttons to exist already, so it runs at the end of the constructor.
  FormCreate();
}

void TFormMassDiscount::FormCreate() {
  RBBrutto->setText(ToQString(WithVat(MsgGross, AppParam->fVAT)));
  RBNetto->setText(ToQString(WithVat(MsgNet, AppParam->fVAT)));
  RBBrutto->setChecked(true);
}

void TFormMassDiscount::FormShow() {
  // The list is cleared first so that repeated shows and button clicks do not pile up duplicate
  // rows.
  LVDiscounts->clear();
  // The buttons share one exclusive group, so "not net" means the gross button is checked.
  const bool net = RBNetto->isChecked();
  for (const TDiscountRow& row : StoredDiscounts()) {
    const TMassDiscountLine line = MassDiscountLine(row, AppParam->iSMSPrice, AppParam->fVAT, net);
    auto* item = new QTreeWidgetItem(LVDiscounts);
    const std::string cells[] = {"", line.Amount, line.Percentage, line.Credits, line.PricePerSms};
    for (int c = 0; c < 5; ++c) {
      item->setText(c, ToQString(cells[c]));
      item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
  }
}
