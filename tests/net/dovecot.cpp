#include "tests/net/dovecot.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>
#include <vector>

namespace {

bool (*showLogQuery)() = nullptr;

const char* const kDovecotPrograms[] = {"/usr/sbin/dovecot", "/usr/bin/dovecot", "/usr/local/sbin/dovecot"};

// A socket listening on a free loopback port, for the server to take over (-1 when none).
int ListenOnFreePort(int& port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 64) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  port = ntohs(a.sin_port);
  return fd;
}

// The pid in decimal into the buffer, without allocating (between fork and exec).
void WriteDecimal(char* out, long value) {
  char digits[24];
  int n = 0;
  do digits[n++] = static_cast<char>('0' + value % 10);
  while ((value /= 10) > 0);
  while (n > 0) *out++ = digits[--n];
  *out = '\0';
}

// Whether the server greets on the port with "+OK"; waits for the greeting as long as the server
// runs (a minute at the most). A server that ended is reaped and its pid cleared.
bool Greets(int port, pid_t& pid) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string greeting;
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (greeting.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        pid = 0;
        break;
      }
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      char buffer[256];
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      greeting.append(buffer, static_cast<std::size_t>(n));
    }
  }
  close(fd);
  return greeting.rfind("+OK", 0) == 0;
}

void Own(const std::string& path, unsigned uid, unsigned gid) {
  if (geteuid() == 0 && chown(path.c_str(), uid, gid) != 0) {
    // The server then reports the mailbox as unreadable; the test shows that.
  }
}

}  // namespace

void TDovecot::SetShowLogQuery(bool (*query)()) { showLogQuery = query; }

