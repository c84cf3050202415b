#pragma once
// The e-mail checking engine: polls every active POP3 mailbox of the logged-on user in turn,
// stores a record with sender, subject and header text for each message whose unique id is not
// stored yet, adds the count to the account's NEW_EMAILS, and at the end saves the e-mail data
// and tells its owner whether any new mail arrived. It never fetches a body and never deletes
// anything on a server. A check that finds another profile logged on ends there, leaving nothing
// in the new profile's tables. All work runs from a queued step (as soon as the event loop is
// free, never inside a socket event) and the POP3 client's events; the owner starts no second
// check before the done callback of the first.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/pop3prot.h"
#include "platform/clientdataset.h"
#include "platform/queuedstep.h"

class TDataModuleEMail;

// What tests change: the POP3 port of accounts that name none (empty: the client's default, 110)
// and how long a session may stay silent before it ends with a time-out.
struct TEMailCheckerSeams {
  std::string port;
  int sessionTimeout = 60000;  // ms
};
TEMailCheckerSeams& EMailCheckerSeams();
void ResetEMailCheckerSeams();
// The port a session uses: the one typed with the server ("host:port"), else the seams' port,
// else POP3's own.
std::string Pop3Port(const std::string& typed);
// Readies the client for a session with the mailbox: the server as the user typed it (host and
// port, see SplitPop3Server), the login and the seams' time-out. False, leaving the client as it
// was, when the server text cannot stand for a server.
bool SetUpPop3Session(TCustomPop3Cli& pop3, const std::string& server, const std::string& user,
                      const std::string& password);

// One line of a UIDL answer, "1 0000000150b1c2d3": the message number (up to nine digits) and the
// unique id after the first blank. False for the status line, the final "." and anything else.
bool ParseUidlLine(const std::string& line, int& number, std::string& uniqueId);
// One line of a mail's headers: takes the sender or subject when the line gives it; the last such
// line wins and folded continuation lines are not joined.
void ScanHeaderLine(const std::string& line, std::string& from, std::string& subject);

class TEMailChecker {
public:
  using TCheckDone = std::function<void(TEMailChecker* sender, bool newMail)>;

  // The tables of the e-mail data module (DataModuleEMail unless given).
  explicit TEMailChecker(TDataModuleEMail* data = nullptr);
  ~TEMailChecker();
  TEMailChecker(const TEMailChecker&) = delete;
  TEMailChecker& operator=(const TEMailChecker&) = delete;

  // Called once at the end of every check, after the e-mail data were saved.
  TCheckDone OnCheckDone;

  // Starts a check at the first account and returns at once.
  void Check();
  // Mails are never deleted on a server; kept for the organizer, which calls it when the settings
  // ask for deletion there.
  void DeleteFromServer() {}

private:
  // 1 start an account, 2 open, 3 list, 4 compare and fetch headers, 5 close.
  enum { stIdle = 0, stStart = 1, stOpen = 2, stList = 3, stCompare = 4, stClose = 5 };

  void Step();
  void Arm();
  void StartAccount();
  void OpenMailbox();
  void ListMailbox();
  void CompareNextLine();
  void NextAccount();
  // Runs a POP3 command; a refusal before anything was sent ends the account like a failure.
  void Start(void (TCustomPop3Cli::*command)());
  void RequestDone(int error);
  void ResponseLine(const std::string& line);
  void SetLastPop3Msg(const std::string& text);
  // Appends the mail whose headers came in, with them.
  void StoreCurrentMail(const std::string& from, const std::string& subject, const std::string& header);
  // The mail whose headers failed is not stored; the new mails before it count.
  void DropUnfetchedMail();
  // Another profile was logged on since the check began (or the same one again).
  bool ProfileLeft() const;
  // Ends the check where it stands, without new mail.
  void Abandon();
  // Adds the new mails of this pass to the account's count and signals them.
  void CountNewMails();

  TDataModuleEMail* data_;
  std::unique_ptr<TPop3Cli> pop3_;
  TQueuedStep step_;
  int state_ = stIdle;
  std::vector<std::string> lines_;
  std::size_t index_ = 0;
  int newCount_ = 0;
  bool newMail_ = false;
  std::string from_;
  std::string subject_;
  // Written to SIZE as it is: always 0, the engine never learns a message's size.
  int size_ = 0;
  std::string header_;
  // The unique id of the mail whose headers are being fetched; empty when none is.
  std::string pendingId_;
  // The e-mail module's profile choice the check began under.
  int profile_ = 0;
};
