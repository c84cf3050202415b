/*
 * Keeps the profiles' local mail data: e-mail accounts, their incoming mails, each mail's
 * attachments and the folder tree, each table in its own file below the data directory. Mails are
 * linked as details of the current account and attachments as details of the current mail, so a
 * walk over a detail sees only its master's records. The insert hooks fill those link keys, and
 * the delete hooks cascade down the chain. The customer module drives the module through its
 * selected and removed listeners. The count update and the duplicate pass both end by saving every
 * table.
 */
#include "data/datamoduleemail.h"

#include <map>
#include <utility>
#include <vector>

#include "data/datamodulecust.h"
#include "data/datamoduleutil.h"
#include "foundation/datacollection.h"
#include "platform/fieldvalue.h"

TDataModuleEMail* DataModuleEMail = nullptr;

namespace {

// Deletes until IsEmpty, so it removes every record the table shows; for a linked detail, that is
// only the current master's records.
void EmptyVisible(TClientDataSet& table) {
  while (!table.IsEmpty()) table.Delete();
}

// A detail table's customer records go whatever account or mail its master shows.
void DeleteDetailCustomerRecords(TClientDataSet& detail, int customerId) {
  if (!detail.Active()) return;
  TClientDataSet* master = detail.MasterSource();
  const std::string masterFields = detail.MasterFields();
  // The link is removed only for the purge and restored with the same master and fields, so later
  // walks are again limited to the current master.
  detail.SetMasterSource(nullptr, "");
  DeleteCustomerRecords(detail, customerId);
  detail.SetMasterSource(master, masterFields);
}

}  // namespace

TDataModuleEMail::TDataModuleEMail()
    : TDataModuleEMail(DataCollection ? DataCollection->DataDir : std::string(), DataModuleCust) {}

TDataModuleEMail::TDataModuleEMail(const std::string& dataDir, TDataModuleCust* customers)
    : AccountsPath(dataDir + EMailAccountsFileName),
      IncomingMailPath(dataDir + IncomingMailFileName),
      TreePath(dataDir + EMailTreeFileName),
      AttachmentsPath(dataDir + EMailAttachmentsFileName) {
  DefineTables();
  // Without a customer module, the tables still work but never follow profile changes.
  if (customers) {
    customers->AddCustomerSelectedListener([this](int id) { CustomerSelected(id); });
    customers->AddCustomerRemovedListener([this](int id) { CustomerRemoved(id); });
  }
}