TDovecot::TDovecot(const std::vector<std::pair<std::string, std::string>>& users) {
  std::string program;
  for (const char* c : kDovecotPrograms)
    if (access(c, X_OK) == 0) program = c;
  if (program.empty()) {
    problem_ = "dovecot is not installed (Debian packages dovecot-core and dovecot-pop3d)";
    return;
  }
  char dir[] = "/tmp/qv-dovecot-XXXXXX";
  if (!mkdtemp(dir)) {
    problem_ = "no temporary folder";
    return;
  }
  dir_ = dir;
  chmod(dir_.c_str(), 0755);
  // The server takes over a socket that listens already, the way a service manager hands one
  // over: no other program can take the port between choosing it and the server's start, and
  // a connect waits for the server instead of being refused.
  const int listenFd = ListenOnFreePort(port_);
  if (listenFd < 0) {
    problem_ = "no free port";
    return;
  }

  // As root the mail processes run as nobody (Dovecot refuses root); otherwise everything runs
  // as the test's own user, without the chroots that need root.
  std::string ownUser;
  if (geteuid() == 0) {
    const passwd* nobody = getpwnam("nobody");
    mailUid_ = nobody ? nobody->pw_uid : 65534;
    mailGid_ = nobody ? nobody->pw_gid : 65534;
  } else {
    mailUid_ = getuid();
    mailGid_ = getgid();
    const passwd* me = getpwuid(mailUid_);
    ownUser = me ? me->pw_name : "";
  }

  std::ofstream passwdFile(dir_ + "/passwd");
  for (const auto& [user, password] : users) {
    passwdFile << user << ":{PLAIN}" << password << "::::::\n";
    for (const char* sub : {"new", "cur", "tmp"})
      std::filesystem::create_directories(dir_ + "/home/" + user + "/Maildir/" + sub);
  }
  passwdFile.close();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_ + "/home"))
    Own(entry.path().string(), mailUid_, mailGid_);
  Own(dir_ + "/home", mailUid_, mailGid_);

  std::filesystem::create_directories(dir_ + "/base");
  std::filesystem::create_directories(dir_ + "/state");
  std::ofstream config(dir_ + "/dovecot.conf");
  config << "protocols = pop3\n"
         << "listen = 127.0.0.1\n"
         << "base_dir = " << dir_ << "/base\n"
         << "state_dir = " << dir_ << "/state\n"
         << "log_path = " << dir_ << "/dovecot.log\n"
         << "ssl = no\n"
         << "disable_plaintext_auth = no\n"
         << "auth_mechanisms = plain\nauth_failure_delay = 0\n"
         << "mail_location = maildir:" << dir_ << "/home/%u/Maildir\n"
         << "passdb {\n  driver = passwd-file\n  args = scheme=PLAIN " << dir_ << "/passwd\n}\n"
         << "userdb {\n  driver = static\n  args = uid=" << mailUid_ << " gid=" << mailGid_ << " home=" << dir_
         << "/home/%u\n}\n"
         << "service pop3-login {\n  inet_listener pop3 {\n    address = 127.0.0.1\n    port = " << port_
         << "\n  }\n";
  if (!ownUser.empty()) config << "  chroot =\n";
  config << "}\n";
  // A refused log-on must not slow down the next ones of the test: without the penalty
  // listener the server adds no delay.
  config << "service anvil {\n  unix_listener anvil-auth-penalty {\n    mode = 0\n  }\n";
  if (!ownUser.empty()) config << "  chroot =\n";
  config << "}\n";
  if (!ownUser.empty())
    config << "default_internal_user = " << ownUser << "\ndefault_login_user = " << ownUser << "\n"
           << "service imap-login {\n  chroot =\n}\n";
  config.close();

  std::string a0 = program, a1 = "-F", a2 = "-c", a3 = dir_ + "/dovecot.conf";
  char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), nullptr};
  // The handed-over socket is descriptor 3, announced by LISTEN_FDS and LISTEN_PID.
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "LISTEN_", 7) != 0) environment.emplace_back(*e);
  environment.emplace_back("LISTEN_FDS=1");
  environment.emplace_back("LISTEN_PID=" + std::string(24, '\0'));
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  char* const pidValue = environment.back().data() + std::strlen("LISTEN_PID=");
  pid_ = fork();
  if (pid_ == 0) {
    // The server ends with the test program, also when that one crashes.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (listenFd == 3 ? fcntl(3, F_SETFD, 0) != 0 : dup2(listenFd, 3) != 3) _exit(126);
    WriteDecimal(pidValue, static_cast<long>(getpid()));
    execve(argv[0], argv, envp.data());
    _exit(127);
  }
  close(listenFd);
  if (pid_ < 0) {
    pid_ = 0;
    problem_ = "fork failed";
    return;
  }
  ready_ = Greets(port_, pid_);
  if (!ready_) {
    std::ifstream log(dir_ + "/dovecot.log");
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    problem_ = "dovecot did not start: " + text;
  }
}

TDovecot::~TDovecot() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  // A failed test shows what the server said: a refused log-on or an unreadable mailbox is
  // explained only in its log, which goes with the folder.
  if (!dir_.empty() && showLogQuery && showLogQuery()) {
    std::ifstream log(dir_ + "/dovecot.log");
    if (log) std::cerr << "--- dovecot.log of the failed test ---\n" << log.rdbuf() << "\n--- end of dovecot.log ---\n";
  }
  if (!dir_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
}

void TDovecot::AddMail(const std::string& user, const std::string& message) {
  // Written under tmp/, then moved into new/: the server never sees half a message.
  const std::string name = std::to_string(std::time(nullptr)) + "." + std::to_string(getpid()) + "_" +
                           std::to_string(++mailCounter_) + ".quorvel";
  const std::string box = dir_ + "/home/" + user + "/Maildir/";
  {
    std::ofstream out(box + "tmp/" + name, std::ios::binary);
    out << message;
  }
  Own(box + "tmp/" + name, mailUid_, mailGid_);
  std::filesystem::rename(box + "tmp/" + name, box + "new/" + name);
}

std::string TDovecot::Message(const std::string& from, const std::string& subject) {
  return "From: " + from + "\r\nTo: someone@example.org\r\nSubject: " + subject +
         "\r\nDate: Sat, 12 Dec 2026 10:00:00 +0000\r\n\r\nThe body, never fetched.\r\n";
}
