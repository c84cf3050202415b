/*
 * Builds SAVE_SMS_ADDRESS_BOOK as a nine-column table holding every record of CDSAddressBook in
 * the book's order. Each row carries the id, six text columns, the birthday and the distribution
 * list. Ids stay unique within what is sent: a record whose id already went out gets the next
 * unused value from NextAddressBookId. That new id is written back to the record in memory. Only
 * the request is built here; the class defines no answer handling.
 */
#include "transactions/comtasksavesmsaddressbook.h"

#include <set>

#include "data/birthday.h"
#include "data/datamoduleaddresses.h"
#include "protocol/cstable.h"
#include "transactions/kvcommands.h"

namespace {

// Columns 1 to 6 of the wire table, written from the fields' text.
constexpr const char* kTextColumns[][2] = {{"type", "TYPE"},
                                           {"name", "NAME"},
                                           {"email_address", "EMAIL_ADDRESS"},
                                           {"home_phone", "HOME_PHONE"},
                                           {"office_phone", "WORK_PHONE"},
                                           {"cell_phone", "CELL_PHONE"}};

}  // namespace

TComTaskSaveSMSAddressBook::TComTaskSaveSMSAddressBook(int taskId) : TComTaskKv(taskId, 0, 0, -1) {}

void TComTaskSaveSMSAddressBook::FillRequest(TCSDataString& request) {
  SetCommand(request, KvCommands::SaveSMSAddressBook.Name, KvCommands::SaveSMSAddressBook.Version);
  AddLoginParams(request);

  // Column order is 0 id, 1 to 6 the kTextColumns, 7 birthday, 8 dist_list_elements; the cell
  // indices below rely on it.
  TCSTable table;
  table.SetColumnCount(9);
  table.GetColumnName(0) = "address_book_id";
  for (int c = 0; c < 6; ++c) table.GetColumnName(c + 1) = kTextColumns[c][0];
  table.GetColumnName(7) = "birthday";
  table.GetColumnName(8) = "dist_list_elements";

  TDataModuleAddresses& addresses = *DataModuleAddresses;
  TClientDataSet& book = addresses.CDSAddressBook;
  std::set<int> sent;
  // The book is ordered by NAME, so a new id does not move the record.
  for (book.First(); !book.Eof(); book.Next()) {
    table.AddRow();
    int id = book.FieldByName("ADDRESS_BOOK_ID")->AsInteger();
    // Two records with id 4 while NextAddressBookId is 9: the first sends 4, and the second gets 9
    // with the counter moving to 10; the loop also skips a counter value that some earlier record
    // already sent.
    if (sent.count(id)) {
      while (sent.count(id)) id = addresses.NextAddressBookId++;
      book.Edit();
      book.FieldByName("ADDRESS_BOOK_ID")->SetAsInteger(id);
      book.Post();
    }
    sent.insert(id);
    table.GetCell(0).SetInteger(id);
    for (int c = 0; c < 6; ++c) table.GetCell(c + 1).SetString(book.FieldByName(kTextColumns[c][1])->AsString());
    TField* birthday = book.FieldByName("BIRTHDAY");
    // A null birthday goes as an empty string; otherwise BirthdayWireText gives the text that is
    // sent.
    if (birthday->IsNull())
      table.GetCell(7).SetString("");
    else
      table.GetCell(7).SetString(BirthdayWireText(birthday->AsDateTime()));
    table.GetCell(8).SetString(book.FieldByName("DIST_LIST_ELEMENTS")->AsString());
  }
  TCSParam param("address_book");
  param.SetTable(table);
  request.AddParam(param);
}
