/*
 * Plays the service over local HTTP/1.0 sockets so the client can talk to it. Start binds every
 * configured address on one port and starts an accept thread. That thread polls the listeners and
 * a wake pipe and starts one worker per connection running Serve. Serve reads a whole request and
 * lets Answer choose a reply from the address's fault, the served pages or, for service POSTs,
 * AnswerService. AnswerService peels the request's codings, passes the message to the store and
 * codes the answer the same way. Listeners, fault states, pages, recorded requests, open
 * connections and workers are shared under mutex_, and Stop wakes and joins every thread.
 */
#include "tools/servicepeer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "protocol/csexceptions.h"
#include "protocol/encodingconverter.h"
#include "protocol/huffman8bit.h"
#include "protocol/kvcrypt8bit.h"
#include "tools/kvenvelopeopener.h"
#include "tools/serviceprivatekey.h"

namespace {

// A head that reaches 64 KiB without its blank line ends the connection unanswered; a larger
// Content-Length is cut to 16 MiB, and only that much body is read.
constexpr std::size_t kMaxHead = 64 * 1024;
constexpr std::size_t kMaxBody = 16 * 1024 * 1024;

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Only spaces and tabs are trimmed; an all-blank string becomes empty.
std::string Trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  std::size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

bool SendAll(int fd, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    // MSG_NOSIGNAL makes a write to a closed connection return an error instead of raising
    // SIGPIPE, which would end the whole process.
    const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    // An interrupted send is retried; any other failure, or zero bytes sent, gives false.
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return false;
    }
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// Waits up to the time for the socket to become readable; false on stop or time-out.
bool WaitReadable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, ms) > 0;
}

// A port the system gives out as free at the address (0 when it gives none).
int FreePort(const std::string& address) {
  // Binding port 0 lets the system choose a port, which getsockname reads back. The socket is
  // closed at once, so the port is only likely to stay free, and Start redraws when it is taken.
  // An address inet_pton cannot parse gives 0.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket: " + std::string(std::strerror(errno)));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  socklen_t length = sizeof addr;
  const bool drawn = ::inet_pton(AF_INET, address.c_str(), &addr.sin_addr) == 1 &&
                     ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                     ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) == 0;
  ::close(fd);
  return drawn ? ntohs(addr.sin_port) : 0;
}

std::vector<std::string> SplitLabels(const std::string& header) {
  std::vector<std::string> labels;
  std::size_t start = 0;
  // The loop also runs when start equals the size, so the piece after a trailing comma is visited.
  // Empty pieces are dropped: "kv-cs, ,base64," gives "kv-cs" and "base64".
  while (start <= header.size()) {
    std::size_t comma = header.find(',', start);
    if (comma == std::string::npos) comma = header.size();
    const std::string label = Trim(header.substr(start, comma - start));
    if (!label.empty()) labels.push_back(label);
    start = comma + 1;
  }
  return labels;
}

std::string Response(int status, const std::string& reason, const std::string& body,
                     const std::string& extraHeaders = {}, const std::string& contentType = "text/plain") {
  // Each extra header must end in CRLF, since the blank line that ends the head follows
  // extraHeaders directly.
  return "HTTP/1.0 " + std::to_string(status) + " " + reason + "\r\nContent-Type: " + contentType + "\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n" + extraHeaders + "\r\n" + body;
}

// How a service request was coded, so that the answer goes back the same way.
struct Coding {
  bool base64 = false;
  bool enveloped = false;
  bool compressed = false;
  TKvSessionKey key{};
};

