#pragma once
// Names of the numbers the organizer shows: the first address-book entry of each normalised
// mobile number, as the address module's look-up by number finds it, looked up once per number
// in the address book's index of that field (a small folder reads only the entries it shows).
// The lists and the automatic folders read it instead of searching the address book per message.
#include <optional>
#include <string>
#include <unordered_map>

class TOrganizerNames {
public:
  // Reads the address book and the logged-on customer's own number and name.
  TOrganizerNames();

  // The entry's name for the number, also read with a "+" in front; else the number.
  const std::string& Display(const std::string& number);
  // The sender as shown: the user's own name for the own number.
  const std::string& SenderDisplay(const std::string& number);
  // The name of the entry whose normalised mobile number is the number's (as typed, split with
  // the home country); none when the number does not split or nobody has it.
  std::optional<std::string> NameOfNumber(const std::string& number) const;

private:
  struct Seen {
    std::string display;
    bool own = false;
  };
  const Seen& Look(const std::string& number);

  // The address book while it is open; the names found (or not) in it by normalised number.
  class TClientDataSet* book_ = nullptr;
  mutable std::unordered_map<std::string, std::optional<std::string>> names_;
  std::unordered_map<std::string, Seen> seen_;
  std::string ownCode_, ownNumber_, ownName_;
};
