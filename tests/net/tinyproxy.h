#pragma once
// A real HTTP proxy for the tests: tinyproxy, started with a configuration of its own on a free
// loopback port and ended with the object (or with the test program). Not ready when tinyproxy
// is not installed; the test then skips.
#include <sys/types.h>

#include <string>

class Tinyproxy {
public:
  // With a user, the proxy asks for these credentials (basic authentication).
  explicit Tinyproxy(const std::string& user = {}, const std::string& password = {});
  ~Tinyproxy();
  Tinyproxy(const Tinyproxy&) = delete;
  Tinyproxy& operator=(const Tinyproxy&) = delete;

  bool Ready() const { return ready_; }
  int Port() const { return port_; }

private:
  std::string dir_;
  int port_ = 0;
  pid_t pid_ = 0;
  bool ready_ = false;
};
