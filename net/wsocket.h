#pragma once
// The event-driven TCP socket component: it never waits on the network. Readiness and finished
// name lookups arrive as messages to the component's hidden window and are turned into events on
// the thread of the message loop. Events may run inside calls: OnDnsLookupDone inside DnsLookup for
// a dotted address, OnSessionClosed inside Close, Abort and failed sends; OnDataSent after Send
// always comes later through the message queue.
#include <chrono>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/wsockbuf.h"
#include "platform/exception.h"
#include "platform/hostlookup.h"
#include "platform/messagewindow.h"
#include "platform/winsock.h"

class ESocketException : public Exception {
public:
  using Exception::Exception;
};

enum TSocketState { wsInvalidState, wsOpened, wsBound, wsConnecting, wsConnected, wsAccepting, wsListening, wsClosed };
enum TSocketSendFlags { wsSendNormal, wsSendUrgent };
enum TSocketLingerOnOff { wsLingerOff, wsLingerOn, wsLingerNoSet };
// TWSocketOptions is a set of these bits.
enum TWSocketOption : unsigned { wsoNoReceiveLoop = 1, wsoTcpNoDelay = 2 };
using TWSocketOptions = unsigned;

// Messages of the hidden window.
constexpr UINT WM_ASYNCSELECT = WM_USER + 1;
constexpr UINT WM_ASYNCGETHOSTBYNAME = WM_USER + 2;
constexpr UINT WM_ASYNCGETHOSTBYADDR = WM_USER + 3;
constexpr UINT WM_CLOSE_DELAYED = WM_USER + 4;
constexpr UINT WM_WSOCKET_RELEASE = WM_USER + 5;
constexpr UINT WM_TRIGGER_EXCEPTION = WM_USER + 6;

class TCustomWSocket;
using TSocketEvent = std::function<void(TCustomWSocket* sender, int error)>;
using TSendDataEvent = std::function<void(TCustomWSocket* sender, int bytesSent)>;
using TChangeStateEvent = std::function<void(TCustomWSocket* sender, TSocketState oldState, TSocketState newState)>;
using TSocketNotifyEvent = std::function<void(TCustomWSocket* sender)>;
using TBgExceptionEvent = std::function<void(TCustomWSocket* sender, std::exception_ptr error, bool& canAbort)>;

class TCustomWSocket {
public:
  TCustomWSocket();
  virtual ~TCustomWSocket();
  TCustomWSocket(const TCustomWSocket&) = delete;
  TCustomWSocket& operator=(const TCustomWSocket&) = delete;

  // Remote and local ends; they can change only while the socket is closed.
  const std::string& Addr() const { return addr_.text; }
  void SetAddr(const std::string& value);
  const std::string& Port() const { return port_.text; }
  virtual void SetRemotePort(const std::string& value);
  void SetPort(const std::string& value) { SetRemotePort(value); }
  const std::string& Proto() const { return proto_.text; }
  virtual void SetProto(const std::string& value);
  const std::string& LocalAddr() const { return localAddr_; }
  void SetLocalAddr(const std::string& value);
  const std::string& LocalPort() const { return localPortStr_; }
  void SetLocalPort(const std::string& value);

  std::string PeerAddr() { return GetPeerAddr(); }
  std::string PeerPort() { return GetPeerPort(); }
  const std::string& DnsResult() const { return dnsResult_; }
  const std::vector<std::string>& DnsResultList() const { return dnsResultList_; }
  TSocketState State() const { return state_; }
  int ReadCount() const { return readCount_; }
  int RcvdCount() { return GetRcvdCount(); }
  int LastError() const { return lastError_; }
  TSocket HSocket() const { return hSocket_; }

  bool MultiThreaded = false;
  // Datagram settings: multicast TTL on Connect, group membership on Listen; ReuseAddr lets
  // several listeners share a datagram port.
  bool MultiCast = false;
  std::string MultiCastAddrStr;
  int MultiCastIpTTL = 1;
  bool ReuseAddr = false;
  TWSocketOptions ComponentOptions = 0;
  int FlushTimeout = 60;
  TSocketSendFlags SendFlags() const;
  void SetSendFlags(TSocketSendFlags value);
  TSocketLingerOnOff LingerOnOff = wsLingerOn;
  int LingerTimeout = 0;

