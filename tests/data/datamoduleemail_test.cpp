/*
 * Tests for TDataModuleEMail: new rows take their keys from the current account and customer,
 * deleting an account removes its mails and attachments, folder lookup, removing duplicate mails
 * and counting new and read mails in ProcessNewMails, loading and saving with the takeover of an
 * older accounts file, and the reactions to customer selection and removal. The fixture builds the
 * module on a temporary directory with no customer module and fixes the customer id by hand. Its
 * helpers add accounts and mails, move to an account, list the ids of the mails visible for the
 * current account and count every stored row of a table.
 */
#include "data/datamoduleemail.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/datamodulecust.h"
#include "data/datamoduleutil.h"
#include "datatestsupport.h"
#include "foundation/fileutil.h"

namespace {

class DataModuleEMailTest : public testing::Test {
protected:
  // Without a customer module, the customer id has to be set directly.
  DataModuleEMailTest() : email(dir.Path(), nullptr) { email.CurrentCustomerId = 7; }

  void AddAccount(int accountId) {
    email.CDSEMailAccounts.Append();
    email.CDSEMailAccounts.FieldByName("ACCOUNT_ID")->SetAsInteger(accountId);
    email.CDSEMailAccounts.FieldByName("ACTIVE")->SetAsBoolean(true);
    email.CDSEMailAccounts.Post();
  }
  // A mail of the current account, with one attachment named after its id.
  void AddMail(const std::string& id, bool isNew = true, bool attachment = true) {
    TClientDataSet& m = email.CDSIncomingMail;
    m.Append();
    m.FieldByName("MAIL_UNIQUE_ID")->SetAsString(id);
    m.FieldByName("IS_NEW")->SetAsBoolean(isNew);
    m.FieldByName("SHOW")->SetAsBoolean(true);
    m.Post();
    if (!attachment) return;
    email.CDSAttachments.Append();
    // The attachment name comes from the first 20 characters of the mail id.
    email.CDSAttachments.FieldByName("ATTACH_NAME")->SetAsString(id.substr(0, 20) + ".txt");
    email.CDSAttachments.Post();
  }
  void GotoAccount(int accountId) { ASSERT_TRUE(email.CDSEMailAccounts.Locate("ACCOUNT_ID", Variant(accountId))); }
  std::string Ids() {
    std::string ids;
    for (email.CDSIncomingMail.First(); !email.CDSIncomingMail.Eof(); email.CDSIncomingMail.Next())
      ids += email.CDSIncomingMail.FieldByName("MAIL_UNIQUE_ID")->AsString() + ";";
    return ids;
  }
  // A copy made through bytes counts every stored row, while the table itself shows only the rows
  // of the current master record.
  int Total(TClientDataSet& table) {
    TClientDataSet copy;
    copy.LoadFromBytes(table.SaveToBytes());
    return copy.RecordCount();
  }

