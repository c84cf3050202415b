// The peer's address-book backup: the table as last saved is given back unchanged.
#include "tools/peercommands.h"
#include "tools/peerstore.h"

namespace {

const std::vector<std::string> kColumns = {"address_book_id", "type",       "name",
                                           "email_address",   "home_phone", "office_phone",
                                           "cell_phone",      "birthday",   "dist_list_elements"};

TPeerAccount& LoggedOn(TPeerStore& store, const TCSDataString& request) {
  return *store.FindByEmail(request.GetParam("email_address").AsString());
}

int SaveAddressBook(TPeerStore& store, const TCSDataString& request, TCSDataString&) {
  const TCSParam& table = request.GetParam("address_book");
  // Refuses a table that does not decode, and the whole book for one birthday the format's date
  // reader refuses (a day or month the calendar lacks raises its conversion error).
  for (const TPeerRow& row : PeerRows(table)) {
    const auto birthday = row.find("birthday");
    if (birthday == row.end() || birthday->second.empty()) continue;
    TCSParam cell;
    cell.Value = birthday->second;
    cell.AsDateTime();
  }
  LoggedOn(store, request).addressBook = table.Value;
  return TPeerStore::ResultOk;
}

int LoadAddressBook(TPeerStore& store, const TCSDataString& request, TCSDataString& answer) {
  const TPeerAccount& account = LoggedOn(store, request);
  if (account.addressBook.empty()) {
    answer.AddParam(PeerTable("address_book", kColumns, {}));
  } else {
    TCSParam table("address_book");
    table.Value = account.addressBook;
    answer.AddParam(table);
  }
  return TPeerStore::ResultOk;
}

}  // namespace

void RegisterAddressBookCommands(TPeerStore& store) {
  store.SetHandler("SAVE_SMS_ADDRESS_BOOK", SaveAddressBook);
  store.SetHandler("LOAD_SMS_ADDRESS_BOOK", LoadAddressBook);
}
