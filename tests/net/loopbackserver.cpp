/*
 * Runs a scripted TCP server on a local address for network tests, plus helpers for ports, waiting
 * and descriptor counting. The constructor binds and listens, then starts an accept thread that
 * gives each connection its own worker thread running the shared Script callback on a TPeer. TPeer
 * wraps one accepted socket with ways to read a request, answer, send slowly, flood or abort.
 * Requests recorded by scripts are kept under a mutex so tests can read them from another thread.
 * The destructor wakes the accept thread through a pipe, then joins every thread.
 */
#include "tests/net/loopbackserver.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "platform/application.h"

namespace {

sockaddr_in AddressOf(const std::string& address, int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, address.c_str(), &a.sin_addr);
  return a;
}

bool WaitReadable(int fd, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, timeoutMs) > 0;
}

}  // namespace

// Reads until the header ends and Content-Length more bytes have arrived, or until 5 seconds pass
// with no data, or the peer closes. Only the exact spelling "Content-Length:" sets the body size;
// without it, reading stops right after the header.
std::string TPeer::ReadRequest() {
  std::string data;
  char buffer[4096];
  std::size_t headerEnd = std::string::npos;
  std::size_t wanted = 0;
  for (;;) {
    if (headerEnd != std::string::npos && data.size() >= headerEnd + wanted) break;
    if (!WaitReadable(fd_, 5000)) break;
    const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    data.append(buffer, static_cast<std::size_t>(n));
    if (headerEnd == std::string::npos) {
      const std::size_t end = data.find("\r\n\r\n");
      if (end == std::string::npos) continue;
      headerEnd = end + 4;
      const std::string header = data.substr(0, headerEnd);
      const std::size_t cl = header.find("Content-Length:");
      if (cl != std::string::npos) wanted = std::strtoul(header.c_str() + cl + 15, nullptr, 10);
    }
  }
  return data;
}

void TPeer::Write(const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    // On error or a closed socket the rest is dropped silently.
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

// Sends the header, then 1 MiB blocks until at least total body bytes are sent, returning the body
// count only. It can overshoot by up to one block: a total of 2.5 MiB takes three full blocks and
// returns 3 MiB.
std::int64_t TPeer::Flood(const std::string& header, std::int64_t total) {
  const timeval giveUp{30, 0};
  // The 30 second send timeout makes a blocked send fail, so the loop ends when the reader stops
  // reading.
  setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &giveUp, sizeof giveUp);
  Write(header);
  const std::string block(1 << 20, 'x');
  std::int64_t sent = 0;
  while (sent < total) {
    const ssize_t n = send(fd_, block.data(), block.size(), MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += n;
  }
  return sent;
}

// Sends bytes in pieceSize chunks with a pause after each; 10 bytes in pieces of 4 go out as 4, 4
// and 2.
void TPeer::Trickle(const std::string& bytes, int pieceSize, int pauseMs) {
  for (std::size_t i = 0; i < bytes.size(); i += static_cast<std::size_t>(pieceSize)) {
    Write(bytes.substr(i, static_cast<std::size_t>(pieceSize)));
    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
  }
}

// Returns true once recv reports end of stream or an error; any data read meanwhile is thrown
// away. Returns false at the deadline.
bool TPeer::WaitForClose(int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char buffer[1024];
  while (std::chrono::steady_clock::now() < deadline) {
    if (!WaitReadable(fd_, 50)) continue;
    const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) return true;
  }
  return false;
}

void TPeer::Reset() {
  // Linger on with zero timeout makes close send a reset instead of a normal shutdown; fd_ becomes
  // -1 so the worker does not close it again.
  linger l{1, 0};
  setsockopt(fd_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  close(fd_);
  fd_ = -1;
}

TLoopbackServer::TLoopbackServer(const std::string& address, int port) : address_(address) {
  // Default script: record the request and answer 200 with body "hello".
  Script = [this](TPeer& peer) {
    Record(peer.ReadRequest());
    peer.Write(HttpAnswer(200, "OK", "hello"));
  };
  listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a = AddressOf(address, port);
  // On failure listenFd_ stays -1 and no accept thread starts.
  if (bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listenFd_, 64) != 0) {
    close(listenFd_);
    listenFd_ = -1;
    return;
  }
  socklen_t length = sizeof a;
  // Reads back the real port, which the kernel picks when port is 0.
  getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &length);
  port_ = ntohs(a.sin_port);
  if (pipe2(wakeFds_, O_CLOEXEC) != 0) wakeFds_[0] = wakeFds_[1] = -1;
  acceptThread_ = std::thread([this] { AcceptLoop(); });
}

TLoopbackServer::~TLoopbackServer() {
  if (wakeFds_[1] >= 0) {
    const char stop = 'x';
    (void)!write(wakeFds_[1], &stop, 1);
  }
  if (acceptThread_.joinable()) acceptThread_.join();
  // Workers are joined only after the accept thread stops, since that thread is what appends to
  // workers_.
  for (std::thread& t : workers_) t.join();
  if (listenFd_ >= 0) close(listenFd_);
  for (int fd : wakeFds_)
    if (fd >= 0) close(fd);
}

std::string TLoopbackServer::Url(const std::string& path) const {
  return "http://" + address_ + ":" + std::to_string(port_) + path;
}

void TLoopbackServer::AcceptLoop() {
  for (;;) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) <= 0) continue;
    // A byte on the wake pipe ends the loop before any further accept.
    if (fds[1].revents) return;
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ++connections_;
    workers_.emplace_back([this, fd] {
      TPeer peer(fd);
      Script(peer);
      if (peer.Fd() >= 0) close(peer.Fd());
    });
  }
}

// Returns a copy, so the caller can use it while workers keep recording.
std::vector<std::string> TLoopbackServer::Requests() {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void TLoopbackServer::Record(const std::string& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.push_back(request);
}

// Binds port 0 to get a kernel-chosen port and closes it; the port is only known to be free at
// that moment.
int UnusedPort(const std::string& address) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a = AddressOf(address, 0);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t length = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
  close(fd);
  return ntohs(a.sin_port);
}

// Pumps application messages on the calling thread about every millisecond until done() holds or
// the deadline passes.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void RunFor(int milliseconds) {
  WaitUntil([] { return false; }, milliseconds);
}

// The count includes "." and ".." and the descriptor opendir holds, so compare counts rather than
// reading one alone.
int OpenDescriptorCount() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir)) ++count;
    closedir(dir);
  }
  return count;
}

// HttpAnswer(200, "OK", "hello") gives "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello"; each
// extra header line must carry its own "\r\n".
std::string HttpAnswer(int status, const std::string& reason, const std::string& body,
                       const std::string& extraHeaders) {
  return "HTTP/1.0 " + std::to_string(status) + " " + reason + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n" + extraHeaders + "\r\n" + body;
}