void TDataModuleEMail::DefineTables() {
  TFieldDefs& a = CDSEMailAccounts.FieldDefs();
  a.Add("CUSTOMER_ID", ftInteger);
  a.Add("ACCOUNT_ID", ftInteger);
  a.Add("NICK_NAME", ftString, 20);
  a.Add("EMAIL_ADDRESS", ftString, 1000);
  a.Add("USER_ID", ftString, 200);
  a.Add("PASSWORD", ftString, 200);
  a.Add("POP3", ftString, 200);
  a.Add("SMTP", ftString, 200);
  a.Add("NEW_EMAILS", ftInteger);
  a.Add("READ_EMAILS", ftInteger);
  a.Add("ACTIVE", ftBoolean);
  a.Add("LAST_POP3_MSG", ftString, 500);
  a.Add("LAST_SMTP_MSG", ftString, 500);

  TFieldDefs& m = CDSIncomingMail.FieldDefs();
  m.Add("CUSTOMER_ID", ftInteger);
  m.Add("ACCOUNT_ID", ftInteger);
  m.Add("MAIL_UNIQUE_ID", ftString, UniqueIdSize);
  m.Add("RECEIVED_DATE", ftDateTime);
  m.Add("FROM", ftString, 500);
  m.Add("SUBJECT", ftString, 1000);
  m.Add("HEADER", ftMemo);
  m.Add("SIZE", ftInteger);
  m.Add("MAIL_MESSAGE", ftMemo);
  m.Add("MSG_DOWNLOADED", ftBoolean);
  m.Add("IS_NEW", ftBoolean);
  m.Add("TREE", ftMemo);
  m.Add("SHOW", ftBoolean);
  m.Add("DELETE_FROM_SERVER", ftBoolean);

  TFieldDefs& t = CDSTree.FieldDefs();
  t.Add("CUSTOMER_ID", ftInteger);
  t.Add("TREE", ftMemo);

  TFieldDefs& f = CDSAttachments.FieldDefs();
  f.Add("CUSTOMER_ID", ftInteger);
  f.Add("ACCOUNT_ID", ftInteger);
  f.Add("MAIL_UNIQUE_ID", ftString, UniqueIdSize);
  f.Add("ATTACH_NAME", ftString, 1000);
  f.Add("ATTACH_DATA", ftBlob);

  // The tables are created empty first, so the links and hooks already exist before LoadEMailData
  // runs.
  for (TClientDataSet* table : {&CDSEMailAccounts, &CDSIncomingMail, &CDSTree, &CDSAttachments})
    table->CreateDataSet();
  LinkDetails();

  // Each insert takes its keys from the records current above it, which keeps the new record
  // visible under the link. A new mail gets the current account's ACCOUNT_ID, and a new attachment
  // gets the current mail's account and exact MAIL_UNIQUE_ID.
  const auto setCustomer = [this](TClientDataSet* table) {
    table->FieldByName("CUSTOMER_ID")->SetAsInteger(CurrentCustomerId);
  };
  CDSEMailAccounts.AfterInsert = setCustomer;
  CDSTree.AfterInsert = setCustomer;
  CDSIncomingMail.AfterInsert = [this](TClientDataSet* table) {
    table->FieldByName("CUSTOMER_ID")->SetAsInteger(CurrentCustomerId);
    table->FieldByName("ACCOUNT_ID")->SetAsInteger(CDSEMailAccounts.FieldByName("ACCOUNT_ID")->AsInteger());
  };
  CDSAttachments.AfterInsert = [this](TClientDataSet* table) {
    table->FieldByName("CUSTOMER_ID")->SetAsInteger(CurrentCustomerId);
    table->FieldByName("ACCOUNT_ID")->SetAsInteger(CDSIncomingMail.FieldByName("ACCOUNT_ID")->AsInteger());
    table->FieldByName("MAIL_UNIQUE_ID")->SetAsString(CDSIncomingMail.FieldByName("MAIL_UNIQUE_ID")->AsString());
  };
  // Removing an account empties its shown mails, and each mail deleted that way empties its
  // attachments unless the duplicate pass has set keepAttachments_.
  CDSEMailAccounts.BeforeDelete = [this](TClientDataSet*) { EmptyVisible(CDSIncomingMail); };
  CDSIncomingMail.BeforeDelete = [this](TClientDataSet*) {
    if (!keepAttachments_) EmptyVisible(CDSAttachments);
  };
}

// Cuts an id to the MAIL_UNIQUE_ID field length, so it compares with what the field can hold;
// shorter ids are unchanged.
std::string TDataModuleEMail::StoredUniqueId(const std::string& uniqueId) { return uniqueId.substr(0, UniqueIdSize); }

void TDataModuleEMail::LinkDetails() {
  // Each detail's index begins with its master fields, which the link uses to find the master's
  // records.
  CDSIncomingMail.SetIndexFieldNames("CUSTOMER_ID;ACCOUNT_ID");
  CDSIncomingMail.SetMasterSource(&CDSEMailAccounts, "CUSTOMER_ID;ACCOUNT_ID");
  CDSAttachments.SetIndexFieldNames("CUSTOMER_ID;ACCOUNT_ID;MAIL_UNIQUE_ID");
  CDSAttachments.SetMasterSource(&CDSIncomingMail, "CUSTOMER_ID;ACCOUNT_ID;MAIL_UNIQUE_ID");
}

void TDataModuleEMail::CustomerSelected(int customerId) {
  ++ProfileChoices;
  CurrentCustomerId = customerId;
  FilterToCustomer(CDSEMailAccounts, customerId);
  // The folders are the profile's own too: another profile's folder must not count as existing.
  FilterToCustomer(CDSTree, customerId);
}

void TDataModuleEMail::CustomerRemoved(int customerId) {
  // The details are purged unlinked, so their records go even when none of the customer's accounts
  // or mails is current.
  DeleteCustomerRecords(CDSEMailAccounts, customerId);
  DeleteDetailCustomerRecords(CDSIncomingMail, customerId);
  DeleteCustomerRecords(CDSTree, customerId);
  DeleteDetailCustomerRecords(CDSAttachments, customerId);
}

void TDataModuleEMail::LoadEMailData() {
  // Each load is called before the || so every file is read; written the other way round, a
  // transfer reported for the attachments file would skip loading the rest. Any reported transfer
  // saves all four files.
  bool transferred = LoadTableFile(CDSAttachments, AttachmentsPath);
  transferred = LoadTableFile(CDSIncomingMail, IncomingMailPath) || transferred;
  transferred = LoadTableFile(CDSEMailAccounts, AccountsPath) || transferred;
  transferred = LoadTableFile(CDSTree, TreePath) || transferred;
  LinkDetails();
  if (transferred) SaveEMailData();
  UpdateMailCounts();
}

