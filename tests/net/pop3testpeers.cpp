/*
 * Hooks the Dovecot log to test failures and reads client lines byte by byte for the scripted POP3
 * peers.
 */
#include "tests/net/pop3testpeers.h"

#include <poll.h>
#include <sys/socket.h>

#include <chrono>

#include <gtest/gtest.h>

#include "tests/net/loopbackserver.h"

namespace {

// A failed test shows the log of the Dovecot it ran against.
[[maybe_unused]] const bool showLogOfFailedTests = [] {
  // Runs when this file's statics are initialised, so the query is in place before the tests run.
  TDovecot::SetShowLogQuery([] { return ::testing::Test::HasFailure(); });
  return true;
}();

}  // namespace

std::string ReadPop3Line(TPeer& peer, int timeoutMs) {
  std::string line;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
    if (left <= 0) return "";
    pollfd p{peer.Fd(), POLLIN, 0};
    // Each wait gets only the time left of the whole budget. A time-out, error or close returns
    // empty and drops any partial line. Reading one byte at a time leaves later lines on the
    // socket.
    if (poll(&p, 1, static_cast<int>(left)) <= 0) return "";
    char c = 0;
    if (recv(peer.Fd(), &c, 1, 0) != 1) return "";
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
    line += c;
  }
}
