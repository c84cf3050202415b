#include "ui/account/cardtypecombo.h"

#include <gtest/gtest.h>

#include <QComboBox>

#include "platform/qtext.h"

TEST(CardTypeCombo, FillSelectAndRead) {
  QComboBox combo;
  combo.addItem("old");
  FillCardTypeCombo(&combo);
  ASSERT_EQ(combo.count(), 3);
  EXPECT_EQ(FromQString(combo.itemText(1)), "Mastercard/Eurocard");
  EXPECT_EQ(GetSelectedCardTypeCode(&combo), "VISA");  // nothing selected yet

  SelectCardTypeByCode(&combo, "AMEX");
  EXPECT_EQ(combo.currentIndex(), 2);
  EXPECT_EQ(GetSelectedCardTypeCode(&combo), "AMEX");
  SelectCardTypeByCode(&combo, "mc");  // unknown code: the selection stays
  EXPECT_EQ(GetSelectedCardTypeCode(&combo), "AMEX");
  SelectCardTypeByCode(&combo, "MC");
  EXPECT_EQ(GetSelectedCardTypeCode(&combo), "MC");
}
