#pragma once
// The event-driven HTTP/1.0 client: one request at a time, never blocking. The caller sets the
// properties, calls GetASync or PostASync and returns to the message loop; the answer's body goes to
// RcvdStream and OnDocData, and every request ends with OnRequestDone, always through a posted
// message. The end of the body is the server closing the connection (no keep-alive, no chunks).
//
// How a request ends (OnRequestDone's error; StatusCode; ReasonPhrase):
// - the server answered, also with a status of 400 or more (the client closes at once then): 0;
//   the answer's status (0 when none came); its reason. Nothing is ever sent again;
// - the server closed before the header ended: 0; an error status as it came, else 0 and
//   "Connection closed before the end of the header";
// - the name lookup failed: the Winsock error; 404; "can't resolve hostname to IP address";
// - the connect failed: the Winsock error; 404; the error's text + " (Error #" + code + ")";
// - an exception while starting the lookup or the connect: 0; 404; the exception's text;
// - Abort: 3; 404; "Connection aborted on request";
// - a body past MaxBodySize (announced at the header's end or received): as Abort, and BodyRefused
//   tells it apart; what came of the body is not handed on;
// - the client's own refusals, all with StatusCode 0: see THttpError.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/wsocket.h"
#include "platform/datetime.h"
#include "platform/exception.h"
#include "platform/messagewindow.h"
#include "platform/stream.h"

class EHttpException : public Exception {
public:
  EHttpException(std::string message, int errorCode) : Exception(std::move(message)), ErrorCode(errorCode) {}
  int ErrorCode;
};

enum THttpState {
  httpReady,
  httpNotConnected,
  httpConnected,
  httpDnsLookup,
  httpDnsLookupDone,
  httpWaitingHeader,
  httpWaitingBody,
  httpAborting
};
enum THttpRequest { httpAbort, httpGET, httpPOST, httpHEAD };
enum THttpEncoding { encUUEncode, encBase64, encMime };

// Request-done errors of the client itself (the others are Winsock codes).
enum THttpError {
  httperrAborted = 3,
  httperrLineTooLong = 4,        // an answer line of more than 8192 bytes
  httperrBadHeader = 5,          // a status or content length that is not a number
  httperrBodyTruncated = 6,      // the connection closed before the announced content length came, or
                                 // ended with an error (a reset) in a body without a length
  httperrBadRequest = 7,         // a request line would carry CR, LF or NUL
  httperrTooManyRedirects = 8,   // more than kMaxRedirects locations in one request
};
constexpr int kMaxRedirects = 20;

// Messages of the hidden window; wParam carries the number of the request they belong to.
constexpr UINT WM_HTTP_REQUEST_DONE = WM_USER + 1;
constexpr UINT WM_HTTP_SET_READY = WM_USER + 2;
constexpr UINT WM_HTTP_LOGIN = WM_USER + 3;
// A start or an abort asked for by another thread (lParam: the request kind).
constexpr UINT WM_HTTP_START = WM_USER + 4;
constexpr UINT WM_HTTP_ABORT = WM_USER + 5;

class THttpCli;
using THttpNotifyEvent = std::function<void(THttpCli* sender)>;
using THttpCommandEvent = std::function<void(THttpCli* sender, std::string& line)>;
using TDocDataEvent = std::function<void(THttpCli* sender, const void* data, int length)>;
using TCookieRcvdEvent = std::function<void(THttpCli* sender, const std::string& cookie, bool& accept)>;
using THttpRequestDone = std::function<void(THttpCli* sender, THttpRequest request, int error)>;

class THttpCli {
public:
  THttpCli();
  virtual ~THttpCli();
  THttpCli(const THttpCli&) = delete;
  THttpCli& operator=(const THttpCli&) = delete;

  std::string URL;
  std::string LocalAddr = "0.0.0.0";
  // Host, optionally followed by ":" and a port; empty: no proxy.
  std::string Proxy;
  std::string ProxyPort = "80";
  std::string Sender;
  std::string Agent = "Mozilla/3.0 (compatible)";
  std::string Accept = "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*";
  std::string Reference;
  std::string Username;
  std::string Password;
  std::string ProxyUsername;
  std::string ProxyPassword;
  bool NoCache = false;
  TDateTime ModifiedSince = 0;
  std::string Cookie;
  std::string PostContentType = "application/x-www-form-urlencoded";
  std::string PostSOAPAction;
  std::string PostContentEncoding;
  std::string ContentRangeBegin;
  std::string ContentRangeEnd;
  bool MultiThreaded() const { return multiThreaded_; }
  void SetMultiThreaded(bool value);

  // The body goes here when set (not owned).
  TStream* RcvdStream = nullptr;
  // The POST body, sent from its current position; Content-Length is its whole size (not owned).
  TStream* SendStream = nullptr;
  // The longest answer body taken, in bytes (0: no limit). A longer one ends the request as Abort
  // does, as soon as its announced length or its received bytes pass it.
  std::int64_t MaxBodySize = 0;
  // The running (or last) request was ended for a body past MaxBodySize.
  bool BodyRefused() const { return bodyRefused_; }

  int StatusCode() const { return statusCode_; }
  const std::string& ReasonPhrase() const { return reasonPhrase_; }
  int ContentLength() const { return contentLength_; }
  const std::string& ContentType() const { return contentType_; }
  const std::string& ContentEncoding() const { return contentEncoding_; }
  const std::string& AcceptRanges() const { return acceptRanges_; }
  int RcvdCount() const { return rcvdCount_; }
  const std::vector<std::string>& RcvdHeader() const { return rcvdHeader_; }
  const std::string& DocName() const { return docName_; }
  THttpState State() const { return state_; }
  TWSocket& CtrlSocket() { return socket_; }

