#pragma once
// Clean-up of the bank data typed for a direct debit (account number, bank code).
#include <string>

// What DigitsOnly gives for input that is not digits and blanks.
inline constexpr const char* DigitsOnlyError = "error";

// The digits of text in order, blanks dropped; any other character makes the result "error".
// The payment dialog applies its own length rules to the digits afterwards.
std::string DigitsOnly(const std::string& text);