  TTempDataDir dir;
  TDataModuleEMail email;
};

TEST_F(DataModuleEMailTest, NewRecordsTakeTheirKeysAndAnAccountTakesItsMailsAndAttachmentsAlong) {
  AddAccount(1);
  AddMail("a");
  AddMail("b");
  AddAccount(2);
  AddMail("c");
  // Mails follow the current account: after adding account 2 only "c" is visible, and it takes
  // account 2 and customer 7 as its keys.
  EXPECT_EQ("c;", Ids());
  EXPECT_EQ(2, email.CDSIncomingMail.FieldByName("ACCOUNT_ID")->AsInteger());
  EXPECT_EQ(7, email.CDSAttachments.FieldByName("CUSTOMER_ID")->AsInteger());
  EXPECT_EQ("c", email.CDSAttachments.FieldByName("MAIL_UNIQUE_ID")->AsString());

  GotoAccount(1);
  EXPECT_EQ("a;b;", Ids());
  // Deleting account 1 takes its two mails and their attachments along, leaving one row in each
  // table.
  email.CDSEMailAccounts.Delete();
  EXPECT_EQ(1, email.CDSEMailAccounts.RecordCount());
  EXPECT_EQ(1, Total(email.CDSIncomingMail));
  EXPECT_EQ(1, Total(email.CDSAttachments));

  email.CDSTree.Append();
  email.CDSTree.FieldByName("TREE")->SetAsString("Empfangene E-Mails;Privat;");
  email.CDSTree.Post();
  // FolderExists matches the whole path only; a leading part of a path is not found.
  EXPECT_TRUE(email.FolderExists("Empfangene E-Mails;Privat;"));
  EXPECT_FALSE(email.FolderExists("Empfangene E-Mails;"));
}

TEST_F(DataModuleEMailTest, DuplicatesGoTheFirstStoredStaysWithItsAttachments) {
  AddAccount(1);
  AddMail("UID-1", false);
  AddMail("uid-1", false);   // differs in case: the later one goes, with its own attachment
  AddMail("UID-1", false);   // the very same id: its attachment rows are the kept mail's
  const std::string longId(200, 'L');
  AddMail(longId + "tail", false);  // stored cut to 200 characters
  AddMail(longId, false);
  AddAccount(2);
  AddMail("UID-1", false);  // the same id in another mailbox is another mail

  // False, because none of the mails left is new.
  EXPECT_FALSE(email.ProcessNewMails());
  GotoAccount(1);
  // Ids compare by case; the long ids are equal once cut to 200 characters, so the first one
  // stored stays.
  EXPECT_EQ("UID-1;" + longId + ";", Ids());
  ASSERT_TRUE(email.CDSIncomingMail.Locate("MAIL_UNIQUE_ID", Variant("UID-1")));
  EXPECT_EQ(2, email.CDSAttachments.RecordCount());  // its own and the same-id duplicate's
  ASSERT_TRUE(email.CDSIncomingMail.Locate("MAIL_UNIQUE_ID", Variant(longId)));
  EXPECT_EQ(2, email.CDSAttachments.RecordCount());
  GotoAccount(2);
  EXPECT_EQ("UID-1;", Ids());
  // Counts for account 2: its only mail is read.
  EXPECT_EQ(0, email.CDSEMailAccounts.FieldByName("NEW_EMAILS")->AsInteger());
  EXPECT_EQ(1, email.CDSEMailAccounts.FieldByName("READ_EMAILS")->AsInteger());
  // Saved: the files hold what the tables hold.
  TClientDataSet saved;
  saved.LoadFromFile(email.IncomingMailPath);
  // The saved file holds the three mails left: two in account 1, one in account 2.
  EXPECT_EQ(3, saved.RecordCount());
}

TEST_F(DataModuleEMailTest, ProcessNewMailsTellsWhetherAnyStoredMailIsStillNew) {
  AddAccount(1);
  AddMail("old", true, false);
  AddAccount(2);
  AddMail("read", false, false);
  // No new mail in this check, but an older one is still unread, in another account.
  EXPECT_TRUE(email.ProcessNewMails());
  GotoAccount(1);
  EXPECT_EQ(1, email.CDSEMailAccounts.FieldByName("NEW_EMAILS")->AsInteger());
  email.CDSIncomingMail.Edit();
  email.CDSIncomingMail.FieldByName("IS_NEW")->SetAsBoolean(false);
  email.CDSIncomingMail.Post();
  EXPECT_FALSE(email.ProcessNewMails());
  // Afterwards the mail table is indexed on the customer and account keys again.
  EXPECT_EQ("CUSTOMER_ID;ACCOUNT_ID", email.CDSIncomingMail.IndexFieldNames());
}

TEST_F(DataModuleEMailTest, MailsNotShownCountNowhere) {
  AddAccount(1);
  AddMail("shown-new", true, false);
  AddMail("shown-read", false, false);
  AddMail("hidden", true, false);
  email.CDSIncomingMail.Edit();
  email.CDSIncomingMail.FieldByName("SHOW")->SetAsBoolean(false);
  email.CDSIncomingMail.Post();
  // The hidden mail counts neither as new nor as read.
  email.UpdateMailCounts();
  EXPECT_EQ(1, email.CDSEMailAccounts.FieldByName("NEW_EMAILS")->AsInteger());
  EXPECT_EQ(1, email.CDSEMailAccounts.FieldByName("READ_EMAILS")->AsInteger());
}

TEST_F(DataModuleEMailTest, LoadReadsTheFilesAndTakesOlderVersionsOver) {
  AddAccount(1);
  AddMail("m1");
  email.SaveEMailData();

  // The accounts of an older layout: taken over once, then all four files are written.
  const std::string other = dir.File("older");
  std::filesystem::create_directories(other);
  TClientDataSet old;
  old.FieldDefs().Add("CUSTOMER_ID", ftInteger);
  old.FieldDefs().Add("ACCOUNT_ID", ftInteger);
  old.FieldDefs().Add("POP3", ftString, 100);
  old.CreateDataSet();
  old.Append();
  old.FieldByName("CUSTOMER_ID")->SetAsInteger(7);
  old.FieldByName("ACCOUNT_ID")->SetAsInteger(3);
  old.FieldByName("POP3")->SetAsString("pop.example.org");
  old.Post();
  // An accounts file with an older version in its name is taken over into the current layout and
  // keeps its POP3 value; the accounts and tree files are then written.
  old.SaveToFile(other + "/email_accounts.0.96.6.cds");
  TProgressRecorder progress;
  TDataModuleEMail migrated(other, nullptr);
  migrated.LoadEMailData();
  EXPECT_EQ("pop.example.org", migrated.CDSEMailAccounts.FieldByName("POP3")->AsString());
  EXPECT_GT(GetFileSize(migrated.AccountsPath), 0);
  EXPECT_GT(GetFileSize(migrated.TreePath), 0);

  TDataModuleEMail loaded(dir.Path(), nullptr);
  // A second module reads the saved files; NEW_EMAILS is 1 after loading.
  loaded.LoadEMailData();

  EXPECT_EQ(1, loaded.CDSEMailAccounts.RecordCount());
  EXPECT_EQ("m1", loaded.CDSIncomingMail.FieldByName("MAIL_UNIQUE_ID")->AsString());
  EXPECT_EQ(1, loaded.CDSAttachments.RecordCount());
  EXPECT_EQ(1, loaded.CDSEMailAccounts.FieldByName("NEW_EMAILS")->AsInteger());
}

TEST(DataModuleEMail, CustomerCallbacksFilterAndRemoveEveryTable) {
  TTempDataDir dir;
  TDataModuleCust customers(dir.Path());
  AddTestCustomers(customers, {1, 2});
  TDataModuleEMail email(dir.Path(), &customers);
  // Selecting a customer sets CurrentCustomerId and filters every table to that customer, so new
  // rows take its id.
  for (int customer : {1, 2}) {
    customers.SelectCustomerByEmail(std::to_string(customer) + "@b.de");
    EXPECT_EQ(customer, email.CurrentCustomerId);
    for (int account : {1, 2}) {
      email.CDSEMailAccounts.Append();
      email.CDSEMailAccounts.FieldByName("ACCOUNT_ID")->SetAsInteger(account);
      email.CDSEMailAccounts.Post();
      email.CDSIncomingMail.Append();
      email.CDSIncomingMail.FieldByName("MAIL_UNIQUE_ID")->SetAsString("u");
      email.CDSIncomingMail.Post();
      email.CDSAttachments.Append();
      email.CDSAttachments.Post();
    }
    email.CDSTree.Append();
    email.CDSTree.Post();
  }
  EXPECT_EQ(2, email.CDSEMailAccounts.RecordCount());
  EXPECT_EQ(2, email.CDSEMailAccounts.FieldByName("CUSTOMER_ID")->AsInteger());
  EXPECT_EQ(1, email.CDSTree.RecordCount());  // the other profile's folders are not its own
  // Removing customer 1 deletes its rows from all four tables, while those of customer 2 stay.
  customers.RemoveCustomer("1@b.de");
  for (TClientDataSet* table :
       {&email.CDSEMailAccounts, &email.CDSIncomingMail, &email.CDSTree, &email.CDSAttachments}) {
    // The copy through bytes sees rows outside the current filter.
    TClientDataSet all;
    all.LoadFromBytes(table->SaveToBytes());
    EXPECT_FALSE(all.Locate("CUSTOMER_ID", Variant(1))) << table->Name;
    EXPECT_TRUE(all.Locate("CUSTOMER_ID", Variant(2))) << table->Name;
  }
}

}  // namespace