  THttpNotifyEvent OnSessionConnected;
  THttpNotifyEvent OnHeaderData;
  THttpCommandEvent OnCommand;
  THttpNotifyEvent OnHeaderBegin;
  THttpNotifyEvent OnHeaderEnd;
  THttpNotifyEvent OnRequestHeaderBegin;
  THttpNotifyEvent OnRequestHeaderEnd;
  THttpNotifyEvent OnDocBegin;
  TDocDataEvent OnDocData;
  THttpNotifyEvent OnDocEnd;
  THttpNotifyEvent OnSendBegin;
  TDocDataEvent OnSendData;
  THttpNotifyEvent OnSendEnd;
  THttpNotifyEvent OnStateChange;
  THttpRequestDone OnRequestDone;
  THttpNotifyEvent OnLocationChange;
  TCookieRcvdEvent OnCookie;

  // Start a request and return at once. Raise EHttpException when busy (1) or, for a POST, without
  // SendStream (2); no event follows then. The component lives on the user-interface thread: called
  // from another thread, the start (and Abort) is handed to it through the message queue.
  void GetASync();
  void PostASync();
  void HeadASync();
  // The same, then the message loop runs until the component is ready; a status of 400 or more
  // raises EHttpException (ReasonPhrase, StatusCode).
  void Get();
  void Post();
  void Head();
  void Abort();

  // Test and fuzzing seam: the answer parser without a connection. StartAnswerForTest sets the
  // component up as if a request were connected and waiting for the header, InjectAnswer hands it
  // bytes as the socket would, AnswerClosedForTest is the server's close.
  void StartAnswerForTest(THttpRequest kind);
  void InjectAnswer(const void* data, int length);
  void AnswerClosedForTest();

protected:
  virtual void SendCommand(std::string line);
  virtual void Login();
  virtual void Logout();
  virtual void InternalClear();
  virtual void LocationSessionClosed(int error);
  virtual void TriggerCookie(const std::string& data, bool& accept);
  virtual void TriggerSessionConnected();
  virtual void TriggerRequestHeaderBegin();
  virtual void TriggerRequestHeaderEnd();
  virtual void TriggerHeaderBegin();
  virtual void TriggerHeaderEnd();
  virtual void TriggerDocBegin();
  virtual void TriggerDocData(const void* data, int length);
  virtual void TriggerDocEnd();
  virtual void TriggerSendBegin();
  virtual void TriggerSendData(const void* data, int length);
  virtual void TriggerSendEnd();

private:
  class Window;
  friend class Window;
  enum class LineHandler { None, Header, Body };

  void WndProc(TMessage& message);
  void DoRequestAsync(THttpRequest kind);
  void StartRequest(THttpRequest kind);
  void AbortHere();
  void RefuseBody();
  void DoRequestSync(THttpRequest kind);
  void StateChange(THttpState newState);
  void SetReady();
  void Fail(int error, const std::string& reason);
  void CloseQuietly();
  void WireSessionClosed();
  bool SendRequest(const std::string& method, const std::string& version);
  void SocketDNSLookupDone(int error);
  void SocketSessionConnected(int error);
  void SocketSessionClosed(int error);
  void SocketDataAvailable(int error);
  void ParseReceived();
  void SocketDataSent(int error);
  void StartFailed(const std::string& message);
  void HandleLine(const std::string& line, const std::string& raw);
  void GetHeaderLineNext(const std::string& line, const std::string& raw);
  void GetBodyLineNext(const std::uint8_t* data, int length);
  void FollowLocation(const std::string& value);

  TWSocket socket_;
  std::unique_ptr<Window> window_;
  bool multiThreaded_ = false;
  THttpState state_ = httpReady;
  std::string hostName_;    // looked up and connected to (the proxy, when there is one)
  std::string targetHost_;  // sent in "Host: "
  std::string port_;
  std::string location_;
  bool connected_ = false;
  std::string dnsResult_;
  THttpRequest requestKind_ = httpAbort;
  std::vector<std::uint8_t> sendBuffer_;
  std::vector<std::uint8_t> rcvBuffer_;
  int rcvLen_ = 0;
  int headerLineCount_ = 0;
  int bodyPartCount_ = 0;
  bool sendingBody_ = false;
  std::string path_;
  std::string docName_;
  int statusCode_ = 0;
  std::string reasonPhrase_;
  int contentLength_ = -1;
  std::string contentType_;
  std::string contentEncoding_;
  std::vector<std::string> authenticate_;
  std::string acceptRanges_;
  bool locationFlag_ = false;
  bool inHeader_ = false;
  std::vector<std::string> rcvdHeader_;
  int rcvdCount_ = 0;
  std::int64_t sentCount_ = 0;
  std::string requestHeader_;
  bool requestRefused_ = false;
  int requestDoneError_ = 0;
  LineHandler nextLine_ = LineHandler::None;
  // Every request has its own number; messages of an earlier one are dropped.
  WPARAM requestNumber_ = 0;
  bool ended_ = false;
  bool bodyRefused_ = false;
  int redirects_ = 0;
  std::atomic<bool> startPending_{false};
};

// URL parts. Path comes in as the current path, against which "./" and "../" forms are resolved.
void ParseURL(const std::string& url, std::string& proto, std::string& user, std::string& pass, std::string& host,
              std::string& port, std::string& path);
std::string EncodeStr(THttpEncoding encoding, const std::string& text);
std::string EncodeLine(THttpEncoding encoding, const void* data, int length);
// English day and month names, no time-zone conversion: "Tue, 05 Mar 2002 14:03:09".
std::string RFC1123_Date(TDateTime value);
void ReplaceExt(std::string& name, const std::string& extension);
// Position (1-based) of the last occurrence of sub for count -1, else of the first; 0 when none.
int Posn(const std::string& sub, const std::string& text, int count);
