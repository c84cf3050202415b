#pragma once
// The POP3 mail accounts of the logged-on user and the headers of the mails found in them, with
// the mail folder tree and attachments. Received mail is a detail of the accounts (only the
// current account's mails are visible), attachments a detail of the received mail.
#include <string>

#include "platform/clientdataset.h"

class TDataModuleCust;

class TDataModuleEMail {
public:
  // Paths below DataCollection's data directory; callbacks registered with DataModuleCust.
  TDataModuleEMail();
  // The given directory and customer module (null: no callbacks).
  TDataModuleEMail(const std::string& dataDir, TDataModuleCust* customers);
  TDataModuleEMail(const TDataModuleEMail&) = delete;
  TDataModuleEMail& operator=(const TDataModuleEMail&) = delete;

  // Filtered "CUSTOMER_ID = %d".
  TClientDataSet CDSEMailAccounts{"CDSEMailAccounts"};
  // Linked to the accounts by CUSTOMER_ID;ACCOUNT_ID.
  TClientDataSet CDSIncomingMail{"CDSIncomingMail"};
  // Filtered "CUSTOMER_ID = %d", as the accounts.
  TClientDataSet CDSTree{"CDSTree"};
  // Linked to the received mail by CUSTOMER_ID;ACCOUNT_ID;MAIL_UNIQUE_ID.
  TClientDataSet CDSAttachments{"CDSAttachments"};

  std::string AccountsPath;
  std::string IncomingMailPath;
  std::string TreePath;
  std::string AttachmentsPath;
  int CurrentCustomerId = -1;
  // Counts the profile choices: work begun under one (a mail check) sees that the tables have
  // moved on to another profile, or to the same one afresh with their cursors at the start.
  int ProfileChoices = 0;

  // MAIL_UNIQUE_ID holds at most this many bytes; longer ids are stored cut.
  static constexpr int UniqueIdSize = 200;
  // The id as MAIL_UNIQUE_ID stores it: what lookups must compare with.
  static std::string StoredUniqueId(const std::string& uniqueId);

  // Loads attachments, received mail, accounts and tree (each its file, or the newest older
  // one's records); saves all four once when any was taken over; then UpdateMailCounts.
  void LoadEMailData();
  // Received mail, accounts, attachments, tree.
  void SaveEMailData();
  // Per visible account: NEW_EMAILS := its shown mails marked new, READ_EMAILS := the other shown
  // ones; then saves.
  void UpdateMailCounts();
  // True when a tree record has exactly this path.
  bool FolderExists(const std::string& path);
  // Removes duplicate mails (the same unique id, case ignored, in one account; the first stored
  // stays) over all accounts of the customer, saves, updates the counts; true when a stored mail
  // is still marked new.
  bool ProcessNewMails();

private:
  void DefineTables();
  void LinkDetails();
  void CustomerSelected(int customerId);
  void CustomerRemoved(int customerId);

  // Set while ProcessNewMails removes a duplicate that shares its attachments with the kept mail.
  bool keepAttachments_ = false;
};

extern TDataModuleEMail* DataModuleEMail;
