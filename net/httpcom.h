#pragma once
// One watched HTTP request of a transaction: a GET or a POST over THttpCli with a connect time-out
// and a no-data (idle) time-out, the answer body collected in memory, and the outcome reported
// exactly once, 100 ms after the request ended, through OnDone or OnError. The callbacks run from a
// timer, never from inside the client, so the receiver may delete or restart anything.
//
// Success means the client ended the request with status 200. Every other outcome is reported as
// OnError(code, status, reason) with code 1001 (no connection within the connect time-out), 1002 (no
// data within the idle time-out), 2002 (an answer longer than kMaxAnswerSize, announced or received:
// the transaction's code for an answer it cannot read; the rest is not received) or 1999 (any other
// failure: refused, lookup failed, another status).
//
// RequestSent tells the receiver of a failure whether the server may have got the whole request:
// before that, nothing can have been carried out; after it, only the answer's status can say so.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/httpprot.h"
#include "platform/stream.h"
#include "platform/timer.h"
#include "protocol/proxyinfo.h"

// The longest answer kept. The service's largest answers (a whole history or address book of a big
// account) are a few MB; anything past this is refused before it is held.
constexpr std::int64_t kMaxAnswerSize = 64LL * 1024 * 1024;
// The code an answer past kMaxAnswerSize is reported with.
constexpr int kAnswerTooLong = 2002;

class THttpCom {
public:
  THttpCom();
  ~THttpCom();
  THttpCom(const THttpCom&) = delete;
  THttpCom& operator=(const THttpCom&) = delete;

  std::function<void(TMemoryStream& body, const std::string& contentType, const std::string& contentEncoding)> OnDone;
  std::function<void(int code, int httpStatus, const std::string& reason)> OnError;

  // Posts body with the content type and the coding label (sent as "Content-Encoding: ").
  void Post(const std::string& url, const std::string& body, const std::string& contentType,
            const std::string& codingLabel, const TProxyInfo& proxy, int connectTimeout, int idleTimeout);
  // Starts a GET (post false) or a POST of what Post stored, and returns at once.
  void Request(const std::string& url, const TProxyInfo& proxy, bool post, int idleTimeout, int connectTimeout);
  // The running request is not stopped; its end is simply not reported.
  void SetAborted();

  int ErrorCode() const { return errorCode_; }
  // The last byte of the running (or last) POST's body was handed to the connection.
  bool RequestSent() const { return requestSent_; }
  bool Connected() const { return connected_; }
  THttpCli& Client() { return *client_; }

private:
  void ClientSessionConnected();
  void ClientDocData(const void* data, int length);
  void ClientSendData(int length);
  void ClientRequestDone(int error);
  void ClearBody();
  void JoinBody();
  void FailurePath();
  void ConnectTimerTimer();
  void IdleTimerTimer();
  void NotifyTimerTimer();
  void StopWatchTimers();

  // The body as it comes, in blocks that never move: one growing buffer would copy all it holds at
  // every doubling, a stall of its own that grows with the answer (hundreds of ms near
  // kMaxAnswerSize). The blocks are joined into rcvStream_ once, for the report of a success.
  std::vector<std::vector<std::uint8_t>> rcvBlocks_;
  TMemoryStream rcvStream_;
  TMemoryStream sndStream_;
  TTimer connectTimer_;
  TTimer idleTimer_;
  TTimer notifyTimer_;
  int resultKind_ = 0;  // 0 success, 1 failure
  bool ready_ = false;
  bool aborted_ = false;
  bool connected_ = false;
  bool requestSent_ = false;
  std::int64_t bytesHanded_ = 0;
  int errorCode_ = 1999;
  int httpStatus_ = 0;
  std::string reason_;
  // Declared last so that it goes first: nothing it does on the way out reaches freed timers.
  std::unique_ptr<THttpCli> client_;
};

// The URL with ":" and the port after its host: "http://a.example/x", 8080 gives
// "http://a.example:8080/x".
std::string AddPortToUrl(const std::string& url, int port);
