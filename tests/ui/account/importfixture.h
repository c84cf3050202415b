#pragma once
// What the imports write into: the settings, message boxes, the address book and the reminder
// list of customer 4711 in files of a temporary folder (another customer's rows beside them),
// and the clock at 10.05.2024 12:00. The contact and calendar files come from the project's
// fixture script (Debian's python3-vobject) and, for the shapes other programs write, from the
// committed files in fixtures/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/datamoduleaddresses.h"
#include "data/datamodulereminder.h"
#include "foundation/appparam.h"
#include "foundation/msgbox.h"
#include "platform/datetime.h"
#include "tests/support/tempdir.h"

class ImportFixture : public ::testing::Test {
protected:
  static constexpr int Customer = 4711, OtherCustomer = 4712;
  // 2024-05-10 12:00.
  static constexpr TDateTime Noon = 45422.5;

  void SetUp() override {
    SetNowFunction([] { return Noon; });
    appParam = std::make_unique<TAppParam>(dir / "quorvel");
    AppParam = appParam.get();
    MsgBox = &msgBox;
    addresses = std::make_unique<TDataModuleAddresses>(dir.Path(), nullptr);
    DataModuleAddresses = addresses.get();
    addresses->LoadAddressBook();
    reminder = std::make_unique<TDataModuleReminder>(dir.Path(), nullptr);
    DataModuleReminder = reminder.get();
    reminder->LoadReminders();
    SelectCustomer(Customer);
  }
  void TearDown() override {
    DataModuleReminder = nullptr;
    reminder.reset();
    DataModuleAddresses = nullptr;
    addresses.reset();
    MsgBox = nullptr;
    AppParam = nullptr;
    appParam.reset();
    SetNowFunction(nullptr);
  }

  void SelectCustomer(int id) {
    addresses->CurrentCustomerId = id;
    addresses->CDSAddressBook.SetFilter("CUSTOMER_ID = " + std::to_string(id));
    addresses->CDSAddressBook.SetFiltered(true);
    addresses->RefreshListIds();
    reminder->CurrentCustomerId = id;
    reminder->CDSReminder.SetFilter("CUSTOMER_ID = " + std::to_string(id));
    reminder->CDSReminder.SetFiltered(true);
  }

  int AddEntry(const std::string& type, const std::string& name, const std::string& cell = {},
               const std::string& elements = {}) {
    TClientDataSet& t = addresses->CDSAddressBook;
    const int id = addresses->NextAddressBookId++;
    t.Append();
    t.FieldByName("ADDRESS_BOOK_ID")->SetAsInteger(id);
    t.FieldByName("TYPE")->SetAsString(type);
    t.FieldByName("NAME")->SetAsString(name);
    t.FieldByName("CELL_PHONE")->SetAsString(cell);
    t.FieldByName("DIST_LIST_ELEMENTS")->SetAsString(elements);
    t.Post();
    addresses->RefreshListIds();
    return id;
  }

  // The fixture files in dir/files; false (with the reason) when the script cannot run.
  bool WriteFixtureFiles(std::string& why) {
    if (!std::filesystem::exists("/usr/bin/python3")) {
      why = "/usr/bin/python3 is missing";
      return false;
    }
    const std::string command = std::string("/usr/bin/python3 -c 'import vobject' 2>/dev/null && /usr/bin/python3 ") +
                                QV_IMPORT_FIXTURES_SCRIPT + " '" + (dir / "files") + "'";
    if (std::system(command.c_str()) != 0) {
      why = "python3-vobject is not installed";
      return false;
    }
    return true;
  }
  std::string Files(const std::string& name) const { return dir / ("files/" + name); }
  // The committed files of the shapes other programs write (a phone's vCards, a spreadsheet's
  // "Unicode text", a calendar's export of one changed meeting).
  static std::string Committed(const std::string& name) { return std::string(QV_IMPORT_FIXTURES_DIR) + "/" + name; }

  // Each visible entry of the address book as "TYPE|NAME|CELL|BIRTHDAY|ELEMENTS", in name order.
  std::vector<std::string> Book() {
    std::vector<std::string> rows;
    TClientDataSet& t = addresses->CDSAddressBook;
    for (t.First(); !t.Eof(); t.Next()) {
      const TDateTime birthday = t.FieldByName("BIRTHDAY")->AsDateTime();
      rows.push_back(t.FieldByName("TYPE")->AsString() + "|" + t.FieldByName("NAME")->AsString() + "|" +
                     t.FieldByName("CELL_PHONE")->AsString() + "|" + (birthday == 0 ? "" : DateToText(birthday)) +
                     "|" + t.FieldByName("DIST_LIST_ELEMENTS")->AsString());
    }
    return rows;
  }
  static std::string DateToText(TDateTime d) {
    int y, m, day;
    DecodeDate(d, y, m, day);
    return std::to_string(day) + "." + std::to_string(m) + "." + std::to_string(y);
  }

  TTestDir dir;
  std::unique_ptr<TAppParam> appParam;
  TMsgBox msgBox{1, 3, 2, 4};
  std::unique_ptr<TDataModuleAddresses> addresses;
  std::unique_ptr<TDataModuleReminder> reminder;
};
