#pragma once
// Card types and card numbers of the credit-card payment method. The codes "VISA", "MC" and "AMEX"
// are what the payment data hold and the service exchanges; the long names are only shown, in the
// order of the card-type choice (see ui/account/cardtypecombo.h).
#include <string>
#include <vector>

// "VISA", "Mastercard/Eurocard", "American Express": the items of the card-type choice.
const std::vector<std::string>& CardTypeNames();
// The item of the code (0, 1, 2; compared exactly), or -1 for any other code.
int CardTypeIndexOfCode(const std::string& code);
// The code of the item; any other index (no selection is -1) gives "VISA".
std::string CardTypeCodeOfIndex(int index);

// The digits of the card number in order, blanks dropped; any other character gives "".
std::string NormalizeCardNumber(const std::string& text);
