#include "transactions/comtaskloadsmsaddressbook.h"

#include <limits>
#include <optional>
#include <vector>

#include "data/birthday.h"
#include "data/datamoduleaddresses.h"
#include "data/datamoduleutil.h"
#include "protocol/csexceptions.h"
#include "protocol/cstable.h"
#include "transactions/kvcommands.h"

namespace {

constexpr int kUnreadable = 7003;

// Written from their columns as text, in this order.
constexpr const char* kTextColumns[][2] = {{"type", "TYPE"},
                                           {"name", "NAME"},
                                           {"email_address", "EMAIL_ADDRESS"},
                                           {"home_phone", "HOME_PHONE"},
                                           {"office_phone", "WORK_PHONE"},
                                           {"cell_phone", "CELL_PHONE"},
                                           {"dist_list_elements", "DIST_LIST_ELEMENTS"}};

struct TEntry {
  int id = 0;
  std::vector<std::string> text;
  std::optional<TDateTime> birthday;  // none: the cell was empty
};

}  // namespace

TComTaskLoadSMSAddressBook::TComTaskLoadSMSAddressBook(int taskId) : TComTaskKv(taskId, 0, 0, -1) {}

void TComTaskLoadSMSAddressBook::FillRequest(TCSDataString& request) {
  SetCommand(request, KvCommands::LoadSMSAddressBook.Name, KvCommands::LoadSMSAddressBook.Version);
  AddLoginParams(request);
}

void TComTaskLoadSMSAddressBook::HandleResponse(TCSDataString& answer) {
  const int result = answer.GetParam("rslt").AsInteger();
  if (result == 0) {
    TCSTable table = answer.GetParam("address_book").AsTable();
    std::vector<TEntry> entries;
    table.First();
    for (int r = 0; r < table.RowCount(); ++r, table.Next()) {
      TEntry& e = entries.emplace_back();
      e.id = table.GetCellByName("address_book_id").AsInteger();
      // The next contact made here takes the greatest id + 1: an id that leaves none after it
      // makes the answer unreadable before the book is touched.
      if (e.id == std::numeric_limits<int>::max()) throw ECSError(kUnreadable, "address book id without a successor");
      for (const auto& column : kTextColumns) e.text.push_back(table.GetCellByName(column[0]).AsString());
      // A birthday of another shape, or a day the calendar lacks, makes the answer unreadable
      // before the book is touched.
      const std::string birthday = table.GetCellByName("birthday").AsString();
      TDateTime value;
      if (!birthday.empty()) {
        if (!BirthdayFromWire(birthday, value)) throw ECSError(kUnreadable, "birthday \"" + birthday + "\" not readable");
        e.birthday = value;
      }
    }

    TDataModuleAddresses& addresses = *DataModuleAddresses;
    TClientDataSet& book = addresses.CDSAddressBook;
    EmptyDataSet(book);
    int greatest = 0;
    for (const TEntry& e : entries) {
      book.Append();
      book.FieldByName("ADDRESS_BOOK_ID")->SetAsInteger(e.id);
      for (std::size_t c = 0; c < e.text.size(); ++c) book.FieldByName(kTextColumns[c][1])->SetAsString(e.text[c]);
      if (e.birthday) book.FieldByName("BIRTHDAY")->SetAsDateTime(*e.birthday);
      book.Post();
      if (greatest < e.id) greatest = e.id;
    }
    addresses.SaveAddressBook();
    addresses.NextAddressBookId = greatest + 1;
    addresses.RefreshListIds();
    CheckLatestVersion(answer);
  }
  Report(result);
}