TCSDataString DecodeServiceRequest(const TPeerRequest& request, Coding& coding) {
  std::string data = request.body;
  const auto header = request.headers.find("content-encoding");
  const std::vector<std::string> labels =
      header == request.headers.end() ? std::vector<std::string>{} : SplitLabels(header->second);
  // The key is built on the first request and shared by every worker after that.
  static const LINT privateExponent(ServicePrivateExponent);
  static const LINT modulus(ServicePublicModulus);
  // Labels list codings in the order they were applied, so they are removed from the last one
  // back. "kv-cs, kv-compress-v2, kv-encrypt-v2, base64" is base64-decoded, opened, then
  // decompressed, and "kv-cs" needs no step. Without the header, the body is decoded as it is.
  for (auto it = labels.rbegin(); it != labels.rend(); ++it) {
    if (*it == "base64") {
      std::string decoded;
      EncodingConverter::Base64Decode(data, decoded);
      data = decoded;
      coding.base64 = true;
    } else if (*it == "kv-encrypt-v2") {
      TKvOpenedEnvelope opened = OpenKvEnvelope(data, privateExponent, modulus);
      coding.key = opened.Key;
      coding.enveloped = true;
      // marker, the client's date-time as a day count, a blank, the request
      if (opened.Plaintext.compare(0, 7, KvEnvelopeMarker) != 0) throw std::runtime_error("envelope marker");
      // The text between the marker and the first blank after it is skipped; everything after that
      // blank is the request.
      const std::size_t blank = opened.Plaintext.find(' ', 7);
      if (blank == std::string::npos) throw std::runtime_error("envelope time");
      data = opened.Plaintext.substr(blank + 1);
    } else if (*it == "kv-compress-v2") {
      data = THuffman8Bit::Decompress(data);
      coding.compressed = true;
    } else if (*it != "kv-cs") {
      // The throw reaches AnswerService, which answers 500 and records the reason in decodeError.
      throw std::runtime_error("unknown coding " + *it);
    }
  }
  TCSDataString message;
  message.DecodeFrom(data);
  return message;
}

std::string EncodeAnswer(TCSDataString& answer, const Coding& coding, std::string& label) {
  answer.Encode();
  std::string data = answer.CodedText;
  label = "kv-cs";
  // Layers are added in the reverse order of decoding. An enveloped request gets a compressed
  // answer even when its own labels lacked kv-compress-v2. The answer is encrypted with the
  // session key directly rather than enveloped again, and the label grows in step, up to "kv-cs,
  // kv-compress-v2, kv-encrypt-v2, base64".
  if (coding.compressed || coding.enveloped) {
    data = THuffman8Bit::Compress(data);
    label += ", kv-compress-v2";
  }
  if (coding.enveloped) {
    TBlowfishVariant cipher;
    cipher.SetKey(coding.key);
    data = cipher.EncryptString(data);
    label += ", kv-encrypt-v2";
  }
  if (coding.base64) {
    std::string encoded;
    EncodingConverter::Base64Encode(data, encoded);
    data = encoded;
    label += ", base64";
  }
  return data;
}

}  // namespace

TServicePeer::TServicePeer() : TServicePeer(Options{}) {}

TServicePeer::TServicePeer(Options options) : options_(std::move(options)) {}

// Stopping here keeps running threads from being destroyed while still joinable; Stop returns at
// once when Start never ran.
TServicePeer::~TServicePeer() { Stop(); }

// False when the port is taken at the address.
bool TServicePeer::OpenListener(Listener& listener) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket: " + std::string(std::strerror(errno)));
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port_));
  if (::inet_pton(AF_INET, listener.address.c_str(), &addr.sin_addr) != 1 ||
      ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0) {
    const int error = errno;
    ::close(fd);
    // A taken port returns false so that Start can draw another; every other failure throws.
    if (error == EADDRINUSE) return false;
    throw std::runtime_error("listen on " + listener.address + ": " + std::strerror(error));
  }
  listener.fd = fd;
  listener.listening = true;
  return true;
}

void TServicePeer::CloseListeners() {
  for (auto& l : listeners_)
    if (l.fd >= 0) ::close(l.fd);
  listeners_.clear();
}

