#pragma once
#include <string>

// Doubles every apostrophe, for a text placed between apostrophes in a filter expression.
std::string EscapeSqlQuotes(const std::string& text);
