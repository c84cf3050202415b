#pragma once
// Loopback peers for the socket and HTTP tests: a server on 127.0.0.x that runs a script for each
// connection on a thread of its own, records the bytes each request brought, and helpers that run
// the message loop until something happened.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One accepted connection, seen from the server's script.
class TPeer {
public:
  explicit TPeer(int fd) : fd_(fd) {}
  // The request: the header up to the empty line and as many body bytes as its Content-Length
  // says. Whatever arrived is returned also when the client closes early.
  std::string ReadRequest();
  void Write(const std::string& bytes);
  // Writes the header and then up to total body bytes, 1 MB at a time, as fast as the client takes
  // them; gives how many body bytes went out. A client that closes, or stops reading for 30 s,
  // ends it early.
  std::int64_t Flood(const std::string& header, std::int64_t total);
  // Writes the bytes one piece at a time with a pause after each.
  void Trickle(const std::string& bytes, int pieceSize, int pauseMs);
  // Waits until the client closes (or the time runs out); true when it closed.
  bool WaitForClose(int timeoutMs);
  // Ends with a reset instead of an orderly close.
  void Reset();
  int Fd() const { return fd_; }

private:
  int fd_;
};

class TLoopbackServer {
public:
  // Listens on address:port; port 0 takes a free one.
  explicit TLoopbackServer(const std::string& address = "127.0.0.1", int port = 0);
  ~TLoopbackServer();
  TLoopbackServer(const TLoopbackServer&) = delete;
  TLoopbackServer& operator=(const TLoopbackServer&) = delete;

  bool Listening() const { return listenFd_ >= 0; }
  int Port() const { return port_; }
  const std::string& Address() const { return address_; }
  std::string Url(const std::string& path) const;

  // Runs for each connection on its own thread; the connection is closed when it returns.
  // Default: read the request and answer 200 with the body "hello".
  std::function<void(TPeer&)> Script;

  // What each connection's ReadRequest returned, in the order the connections came.
  std::vector<std::string> Requests();
  int Connections() const { return connections_; }
  void Record(const std::string& request);

private:
  void AcceptLoop();
  std::string address_;
  int port_ = 0;
  int listenFd_ = -1;
  int wakeFds_[2] = {-1, -1};
  std::thread acceptThread_;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::vector<std::string> requests_;
  std::atomic<int> connections_{0};
};

// A port on which nothing listens at the address (connects to it are refused).
int UnusedPort(const std::string& address);

// Runs the message loop until done() is true or timeoutMs passed; returns done().
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000);
// Runs the message loop for the time given.
void RunFor(int milliseconds);

// Open descriptors of this process.
int OpenDescriptorCount();

// A plain answer with status line, Content-Length and body.
std::string HttpAnswer(int status, const std::string& reason, const std::string& body,
                       const std::string& extraHeaders = "");
