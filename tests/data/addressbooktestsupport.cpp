/*
 * Builds the module on an empty path with no customer module, creates its empty table, wires
 * receiver field 0 and publishes it globally; Add appends and posts one record per call.
 */
#include "addressbooktestsupport.h"

TAddressBookFixture::TAddressBookFixture() : Module(std::make_unique<TDataModuleAddresses>("", nullptr)) {
  Module->CDSAddressBook.CreateDataSet();
  Module->ReceiverFields[0] = &Field;
  DataModuleAddresses = Module.get();
}

// The body runs before Module is destroyed, so the global never outlives the module it points at.
TAddressBookFixture::~TAddressBookFixture() { DataModuleAddresses = nullptr; }

void TAddressBookFixture::Add(int id, const std::string& type, const std::string& name, const std::string& cell,
                              const std::string& elements) {
  TClientDataSet& t = Module->CDSAddressBook;
  t.Append();
  t.FieldByName("ADDRESS_BOOK_ID")->SetAsInteger(id);
  t.FieldByName("TYPE")->SetAsString(type);
  t.FieldByName("NAME")->SetAsString(name);
  t.FieldByName("CELL_PHONE")->SetAsString(cell);
  t.FieldByName("DIST_LIST_ELEMENTS")->SetAsString(elements);
  t.Post();
}