  TSocketEvent OnDataAvailable;
  TSocketEvent OnDataSent;
  TSendDataEvent OnSendData;
  TSocketEvent OnSessionClosed;
  TSocketEvent OnSessionAvailable;
  TSocketEvent OnSessionConnected;
  TChangeStateEvent OnChangeState;
  TSocketEvent OnDnsLookupDone;
  // When set, misuse calls it instead of raising ESocketException; LastError tells the cause.
  TSocketNotifyEvent OnError;
  TBgExceptionEvent OnBgException;

  virtual void Connect();
  // Listens on Addr:Port ("0.0.0.0" for every interface; port "0" takes a free one, GetXPort tells
  // which). A stream socket reports each waiting connection as OnSessionAvailable; Accept takes it
  // and another socket adopts the handle with Dup. A datagram socket is ready at once.
  virtual void Listen();
  virtual TSocket Accept();
  virtual void Dup(TSocket newHandle);
  virtual void Close();
  // Close through the message queue.
  virtual void CloseDelayed();
  virtual void Abort();
  virtual void Shutdown(int how);
  // Blocking helpers that run the message loop: until the send queue is empty, until the
  // connection is closed.
  virtual void Flush();
  virtual void WaitForClose();
  virtual void Pause();
  virtual void Resume();

  virtual int Send(const void* data, int length);
  virtual int SendStr(const std::string& text);
  int SendText(const std::string& text) { return SendStr(text); }
  virtual int Receive(void* buffer, int length);
  // Datagrams to and from other ends than Addr:Port.
  int SendTo(const TSockAddrIn& to, int flags, const void* data, int length);
  int ReceiveFrom(void* buffer, int length, TSockAddrIn& from);
  virtual std::string ReceiveStr();
  int PeekData(void* buffer, int length);

  virtual void DnsLookup(const std::string& host);
  virtual void ReverseDnsLookup(const std::string& address);
  virtual void CancelDnsLookup();

  virtual std::string GetPeerAddr();
  virtual std::string GetPeerPort();
  virtual std::string GetXAddr();
  virtual std::string GetXPort();
  int GetPeerName(TSockAddrIn& address);
  int GetSockName(TSockAddrIn& address);

  // The hidden window's handle (for tests that post to it).
  HWND WindowHandle() const;

protected:
  virtual void WndProc(TMessage& message);
  virtual void InternalClose(bool shutdownFirst, int error);
  virtual void AssignDefaultValue();
  virtual int GetRcvdCount();
  virtual void BindSocket();
  virtual int RealSend(const void* data, int length);
  virtual void RaiseException(const std::string& text);
  virtual void HandleBackGroundException(std::exception_ptr error);
  // Each returns whether a handler is set, where that matters.
  virtual bool TriggerDataAvailable(int error);
  virtual void TriggerSessionAvailable(int error);
  virtual void TriggerSessionConnected(int error);
  virtual void TriggerSessionClosed(int error);
  virtual void TriggerDataSent(int error);
  virtual void TriggerChangeState(TSocketState oldState, TSocketState newState);
  virtual void TriggerDNSLookupDone(int error);
  virtual void TriggerError();
  virtual int DoRecv(void* buffer, int length, int flags);
  virtual void MessagePump();

  void ChangeState(TSocketState newState);
  // Puts texts back into Addr and Port without touching what was resolved from them (a proxy
  // connect resolves the proxy's end and keeps the target's texts).
  void RestoreRemoteTexts(const std::string& addr, const std::string& port);
  void SocketError(const std::string& function);
  void TryToSend();

private:
  class Window;
  friend class Window;

  void WMASyncSelect(TMessage& message);
  void StartOver();
  void WMAsyncGetHostByName(TMessage& message);
  void WMAsyncGetHostByAddr(TMessage& message);
  // Delivers what is pending through OnDataAvailable. untilEmpty: everything, as before a close;
  // otherwise for one slice of time, and the next FD_READ brings the rest.
  void ASyncReceive(int error, TWSocketOptions options, bool untilEmpty);
  void PutDataInSendBuffer(const void* data, int length);
  void ResolveEndpoint(bool localPort);
  void DeleteBufferedData();
  void SetLingerOption();

