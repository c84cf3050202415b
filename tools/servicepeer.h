#pragma once
// The local service peer: a small HTTP/1.0 server on loopback that plays the service's side of
// the protocol. It opens request envelopes with the service's private key, undoes compression and
// the message format, answers each command from an in-memory account store and codes the answer
// with the full chain under the request's session key. It also serves the service-interruption
// notice, the echo test, an installer download and the web pages of the service's web host, and can be told to fail per address, which
// is what the failover of the client is tested on. Runs on its own threads: in-process for the
// tests, or as the stand-alone program quorvel-peer.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/peerstore.h"

enum class TPeerFault {
  None,
  Refuse,          // nobody listens on the address: connections are refused
  Silent,          // reads the request and never answers
  SilentAfterWork, // carries the command out and never answers
  Trickle,         // answers one byte at a time with a pause between bytes
  CutBody,         // carries the command out, announces the answer's length, sends a part and
                   // closes
  Http404,
  Http500,
  Http503,
  Garbage,         // 200 with a body that decodes to nothing; the argument, when given, is its
                   // Content-Encoding
  ServerList,      // rslt 6 with the given server list, inside the envelope
  PlainServerList, // rslt 6 with the given server list, without the envelope
  CloseAtOnce,     // closes the connection as soon as the request has arrived
  PlainAnswer,     // answers the command as usual, but without the envelope
  Oversized,       // carries the command out and announces an answer of 1 GB; sends its usual answer
                   // and closes
};

struct TPeerRequest {
  std::string address;  // the local address the request came in on
  std::string method;
  std::string target;  // as in the request line (absolute through a proxy)
  std::string path;
  std::map<std::string, std::string> headers;  // names lower-cased
  std::string body;
  std::string rawHead;   // the request line and headers as they arrived
  std::string command;   // NAME of a service request, when it could be decoded
  std::vector<std::pair<std::string, std::string>> params;  // raw values, in order
  std::string decodeError;  // why a service request could not be read
  bool carriedOut = false;  // the store's handler ran on it
};

class TServicePeer {
public:
  struct Options {
    std::vector<std::string> addresses{"127.0.0.1"};
    int port = 0;  // 0: a free port, the same on every address
  };

  TServicePeer();
  explicit TServicePeer(Options options);
  ~TServicePeer();
  TServicePeer(const TServicePeer&) = delete;
  TServicePeer& operator=(const TServicePeer&) = delete;

  void Start();
  void Stop();
  int Port() const { return port_; }

  // What the next requests to an address meet; the argument is the server list of the
  // server-list faults, or the pause in milliseconds of Trickle.
  void SetFault(const std::string& address, TPeerFault fault, const std::string& argument = {});
  // The notice GET: served with the text (1252 bytes), or answered 404.
  void SetNotice(bool serve, const std::string& text = {});
  // The installer download: served with the bytes at the path.
  void SetInstaller(const std::string& path, const std::string& bytes);
  // A web page (or script) served at the path, whatever query follows it.
  void SetWebPage(const std::string& path, const std::string& contentType, const std::string& bytes);
  // "latest_version" in every successful answer; empty: none.
  void SetLatestVersion(const std::string& version);

  // Every request that arrived, in order.
  std::vector<TPeerRequest> Requests() const;
  // How many requests of the service command the store carried out, whatever became of the answer.
  int CarriedOut(const std::string& command) const;
  void ClearRequests();

  TPeerStore& Store() { return store_; }

  static constexpr const char* ServicePath = "/KvServer/KvServer.dll/Kv";
  static constexpr const char* EchoPath = "/KvServer/KvServer.dll/ECHO";
  static constexpr const char* NoticePath = "/quorvel/messages/service_interruption[de].txt";

private:
  // A refusing address keeps its socket bound to the port, not listening: connects are refused
  // and nobody else can take the port before it listens again.
  struct Listener {
    std::string address;
    int fd = -1;
    bool listening = false;
  };
  struct AddressState {
    TPeerFault fault = TPeerFault::None;
    std::string argument;
  };

  bool OpenListener(Listener& listener);
  void CloseListeners();
  void AcceptLoop();
  void Serve(int fd, std::string address);
  std::string Answer(TPeerRequest& request, const AddressState& state, bool& silent, int& trickleMs,
                     bool& cut);
  std::string AnswerService(TPeerRequest& request, const AddressState& state);

  Options options_;
  int port_ = 0;
  int wakeFds_[2] = {-1, -1};
  std::vector<Listener> listeners_;
  std::thread acceptThread_;
  std::atomic<bool> stopping_{false};

  mutable std::mutex mutex_;  // guards everything below and the listeners' fds
  std::map<std::string, AddressState> states_;
  std::vector<TPeerRequest> requests_;
  std::vector<std::thread> workers_;
  std::vector<int> openConnections_;
  bool noticeServed_ = true;
  std::string noticeText_ = "Wartungsarbeiten bis 18 Uhr.";
  std::map<std::string, std::string> installers_;
  std::map<std::string, std::pair<std::string, std::string>> webPages_;  // path: content type, bytes
  std::string latestVersion_;
  TPeerStore store_;
};
