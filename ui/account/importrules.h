#pragma once
// The imports' rules apart from their windows: how a contact row is named and what name it is
// written under, a birthday's text, and the categories of a contact.
#include <string>
#include <vector>

#include "platform/datetime.h"

// "last, first" or "first last", without blanks or a comma left dangling at either end when a
// part is missing.
std::string ContactCaption(const std::string& firstName, const std::string& lastName, bool lastNameFirst);
// A row's caption: ContactCaption, or the e-mail address when the contact has no name.
std::string ContactRowCaption(const std::string& firstName, const std::string& lastName, const std::string& email,
                              bool lastNameFirst);
// The caption without blanks and commas at its ends.
std::string TrimCaption(const std::string& caption);
// The name a row is looked up and written under: ";" (which separates names in receiver texts)
// becomes ",", the ends are trimmed, and it is cut to what the address book holds. Empty: the
// row has no usable name.
std::string TakeOverName(const std::string& caption);
// The short date of a birthday after 01.01.1850 and before now; otherwise empty.
std::string BirthdayText(TDateTime birthday, TDateTime now);
// "A; B" as its categories (no empty ones).
std::vector<std::string> SplitCategories(const std::string& categories);