void TServicePeer::Start() {
  // The pipe is non-blocking so the accept loop can drain it; Stop and SetFault write a byte to it
  // to cut a poll short.
  if (::pipe2(wakeFds_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe");
  // Every address listens on the same port. A port drawn free on the first address can be held
  // on another one, or taken before it is bound, by a program running beside this one: then the
  // port is given back and another one drawn. The port is bound by its number, so that a
  // refusing address keeps it (see Listener).
  for (int attempt = 1;; ++attempt) {
    // A fixed port gets a single attempt; port 0 draws a fresh port on each attempt, up to 100.
    // Each listener is pushed before it opens, so CloseListeners also drops the one that failed.
    port_ = options_.port != 0 ? options_.port : FreePort(options_.addresses.empty() ? "127.0.0.1" : options_.addresses.front());
    bool taken = false;
    for (const std::string& address : options_.addresses) {
      listeners_.push_back(Listener{address});
      if (!OpenListener(listeners_.back())) {
        taken = true;
        break;
      }
    }
    if (!taken) break;
    // The address is copied before CloseListeners clears the vector holding it.
    const std::string address = listeners_.back().address;
    CloseListeners();
    if (options_.port != 0 || attempt == 100)
      throw std::runtime_error("listen on " + address + ": " + std::strerror(EADDRINUSE));
  }
  stopping_ = false;
  acceptThread_ = std::thread([this] { AcceptLoop(); });
}

void TServicePeer::Stop() {
  // A second Stop, or the destructor after Stop, finds no joinable thread and returns.
  if (!acceptThread_.joinable()) return;
  stopping_ = true;
  const char byte = 0;
  [[maybe_unused]] ssize_t n = ::write(wakeFds_[1], &byte, 1);
  // The accept thread is joined first, so no worker can join workers_ after the swap below.
  acceptThread_.join();
  std::vector<std::thread> workers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Shutting the connections down gives each waiting worker end-of-stream, so it finishes
    // promptly.
    for (int fd : openConnections_) ::shutdown(fd, SHUT_RDWR);
    workers.swap(workers_);
  }
  // Workers are joined outside the lock, because each one takes mutex_ while finishing; joining
  // under the lock would deadlock.
  for (auto& w : workers) w.join();
  CloseListeners();
  ::close(wakeFds_[0]);
  ::close(wakeFds_[1]);
}

void TServicePeer::SetFault(const std::string& address, TPeerFault fault, const std::string& argument) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Serve copies the state only after a request is fully read, so the fault applies to every
  // request whose reading completes after this call.
  states_[address] = AddressState{fault, argument};
  // Refusing means nobody listens: shutdown ends the listening at once, even while the accept
  // thread still polls the socket, which stays bound to the port until it listens again.
  for (auto& l : listeners_) {
    if (l.address != address) continue;
    if (fault == TPeerFault::Refuse && l.listening) {
      ::shutdown(l.fd, SHUT_RDWR);
      l.listening = false;
    } else if (fault != TPeerFault::Refuse && !l.listening) {
      // Leaving Refuse listens again on the same socket, which stayed bound to the port.
      if (::listen(l.fd, 64) != 0)
        throw std::runtime_error("listen on " + l.address + ": " + std::strerror(errno));
      l.listening = true;
    }
  }
  const char byte = 1;
  // The wake byte makes the accept loop rebuild its poll set, adding or dropping the changed
  // listener.
  [[maybe_unused]] ssize_t n = ::write(wakeFds_[1], &byte, 1);
}

void TServicePeer::SetNotice(bool serve, const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  noticeServed_ = serve;
  noticeText_ = text;
}

void TServicePeer::SetInstaller(const std::string& path, const std::string& bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  installers_[path] = bytes;
}

void TServicePeer::SetWebPage(const std::string& path, const std::string& contentType, const std::string& bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  webPages_[path] = {contentType, bytes};
}

void TServicePeer::SetLatestVersion(const std::string& version) {
  std::lock_guard<std::mutex> lock(mutex_);
  latestVersion_ = version;
}

std::vector<TPeerRequest> TServicePeer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

int TServicePeer::CarriedOut(const std::string& command) const {
  std::lock_guard<std::mutex> lock(mutex_);
  int count = 0;
  // Only requests that reached the store count, so a decode failure or a server-list fault is not
  // counted.
  for (const TPeerRequest& r : requests_) count += r.carriedOut && r.command == command;
  return count;
}

void TServicePeer::ClearRequests() {
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.clear();
}

