#pragma once
// A real Dovecot for POP3, started with its own configuration on a free loopback port, with a
// static password file and Maildir mailboxes filled by the caller (tests and benchmarks).
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

class TDovecot {
public:
  // Users and their passwords; the server runs until the object goes.
  explicit TDovecot(const std::vector<std::pair<std::string, std::string>>& users);
  ~TDovecot();
  TDovecot(const TDovecot&) = delete;
  TDovecot& operator=(const TDovecot&) = delete;

  bool Ready() const { return ready_; }
  // Why the server is not ready.
  const std::string& Problem() const { return problem_; }
  int Port() const { return port_; }
  // Puts a message (CR LF lines) into the user's new mail.
  void AddMail(const std::string& user, const std::string& message);
  // A message with the given sender and subject and a short body.
  static std::string Message(const std::string& from, const std::string& subject);
  // Asked when a server goes: true shows its log on the error output (a failed test's log
  // explains a refused log-on or an unreadable mailbox). None set: the log goes unseen.
  static void SetShowLogQuery(bool (*query)());

private:
  std::string dir_;
  int port_ = 0;
  pid_t pid_ = 0;
  bool ready_ = false;
  std::string problem_;
  unsigned mailUid_ = 0;
  unsigned mailGid_ = 0;
  int mailCounter_ = 0;
};
