#pragma once
// The card-type choice of the payment dialog: its items are the long names, its value the code
// that the payment data hold ("VISA", "MC", "AMEX"; see foundation/creditcards.h).
#include <string>

class QComboBox;

// Empties the combo and adds "VISA", "Mastercard/Eurocard", "American Express" (items 0, 1, 2).
void FillCardTypeCombo(QComboBox* combo);
// Selects the item of the code; any other code leaves the selection as it is.
void SelectCardTypeByCode(QComboBox* combo, const std::string& code);
// The code of the selected item; "VISA" when nothing is selected.
std::string GetSelectedCardTypeCode(QComboBox* combo);