void TServicePeer::AcceptLoop() {
  while (!stopping_) {
    std::vector<pollfd> fds;
    std::vector<std::string> addresses;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Listeners are copied under the lock because SetFault changes them from other threads.
      // addresses runs parallel to fds, so each connection knows the address it came in on.
      for (const auto& l : listeners_)
        if (l.listening) {
          fds.push_back(pollfd{l.fd, POLLIN, 0});
          addresses.push_back(l.address);
        }
    }
    // The wake pipe goes last, so fds.back() is the pipe and the accept loop below stops one short
    // of it.
    fds.push_back(pollfd{wakeFds_[0], POLLIN, 0});
    // The half-second time-out rechecks stopping_ even when no wake byte comes.
    if (::poll(fds.data(), fds.size(), 500) <= 0) continue;
    if (fds.back().revents) {
      char buf[64];
      // The non-blocking read ends once the pipe is empty. Connections waiting on the listeners
      // stay queued and are accepted on the next round.
      while (::read(wakeFds_[0], buf, sizeof buf) > 0) {
      }
      continue;  // stop, or the listeners changed
    }
    for (std::size_t i = 0; i + 1 < fds.size(); ++i) {
      if (!(fds[i].revents & POLLIN)) continue;
      const int client = ::accept4(fds[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      std::lock_guard<std::mutex> lock(mutex_);
      openConnections_.push_back(client);
      // The address is copied into the thread because the addresses vector ends with this
      // iteration.
      workers_.emplace_back([this, client, address = addresses[i]] { Serve(client, address); });
    }
  }
}

void TServicePeer::Serve(int fd, std::string address) {
  TPeerRequest request;
  request.address = address;
  std::string data;
  bool complete = false;
  std::size_t headEnd = std::string::npos;
  std::size_t bodyLength = 0;
  char buf[16384];
  // Short waits let a stopping peer end the worker even while the client sends nothing.
  while (!stopping_) {
    if (!WaitReadable(fd, 100)) continue;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    // A connection that closes or fails before the request is complete gets no answer and no
    // record.
    if (n <= 0) break;
    data.append(buf, static_cast<std::size_t>(n));
    if (headEnd == std::string::npos) {
      headEnd = data.find("\r\n\r\n");
      if (headEnd == std::string::npos) {
        if (data.size() > kMaxHead) break;
        continue;
      }
      request.rawHead = data.substr(0, headEnd + 4);
      std::size_t lineEnd = data.find("\r\n");
      const std::string requestLine = data.substr(0, lineEnd);
      const std::size_t sp1 = requestLine.find(' '), sp2 = requestLine.rfind(' ');
      // The request line is split at its first and last blank, so "POST /x HTTP/1.0" gives method
      // "POST" and target "/x". A line with a single blank ends the connection.
      if (sp1 == std::string::npos || sp2 == sp1) break;
      request.method = requestLine.substr(0, sp1);
      request.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
      request.path = request.target;
      if (request.path.rfind("http://", 0) == 0) {  // absolute, through a proxy
        const std::size_t slash = request.path.find('/', 7);
        request.path = slash == std::string::npos ? "/" : request.path.substr(slash);
      }
      std::size_t pos = lineEnd + 2;
      while (pos < headEnd) {
        std::size_t end = data.find("\r\n", pos);
        const std::string line = data.substr(pos, end - pos);
        const std::size_t colon = line.find(':');
        // Names are trimmed and lowercased, so lookups use lower case, and a repeated header keeps
        // its last value.
        if (colon != std::string::npos) request.headers[Lower(Trim(line.substr(0, colon)))] = Trim(line.substr(colon + 1));
        pos = end + 2;
      }
      auto length = request.headers.find("content-length");
      // Without Content-Length the body is empty; bytes past the announced length are ignored.
      if (length != request.headers.end()) bodyLength = std::min<std::size_t>(std::stoul(length->second), kMaxBody);
    }
    if (data.size() >= headEnd + 4 + bodyLength) {
      request.body = data.substr(headEnd + 4, bodyLength);
      complete = true;
      break;
    }
  }
  if (complete) {
    AddressState state;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto it = states_.find(address);
      // The state is copied so that a SetFault during the reply cannot change it midway; an
      // address without a state gets the default fault.
      if (it != states_.end()) state = it->second;
    }
    bool silent = false, cut = false;
    int trickleMs = 0;
    std::string reply = Answer(request, state, silent, trickleMs, cut);
    // The head announces 1 GiB while only the real body follows.
    if (state.fault == TPeerFault::Oversized) {
      const std::size_t at = reply.find("Content-Length: ") + 16;
      reply.replace(at, reply.find("\r\n", at) - at, "1073741824");
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // The request is recorded before the reply goes out, so Requests sees it even while its
      // answer trickles or never comes.
      requests_.push_back(request);
    }
    if (silent) {
      // Never answer: wait until the client gives up or the peer stops.
      while (!stopping_) {
        // Incoming bytes are read and discarded until the client closes.
        if (WaitReadable(fd, 100) && ::recv(fd, buf, sizeof buf, 0) <= 0) break;
      }
    } else if (trickleMs > 0) {
      // One byte goes out per write with the delay in between, so a 100-byte reply at 50 ms takes
      // about five seconds.
      for (char c : reply) {
        if (stopping_ || !SendAll(fd, std::string(1, c))) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(trickleMs));
      }
    } else if (cut) {
      const std::size_t headLen = reply.find("\r\n\r\n") + 4;
      // The whole head goes out with half the body, for example 5 of 10 body bytes, so the
      // Content-Length promises more than arrives.
      SendAll(fd, reply.substr(0, headLen + (reply.size() - headLen) / 2));
    } else {
      // An empty reply, as from CloseAtOnce, sends nothing, and the client sees the connection
      // close unanswered.
      SendAll(fd, reply);
    }
  }
  ::shutdown(fd, SHUT_WR);
  // The descriptor leaves openConnections_ before it is closed, so Stop never shuts down a number
  // the system has already reused.
  std::lock_guard<std::mutex> lock(mutex_);
  openConnections_.erase(std::remove(openConnections_.begin(), openConnections_.end(), fd), openConnections_.end());
  ::close(fd);
}

