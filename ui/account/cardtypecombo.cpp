#include "ui/account/cardtypecombo.h"

#include <QComboBox>

#include "foundation/creditcards.h"
#include "platform/qtext.h"

void FillCardTypeCombo(QComboBox* combo) {
  combo->clear();
  for (const std::string& name : CardTypeNames()) combo->addItem(ToQString(name));
  // The caller chooses the item; the toolkit would have picked the first one itself.
  combo->setCurrentIndex(-1);
}

void SelectCardTypeByCode(QComboBox* combo, const std::string& code) {
  const int index = CardTypeIndexOfCode(code);
  if (index >= 0) combo->setCurrentIndex(index);
}

std::string GetSelectedCardTypeCode(QComboBox* combo) { return CardTypeCodeOfIndex(combo->currentIndex()); }
