#pragma once
// The organizer's walks over the message tables: the history with its fields looked up once,
// the mails of every account of the logged-on user, and the busy cursor around long walks.
#include <functional>
#include <string>

#include "platform/clientdataset.h"

class TFrameOrganizer;

// True when the reseller has e-mail features and the e-mail data module exists.
bool OrganizerEMail();
// Writes the tables that hold the mails (mail true) or the SMS with their folders. The
// organizer's handlers call it after the page shows their change, so that a file that cannot be
// written is told over the result and leaves nothing on the page undone.
void SaveOrganizerTables(bool mail);

// The current row of the history walk.
class THistoryRow {
public:
  explicit THistoryRow(TClientDataSet& history);
  TClientDataSet& Table() { return table_; }
  // Empty when the row is filed nowhere.
  std::string Tree() const;
  bool Deleted() const;
  bool Received() const;
  std::string QueueIds() const;
  std::string Sender() const;
  std::string Receiver() const;
  std::string Text() const;
  std::string Type() const;
  TDateTime SentDate() const;
  // Edit and post (the table marks an edited row changed).
  void SetTree(const std::string& path);
  // Flags the row deleted and changed: it stays until the history is next saved to the server.
  void MarkDeleted();

private:
  TClientDataSet& table_;
  TField *tree_, *deleted_, *changed_, *received_, *ids_, *sender_, *receiver_, *text_, *type_, *date_;
};

// Every row of the visible history, in table order.
void ForEachHistoryRow(const std::function<void(THistoryRow&)>& visit);
// Every row of the visible history filed in the folder (its path compared ignoring case), in
// table order, found through the history's index of TREE: a small folder costs its own rows.
void ForEachHistoryRowIn(const std::string& path, const std::function<void(THistoryRow&)>& visit);
// Files each visible history row that lies in no folder under its root (received or sent), in
// table order; true when one was.
bool FileUnfiledHistoryRows(const std::string& receivedRoot, const std::string& sentRoot);
// Every mail of every account of the logged-on user; the account and mail tables are current on
// the visited mail. Stops when visit answers false. The current account stays current.
void ForEachMail(const std::function<bool(TClientDataSet& mails)>& visit);
// Makes the mail of that account current; false when either is missing.
bool LocateMail(int accountId, const std::string& uniqueId);
// A deleted mail stays stored but is no longer shown; it goes from the server when asked.
void HideMail(TClientDataSet& mails, bool deleteFromServer);

// The organizer's busy cursor for the life of the object (the count nests).
class OrganizerBusy {
public:
  explicit OrganizerBusy(TFrameOrganizer& frame);
  ~OrganizerBusy();
  OrganizerBusy(const OrganizerBusy&) = delete;
  OrganizerBusy& operator=(const OrganizerBusy&) = delete;

private:
  TFrameOrganizer& frame_;
};
