/*
 * Answers name look-ups through two caches. Look builds one Seen per number as shown. NameOfNumber
 * stores each normalised key's answer, a miss included, so the address book is read at most once
 * per key. Without open customer data no number counts as the user's own, and without an open
 * address book no name is found.
 */
#include "ui/messaging/organizernames.h"

#include "data/datamoduleaddresses.h"
#include "data/datamodulecust.h"
#include "foundation/phonenumber.h"

TOrganizerNames::TOrganizerNames() {
  if (DataModuleCust && DataModuleCust->CDSCustomer.Active() && !DataModuleCust->CDSCustomer.IsEmpty()) {
    SplitPhoneNumberDefault(DataModuleCust->CDSCustomer.FieldByName("CELL_PHONE")->AsString(), ownCode_, ownNumber_);
    ownName_ = DataModuleCust->CurrentFirstName + " " + DataModuleCust->CurrentLastName;
  }
  if (DataModuleAddresses && DataModuleAddresses->CDSAddressBook.Active()) book_ = &DataModuleAddresses->CDSAddressBook;
}

const std::string& TOrganizerNames::Display(const std::string& number) { return Look(number).display; }

const std::string& TOrganizerNames::SenderDisplay(const std::string& number) {
  const Seen& seen = Look(number);
  return seen.own ? ownName_ : seen.display;
}

std::optional<std::string> TOrganizerNames::NameOfNumber(const std::string& number) const {
  std::string code, subscriber;
  if (!SplitPhoneNumberDefault(number, code, subscriber)) return std::nullopt;
  const std::string key = code + subscriber;
  // A missing book and an empty key both give none and are not cached.
  if (!book_ || key.empty()) return std::nullopt;
  auto found = names_.find(key);
  if (found == names_.end())
    found = names_.emplace(key, book_->LookupText("CELL_PHONE_NORMALIZED", key, "NAME")).first;
  return found->second;
}

const TOrganizerNames::Seen& TOrganizerNames::Look(const std::string& number) {
  // try_emplace adds a blank Seen only for a new number. References into an unordered_map stay
  // valid when it grows, so the returned reference lasts.
  auto [it, inserted] = seen_.try_emplace(number);
  if (!inserted) return it->second;
  Seen& seen = it->second;
  std::string code, subscriber;
  const bool split = SplitPhoneNumberDefault(number, code, subscriber);
  // Requiring a non-empty own number keeps an unset one from matching a number whose subscriber
  // part is empty.
  seen.own = split && !ownNumber_.empty() && code == ownCode_ && subscriber == ownNumber_;
  seen.display = number;
  std::optional<std::string> name = split ? NameOfNumber(number) : std::nullopt;
  // A number stored without its "+" is tried again with one.
  if (!name) name = NameOfNumber("+" + number);
  if (name) seen.display = *name;
  return seen;
}
