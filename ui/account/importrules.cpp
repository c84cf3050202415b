/*
 * String rules of the contact import, free of any window. TrimCaption strips blanks, tabs and
 * commas at both ends and is the base of the others: ContactCaption builds the joined name and
 * trims it, and ContactRowCaption falls back to the e-mail when that is empty. TakeOverName also
 * replaces ";" and cuts to the address book's name length; BirthdayText and SplitCategories stand
 * alone.
 */
#include "ui/account/importrules.h"

#include "platform/dateformat.h"

namespace {

// NAME of the address book.
constexpr std::size_t MaxEntryName = 100;

}  // namespace

std::string TrimCaption(const std::string& caption) {
  const auto loose = [](char c) { return c == ' ' || c == '\t' || c == ','; };
  std::size_t begin = 0, end = caption.size();
  while (begin < end && loose(caption[begin])) ++begin;
  while (end > begin && loose(caption[end - 1])) --end;
  return caption.substr(begin, end - begin);
}

std::string ContactCaption(const std::string& firstName, const std::string& lastName, bool lastNameFirst) {
  return TrimCaption(lastNameFirst ? lastName + ", " + firstName : firstName + " " + lastName);
}

std::string ContactRowCaption(const std::string& firstName, const std::string& lastName, const std::string& email,
                              bool lastNameFirst) {
  const std::string caption = ContactCaption(firstName, lastName, lastNameFirst);
  return caption.empty() ? TrimCaption(email) : caption;
}

std::string TakeOverName(const std::string& caption) {
  std::string name = caption;
  for (char& c : name)
    if (c == ';') c = ',';
  name = TrimCaption(name);
  // Trimmed again after the cut to 100 characters, so a cut that ends in a blank or comma leaves
  // none; the result may then be shorter than 100.
  if (name.size() > MaxEntryName) name = TrimCaption(name.substr(0, MaxEntryName));
  return name;
}

std::string BirthdayText(TDateTime birthday, TDateTime now) {
  // Both bounds are exclusive: a birthday on 01.01.1850 or at now gives empty.
  if (birthday > EncodeDate(1850, 1, 1) && birthday < now) return DateToStr(birthday);
  return {};
}

std::vector<std::string> SplitCategories(const std::string& categories) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // Only "; " separates, so "A;B" is one category; "A; ; B" gives "A" and "B" because empty pieces
  // are skipped, and a trailing "; " adds nothing.
  while (start <= categories.size()) {
    std::size_t end = categories.find("; ", start);
    if (end == std::string::npos) end = categories.size();
    if (end > start) out.push_back(categories.substr(start, end - start));
    start = end + 2;
  }
  return out;
}
