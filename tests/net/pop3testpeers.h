#pragma once
// POP3 peers of the tests: a real Dovecot started with its own configuration on a free loopback
// port, with a static password file and Maildir mailboxes the tests fill; and line helpers for a
// scripted peer (TLoopbackServer) that plays the faults Dovecot never shows.
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

class TPeer;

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

// One line from the client, CR LF removed; "" when the client closed (or after timeoutMs).
std::string ReadPop3Line(TPeer& peer, int timeoutMs = 5000);