std::string TServicePeer::Answer(TPeerRequest& request, const AddressState& state, bool& silent, int& trickleMs,
                                 bool& cut) {
  switch (state.fault) {
    // Faults that return here never reach the store; SilentAfterWork, Trickle and CutBody break
    // out, so their request is still carried out.
    case TPeerFault::Silent:
      silent = true;
      return {};
    case TPeerFault::CloseAtOnce:
      return {};
    case TPeerFault::Http404:
      return Response(404, "Not Found", "not found");
    case TPeerFault::Http500:
      return Response(500, "Internal Server Error", "failure");
    case TPeerFault::Http503:
      return Response(503, "Service Unavailable", "busy");
    case TPeerFault::SilentAfterWork:
      silent = true;
      break;
    case TPeerFault::Garbage:
      // The body is undecodable bytes under a coding label, the full chain unless the argument
      // names another label.
      return Response(200, "OK", "\x01\x02garbage\xFF",
                      "Content-Encoding: " +
                          (state.argument.empty() ? std::string("kv-cs, kv-compress-v2, kv-encrypt-v2") : state.argument) +
                          "\r\n");
    case TPeerFault::Trickle:
      // The argument is the delay per byte in milliseconds, 50 when empty.
      trickleMs = state.argument.empty() ? 50 : std::stoi(state.argument);
      break;
    case TPeerFault::CutBody:
      cut = true;
      break;
    default:
      break;
  }
  if (request.method == "GET") {
    // The lock guards the notice, installers and pages, which their setters change from other
    // threads.
    std::lock_guard<std::mutex> lock(mutex_);
    if (request.path == NoticePath)
      return noticeServed_ ? Response(200, "OK", noticeText_) : Response(404, "Not Found", "no notice");
    if (request.path.rfind(EchoPath, 0) == 0) return Response(200, "OK", "test");
    auto installer = installers_.find(request.path);
    // Installers must match the whole path, query included, while pages below are matched without
    // the query, so "/page?x=1" finds "/page".
    if (installer != installers_.end()) return Response(200, "OK", installer->second);
    auto page = webPages_.find(request.path.substr(0, request.path.find('?')));
    if (page != webPages_.end()) return Response(200, "OK", page->second.second, {}, page->second.first);
    return Response(404, "Not Found", "not found");
  }
  if (request.method == "POST" && request.path == ServicePath) return AnswerService(request, state);
  return Response(404, "Not Found", "not found");
}

std::string TServicePeer::AnswerService(TPeerRequest& request, const AddressState& state) {
  Coding coding;
  TCSDataString message;
  try {
    message = DecodeServiceRequest(request, coding);
  } catch (const std::exception& e) {
    request.decodeError = e.what();
    return Response(500, "Internal Server Error", "undecodable request");
  }
  request.command = message.Name;
  for (const auto& p : message.Params()) request.params.emplace_back(p->Name, p->Value);

  TCSDataString answer;
  answer.Type = "RSPN";
  answer.Name = message.Name;
  answer.Ver = message.Ver;
  // Server-list faults answer rslt 6 with the argument as the list and leave the store untouched;
  // the plain variant sends this with only the "kv-cs" label.
  if (state.fault == TPeerFault::ServerList || state.fault == TPeerFault::PlainServerList) {
    answer.AddParam(TCSParam("rslt", 6));
    answer.AddParam(TCSParam("server_list", std::string_view(state.argument)));
    if (state.fault == TPeerFault::PlainServerList) coding = Coding{};
  } else {
    // mutex_ is not held while the command runs; the store uses its own lock.
    store_.Handle(message, answer);
    request.carriedOut = true;
    if (state.fault == TPeerFault::PlainAnswer) coding = Coding{};
    std::lock_guard<std::mutex> lock(mutex_);
    // latest_version is added only to answers whose rslt is 0.
    if (!latestVersion_.empty() && answer.GetParam("rslt").AsInteger() == 0)
      answer.AddParam(TCSParam("latest_version", std::string_view(latestVersion_)));
  }
  std::string label;
  const std::string body = EncodeAnswer(answer, coding, label);
  return Response(200, "OK", body, "Content-Encoding: " + label + "\r\n");
}