  std::string dnsResult_;
  std::vector<std::string> dnsResultList_;
  std::deque<std::unique_ptr<TBuffer>> bufList_;
  int bufSize_ = 1460;
  int sendFlags_ = 0;
  int lastError_ = 0;
  std::unique_ptr<Window> window_;
  std::uintptr_t dnsLookupHandle_ = 0;
  TMessage savedLookupMessage_;
  bool lookupMessageSaved_ = false;
  TSocket hSocket_ = INVALID_SOCKET;
  // A remote setting: its text, whether it counts as set, whether its number is known.
  struct Remote {
    std::string text;
    bool assigned = false;
    bool resolved = false;
  };
  void AssignRemote(Remote& target, const std::string& value, const char* name);
  std::optional<TSockAddrIn> PeerEnd(const char* function);
  std::optional<TSockAddrIn> LocalEnd();
  Remote addr_;
  Remote port_;
  Remote proto_{"tcp", true, false};
  int protoNum_ = 6;
  bool localPortResolved_ = false;
  int portNum_ = 0;
  std::string localPortStr_ = "0";
  int localPortNum_ = 0;
  std::string localAddr_ = "0.0.0.0";
  int sockType_ = 1;
  int readCount_ = 0;
  TSocketState state_ = wsClosed;
  bool paused_ = false;
  bool closeInvoked_ = false;
  bool allSent_ = true;
  bool destroying_ = false;
  long selectEvent_ = 0;
  TSockAddrIn sin_;
};

enum TSocksState { socksData, socksNegociateMethods, socksAuthenticate, socksConnect };
enum TSocksAuthentication { socksNoAuthentication, socksAuthenticateUsercode };
enum TSocksAuthState { socksAuthStart, socksAuthSuccess, socksAuthFailure, socksAuthNotRequired };
using TSocksErrorEvent = std::function<void(TCustomWSocket* sender, int error, const std::string& msg)>;
using TSocksAuthStateEvent = std::function<void(TCustomWSocket* sender, TSocksAuthState state)>;

// Connects through a SOCKS 4, 4A or 5 proxy when SocksServer is set: the TCP connection goes to the
// proxy, the negotiation runs on the data events, and the owner sees OnSessionConnected only when
// the proxy has connected the target (or with the error code 20001-20016 when it did not).
// SocksServer and SocksPort are forgotten at every close, as Addr and Port are.
class TCustomSocksWSocket : public TCustomWSocket {
public:
  TCustomSocksWSocket();

  const std::string& SocksServer() const { return socksServer_; }
  void SetSocksServer(const std::string& value);
  const std::string& SocksPort() const { return socksPort_; }
  void SetSocksPort(const std::string& value);
  const std::string& SocksLevel() const { return socksLevel_; }
  void SetSocksLevel(const std::string& value);
  std::string SocksUsercode;
  std::string SocksPassword;
  TSocksAuthentication SocksAuthentication = socksNoAuthentication;
  TSocksState SocksState() const { return socksState_; }
  // The address and port the SOCKS 5 proxy reports for its end of the target connection.
  const std::string& BoundAddr() const { return boundAddr_; }
  const std::string& BoundPort() const { return boundPort_; }

  TSocketEvent OnSocksConnected;
  TSocksErrorEvent OnSocksError;
  TSocksAuthStateEvent OnSocksAuthState;

  void Connect() override;
  void Listen() override;

protected:
  void AssignDefaultValue() override;
  bool TriggerDataAvailable(int error) override;
  void TriggerSessionConnected(int error) override;
  void TriggerSessionClosed(int error) override;
  int DoRecv(void* buffer, int length, int flags) override;
  int GetRcvdCount() override;
  bool SocksNegotiating() const { return socksState_ != socksData; }

private:
  void AssignSocksDefaults();
  void SocksDoConnect();
  void SocksDoAuthenticate();
  void SocksSend(const std::string& bytes);
  void DataAvailableError(int code, const std::string& text);
  void HandleMethodReply();
  void HandleAuthReply();
  void HandleConnectReply();
  void ConsumeReply(int length);
  void SocksConnected(int replyLength);

  std::string socksServer_;
  std::string socksPort_;
  std::string socksLevel_ = "5";
  bool socksServerAssigned_ = false;
  TSocksState socksState_ = socksData;
  int socksMethod_ = 0;
  // The largest reply is a SOCKS 5 one with a 255-byte name: 4 + 1 + 255 + 2.
  static constexpr int SocksReplySize = 262;
  unsigned char rcvBuf_[SocksReplySize] = {};
  int rcvCnt_ = 0;
  // Bytes that came behind the proxy's reply: the first receives of the session get them.
  int rcvdCnt_ = 0;
  int rcvdPtr_ = 0;
  std::string boundAddr_;
  std::string boundPort_;
  int targetPort_ = 0;
  std::uint32_t targetAddr4_ = 0;
};

