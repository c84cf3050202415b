#pragma once
// The event-driven POP3 client: every command returns at once and its end is reported through
// OnRequestDone, always posted to the component's hidden window. Open runs connect, USER and PASS
// one after the other as one request.
//
// How a request ends (OnRequestDone's error; StatusCode; ErrorMessage):
// - a "+" answer: 0; 0; unchanged ("" after a clean start);
// - any other answer: 500; 500; the server's line;
// - the name lookup or the connect failed: the Winsock error; 500;
//   "-ERR " + the error's text + " (Winsock error #" + code + ")";
// - the connection closed in the middle of a multi-line answer: 500; 500;
//   "-ERR Disconnected unexpectedly"; closed while waiting for any other answer: 10004;
// - nothing arrived for IdleTimeout milliseconds: 426; 426; "426 Timeout" (the connection is
//   dropped);
// - Abort inside Open: 426; "426 Operation aborted.".
// Once ErrorMessage holds a text, later errors of the same request keep it. FirstError keeps what
// that first error was, for the text the user sees (net/pop3failure.h).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "net/wsocket.h"
#include "platform/exception.h"
#include "platform/messagewindow.h"
#include "platform/timer.h"

// Misuse: a command while another runs, while (not) connected, or invalid in the protocol state.
class Pop3Exception : public Exception {
public:
  using Exception::Exception;
};

enum TPop3State {
  pop3Ready,
  pop3DnsLookup,
  pop3Connecting,
  pop3Connected,
  pop3InternalReady,
  pop3WaitingBanner,
  pop3WaitingResponse,
  pop3Abort
};
enum TPop3ProtocolState { pop3Disconnected, pop3WaitingUser, pop3WaitingPass, pop3Transaction };
enum TPop3Request {
  pop3Connect,
  pop3User,
  pop3Pass,
  pop3RPop,
  pop3Quit,
  pop3Stat,
  pop3List,
  pop3Retr,
  pop3Top,
  pop3Dele,
  pop3Noop,
  pop3Last,
  pop3RSet,
  pop3Uidl,
  pop3APop,
  pop3Open,
  pop3Custom
};
enum TPop3Fct {
  pop3FctNone,
  pop3FctConnect,
  pop3FctUser,
  pop3FctPass,
  pop3FctRPop,
  pop3FctQuit,
  pop3FctAPop,
  pop3FctStat,
  pop3FctList,
  pop3FctUidl,
  pop3FctRetr,
  pop3FctTop,
  pop3FctDele,
  pop3FctNoop,
  pop3FctRSet,
  pop3FctLast
};
// A set of TPop3Fct: bit (1 << fct).
using TPop3FctSet = std::uint16_t;
constexpr TPop3FctSet Pop3Fct(TPop3Fct fct) { return static_cast<TPop3FctSet>(1u << fct); }

// The hidden window's message: a request is done (wParam: the request, lParam: the error).
constexpr UINT WM_POP3_REQUEST_DONE = WM_USER + 1;

// The first error of the last request: Code is the socket error (a time-out WSAETIMEDOUT, an
// abort or a close before the answer WSAEINTR, a connection lost inside an answer
// WSAECONNRESET, a command refused before sending WSAENOTCONN, a host or port that cannot be
// used WSAEINVAL), or Pop3Refused for a server's answer that is no "+", kept in ServerLine.
// Command is the one whose connection or answer failed (pop3Connect for the greeting). Code 0:
// no error.
constexpr int Pop3Refused = 500;
struct TPop3Error {
  int Code = 0;
  TPop3Request Command = pop3Connect;
  std::string ServerLine;
};

class TCustomPop3Cli;
using TPop3Display = std::function<void(TCustomPop3Cli* sender, const std::string& line)>;
using TPop3RequestDone = std::function<void(TCustomPop3Cli* sender, TPop3Request request, std::uint16_t error)>;
using TPop3NotifyEvent = std::function<void(TCustomPop3Cli* sender)>;
using TPop3SessionEvent = std::function<void(TCustomPop3Cli* sender, int error)>;

