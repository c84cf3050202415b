#include "ui/messaging/organizernames.h"

#include "data/datamoduleaddresses.h"
#include "data/datamodulecust.h"
#include "foundation/phonenumber.h"

TOrganizerNames::TOrganizerNames() {
  if (DataModuleCust && DataModuleCust->CDSCustomer.Active() && !DataModuleCust->CDSCustomer.IsEmpty()) {
    SplitPhoneNumberDefault(DataModuleCust->CDSCustomer.FieldByName("CELL_PHONE")->AsString(), ownCode_, ownNumber_);
    ownName_ = DataModuleCust->CurrentFirstName + " " + DataModuleCust->CurrentLastName;
  }
  if (!DataModuleAddresses || !DataModuleAddresses->CDSAddressBook.Active()) return;
  TClientDataSet& book = DataModuleAddresses->CDSAddressBook;
  const TBookmark current = book.GetBookmark();
  TField* number = book.FieldByName("CELL_PHONE_NORMALIZED");
  TField* name = book.FieldByName("NAME");
  for (book.First(); !book.Eof(); book.Next())
    if (!number->AsString().empty()) names_.try_emplace(number->AsString(), name->AsString());
  if (!current.IsEmpty() && book.BookmarkValid(current)) book.GotoBookmark(current);
}

const std::string& TOrganizerNames::Display(const std::string& number) { return Look(number).display; }

const std::string& TOrganizerNames::SenderDisplay(const std::string& number) {
  const Seen& seen = Look(number);
  return seen.own ? ownName_ : seen.display;
}

std::optional<std::string> TOrganizerNames::NameOfNumber(const std::string& number) const {
  std::string code, subscriber;
  if (!SplitPhoneNumberDefault(number, code, subscriber)) return std::nullopt;
  const auto found = names_.find(code + subscriber);
  if (found == names_.end()) return std::nullopt;
  return found->second;
}

const TOrganizerNames::Seen& TOrganizerNames::Look(const std::string& number) {
  auto [it, inserted] = seen_.try_emplace(number);
  if (!inserted) return it->second;
  Seen& seen = it->second;
  std::string code, subscriber;
  const bool split = SplitPhoneNumberDefault(number, code, subscriber);
  seen.own = split && !ownNumber_.empty() && code == ownCode_ && subscriber == ownNumber_;
  seen.display = number;
  std::optional<std::string> name = split ? NameOfNumber(number) : std::nullopt;
  if (!name) name = NameOfNumber("+" + number);
  if (name) seen.display = *name;
  return seen;
}
