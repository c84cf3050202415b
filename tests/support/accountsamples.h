#pragma once
// What a member keeps on the service in the tests of the log-on: one contact and one reminder
// of the logged-on profile, added to its modules (the caller backs them up).
#include <gtest/gtest.h>

#include "data/datamoduleaddresses.h"
#include "data/datamodulereminder.h"
#include "platform/datetime.h"

inline void AddSampleContact(TDataModuleAddresses& addresses) {
  TClientDataSet& book = addresses.CDSAddressBook;
  book.Append();
  book.FieldByName("ADDRESS_BOOK_ID")->SetAsInteger(1);
  book.FieldByName("TYPE")->SetAsString("C");
  book.FieldByName("NAME")->SetAsString("Anna");
  book.FieldByName("CELL_PHONE")->SetAsString("+49 171 1234567");
  book.Post();
}

inline void AddSampleReminder(TDataModuleReminder& reminders) {
  TClientDataSet& list = reminders.CDSReminder;
  list.Append();
  list.FieldByName("REMIND_DATE")->SetAsDateTime(EncodeDate(2027, 1, 15));
  list.FieldByName("DESCRIPTION")->SetAsString("Zahnarzt");
  list.FieldByName("REMIND_WHEN")->SetAsFloat(1);
  list.Post();
}

// The two samples are what the modules hold now.
inline void ExpectTheSamples(TDataModuleAddresses& addresses, TDataModuleReminder& reminders) {
  ASSERT_EQ(addresses.CDSAddressBook.RecordCount(), 1);
  EXPECT_EQ(addresses.CDSAddressBook.FieldByName("NAME")->AsString(), "Anna");
  ASSERT_EQ(reminders.CDSReminder.RecordCount(), 1);
  EXPECT_EQ(reminders.CDSReminder.FieldByName("DESCRIPTION")->AsString(), "Zahnarzt");
}