class TCustomPop3Cli {
public:
  TCustomPop3Cli();
  virtual ~TCustomPop3Cli();
  TCustomPop3Cli(const TCustomPop3Cli&) = delete;
  TCustomPop3Cli& operator=(const TCustomPop3Cli&) = delete;

  std::string Host;
  std::string LocalAddr = "0.0.0.0";
  // A number or a service name the socket resolves.
  std::string Port = "pop3";
  std::string UserName;
  std::string PassWord;
  int MsgNum = 0;
  int MsgLines = 0;
  int Tag = 0;
  // Milliseconds a request may wait for the next bytes from the server; 0 waits for ever.
  int IdleTimeout = 60000;

  const std::string& ErrorMessage() const { return errorMessage_; }
  const TPop3Error& FirstError() const { return firstError_; }
  // The last line received, without CR LF.
  const std::string& LastResponse() const { return lastResponse_; }
  TPop3ProtocolState ProtocolState() const { return protocolState_; }
  TPop3State State() const { return state_; }
  bool Connected() const { return connected_; }
  int MsgCount() const { return msgCount_; }
  int MsgSize() const { return msgSize_; }
  const std::string& MsgUidl() const { return msgUidl_; }
  TPop3Request RequestType() const { return requestType_; }
  bool RequestDoneFlag() const { return requestDoneFlag_; }
  int RequestResult() const { return requestResult_; }
  // 0 after a "+" answer, 500 after any other or a network error, 426 after a time-out.
  int StatusCode() const { return statusCode_; }
  const std::string& TimeStamp() const { return timeStamp_; }
  TWSocket& CtrlSocket() { return socket_; }

  // Every line sent ("> " + command; a password shows as "****") and every line received
  // ("< " + line).
  TPop3Display OnDisplay;
  // Every line received, status lines, message content and the final "." included, as it came.
  TPop3Display OnResponse;
  TPop3NotifyEvent OnMessageBegin, OnMessageEnd, OnMessageLine;
  TPop3NotifyEvent OnListBegin, OnListEnd, OnListLine;
  TPop3NotifyEvent OnUidlBegin, OnUidlEnd, OnUidlLine;
  TPop3NotifyEvent OnStateChange;
  TPop3RequestDone OnRequestDone;
  TPop3SessionEvent OnSessionConnected;
  TPop3SessionEvent OnSessionClosed;

  virtual void Connect();
  // Connect, USER and PASS as one request (pop3Open).
  virtual void Open();
  virtual void User();
  virtual void Pass();
  virtual void RPop();
  virtual void APop();
  virtual void Quit();
  virtual void Stat();
  virtual void List();
  virtual void Retr();
  virtual void Top();
  virtual void Dele();
  virtual void Noop();
  virtual void Last();
  virtual void RSet();
  virtual void Uidl();
  virtual void Abort();

  // Test and fuzzing seam: the reply handling without a connection. StartReplyForTest puts the
  // component in the transaction state waiting for the answer to the given command (as if sent);
  // InjectReply hands it bytes as the socket would; ReplyClosedForTest is the server's close.
  void StartReplyForTest(TPop3Request request);
  void InjectReply(const void* data, int length);
  void ReplyClosedForTest();

protected:
  virtual void WndProc(TMessage& message);
  virtual void TriggerSessionConnected(int error);
  virtual void TriggerResponse(const std::string& line);
  virtual void TriggerStateChange();
  virtual void TriggerRequestDone(int error);

  void CheckReady();
  void StateChange(TPop3State state);
  // The blocking variant's time-out: ErrorMessage "426 Timeout", status and result 426.
  void SetTimeoutStatus();

private:
  class Window;
  friend class Window;
  // What the next received line is: a status line, or a line of a multi-line answer.
  enum class NextLine { None, Status, MultiLine };
  // What follows a good status line.
  enum class Continuation { None, ListLines, UidlLines, MessageLines, ListStatus, UidlStatus, StatStatus };

