#pragma once
// The address data module the tests run against: an open, empty address book (no file) and a
// receiver field, with DataModuleAddresses pointing at the module for the test's duration.
#include <memory>
#include <string>

#include "data/datamoduleaddresses.h"

class TAddressBookFixture {
public:
  TAddressBookFixture();
  ~TAddressBookFixture();
  // type "C" or "L". Without a home country only numbers in international form split.
  void Add(int id, const std::string& type, const std::string& name, const std::string& cell,
           const std::string& elements = {});

  std::unique_ptr<TDataModuleAddresses> Module;
  TTextEditControl Field;
};
