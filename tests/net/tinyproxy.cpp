/*
 * Starts tinyproxy as a child process with a generated configuration in a private temporary
 * directory, polls its port until it accepts, and on destruction ends the child and removes the
 * directory. A failed step returns early and leaves the object not ready.
 */
#include "tests/net/tinyproxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "tests/net/loopbackserver.h"

Tinyproxy::Tinyproxy(const std::string& user, const std::string& password) {
  const char* candidates[] = {"/usr/bin/tinyproxy", "/usr/sbin/tinyproxy", "/usr/local/bin/tinyproxy"};
  std::string program;
  // There is no break, so the last executable candidate found is used.
  for (const char* c : candidates)
    if (access(c, X_OK) == 0) program = c;
  if (program.empty()) return;
  char dir[] = "/tmp/qv-tinyproxy-XXXXXX";
  if (!mkdtemp(dir)) return;
  dir_ = dir;
  // The port is one found free just before; the proxy binds it itself when it starts.
  port_ = UnusedPort("127.0.0.1");
  const std::string config = dir_ + "/tinyproxy.conf";
  {
    std::ofstream out(config);
    out << "Port " << port_ << "\nListen 127.0.0.1\nTimeout 30\nMaxClients 10\nAllow 127.0.0.1\n";
    if (!user.empty()) out << "BasicAuth " << user << " " << password << "\n";
    out << "DisableViaHeader Yes\nLogFile \"" << dir_ << "/tinyproxy.log\"\nLogLevel Info\n";
  }
  std::string a0 = program, a1 = "-d", a2 = "-c";
  std::string a3 = config;
  // argv needs mutable char pointers, taken from the local strings, which stay alive until execv.
  char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), nullptr};
  pid_ = fork();
  if (pid_ == 0) {
    // The proxy ends with the test program, also when that one crashes.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    execv(argv[0], argv);
    // Reached only when execv failed; _exit avoids running the parent's destructors and atexit
    // handlers in the child.
    _exit(127);
  }
  if (pid_ < 0) {
    pid_ = 0;
    return;
  }
  // Ready once it accepts connections.
  for (int i = 0; i < 200 && !ready_; ++i) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port_));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ready_ = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    if (!ready_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

Tinyproxy::~Tinyproxy() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  // The directory path is quoted for the shell.
  if (!dir_.empty()) std::system(("rm -rf '" + dir_ + "'").c_str());
}