  void HighLevelAsync(TPop3Request request, TPop3FctSet functions);
  void NextExecAsync();
  void ExecAsync(TPop3Request request, const std::string& command, TPop3ProtocolState nextState,
                 Continuation continuation);
  void SendCommand(const std::string& command);
  void Display(const std::string& line);
  void CheckProtocolState(bool allowed, const std::string& message);
  // Ends the running command (a step of a sequence goes on with the next step).
  void Complete(int error);
  // Ends the whole request and posts its end.
  void Finish(int error);
  void SetErrorMessage(const std::string& text);
  // ErrorMessage and, when it is the request's first error, FirstError.
  void SetError(const std::string& text, int code);
  void ClearErrors();
  void NetworkError(int error);

  void SocketDnsLookupDone(int error);
  void SocketSessionConnected(int error);
  void SocketDataAvailable(int error);
  void SocketSessionClosed(int error);
  void ReceivedBytes();
  void HandleLine();
  void StatusLineReceived();
  void MultiLineReceived();
  void IdleTimedOut();
  void ArmIdleTimer();

  TWSocket socket_;
  std::unique_ptr<Window> window_;
  TTimer idleTimer_;

  TPop3State state_ = pop3Ready;
  TPop3ProtocolState protocolState_ = pop3Disconnected;
  TPop3ProtocolState nextProtocolState_ = pop3Disconnected;
  bool connected_ = false;
  TPop3Request requestType_ = pop3Connect;
  bool requestDoneFlag_ = true;
  int requestResult_ = 0;
  int statusCode_ = 0;
  std::string errorMessage_;
  TPop3Error firstError_;
  // The command running (pop3Connect from the connect through the greeting).
  TPop3Request command_ = pop3Connect;
  std::string lastResponse_;
  std::string timeStamp_;
  int msgCount_ = 0;
  int msgSize_ = 0;
  std::string msgUidl_;
  NextLine nextLine_ = NextLine::None;
  Continuation continuation_ = Continuation::None;
  bool quitPending_ = false;
  bool quitReplied_ = false;

  // The receive buffer: one line at most kRcvBufferSize - 3 bytes, an over-long line is cut.
  static constexpr int kRcvBufferSize = 4096;
  std::array<char, kRcvBufferSize> rcvBuffer_{};
  int rcvLen_ = 0;

  // A high-level sequence (Open): the steps still to run, the one running, its first error.
  bool highLevel_ = false;
  TPop3FctSet fctSet_ = 0;
  TPop3Fct fctPrv_ = pop3FctNone;
  int highLevelResult_ = 0;
};

class TPop3Cli : public TCustomPop3Cli {};

// Blocking wrappers: each starts the command and runs the message loop until the request is done
// (true when it succeeded). Timeout seconds after the last line received, or when the application
// is terminating, the request is aborted: ErrorMessage "426 Timeout", StatusCode 426, false.
class TSyncPop3Cli : public TPop3Cli {
public:
  int Timeout = 15;
  bool MultiThreaded = false;

  bool ConnectSync();
  bool OpenSync();
  bool UserSync();
  bool PassSync();
  bool RetrSync();
  bool DeleSync();
  bool UidlSync();
  bool LastSync();
  bool RPopSync();
  bool TopSync();
  bool ListSync();
  bool StatSync();
  bool QuitSync();
  bool APopSync();
  bool AbortSync();
  bool RSetSync();
  bool NoopSync();

protected:
  void TriggerResponse(const std::string& line) override;
  virtual bool WaitUntilReady();

private:
  bool Synchronize(void (TCustomPop3Cli::*command)());
  std::int64_t deadline_ = 0;
  bool timedOut_ = false;
};
