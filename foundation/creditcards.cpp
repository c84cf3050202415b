/*
 * Maps card-type indices to the codes in kCodes and to the display names by shared position. Card
 * numbers are reduced to digits via DigitsOnly, and its error text becomes an empty string.
 */
#include "foundation/creditcards.h"

#include "foundation/bankeinzugutil.h"

namespace {

const char* const kCodes[] = {"VISA", "MC", "AMEX"};

}  // namespace

const std::vector<std::string>& CardTypeNames() {
  static const std::vector<std::string> names = {"VISA", "Mastercard/Eurocard", "American Express"};
  return names;
}

int CardTypeIndexOfCode(const std::string& code) {
  for (int i = 0; i < 3; ++i)
    if (code == kCodes[i]) return i;
  return -1;
}

std::string CardTypeCodeOfIndex(int index) {
  if (index < 0 || index > 2) return kCodes[0];
  return kCodes[index];
}

std::string NormalizeCardNumber(const std::string& text) {
  const std::string digits = DigitsOnly(text);
  return digits == DigitsOnlyError ? std::string() : digits;
}