void TDataModuleEMail::SaveEMailData() {
  SaveTableFile(CDSIncomingMail, IncomingMailPath);
  SaveTableFile(CDSEMailAccounts, AccountsPath);
  SaveTableFile(CDSAttachments, AttachmentsPath);
  SaveTableFile(CDSTree, TreePath);
}

void TDataModuleEMail::UpdateMailCounts() {
  const TBookmark current = CDSEMailAccounts.GetBookmark();
  CDSEMailAccounts.First();
  // With the link in force, each account's inner walk sees only its own mails, and mails whose
  // SHOW is false count in neither total. For example, three shown mails, two of them new, give
  // NEW_EMAILS 2 and READ_EMAILS 1.
  while (!CDSEMailAccounts.Eof()) {
    int unread = 0, read = 0;
    for (CDSIncomingMail.First(); !CDSIncomingMail.Eof(); CDSIncomingMail.Next()) {
      if (!CDSIncomingMail.FieldByName("SHOW")->AsBoolean()) continue;
      if (CDSIncomingMail.FieldByName("IS_NEW")->AsBoolean()) ++unread;
      else ++read;
    }
    CDSEMailAccounts.Edit();
    CDSEMailAccounts.FieldByName("NEW_EMAILS")->SetAsInteger(unread);
    CDSEMailAccounts.FieldByName("READ_EMAILS")->SetAsInteger(read);
    CDSEMailAccounts.Post();
    CDSEMailAccounts.Next();
  }
  // The account that was current goes back to being current only if it still exists; otherwise the
  // cursor stays at the end.
  if (!current.IsEmpty() && CDSEMailAccounts.BookmarkValid(current)) CDSEMailAccounts.GotoBookmark(current);
  SaveEMailData();
}

bool TDataModuleEMail::FolderExists(const std::string& path) {
  // Compares exactly, case included, over the tree records the customer filter leaves; the cursor
  // ends on the match or at the end.
  for (CDSTree.First(); !CDSTree.Eof(); CDSTree.Next())
    if (CDSTree.FieldByName("TREE")->AsString() == path) return true;
  return false;
}

bool TDataModuleEMail::ProcessNewMails() {
  TClientDataSet& mails = CDSIncomingMail;
  // Linked by the customer alone, the walk covers the mails of all the customer's accounts.
  const std::string index = mails.IndexFieldNames();
  mails.SetIndexFieldNames("CUSTOMER_ID");

  // The surviving mail of each id is named by its bookmark: the id itself is never changed, so
  // an id of full field length cannot be cut and lost on the way.
  struct Kept {
    std::string exactId;
  };
  // Keyed by account and lower-cased id, so ids differing only in case count as duplicates; the
  // first mail met keeps the key.
  std::map<std::pair<int, std::string>, Kept> kept;
  std::vector<std::pair<TBookmark, bool>> duplicates;  // the mail, whether it shares attachments
  for (mails.First(); !mails.Eof(); mails.Next()) {
    const int account = mails.FieldByName("ACCOUNT_ID")->AsInteger();
    const std::string id = mails.FieldByName("MAIL_UNIQUE_ID")->AsString();
    const auto [it, inserted] = kept.try_emplace({account, LowerCase1252(id)}, Kept{id});
    // Duplicates are only noted during the walk and deleted afterwards, so no deletion moves the
    // walk's cursor.
    if (!inserted) duplicates.emplace_back(mails.GetBookmark(), it->second.exactId == id);
  }
  // For example, account 5 with ids "Ab1", "ab1" and "Ab1" in walk order: the first mail stays and
  // the second is deleted with its attachments. The third is deleted but the attachments stay,
  // because attachments linked by the exact id belong to the kept mail too.
  for (const auto& [mark, sharesAttachments] : duplicates) {
    mails.GotoBookmark(mark);
    // A duplicate with the very same id shows the kept mail's attachments as its own.
    keepAttachments_ = sharesAttachments;
    try {
      mails.Delete();
    } catch (...) {
      // The flag is cleared before the exception goes on, so later deletes cascade normally.
      keepAttachments_ = false;
      throw;
    }
    keepAttachments_ = false;
  }
  SaveEMailData();
  // Searched before the index is restored, so a new mail in any of the customer's accounts makes
  // the result true.
  const bool anyNew = mails.Locate("IS_NEW", Variant(true));
  mails.SetIndexFieldNames(index);
  UpdateMailCounts();
  return anyNew;
}