constexpr UINT WM_TRIGGER_DATA_AVAILABLE = WM_USER + 20;

// (received count, clear): clear comes preset to true; left true, the buffered bytes are dropped.
using TLineLimitEvent = std::function<void(TCustomWSocket* sender, int rcvdLength, bool& clearData)>;

// Line mode: with LineMode on, OnDataAvailable comes once per complete line (ending with LineEnd,
// which stays part of the line), and Receive gives that line's bytes only. A partial line is
// delivered at the close. LineEcho sends received bytes back; LineEdit also applies backspace and
// tab first, for a person typing at a terminal.
class TCustomLineWSocket : public TCustomSocksWSocket {
public:
  std::string LineEnd = "\r\n";
  bool LineMode() const { return lineMode_; }
  void SetLineMode(bool value);
  int LineLimit = 65536;
  bool LineEcho = false;
  bool LineEdit = false;
  TLineLimitEvent OnLineLimitExceeded;

protected:
  void WndProc(TMessage& message) override;
  bool TriggerDataAvailable(int error) override;
  void TriggerSessionClosed(int error) override;
  int DoRecv(void* buffer, int length, int flags) override;
  int GetRcvdCount() override;
  bool LineActive() { return lineMode_ && !LineEnd.empty() && !SocksNegotiating(); }
  // Set when a line (or the last partial one) was handed over.
  bool lineReceivedFlag_ = false;
  // Empties the buffer and returns what it held.
  std::string TakeBuffered() { return std::exchange(lineBuf_, std::string()); }

private:
  void EditLine(const std::string& bytes);
  void DeliverLine(std::size_t length);

  bool lineMode_ = false;
  std::string lineBuf_;
  // The bytes of the line being delivered that the handler has not taken yet.
  std::size_t lineLength_ = 0;
};

// A blocking layer for programs without events: ReadLine runs the message loop until a line came.
class TCustomSyncWSocket : public TCustomLineWSocket {
public:
  // Time-out: 0 waits 60 s, a negative value counts milliseconds, a positive one seconds. The line
  // keeps its LineEnd; at the time-out it is whatever part of a line had come ("" for nothing).
  void ReadLine(int timeout, std::string& line);
  // Set to make a waiting ReadLine give up.
  bool Terminated = false;

protected:
  // Runs the loop until done; 0, or 12001 when the time-out passed or the program or this socket
  // is ending.
  int WaitUntilReady(const bool& done);

private:
  int timeout_ = 0;
  std::chrono::steady_clock::time_point deadline_;
};

class TWSocket : public TCustomSyncWSocket {};

// The proxy's answer to a connect request, judged from the first count bytes that came: wait for
// more, connected (Length bytes were the reply; what follows is the session's), or failed with a
// code of 20001-20016 and its text.
struct TSocksReplyResult {
  enum TOutcome { Incomplete, Connected, Failed };
  TOutcome Outcome = Incomplete;
  int Length = 0;
  int Error = 0;
  std::string Text;
  std::string BoundAddr;
  std::string BoundPort;
  int Method = 0;  // the method reply's choice: 0 none, 2 user code and password
};
TSocksReplyResult ParseSocksConnectReply(bool level5, const unsigned char* data, int count);
// The SOCKS 5 proxy's answer to the offered methods, and to the user code and password; judged as
// above (Connected: the two bytes of the reply were accepted).
TSocksReplyResult ParseSocksMethodReply(const unsigned char* data, int count);
TSocksReplyResult ParseSocksAuthReply(const unsigned char* data, int count);
class TSocksWSocket : public TWSocket {};

// Process-wide functions.
bool WSocketIsDottedIP(const std::string& text);
// Address in network order; raises ESocketException for what cannot be resolved. Names are looked up
// through the (blocking) resolver.
std::uint32_t WSocketResolveHost(const std::string& text);
int WSocketResolvePort(const std::string& port, const std::string& proto);
int WSocketResolveProto(const std::string& text);
std::optional<THostEntry> WSocketGetHostByName(const std::string& name);
std::optional<THostEntry> WSocketGetHostByAddr(const std::string& address);
// The host name of a dotted address; "" when there is none.
std::string WSocketResolveIp(const std::string& address);
std::string LocalHostName();
// This host's addresses, built anew on each call.
std::vector<std::string> LocalIPList();
