/*
 * Gives the organizer access to the SMS history and mail datasets of the data modules. THistoryRow
 * binds the history's fields once and then reads or writes whatever record the dataset's cursor
 * stands on. The loops here therefore move the cursor and pass the same row object to each visit.
 * Each write is one Edit and Post. OrganizerBusy brackets a scope with the frame's busy state.
 */
#include "ui/messaging/organizertables.h"

#include "data/datamoduleemail.h"
#include "data/datamoduleutil.h"
#include "data/datamodulesms.h"
#include "foundation/datacollectionreseller.h"
#include "ui/messaging/frorganizer.h"

// Mail needs the reseller data, its mail features and the mail module all to be present.
bool OrganizerEMail() { return DataCollectionReseller && DataCollectionReseller->EMailFeatures && DataModuleEMail; }

void SaveOrganizerTables(bool mail) {
  if (mail)
    DataModuleEMail->SaveEMailData();
  else if (DataModuleSMS)
    DataModuleSMS->SaveSMSData();
}

THistoryRow::THistoryRow(TClientDataSet& history) : table_(history) {
  // The fields are looked up by name once, here; every accessor below then reads the current
  // record without another look-up.
  LookUpFields(history, {{&tree_, "TREE"}, {&deleted_, "DELETE"}, {&changed_, "CHANGED"}, {&received_, "RECEIVED"},
                         {&ids_, "QUEUE_IDS"}, {&sender_, "SMS_SENDER"}, {&receiver_, "RECEIVER"},
                         {&text_, "SMS_TEXT"}, {&type_, "SMS_TYPE"}, {&date_, "SENT_DATE"}});
}

std::string THistoryRow::Tree() const { return tree_->AsString(); }
bool THistoryRow::Deleted() const { return deleted_->AsBoolean(); }
bool THistoryRow::Received() const { return received_->AsBoolean(); }
std::string THistoryRow::QueueIds() const { return ids_->AsString(); }
std::string THistoryRow::Sender() const { return sender_->AsString(); }
std::string THistoryRow::Receiver() const { return receiver_->AsString(); }
std::string THistoryRow::Text() const { return text_->AsString(); }
std::string THistoryRow::Type() const { return type_->AsString(); }
TDateTime THistoryRow::SentDate() const { return date_->AsDateTime(); }

void THistoryRow::SetTree(const std::string& path) {
  // Each write is its own Edit and Post, so the record is stored before the cursor moves on.
  table_.Edit();
  tree_->SetAsString(path);
  table_.Post();
}

void THistoryRow::MarkDeleted() {
  table_.Edit();
  deleted_->SetAsBoolean(true);
  // The row is only flagged, not removed, and CHANGED is set together with the flag.
  changed_->SetAsBoolean(true);
  table_.Post();
}

void ForEachHistoryRow(const std::function<void(THistoryRow&)>& visit) {
  if (!DataModuleSMS) return;
  TClientDataSet& history = DataModuleSMS->CDSSMSHistory;
  THistoryRow row(history);
  // The walk starts again at the first record on each call and runs until Eof.
  for (history.First(); !history.Eof(); history.Next()) visit(row);
}

void ForEachHistoryRowIn(const std::string& path, const std::function<void(THistoryRow&)>& visit) {
  if (!DataModuleSMS) return;
  TClientDataSet& history = DataModuleSMS->CDSSMSHistory;
  if (!history.Active()) return;
  THistoryRow row(history);
  // The matching record numbers are collected first, and each is then made current in turn. The
  // match is on the whole TREE value, ignoring case.
  for (int recNo : history.LocateAll("TREE", path, loCaseInsensitive)) {
    history.SetRecNo(recNo);
    visit(row);
  }
}

bool FileUnfiledHistoryRows(const std::string& receivedRoot, const std::string& sentRoot) {
  if (!DataModuleSMS) return false;
  TClientDataSet& history = DataModuleSMS->CDSSMSHistory;
  if (!history.Active()) return false;
  THistoryRow row(history);
  bool filed = false;
  // An empty key also finds a row whose TREE was never set.
  while (history.Locate("TREE", Variant(std::string()))) {
    // Setting TREE takes the row out of the empty match, so the next Locate finds another unfiled
    // row; the loop ends when none is left.
    row.SetTree(row.Received() ? receivedRoot : sentRoot);
    filed = true;
  }
  return filed;
}

void ForEachMail(const std::function<bool(TClientDataSet& mails)>& visit) {
  if (!DataModuleEMail) return;
  TClientDataSet& accounts = DataModuleEMail->CDSEMailAccounts;
  TClientDataSet& mails = DataModuleEMail->CDSIncomingMail;
  const TBookmark current = accounts.GetBookmark();
  bool go = true;
  // For each account the mail dataset is walked from its first row; a visit returning false stops
  // both loops.
  for (accounts.First(); go && !accounts.Eof(); accounts.Next())
    for (mails.First(); go && !mails.Eof(); mails.Next()) go = visit(mails);
  // The account that was current before the walk is made current again when its bookmark is still
  // valid.
  if (!current.IsEmpty() && accounts.BookmarkValid(current)) accounts.GotoBookmark(current);
}

bool LocateMail(int accountId, const std::string& uniqueId) {
  if (!DataModuleEMail) return false;
  // The account must be found first, and the mail is then searched by its unique id.
  if (!DataModuleEMail->CDSEMailAccounts.Locate("ACCOUNT_ID", Variant(accountId))) return false;
  return DataModuleEMail->CDSIncomingMail.Locate("MAIL_UNIQUE_ID", Variant(uniqueId));
}

void HideMail(TClientDataSet& mails, bool deleteFromServer) {
  mails.Edit();
  // SHOW is cleared rather than the row being deleted; DELETE_FROM_SERVER records the caller's
  // choice.
  mails.FieldByName("SHOW")->SetAsBoolean(false);
  mails.FieldByName("DELETE_FROM_SERVER")->SetAsBoolean(deleteFromServer);
  mails.Post();
}

// BeginBusy in the constructor and EndBusy in the destructor pair the two calls on every exit from
// the scope, an exception included.
OrganizerBusy::OrganizerBusy(TFrameOrganizer& frame) : frame_(frame) { frame_.BeginBusy(); }
OrganizerBusy::~OrganizerBusy() { frame_.EndBusy(); }
