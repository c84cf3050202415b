/*
 * Keeps the digits of typed text and skips blanks; any other character returns the error text
 * instead.
 */
#include "foundation/bankeinzugutil.h"

std::string DigitsOnly(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9')
      digits += c;
    else if (c != ' ')
      return DigitsOnlyError;
  }
  return digits;
}
