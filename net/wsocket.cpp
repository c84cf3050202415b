/*
 * Implements a message-driven asynchronous socket in stacked layers. TCustomWSocket owns the
 * handle, a hidden window that receives select, lookup and delayed-close messages, a send queue of
 * TBuffer blocks and the On callbacks. TCustomSocksWSocket runs a SOCKS 4, 4A or 5 exchange with a
 * proxy before the application hears of the connection, TCustomLineWSocket hands received bytes
 * out one LineEnd-terminated line at a time, and TCustomSyncWSocket waits for one line by pumping
 * messages. Received bytes pass through DoRecv, GetRcvdCount and TriggerDataAvailable, which each
 * layer redefines to serve its own buffered bytes before asking the layer below. Addr, Port and
 * Proto change only while closed, are resolved at Connect or Listen, and are reset at every close.
 */
#include "net/wsocket.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <thread>

#include "platform/application.h"
#include "platform/textlines.h"

namespace {

constexpr std::uint32_t kInaddrNone = 0xFFFFFFFFu;

// How long one FD_READ keeps the receive loop going. A peer that sends faster than the handler
// takes the bytes never lets the pending count fall to 0, and the loop would hold the thread for
// the whole stream: timers, input and painting would wait until it ends. What is left after the
// slice comes with the next FD_READ, which the last receive has already asked for.
constexpr auto kReceiveSlice = std::chrono::milliseconds(10);

std::string Trim(const std::string& text) { return std::string(TrimBlanks(text)); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal digits after leading blanks, up to the first non-digit; saturates instead of overflowing.
int LeadingNumber(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  long long value = 0;
  while (i < text.size() && IsDigit(text[i])) {
    // Clamping at each digit keeps the value within int: "99999999999" gives 2147483647 instead of
    // wrapping, and "80abc" gives 80 because the first non-digit ends the scan.
    value = std::min<long long>(value * 10 + (text[i] - '0'), 0x7FFFFFFF);
    ++i;
  }
  return static_cast<int>(value);
}

}  // namespace

// The hidden window's procedure only forwards to its socket; owner_ is not owned, and the socket
// holds the window in window_, so the window never outlives it.
class TCustomWSocket::Window : public TMessageWindow {
public:
  explicit Window(TCustomWSocket* owner) : owner_(owner) {}

protected:
  void WndProc(TMessage& message) override { owner_->WndProc(message); }

private:
  TCustomWSocket* owner_;
};

TCustomWSocket::TCustomWSocket() : window_(std::make_unique<Window>(this)) { AssignDefaultValue(); }

TCustomWSocket::~TCustomWSocket() {
  // Set first, so CancelDnsLookup and InternalClose skip OnDnsLookupDone and OnSessionClosed for
  // an object being destroyed.
  destroying_ = true;
  try {
    CancelDnsLookup();
    if (state_ != wsClosed) Close();
  } catch (...) {
    // A destructor reports nothing.
  }
  // Close leaves a socket already in wsClosed untouched and may also have thrown; a handle still
  // held after that is closed here directly.
  if (hSocket_ != INVALID_SOCKET) winsock::closesocket(hSocket_);
}

HWND TCustomWSocket::WindowHandle() const { return window_->Handle(); }

// Addr, Port and Proto: an equal assigned value changes nothing; any other only while closed.
void TCustomWSocket::AssignRemote(Remote& target, const std::string& value, const char* name) {
  // Only an assigned field can match; the stored text is trimmed, so a value with blanks around it
  // never matches and, while open, raises.
  if (target.assigned && value == target.text) return;
  if (state_ != wsClosed) {
    RaiseException(std::string("Cannot change ") + name + " if not closed");
    return;
  }
  target.text = Trim(value);
  // A blank value leaves the field unassigned, which Connect and Listen refuse.
  target.assigned = !target.text.empty();
  // Cleared so the next Connect or Listen looks the new text up again in ResolveEndpoint.
  target.resolved = false;
}

void TCustomWSocket::SetAddr(const std::string& value) { AssignRemote(addr_, value, "Addr"); }
void TCustomWSocket::SetRemotePort(const std::string& value) { AssignRemote(port_, value, "Port"); }
void TCustomWSocket::SetProto(const std::string& value) { AssignRemote(proto_, value, "Proto"); }

void TCustomWSocket::SetLocalPort(const std::string& value) {
  if (state_ != wsClosed) {
    RaiseException("Cannot change LocalPort if not closed");
    return;
  }
  localPortStr_ = value;
  localPortResolved_ = false;
}

void TCustomWSocket::SetLocalAddr(const std::string& value) {
  if (state_ != wsClosed) {
    RaiseException("Cannot change LocalAddr if not closed");
    return;
  }
  const std::string address = value.empty() ? "0.0.0.0" : value;
  if (winsock::inet_addr(address) == kInaddrNone && Trim(address) != "255.255.255.255") {
    RaiseException("SetLocalAddr(): Invalid IP address");
    return;
  }
  localAddr_ = address;
}

TSocketSendFlags TCustomWSocket::SendFlags() const {
  // sendFlags_ is the flags word passed to send and sendto; SetSendFlags only ever stores 0 or 1.
  if (sendFlags_ == 0) return wsSendNormal;
  if (sendFlags_ == 1) return wsSendUrgent;
  throw ESocketException("Invalid internal SendFlags");
}

void TCustomWSocket::SetSendFlags(TSocketSendFlags value) {
  switch (value) {
    case wsSendNormal:
      sendFlags_ = 0;
      break;
    case wsSendUrgent:
      sendFlags_ = 1;
      break;
    default:
      RaiseException("Invalid SendFlags");
  }
}

// ---- hidden window -------------------------------------------------------------------------

void TCustomWSocket::WndProc(TMessage& message) {
  // Every exception raised while handling a message goes to HandleBackGroundException, so none
  // leaves the window procedure.
  try {
    switch (message.Msg) {
      case WM_ASYNCSELECT:
        WMASyncSelect(message);
        break;
      case WM_ASYNCGETHOSTBYNAME:
        WMAsyncGetHostByName(message);
        break;
      case WM_ASYNCGETHOSTBYADDR:
        WMAsyncGetHostByAddr(message);
        break;
      case WM_CLOSE_DELAYED:
        Close();
        break;
      case WM_TRIGGER_EXCEPTION:
        throw ESocketException("Test exception in WSocket");
      default:
        break;
    }
  } catch (...) {
    HandleBackGroundException(std::current_exception());
  }
}

void TCustomWSocket::HandleBackGroundException(std::exception_ptr error) {
  // canAbort starts true, so without an OnBgException handler, or when it leaves the flag set, the
  // socket is aborted; exceptions from the handler and from Abort are swallowed.
  bool canAbort = true;
  if (OnBgException) {
    try {
      OnBgException(this, error, canAbort);
    } catch (...) {
    }
  }
  if (canAbort) {
    try {
      Abort();
    } catch (...) {
    }
  }
}

void TCustomWSocket::WMASyncSelect(TMessage& message) {
  // A message for an earlier handle, still queued after a close or Dup, is dropped, and so is
  // every event while paused_.
  if (message.WParam != hSocket_ || paused_) return;
  const int events = WSAGetSelectEvent(message.LParam);
  const int error = WSAGetSelectError(message.LParam);
  // A failed connect is still reported through OnSessionConnected, with its error, and then
  // closed; the state passes through wsConnected on the way.
  if ((events & FD_CONNECT) && state_ != wsConnected) {
    ChangeState(wsConnected);
    TriggerSessionConnected(error);
    if (error != 0 && state_ != wsClosed) Close();
  }
  if ((events & FD_READ) && message.WParam == hSocket_) {
    if (state_ != wsConnected) {
      // A read seen before the connect report makes that report first, so the handler hears of the
      // connection before its data.
      ChangeState(wsConnected);
      TriggerSessionConnected(error);
    }
    ASyncReceive(error, ComponentOptions, false);
  }
  if ((events & FD_WRITE) && message.WParam == hSocket_) {
    // OnDataSent fires only when TryToSend has emptied the whole queue; a partial send waits for
    // the next FD_WRITE.
    TryToSend();
    if (allSent_) TriggerDataSent(error);
  }
  if ((events & FD_ACCEPT) && message.WParam == hSocket_) TriggerSessionAvailable(error);
  // FD_CLOSE does nothing while the state is wsConnecting. The drain below clears wsoNoReceiveLoop
  // and sets untilEmpty, so every pending byte is offered to the handler, without the time slice,
  // before OnSessionClosed.
  if ((events & FD_CLOSE) && message.WParam == hSocket_ && state_ != wsConnecting) {
    // Whatever is still waiting is delivered before the close is reported.
    ASyncReceive(0, ComponentOptions & ~static_cast<unsigned>(wsoNoReceiveLoop), true);
    // A handler whose receive or send ended the socket has had that close reported already.
    if (!closeInvoked_ && message.WParam == hSocket_) {
      closeInvoked_ = true;
      TriggerSessionClosed(error);
    }
    if (state_ != wsClosed) Close();
  }
}

// Each round offers the data to TriggerDataAvailable; with no handler, up to 1024 bytes are
// received and dropped so the socket does not stay readable. The loop ends on wsoNoReceiveLoop, an
// error, a closed handle, nothing pending, a handler that took nothing, or the end of the slice
// unless untilEmpty.
void TCustomWSocket::ASyncReceive(int error, TWSocketOptions options, bool untilEmpty) {
  const auto sliceEnd = std::chrono::steady_clock::now() + kReceiveSlice;
  for (;;) {
    // Cleared each round, so only a failure in this round's receive, which Receive records in
    // lastError_, stops the loop at the check below.
    lastError_ = 0;
    const int readBefore = readCount_;
    const bool handled = TriggerDataAvailable(error);
    if (!handled) {
      char scratch[1024];
      const int n = DoRecv(scratch, sizeof scratch, 0);
      if (n < 0) {
        const int code = winsock::WSAGetLastError();
        // WSAEWOULDBLOCK means nothing more is waiting; it ends the loop without counting as an
        // error.
        lastError_ = code == WSAEWOULDBLOCK ? 0 : code;
        break;
      }
    }
    if (options & wsoNoReceiveLoop) break;
    // A handler may have closed the socket, leaving no handle to query.
    if (lastError_ != 0 || hSocket_ == INVALID_SOCKET) break;
    unsigned long pending = 0;
    if (winsock::fionread(hSocket_, pending) != 0) {
      lastError_ = winsock::WSAGetLastError();
      break;
    }
    if (pending == 0) break;
    // A handler that leaves the data where it is gets the next FD_READ after its next receive;
    // looping here would never end.
    if (handled && readCount_ == readBefore) break;
    // The slice is checked only between rounds: a round that starts 9 ms in still runs to its end
    // before the loop stops.
    if (!untilEmpty && std::chrono::steady_clock::now() >= sliceEnd) break;
  }
}

// ---- name lookup ---------------------------------------------------------------------------

// A new lookup silently replaces a pending one and forgets the last results.
void TCustomWSocket::StartOver() {
  if (dnsLookupHandle_ != 0) {
    winsock::WSACancelAsyncRequest(dnsLookupHandle_);
    dnsLookupHandle_ = 0;
  }
  dnsResult_.clear();
  dnsResultList_.clear();
}

void TCustomWSocket::DnsLookup(const std::string& host) {
  // RaiseException throws unless OnError is set; only then does the code go on to report WSAEINVAL
  // through OnDnsLookupDone.
  if (host.empty()) {
    RaiseException("DNS lookup: invalid host name.");
    TriggerDNSLookupDone(WSAEINVAL);
    return;
  }
  StartOver();
  // A dotted address is answered at once, without a lookup; dnsResultList_ stays empty in that
  // case.
  const std::uint32_t address = winsock::inet_addr(host);
  if (address != kInaddrNone) {
    dnsResult_ = winsock::inet_ntoa(address);
    TriggerDNSLookupDone(0);
    return;
  }
  // Cleared before the request starts, so the check below sees only an answer to this request that
  // arrived before dnsLookupHandle_ was stored.
  lookupMessageSaved_ = false;
  dnsLookupHandle_ = winsock::WSAAsyncGetHostByName(WindowHandle(), WM_ASYNCGETHOSTBYNAME, host);
  if (dnsLookupHandle_ == 0) {
    char text[300];
    std::snprintf(text, sizeof text, "%s: can't start DNS lookup, error #%d", host.c_str(),
                  winsock::WSAGetLastError());
    RaiseException(text);
    return;
  }
  // Started from another thread, the answer may have been handled before the handle was stored.
  if (lookupMessageSaved_) {
    // Replayed now that the handle is stored, so the saved message's WParam passes the check in
    // WMAsyncGetHostByName.
    lookupMessageSaved_ = false;
    WMAsyncGetHostByName(savedLookupMessage_);
  }
}

void TCustomWSocket::ReverseDnsLookup(const std::string& address) {
  if (address.empty() || address.size() >= 257) {
    RaiseException("ReverseDnsLookup: Invalid host name.");
    TriggerDNSLookupDone(WSAEINVAL);
    return;
  }
  StartOver();
  dnsLookupHandle_ =
      winsock::WSAAsyncGetHostByAddr(WindowHandle(), WM_ASYNCGETHOSTBYADDR, winsock::inet_addr(address));
}

void TCustomWSocket::WMAsyncGetHostByName(TMessage& message) {
  // A zero handle means the answer came before DnsLookup stored the handle; it is kept for
  // DnsLookup to replay.
  if (dnsLookupHandle_ == 0) {
    savedLookupMessage_ = message;
    lookupMessageSaved_ = true;
    return;
  }
  // An answer to a request that StartOver replaced carries another handle and is ignored.
  if (message.WParam != dnsLookupHandle_) return;
  dnsLookupHandle_ = 0;
  int error = WSAGetSelectError(message.LParam);
  THostEntry entry;
  const bool answered = winsock::WSAAsyncLookupResult(message.WParam, entry);
  if (error == 0) {
    for (std::uint32_t a : entry.Addresses) dnsResultList_.push_back(winsock::inet_ntoa(a));
    // No error but no address gives WSANO_DATA when a result was read and WSANO_RECOVERY when none
    // could be; with addresses, the first becomes dnsResult_.
    if (dnsResultList_.empty()) error = answered ? WSANO_DATA : WSANO_RECOVERY;
    else dnsResult_ = dnsResultList_.front();
  }
  TriggerDNSLookupDone(error);
}

void TCustomWSocket::WMAsyncGetHostByAddr(TMessage& message) {
  // Ignored when no reverse lookup is pending or the answer belongs to a replaced one.
  if (message.WParam != dnsLookupHandle_ || dnsLookupHandle_ == 0) return;
  dnsLookupHandle_ = 0;
  const int error = WSAGetSelectError(message.LParam);
  THostEntry entry;
  winsock::WSAAsyncLookupResult(message.WParam, entry);
  if (error == 0) {
    // The single name found becomes both the result and the one-entry list.
    dnsResult_ = entry.Name;
    dnsResultList_ = {entry.Name};
  }
  TriggerDNSLookupDone(error);
}

void TCustomWSocket::CancelDnsLookup() {
  if (dnsLookupHandle_ == 0) return;
  // When the cancel fails, the handle is still forgotten and the failure raised, and
  // OnDnsLookupDone is not called.
  if (winsock::WSACancelAsyncRequest(dnsLookupHandle_) != 0) {
    dnsLookupHandle_ = 0;
    SocketError("WSACancelAsyncRequest");
    return;
  }
  dnsLookupHandle_ = 0;
  // A cancelled lookup is reported as WSAEINTR, except while the destructor runs.
  if (!destroying_) TriggerDNSLookupDone(WSAEINTR);
}

// ---- connecting ----------------------------------------------------------------------------

// Resolves, in this order, what is not resolved yet of the protocol, the port, the local port (for
// a connect) and the address; each raises on a name it cannot resolve.
void TCustomWSocket::ResolveEndpoint(bool localPort) {
  if (!proto_.resolved) {
    protoNum_ = WSocketResolveProto(proto_.text);
    // Protocol number 17 (UDP) gets socket type 2, a datagram socket, and every other number type
    // 1, a stream socket; Connect and Listen choose their setup by this type.
    sockType_ = protoNum_ == 17 ? 2 : 1;
    proto_.resolved = true;
  }
  if (!port_.resolved) {
    portNum_ = WSocketResolvePort(port_.text, proto_.text);
    port_.resolved = true;
  }
  if (localPort && !localPortResolved_) {
    localPortNum_ = WSocketResolvePort(localPortStr_, proto_.text);
    localPortResolved_ = true;
  }
  if (!addr_.resolved) {
    // The address is looked up only when its text changed, but sin_.Port below is set on every
    // call.
    sin_.Addr = WSocketResolveHost(addr_.text);
    addr_.resolved = true;
  }
  sin_.Port = static_cast<std::uint16_t>(portNum_);
}

void TCustomWSocket::Connect() {
  // Every check raises before anything is created, so a refused call leaves the socket as it was.
  if (hSocket_ != INVALID_SOCKET && state_ != wsClosed) {
    RaiseException("Connect: Socket already in use");
    return;
  }
  if (!port_.assigned) {
    RaiseException("Connect: No Port Specified");
    return;
  }
  if (!addr_.assigned) {
    RaiseException("Connect: No IP Address Specified");
    return;
  }
  if (!proto_.assigned) {
    RaiseException("Connect: No Protocol Specified");
    return;
  }
  // The WSocketResolve functions throw ESocketException themselves, so a name that cannot be
  // resolved escapes even when OnError is set.
  ResolveEndpoint(true);

  // Data left in the send queue from a previous session is dropped before the new socket exists.
  DeleteBufferedData();
  hSocket_ = winsock::socket(sockType_, protoNum_);
  if (hSocket_ == INVALID_SOCKET) {
    SocketError("Connect (socket)");
    return;
  }
  // From here on the state is wsOpened; a failure below goes to SocketError, which closes the
  // handle only for WSAECONNRESET and WSAENOTCONN.
  ChangeState(wsOpened);

  // Stream sockets always get SO_REUSEADDR, SO_KEEPALIVE and the linger setting, and TCP_NODELAY
  // only with wsoTcpNoDelay.
  if (sockType_ == 1) {
    if (winsock::setsockopt(hSocket_, TSocketOption::ReuseAddr, true) != 0) {
      SocketError("setsockopt(SO_REUSEADDR)");
      return;
    }
    if ((ComponentOptions & wsoTcpNoDelay) && winsock::setsockopt(hSocket_, TSocketOption::TcpNoDelay, true) != 0) {
      SocketError("setsockopt(IPPROTO_TCP, TCP_NODELAY)");
      return;
    }
    SetLingerOption();
    if (winsock::setsockopt(hSocket_, TSocketOption::KeepAlive, true) != 0) {
      SocketError("setsockopt(SO_KEEPALIVE)");
      return;
    }
  }
  if (sockType_ == 1) {
    // A stream socket is bound only when a local port or address was asked for; otherwise connect
    // chooses both.
    if (localPortNum_ != 0 || localAddr_ != "0.0.0.0") BindSocket();
  } else {
    // A datagram socket is always bound, so it has a local port to receive on before it sends.
    BindSocket();
    if (hSocket_ == INVALID_SOCKET) return;
    if (MultiCast && MultiCastIpTTL != 1 && winsock::setmulticast(hSocket_, MultiCastIpTTL) != 0) {
      SocketError("setsockopt(IP_MULTICAST_TTL)");
      return;
    }
    if (sin_.Addr == kInaddrNone && winsock::setsockopt(hSocket_, TSocketOption::Broadcast, true) != 0) {
      SocketError("setsockopt(SO_BROADCAST)");
      return;
    }
  }

  // Events arrive as WM_ASYNCSELECT at the hidden window and are handled in WMASyncSelect.
  selectEvent_ = FD_READ | FD_WRITE | FD_ACCEPT | FD_CONNECT | FD_CLOSE;
  if (winsock::WSAAsyncSelect(hSocket_, WindowHandle(), WM_ASYNCSELECT, selectEvent_) != 0) {
    SocketError("WSAAsyncSelect");
    return;
  }

  if (sockType_ == 1) {
    if (winsock::connect(hSocket_, sin_) != 0) {
      const int error = winsock::WSAGetLastError();
      // A socket under WSAAsyncSelect does not block, so WSAEWOULDBLOCK is the normal start; the
      // outcome arrives later as FD_CONNECT.
      if (error != WSAEWOULDBLOCK) {
        lastError_ = error;
        SocketError("Connect");
        return;
      }
    }
    ChangeState(wsConnecting);
  } else {
    // A datagram socket has no connection to wait for.
    ChangeState(wsConnected);
    TriggerSessionConnected(0);
  }
}

// ---- listening and accepting ---------------------------------------------------------------

void TCustomWSocket::Listen() {
  // The first missing field is reported, in the order port, protocol, address; WSAEINVAL is set so
  // SocketError shows that code.
  const char* missing = !port_.assigned ? "listen: port not assigned"
                        : !proto_.assigned ? "listen: protocol not assigned"
                        : !addr_.assigned ? "listen: address not assigned"
                                          : nullptr;
  if (missing != nullptr) {
    winsock::WSASetLastError(WSAEINVAL);
    SocketError(missing);
    return;
  }
  ResolveEndpoint(false);

  DeleteBufferedData();
  hSocket_ = winsock::socket(sockType_, protoNum_);
  if (hSocket_ == INVALID_SOCKET) {
    SocketError("socket");
    return;
  }
  // Only datagram listeners take SO_REUSEADDR, and only when ReuseAddr is set.
  if (sockType_ == 2 && ReuseAddr && winsock::setsockopt(hSocket_, TSocketOption::ReuseAddr, true) != 0) {
    SocketError("setsockopt(SO_REUSEADDR)");
    return;
  }
  if (winsock::bind(hSocket_, sin_) != 0) {
    SocketError("Bind");
    return;
  }
  ChangeState(wsBound);
  if (sockType_ == 2) {
    if (MultiCast && winsock::addmembership(hSocket_, winsock::inet_addr(MultiCastAddrStr)) != 0) {
      SocketError("setsockopt(IP MULTICAST)");
      return;
    }
    // A datagram socket passes through wsListening to wsConnected, with OnChangeState for each
    // step, and can then Send and receive without an accept.
    ChangeState(wsListening);
    ChangeState(wsConnected);
  } else {
    if (winsock::listen(hSocket_, 5) != 0) {
      SocketError("Listen");
      return;
    }
    ChangeState(wsListening);
  }
  // Unlike Connect, no FD_CONNECT: a listener learns of clients through FD_ACCEPT and
  // OnSessionAvailable.
  selectEvent_ = FD_READ | FD_WRITE | FD_ACCEPT | FD_CLOSE;
  if (winsock::WSAAsyncSelect(hSocket_, WindowHandle(), WM_ASYNCSELECT, selectEvent_) != 0) SocketError("WSAASyncSelect");
}

TSocket TCustomWSocket::Accept() {
  if (state_ != wsListening) {
    winsock::WSASetLastError(WSAEINVAL);
    SocketError("not a listening socket");
    return INVALID_SOCKET;
  }
  // The accepted handle belongs to the caller; Dup hands such a handle to a socket object.
  const TSocket handle = winsock::accept(hSocket_, nullptr);
  if (handle == INVALID_SOCKET) SocketError("Accept");
  return handle;
}

void TCustomWSocket::Dup(TSocket newHandle) {
  // 0 is refused as well as INVALID_SOCKET.
  if (newHandle == 0 || newHandle == INVALID_SOCKET) {
    winsock::WSASetLastError(WSAEINVAL);
    SocketError("Dup");
    return;
  }
  if (hSocket_ != INVALID_SOCKET) {
    // The current handle is forgotten before the result is checked, so a failed close is never
    // retried.
    const int result = winsock::closesocket(hSocket_);
    hSocket_ = INVALID_SOCKET;
    if (result != 0) {
      SocketError("Dup (closesocket)");
      return;
    }
  }
  hSocket_ = newHandle;
  // Cleared so the new session's close is reported again.
  closeInvoked_ = false;
  SetLingerOption();
  // The same events as Connect, without FD_ACCEPT.
  selectEvent_ = FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE;
  if (winsock::WSAAsyncSelect(hSocket_, WindowHandle(), WM_ASYNCSELECT, selectEvent_) != 0) {
    SocketError("WSAAsyncSelect");
    return;
  }
  ChangeState(wsConnected);
}

int TCustomWSocket::SendTo(const TSockAddrIn& to, int flags, const void* data, int length) {
  // SendTo and ReceiveFrom bypass the send queue and the receive layers; a negative result leaves
  // the error in lastError_.
  const int count = winsock::sendto(hSocket_, data, length, flags, to);
  if (count < 0) lastError_ = winsock::WSAGetLastError();
  return count;
}

int TCustomWSocket::ReceiveFrom(void* buffer, int length, TSockAddrIn& from) {
  const int count = winsock::recvfrom(hSocket_, buffer, length, 0, &from);
  if (count < 0) lastError_ = winsock::WSAGetLastError();
  else readCount_ += count;
  return count;
}

void TCustomWSocket::SetLingerOption() {
  // wsLingerNoSet leaves the system's linger behaviour untouched.
  if (LingerOnOff == wsLingerNoSet) return;
  if (hSocket_ == INVALID_SOCKET) {
    RaiseException("Cannot set linger option at this time");
    return;
  }
  if (winsock::setlinger(hSocket_, LingerOnOff == wsLingerOn, LingerTimeout) != 0)
    SocketError("setsockopt(SO_LINGER)");
}

void TCustomWSocket::BindSocket() {
  TSockAddrIn local;
  // The local address text is resolved at every bind; localPortNum_ comes from ResolveEndpoint,
  // and 0 lets the system choose.
  local.Addr = WSocketResolveHost(localAddr_);
  local.Port = static_cast<std::uint16_t>(localPortNum_);
  char text[100];
  if (winsock::bind(hSocket_, local) != 0) {
    std::snprintf(text, sizeof text, "winsock.bind failed, error #%d", winsock::WSAGetLastError());
    RaiseException(text);
    return;
  }
  TSockAddrIn bound;
  if (winsock::getsockname(hSocket_, bound) != 0) {
    std::snprintf(text, sizeof text, "winsock.getsockname failed, error #%d", winsock::WSAGetLastError());
    RaiseException(text);
    return;
  }
  // The port actually bound is stored back, so a requested "0" becomes the chosen number.
  localPortStr_ = std::to_string(bound.Port);
}

// ---- sending -------------------------------------------------------------------------------

void TCustomWSocket::PutDataInSendBuffer(const void* data, int length) {
  // The last block is filled first, then new blocks of bufSize_ are added: 4000 bytes into an
  // empty queue of 1514-byte blocks end up as 1514, 1514 and 972.
  if (length <= 0) return;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  if (bufList_.empty()) bufList_.push_back(std::make_unique<TBuffer>(bufSize_));
  int written = bufList_.back()->Write(bytes, length);
  while (written < length) {
    bufList_.push_back(std::make_unique<TBuffer>(bufSize_));
    written += bufList_.back()->Write(bytes + written, length - written);
  }
}

void TCustomWSocket::DeleteBufferedData() { bufList_.clear(); }

int TCustomWSocket::Send(const void* data, int length) {
  if (state_ != wsConnected) {
    winsock::WSASetLastError(WSAENOTCONN);
    SocketError("Send");
    return -1;
  }
  if (length <= 0) return 0;
  // Cleared before queueing; TryToSend sets it again only once the whole queue is out.
  allSent_ = false;
  PutDataInSendBuffer(data, length);
  TryToSend();
  // OnDataSent never runs inside Send: the queue tells it later.
  if (allSent_ && hSocket_ != INVALID_SOCKET)
    PostMessage(WindowHandle(), WM_ASYNCSELECT, hSocket_, WSAMakeSelectReply(FD_WRITE, 0));
  // The full length is returned once queued, whether or not any byte has left yet.
  return length;
}

int TCustomWSocket::SendStr(const std::string& text) {
  if (text.empty()) return 0;
  return Send(text.data(), static_cast<int>(text.size()));
}

// Protocol 17 sends each datagram to sin_, since datagram sockets get no connect in Connect;
// OnSendData hears the count the stack accepted.
int TCustomWSocket::RealSend(const void* data, int length) {
  const int count = protoNum_ == 17 ? winsock::sendto(hSocket_, data, length, sendFlags_, sin_)
                                    : winsock::send(hSocket_, data, length, sendFlags_);
  if (count > 0 && OnSendData) OnSendData(this, count);
  return count;
}

void TCustomWSocket::TryToSend() {
  // Sends from the front block; drained front blocks are dropped, but the last stays for reuse,
  // and allSent_ is set only when it too is empty.
  if (hSocket_ == INVALID_SOCKET || bufList_.empty()) return;
  for (;;) {
    int unread = 0;
    const std::uint8_t* data = bufList_.front()->Peek(unread);
    if (unread > 0) {
      const int count = RealSend(data, unread);
      // Nothing accepted: stop and wait for FD_WRITE.
      if (count == 0) break;
      if (count < 0) {
        const int error = winsock::WSAGetLastError();
        if (error == WSAEWOULDBLOCK) break;
        // These codes mean the connection is gone: closeInvoked_ set before Close keeps
        // InternalClose from reporting, and the close is reported here with the real error instead
        // of 0.
        if (error == WSAECONNRESET || error == WSAENOTSOCK || error == WSAENOTCONN || error == WSAEINVAL ||
            error == WSAECONNABORTED) {
          closeInvoked_ = true;
          Close();
          TriggerSessionClosed(error);
          break;
        }
        SocketError("TryToSend failed");
        break;
      }
      bufList_.front()->Remove(count);
      if (count < unread) break;  // FD_WRITE comes when there is room again
    } else if (bufList_.size() > 1) {
      // TBuffer rewinds a drained block itself, so only blocks before the last are freed.
      bufList_.pop_front();
    } else {
      allSent_ = true;
      break;
    }
  }
}

// ---- receiving -----------------------------------------------------------------------------

int TCustomWSocket::DoRecv(void* buffer, int length, int flags) {
  // The layers above redefine this to serve their own buffered bytes first.
  return winsock::recv(hSocket_, buffer, length, flags);
}

int TCustomWSocket::Receive(void* buffer, int length) {
  // Bytes taken are counted in readCount_, which ASyncReceive compares to see whether a handler
  // took anything.
  const int count = DoRecv(buffer, length, 0);
  if (count < 0) lastError_ = winsock::WSAGetLastError();
  else readCount_ += count;
  return count;
}

std::string TCustomWSocket::ReceiveStr() {
  // A negative count means GetRcvdCount has already reported the error.
  int pending = GetRcvdCount();
  if (pending < 0) return {};
  // Nothing pending still tries a receive of up to 255 bytes; a result below 1 gives an empty
  // string.
  if (pending == 0) pending = 255;
  std::string text(static_cast<std::size_t>(pending), '\0');
  const int count = Receive(text.data(), pending);
  if (count < 1) return {};
  text.resize(static_cast<std::size_t>(count));
  return text;
}

// WS_MSG_PEEK passes through every layer, and each copies its buffered bytes without taking them.
int TCustomWSocket::PeekData(void* buffer, int length) { return DoRecv(buffer, length, WS_MSG_PEEK); }

int TCustomWSocket::GetRcvdCount() {
  unsigned long count = 0;
  if (winsock::fionread(hSocket_, count) != 0) {
    SocketError("ioctlSocket");
    return -1;
  }
  return static_cast<int>(count);
}

// ---- closing -------------------------------------------------------------------------------

void TCustomWSocket::Close() { InternalClose(true, 0); }

// Posted, so the close happens after the current handler returns, from the WM_CLOSE_DELAYED case
// in WndProc.
void TCustomWSocket::CloseDelayed() { PostMessage(WindowHandle(), WM_CLOSE_DELAYED, 0, 0); }

void TCustomWSocket::Abort() {
  CancelDnsLookup();
  DeleteBufferedData();
  // For a connected TCP socket the linger setting is switched off; unlike Close, InternalClose is
  // told to skip the shutdown.
  if (state_ == wsConnected && protoNum_ == 6) {
    LingerOnOff = wsLingerOff;
    SetLingerOption();
  }
  InternalClose(false, 0);
}

void TCustomWSocket::Shutdown(int how) {
  if (hSocket_ != INVALID_SOCKET) winsock::shutdown(hSocket_, how);
}

void TCustomWSocket::InternalClose(bool shutdownFirst, int error) {
  // Without a handle only the state and defaults are reset, and no close is reported.
  if (hSocket_ == INVALID_SOCKET) {
    if (state_ != wsClosed) {
      ChangeState(wsClosed);
      AssignDefaultValue();
    }
    return;
  }
  // A handle in the wsClosed state, as a Listen whose bind failed leaves it, stays open here; the
  // destructor closes it.
  if (state_ == wsClosed) return;
  // shutdown with 1 stops sending before the handle is closed.
  if (shutdownFirst) Shutdown(1);
  // The handle is forgotten whatever closesocket says: a failed close is never tried again on a
  // handle that is no longer ours.
  if (winsock::closesocket(hSocket_) != 0) lastError_ = winsock::WSAGetLastError();
  hSocket_ = INVALID_SOCKET;
  ChangeState(wsClosed);
  if (!destroying_ && !closeInvoked_) {
    closeInvoked_ = true;
    TriggerSessionClosed(error);
  }
  // The remote fields lose their assigned flags, so Addr and Port must be set again before the
  // next Connect; their texts remain.
  AssignDefaultValue();
}

// Writes only the texts, leaving the assigned and resolved flags as they are, so sin_ can keep
// another address than Addr shows.
void TCustomWSocket::RestoreRemoteTexts(const std::string& addr, const std::string& port) {
  addr_.text = addr;
  port_.text = port;
}

void TCustomWSocket::AssignDefaultValue() {
  addr_.assigned = false;
  addr_.resolved = false;
  port_.assigned = false;
  port_.resolved = false;
  localPortResolved_ = false;
  proto_.text = "tcp";
  protoNum_ = 6;
  sockType_ = 1;
  proto_.assigned = true;
  proto_.resolved = false;
  localPortStr_ = "0";
  localAddr_ = "0.0.0.0";
  LingerOnOff = wsLingerOn;
  LingerTimeout = 0;
  // The handle is only forgotten here; the constructor has none, and InternalClose has closed it
  // before.
  hSocket_ = INVALID_SOCKET;
  selectEvent_ = 0;
  state_ = wsClosed;
  allSent_ = true;
  paused_ = false;
  closeInvoked_ = false;
  readCount_ = 0;
  FlushTimeout = 60;
}

void TCustomWSocket::Pause() {
  paused_ = true;
  // Selecting no events stops new messages; paused_ also drops ones already queued.
  if (hSocket_ != INVALID_SOCKET) winsock::WSAAsyncSelect(hSocket_, WindowHandle(), WM_ASYNCSELECT, 0);
}

void TCustomWSocket::Resume() {
  paused_ = false;
  // The events restored are those last selected by Connect, Listen or Dup.
  if (hSocket_ != INVALID_SOCKET) winsock::WSAAsyncSelect(hSocket_, WindowHandle(), WM_ASYNCSELECT, selectEvent_);
}

void TCustomWSocket::Flush() {
  // Blocks until the queue is sent or the socket is gone, pumping messages so FD_WRITE and other
  // events keep being handled between tries.
  while (hSocket_ != INVALID_SOCKET && !allSent_) {
    TryToSend();
    MessagePump();
    if (!allSent_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void TCustomWSocket::WaitForClose() {
  while (hSocket_ != INVALID_SOCKET && state_ != wsClosed) {
    MessagePump();
    if (hSocket_ == INVALID_SOCKET || state_ == wsClosed) break;
    unsigned long pending = 0;
    // Pending bytes go straight to the handler here, outside any FD_READ.
    if (winsock::fionread(hSocket_, pending) == 0 && pending > 0) TriggerDataAvailable(0);
    char probe;
    // The zero-byte receive is a probe: any failure other than WSAEWOULDBLOCK ends the wait.
    if (winsock::recv(hSocket_, &probe, 0, 0) < 0 && winsock::WSAGetLastError() != WSAEWOULDBLOCK) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void TCustomWSocket::MessagePump() {
  if (Application) Application->ProcessMessages();
}

// ---- errors --------------------------------------------------------------------------------

void TCustomWSocket::SocketError(const std::string& function) {
  // The code is read first, before any other call can change it.
  const int code = winsock::WSAGetLastError();
  const std::string text = "Error " + std::to_string(code) + " in function " + function + "\r\n" + WSocketErrorDesc(code);
  // These two codes close the handle and report the close before raising; every other code leaves
  // the socket as it is.
  if (code == WSAECONNRESET || code == WSAENOTCONN) {
    if (hSocket_ != INVALID_SOCKET) winsock::closesocket(hSocket_);
    hSocket_ = INVALID_SOCKET;
    if (state_ != wsClosed) TriggerSessionClosed(code);
    ChangeState(wsClosed);
  }
  lastError_ = code;
  RaiseException(text);
}

void TCustomWSocket::RaiseException(const std::string& text) {
  // With OnError set, OnError runs instead and the text is dropped; the caller then carries on,
  // which is why each raise is followed by a return.
  if (OnError) {
    TriggerError();
    return;
  }
  throw ESocketException(text);
}

// ---- peer and local ends -------------------------------------------------------------------

// The remote end as text ("error" unless connected); failing getpeername goes to SocketError.
std::optional<TSockAddrIn> TCustomWSocket::PeerEnd(const char* function) {
  // Nothing unless connected, and that without an error; only a failing getpeername reaches
  // SocketError.
  if (state_ != wsConnected) return std::nullopt;
  TSockAddrIn peer;
  if (winsock::getpeername(hSocket_, peer) != 0) {
    SocketError(function);
    return std::nullopt;
  }
  return peer;
}

// The local end when bound, connected or listening.
std::optional<TSockAddrIn> TCustomWSocket::LocalEnd() {
  TSockAddrIn local;
  // Unlike PeerEnd, a failing getsockname gives nullopt silently.
  if ((state_ != wsBound && state_ != wsConnected && state_ != wsListening) || winsock::getsockname(hSocket_, local) != 0)
    return std::nullopt;
  return local;
}

std::string TCustomWSocket::GetPeerAddr() {
  const auto peer = PeerEnd("GetPeerName");
  return peer ? winsock::inet_ntoa(peer->Addr) : "error";
}

std::string TCustomWSocket::GetPeerPort() {
  const auto peer = PeerEnd("GetPeerPort");
  return peer ? std::to_string(peer->Port) : "error";
}

std::string TCustomWSocket::GetXAddr() {
  const auto local = LocalEnd();
  return local ? winsock::inet_ntoa(local->Addr) : "error";
}

std::string TCustomWSocket::GetXPort() {
  const auto local = LocalEnd();
  return local ? std::to_string(local->Port) : "error";
}

int TCustomWSocket::GetPeerName(TSockAddrIn& address) {
  // -1 when not connected, otherwise getpeername's own result; no error is raised.
  if (state_ != wsConnected) return -1;
  return winsock::getpeername(hSocket_, address);
}

int TCustomWSocket::GetSockName(TSockAddrIn& address) { return winsock::getsockname(hSocket_, address); }

// ---- triggers ------------------------------------------------------------------------------

void TCustomWSocket::ChangeState(TSocketState newState) {
  const TSocketState old = state_;
  // The state is stored before the callback, so OnChangeState can read the new one.
  state_ = newState;
  TriggerChangeState(old, newState);
}

bool TCustomWSocket::TriggerDataAvailable(int error) {
  // The result tells ASyncReceive whether a handler ran; without one it receives and drops the
  // bytes itself.
  if (!OnDataAvailable) return false;
  OnDataAvailable(this, error);
  return true;
}

void TCustomWSocket::TriggerSessionAvailable(int error) {
  if (OnSessionAvailable) OnSessionAvailable(this, error);
}

void TCustomWSocket::TriggerSessionConnected(int error) {
  if (OnSessionConnected) OnSessionConnected(this, error);
}

void TCustomWSocket::TriggerSessionClosed(int error) {
  if (OnSessionClosed) OnSessionClosed(this, error);
}

void TCustomWSocket::TriggerDataSent(int error) {
  if (OnDataSent) OnDataSent(this, error);
}

void TCustomWSocket::TriggerChangeState(TSocketState oldState, TSocketState newState) {
  if (OnChangeState) OnChangeState(this, oldState, newState);
}

void TCustomWSocket::TriggerDNSLookupDone(int error) {
  if (OnDnsLookupDone) OnDnsLookupDone(this, error);
}

void TCustomWSocket::TriggerError() {
  if (OnError) OnError(this);
}

// ---- process-wide functions ----------------------------------------------------------------

bool WSocketIsDottedIP(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && text[i] == '.') return false;
  int dots = 0;
  int part = 0;
  bool digitSeen = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ') break;
    if (c == '.') {
      if (!digitSeen) return false;
      ++dots;
      part = 0;
      digitSeen = false;
      // Every dot is followed by a digit.
      if (i + 1 >= text.size() || !IsDigit(text[i + 1])) return false;
    } else if (IsDigit(c)) {
      // Leading zeros are allowed: "010" counts as 10.
      part = part * 10 + (c - '0');
      if (part > 255) return false;
      digitSeen = true;
    } else {
      return false;
    }
  }
  for (; i < text.size(); ++i)
    if (text[i] != ' ') return false;
  return dots == 3 && digitSeen;
}

std::uint32_t WSocketResolveHost(const std::string& text) {
  // The limits are checked on the untrimmed text.
  if (text.empty() || text.size() >= 257) throw ESocketException("WSocketResolveHost: '" + text + "' Invalid Hostname.");
  const std::string host = Trim(text);
  // Only a dotted address skips the lookup; anything else goes to the blocking gethostbyname.
  if (WSocketIsDottedIP(host)) {
    const std::uint32_t address = winsock::inet_addr(host);
    if (address == kInaddrNone && host != "255.255.255.255")
      throw ESocketException("WSocketResolveHost: '" + text + "' Invalid IP address.");
    return address;
  }
  THostEntry entry;
  const int error = winsock::gethostbyname(host, entry);
  // A lookup that succeeds with no address is reported as WSANO_DATA.
  if (error != 0 || entry.Addresses.empty()) {
    char message[400];
    std::snprintf(message, sizeof message, "WSocketResolveHost: Cannot convert host address '%s', Error #%d",
                  host.c_str(), error != 0 ? error : WSANO_DATA);
    throw ESocketException(message);
  }
  return entry.Addresses.front();
}

int WSocketResolvePort(const std::string& port, const std::string& proto) {
  if (port.empty() || port.size() >= 32) throw ESocketException("WSocketResolvePort: Invalid Port.");
  if (proto.empty() || proto.size() >= 32) throw ESocketException("WSocketResolvePort: Invalid Proto.");
  // A leading digit means a number, so "110abc" gives 110; a leading blank sends the trimmed text
  // to the service lookup instead.
  if (IsDigit(port[0])) return LeadingNumber(port);
  const int number = winsock::getservbyname(Trim(port), Trim(proto));
  if (number < 0) {
    char message[200];
    std::snprintf(message, sizeof message, "WSocketResolvePort: Cannot convert port '%s', Error #%d", port.c_str(),
                  WSANO_DATA);
    throw ESocketException(message);
  }
  return number;
}

int WSocketResolveProto(const std::string& text) {
  if (text.empty() || text.size() >= 32) throw ESocketException("WSocketResolveProto: Invalid Protocol.");
  // As for ports, a leading digit gives the number itself, e.g. "6" gives 6; names go to
  // getprotobyname.
  if (IsDigit(text[0])) return LeadingNumber(text);
  const int number = winsock::getprotobyname(Trim(text));
  if (number < 0) {
    char message[200];
    std::snprintf(message, sizeof message, "WSocketResolveProto: Cannot convert protocol '%s', Error #%d",
                  text.c_str(), WSANO_DATA);
    throw ESocketException(message);
  }
  return number;
}

std::optional<THostEntry> WSocketGetHostByName(const std::string& name) {
  if (name.empty() || name.size() > 256) throw ESocketException("WSocketGetHostByName: Invalid Hostname.");
  THostEntry entry;
  // A failed lookup gives nullopt rather than an exception; only an empty or over-long name
  // throws.
  if (winsock::gethostbyname(name, entry) != 0) return std::nullopt;
  return entry;
}

std::optional<THostEntry> WSocketGetHostByAddr(const std::string& address) {
  if (address.empty() || address.size() > 256) throw ESocketException("WSocketGetHostByAddr: Invalid address.");
  THostEntry entry;
  if (winsock::gethostbyaddr(winsock::inet_addr(address), entry) != 0) return std::nullopt;
  return entry;
}

std::string WSocketResolveIp(const std::string& address) {
  const std::optional<THostEntry> entry = WSocketGetHostByAddr(address);
  return entry ? entry->Name : std::string();
}

std::string LocalHostName() {
  const std::string name = winsock::gethostname();
  if (name.empty()) throw ESocketException("Winsock.GetHostName failed");
  return name;
}

std::vector<std::string> LocalIPList() {
  std::vector<std::string> list;
  THostEntry entry;
  // A failed lookup yields an empty list, though a failing gethostname throws.
  if (winsock::gethostbyname(LocalHostName(), entry) == 0)
    for (std::uint32_t a : entry.Addresses) list.push_back(winsock::inet_ntoa(a));
  return list;
}

// ---- SOCKS proxies -------------------------------------------------------------------------

namespace {

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The high byte comes first: port 1080 gives the bytes 0x04 and 0x38.
std::string PortBytes(int port) {
  return {static_cast<char>((port >> 8) & 0xFF), static_cast<char>(port & 0xFF)};
}

// A length byte followed by the bytes; callers have refused texts over 255 bytes.
std::string Counted(const std::string& text) { return static_cast<char>(text.size()) + text; }

}  // namespace

// The base constructor has already run the base AssignDefaultValue; the SOCKS fields are set here.
TCustomSocksWSocket::TCustomSocksWSocket() { AssignSocksDefaults(); }

void TCustomSocksWSocket::SetSocksServer(const std::string& value) {
  if (State() != wsClosed) {
    RaiseException("Can't change socks server if not closed");
    return;
  }
  // A blank server means no proxy, and Connect then connects directly.
  socksServer_ = Trim(value);
  socksServerAssigned_ = !socksServer_.empty();
}

void TCustomSocksWSocket::SetSocksPort(const std::string& value) {
  if (State() != wsClosed) {
    RaiseException("Can't change socks port if not closed");
    return;
  }
  socksPort_ = Trim(value);
}

void TCustomSocksWSocket::SetSocksLevel(const std::string& value) {
  if (State() != wsClosed) {
    RaiseException("Can't change socks level if not closed");
    return;
  }
  if (value != "4" && value != "5" && value != "4A" && value != "4a") {
    RaiseException("Invalid socks level. Must be 4, 4A or 5.");
    return;
  }
  // 4a is stored as 4A, so later comparisons need only the texts 5, 4 and 4A.
  socksLevel_ = value == "4a" ? "4A" : value;
}

void TCustomSocksWSocket::AssignDefaultValue() {
  TCustomWSocket::AssignDefaultValue();
  AssignSocksDefaults();
}

void TCustomSocksWSocket::AssignSocksDefaults() {
  // socksData is the state once no proxy exchange is running; Connect moves to
  // socksNegociateMethods only when a server is set.
  socksState_ = socksData;
  socksServer_.clear();
  socksPort_.clear();
  socksServerAssigned_ = false;
  socksLevel_ = "5";
  // rcvCnt_ counts reply bytes in rcvBuf_; rcvdCnt_ and rcvdPtr_ describe data that came after the
  // final reply and is kept for the application.
  rcvCnt_ = 0;
  rcvdCnt_ = 0;
  rcvdPtr_ = 0;
}

void TCustomSocksWSocket::Connect() {
  if (!socksServerAssigned_) {
    TCustomWSocket::Connect();
    return;
  }
  // Compared without case, so TCP and Tcp are accepted too.
  if (Lower(Proto()) != "tcp") {
    RaiseException("tcp is the only protocol supported thru socks server");
    return;
  }
  if (Addr().empty()) {
    RaiseException("Connect: No IP Address Specified");
    return;
  }
  // Each of these goes out behind a single length byte.
  if (socksLevel_ == "5" && Addr().size() > 255) {
    RaiseException("connect: host name too long for the socks server");
    return;
  }
  if (socksLevel_ == "5" && SocksAuthentication == socksAuthenticateUsercode &&
      (SocksUsercode.size() > 255 || SocksPassword.size() > 255)) {
    RaiseException("connect: socks user code or password too long");
    return;
  }
  try {
    // Resolved before any socket exists; a failure turns into a raised "connect: ..." error.
    targetPort_ = WSocketResolvePort(Port(), "tcp");
    // Level 4 carries the target's address itself; a name is looked up here, before any connect.
    if (socksLevel_ == "4") targetAddr4_ = WSocketResolveHost(Addr());
  } catch (const std::exception& e) {
    RaiseException(std::string("connect: ") + e.what());
    return;
  }
  // The target texts are saved, the base is pointed at the proxy and the texts put back
  // afterwards: ResolveEndpoint has then resolved the proxy into sin_ and marked the address
  // resolved, so the restored Addr names the target for SocksDoConnect while sin_ keeps the proxy.
  const std::string targetAddr = Addr();
  const std::string targetPort = Port();
  SetAddr(socksServer_);
  SetPort(socksPort_);
  // The exchange starts at the method stage for every level; TriggerSessionConnected sends level 4
  // and 4A requests directly.
  socksState_ = socksNegociateMethods;
  rcvCnt_ = 0;
  rcvdCnt_ = 0;
  rcvdPtr_ = 0;
  try {
    TCustomWSocket::Connect();
  } catch (...) {
    RestoreRemoteTexts(targetAddr, targetPort);
    // Without a handle no exchange can follow, so the state returns to socksData and later data is
    // not taken for proxy replies.
    if (HSocket() == INVALID_SOCKET) socksState_ = socksData;
    throw;
  }
  RestoreRemoteTexts(targetAddr, targetPort);
  if (HSocket() == INVALID_SOCKET) socksState_ = socksData;
}

void TCustomSocksWSocket::Listen() {
  if (socksServerAssigned_) {
    RaiseException("Listening is not supported thru socks server");
    return;
  }
  TCustomWSocket::Listen();
}

void TCustomSocksWSocket::TriggerSessionConnected(int error) {
  if (!SocksNegotiating()) {
    TCustomWSocket::TriggerSessionConnected(error);
    return;
  }
  // The TCP connect to the proxy goes to OnSocksConnected; the application's OnSessionConnected
  // waits for the proxy's final reply or for an error.
  if (OnSocksConnected) OnSocksConnected(this, error);
  if (error != 0) {
    socksState_ = socksData;
    TCustomWSocket::TriggerSessionConnected(error);
    return;
  }
  if (socksLevel_ == "5") {
    // Only the chosen method is offered: 2 for user code and password, 0 for none.
    socksMethod_ = SocksAuthentication == socksAuthenticateUsercode ? 2 : 0;
    SocksSend({'\x05', '\x01', static_cast<char>(socksMethod_)});
  } else {
    SocksDoConnect();
  }
}

// Goes through the send queue like application data, so part of a request may leave later on
// FD_WRITE.
void TCustomSocksWSocket::SocksSend(const std::string& bytes) { Send(bytes.data(), static_cast<int>(bytes.size())); }

void TCustomSocksWSocket::SocksDoAuthenticate() {
  socksState_ = socksAuthenticate;
  if (OnSocksAuthState) OnSocksAuthState(this, socksAuthStart);
  // The user code and password each go behind a length byte; Connect refused longer ones.
  SocksSend('\x01' + Counted(SocksUsercode) + Counted(SocksPassword));
}

void TCustomSocksWSocket::SocksDoConnect() {
  socksState_ = socksConnect;
  if (socksLevel_ == "5") {
    // The target goes as a domain name, also a dotted one: the proxy resolves it.
    SocksSend(std::string("\x05\x01\x00\x03", 4) + Counted(Addr()) + PortBytes(targetPort_));
  } else if (socksLevel_ == "4") {
    std::string address(4, '\0');
    // The address bytes are taken lowest first, the order in which inet_addr's value lies in
    // memory.
    for (int i = 0; i < 4; ++i) address[i] = static_cast<char>((targetAddr4_ >> (8 * i)) & 0xFF);
    SocksSend(std::string("\x04\x01", 2) + PortBytes(targetPort_) + address + SocksUsercode + '\0');
  } else {
    // 4A: the address 0.0.0.1 tells the proxy that the host name follows the user code.
    SocksSend(std::string("\x04\x01", 2) + PortBytes(targetPort_) + std::string("\x00\x00\x00\x01", 4) + SocksUsercode +
              '\0' + Addr() + '\0');
  }
}

bool TCustomSocksWSocket::TriggerDataAvailable(int error) {
  // While negotiating, every read is taken here and never reaches the application; returning true
  // keeps ASyncReceive from receiving and dropping the bytes.
  if (!SocksNegotiating()) return TCustomWSocket::TriggerDataAvailable(error);
  if (error != 0) {
    DataAvailableError(error, "data receive error");
    return true;
  }
  if (rcvCnt_ >= SocksReplySize) {
    // Every reply is decided within the buffer; a full one means the proxy talks nonsense.
    DataAvailableError(20002, "socks version error");
    return true;
  }
  // At most the room left is read, so rcvBuf_ never overflows.
  const int n = TCustomWSocket::DoRecv(rcvBuf_ + rcvCnt_, SocksReplySize - rcvCnt_, 0);
  if (n < 0) {
    const int code = winsock::WSAGetLastError();
    if (code != WSAEWOULDBLOCK) DataAvailableError(code, "data receive error");
    return true;
  }
  if (n == 0) return true;  // the proxy closed; the close event follows
  rcvCnt_ += n;
  // One read may hold a reply and the start of what follows; stages are handled until one neither
  // takes bytes nor moves on, or the exchange ends.
  while (SocksNegotiating() && rcvCnt_ > 0) {
    const int before = rcvCnt_;
    const TSocksState state = socksState_;
    switch (socksState_) {
      case socksNegociateMethods:
        HandleMethodReply();
        break;
      case socksAuthenticate:
        HandleAuthReply();
        break;
      case socksConnect:
        HandleConnectReply();
        break;
      default:
        DataAvailableError(20013, "internal error");
        break;
    }
    if (rcvCnt_ == before && socksState_ == state) break;  // waiting for the rest of a reply
  }
  return true;
}

void TCustomSocksWSocket::ConsumeReply(int length) {
  // The bytes after the reply move to the front; length never exceeds rcvCnt_, since the parsers
  // report only lengths they have checked against count.
  std::memmove(rcvBuf_, rcvBuf_ + length, static_cast<std::size_t>(rcvCnt_ - length));
  rcvCnt_ -= length;
}

void TCustomSocksWSocket::HandleMethodReply() {
  if (socksLevel_ != "5") {
    DataAvailableError(20001, "TWSocket logic error");
    return;
  }
  const TSocksReplyResult reply = ParseSocksMethodReply(rcvBuf_, rcvCnt_);
  if (reply.Outcome == TSocksReplyResult::Incomplete) return;
  if (reply.Outcome == TSocksReplyResult::Failed) {
    DataAvailableError(reply.Error, reply.Text);
    return;
  }
  ConsumeReply(reply.Length);
  // Method 0 means no authentication, told to OnSocksAuthState when a user code was offered; the
  // other accepted method, 2, leads to the user code exchange.
  if (reply.Method == 0) {
    if (socksMethod_ == 2 && OnSocksAuthState) OnSocksAuthState(this, socksAuthNotRequired);
    SocksDoConnect();
  } else {
    SocksDoAuthenticate();
  }
}

void TCustomSocksWSocket::HandleAuthReply() {
  const TSocksReplyResult reply = ParseSocksAuthReply(rcvBuf_, rcvCnt_);
  if (reply.Outcome == TSocksReplyResult::Incomplete) return;
  if (reply.Outcome == TSocksReplyResult::Failed) {
    DataAvailableError(reply.Error, reply.Text);
    return;
  }
  ConsumeReply(reply.Length);
  if (OnSocksAuthState) OnSocksAuthState(this, socksAuthSuccess);
  SocksDoConnect();
}

namespace {

TSocksReplyResult SocksFailure(int code, std::string text) {
  TSocksReplyResult result;
  result.Outcome = TSocksReplyResult::Failed;
  result.Error = code;
  result.Text = std::move(text);
  return result;
}

}  // namespace

TSocksReplyResult ParseSocksMethodReply(const unsigned char* data, int count) {
  TSocksReplyResult result;
  // Fewer than 2 bytes return the default result: nothing decided yet.
  if (count < 2) return result;
  if (data[0] != 5) return SocksFailure(20002, "socks version error");
  if (data[1] != 0 && data[1] != 2) return SocksFailure(20003, "authentification method not acceptable");
  result.Outcome = TSocksReplyResult::Connected;
  result.Length = 2;
  result.Method = data[1];
  return result;
}

TSocksReplyResult ParseSocksAuthReply(const unsigned char* data, int count) {
  TSocksReplyResult result;
  if (count < 2) return result;
  if (data[0] != 1) return SocksFailure(20002, "socks version error");
  if (data[1] != 0) return SocksFailure(20015, "socks authentication failed");
  // The proxy must wait for the connect request before it sends anything more.
  if (count > 2) return SocksFailure(20001, "too much data availaible");
  result.Outcome = TSocksReplyResult::Connected;
  result.Length = 2;
  return result;
}

TSocksReplyResult ParseSocksConnectReply(bool level5, const unsigned char* data, int count) {
  TSocksReplyResult result;
  // Fills result and returns a copy of it, so each failure branch is a single return.
  auto fail = [&result](int code, std::string text) {
    result.Outcome = TSocksReplyResult::Failed;
    result.Error = code;
    result.Text = std::move(text);
    return result;
  };
  if (count < 1) return result;
  if (level5) {
    if (data[0] != 5) return fail(20002, "socks version error");
    if (count < 2) return result;
    static const char* const kReplyTexts[] = {"general SOCKS server failure", "connection not allowed by ruleset",
                                              "network unreachable",          "host unreachable",
                                              "connection refused",           "time to live expired",
                                              "command not supported",        "address type not supported"};
    const int code = data[1];
    // Reply codes 1 to 8 map to errors 20004 to 20011 with the matching text; 5, for instance,
    // gives 20008, the same error level 4 uses for a refused connection.
    if (code >= 1 && code <= 8) return fail(20003 + code, kReplyTexts[code - 1]);
    if (code != 0) return fail(20012, "unassigned error #" + std::to_string(code));
    // Five bytes are needed to know the address type and, for a name, its length.
    if (count < 5) return result;
    int length = 0;
    if (data[3] == 1) {
      // IPv4 reply: 4 header bytes, 4 address bytes and 2 port bytes.
      length = 10;
      if (count < length) return result;
      std::uint32_t address = 0;
      for (int i = 0; i < 4; ++i) address |= static_cast<std::uint32_t>(data[4 + i]) << (8 * i);
      result.BoundAddr = winsock::inet_ntoa(address);
    } else if (data[3] == 3) {
      // Name reply: 4 header bytes, the length byte, the name and 2 port bytes; a 9-byte name
      // gives 16.
      length = 7 + data[4];
      if (count < length) return result;
      result.BoundAddr.assign(reinterpret_cast<const char*>(data + 5), data[4]);
    } else {
      return fail(20011, "address type not supported");
    }
    // The port is the last two bytes, high byte first.
    result.BoundPort = std::to_string((data[length - 2] << 8) | data[length - 1]);
    result.Outcome = TSocksReplyResult::Connected;
    result.Length = length;
    return result;
  }
  if (data[0] != 0) return fail(20002, "socks version error");
  // A level 4 reply has a fixed 8 bytes; only code 90 grants the connection.
  if (count < 8) return result;
  switch (data[1]) {
    case 90:
      result.Outcome = TSocksReplyResult::Connected;
      result.Length = 8;
      return result;
    case 91:
      return fail(20016, "request rejected or failed");
    case 92:
      return fail(20008, "connection refused");
    case 93:
      return fail(20015, "authentification failed");
    default:
      return fail(20012, "unassigned error #" + std::to_string(data[1]));
  }
}

void TCustomSocksWSocket::HandleConnectReply() {
  const TSocksReplyResult reply = ParseSocksConnectReply(socksLevel_ == "5", rcvBuf_, rcvCnt_);
  if (reply.Outcome == TSocksReplyResult::Failed) {
    DataAvailableError(reply.Error, reply.Text);
  } else if (reply.Outcome == TSocksReplyResult::Connected) {
    // Only level 5 replies carry a bound address and port.
    if (socksLevel_ == "5") {
      boundAddr_ = reply.BoundAddr;
      boundPort_ = reply.BoundPort;
    }
    SocksConnected(reply.Length);
  }
}

void TCustomSocksWSocket::SocksConnected(int replyLength) {
  socksState_ = socksData;
  // Bytes after the reply are application data and stay in rcvBuf_: with 14 bytes read and a
  // 10-byte reply, rcvdPtr_ is 10 and rcvdCnt_ 4, served first by DoRecv.
  rcvdPtr_ = replyLength;
  rcvdCnt_ = rcvCnt_ - replyLength;
  rcvCnt_ = 0;
  TCustomWSocket::TriggerSessionConnected(0);
  // These bytes were already read from the socket, so no FD_READ will announce them; they are
  // offered at once unless the connect handler closed the socket.
  if (rcvdCnt_ > 0 && State() == wsConnected) TriggerDataAvailable(0);
}

void TCustomSocksWSocket::DataAvailableError(int code, const std::string& text) {
  // On failure OnSocksError runs first, then OnSessionConnected with the code, then the close with
  // the same code.
  if (OnSocksError) OnSocksError(this, code, text);
  socksState_ = socksData;
  TCustomWSocket::TriggerSessionConnected(code);
  InternalClose(true, code);
}

void TCustomSocksWSocket::TriggerSessionClosed(int error) {
  // A close while authenticating is reported to OnSocksAuthState as a failure before the close
  // itself.
  if (socksState_ == socksAuthenticate && OnSocksAuthState) OnSocksAuthState(this, socksAuthFailure);
  TCustomWSocket::TriggerSessionClosed(error);
}

int TCustomSocksWSocket::DoRecv(void* buffer, int length, int flags) {
  // Buffered bytes after the proxy reply are served first; once they are gone, reads go to the
  // socket.
  if (rcvdCnt_ <= 0 || SocksNegotiating()) return TCustomWSocket::DoRecv(buffer, length, flags);
  const int count = std::min(length, rcvdCnt_);
  if (count <= 0) return 0;
  std::memcpy(buffer, rcvBuf_ + rcvdPtr_, static_cast<std::size_t>(count));
  if (!(flags & WS_MSG_PEEK)) {
    rcvdPtr_ += count;
    rcvdCnt_ -= count;
  }
  return count;
}

int TCustomSocksWSocket::GetRcvdCount() {
  if (rcvdCnt_ > 0) return rcvdCnt_;
  return TCustomWSocket::GetRcvdCount();
}

// ---- line mode -----------------------------------------------------------------------------

void TCustomLineWSocket::SetLineMode(bool value) {
  if (lineMode_ == value) return;
  lineMode_ = value;
  // What is buffered must reach the handler in the new mode even when no more data comes.
  if (!lineBuf_.empty()) PostMessage(WindowHandle(), WM_TRIGGER_DATA_AVAILABLE, 0, 0);
}

void TCustomLineWSocket::WndProc(TMessage& message) {
  // WM_TRIGGER_DATA_AVAILABLE is handled here, everything else in the base window procedure.
  if (message.Msg != WM_TRIGGER_DATA_AVAILABLE) {
    TCustomSocksWSocket::WndProc(message);
    return;
  }
  try {
    // Rounds that take nothing end the loop: a partial line waits for more data.
    for (std::size_t before = lineBuf_.size() + 1; !lineBuf_.empty() && lineBuf_.size() < before;) {
      // before is set to the size ahead of each round; starting one above it makes the first round
      // run, e.g. 11 for 10 buffered bytes.
      before = lineBuf_.size();
      TriggerDataAvailable(0);
    }
  } catch (...) {
    HandleBackGroundException(std::current_exception());
  }
}

bool TCustomLineWSocket::TriggerDataAvailable(int error) {
  // Outside line mode the call goes straight down; otherwise pending bytes are read into lineBuf_
  // and each complete line is delivered.
  if (!LineActive()) return TCustomSocksWSocket::TriggerDataAvailable(error);
  // The search resumes LineEnd.size() bytes before the old end, so a terminator split across reads
  // is found: with "abc\r" buffered and LineEnd "\r\n", it starts at 2 and finds the end at 3 once
  // "\n" arrives.
  std::size_t searchFrom = lineBuf_.size() > LineEnd.size() ? lineBuf_.size() - LineEnd.size() : 0;
  if (HSocket() != INVALID_SOCKET) {
    int pending = TCustomSocksWSocket::GetRcvdCount();
    // A count of 0 still tries a read of up to 255 bytes; a negative count, an error, reads
    // nothing.
    if (pending == 0) pending = 255;
    if (pending > 0) {
      std::string chunk(static_cast<std::size_t>(pending), '\0');
      // The Socks layer is read directly, skipping this layer's DoRecv, which would serve lineBuf_
      // back.
      const int n = TCustomSocksWSocket::DoRecv(chunk.data(), pending, 0);
      if (n > 0) {
        chunk.resize(static_cast<std::size_t>(n));
        // With LineEdit, backspace and tab are applied before buffering and the echo is the edited
        // text.
        if (LineEdit) {
          EditLine(chunk);
        } else {
          lineBuf_ += chunk;
          if (LineEcho) SendStr(chunk);
        }
      }
    }
  }
  for (;;) {
    const std::size_t end = lineBuf_.find(LineEnd, searchFrom);
    // A handler that turns line mode off stops delivery; the rest stays in lineBuf_ for plain
    // receives.
    if (end == std::string::npos || !LineActive()) break;
    DeliverLine(end + LineEnd.size());
    // Delivery removed bytes from the front, so later searches start at 0.
    searchFrom = 0;
  }
  // A buffer still longer than LineLimit after delivery is dropped unless OnLineLimitExceeded sets
  // clear to false.
  if (LineLimit > 0 && lineBuf_.size() > static_cast<std::size_t>(LineLimit)) {
    bool clear = true;
    if (OnLineLimitExceeded) OnLineLimitExceeded(this, static_cast<int>(lineBuf_.size()), clear);
    if (clear) lineBuf_.clear();
  }
  return true;
}

// Hands the first length bytes of the buffer to the handler, which takes them with Receive. A
// handler that switches line mode off leaves the rest for plain receives; one that takes nothing
// loses the line, as having no handler does.
void TCustomLineWSocket::DeliverLine(std::size_t length) {
  lineReceivedFlag_ = true;
  lineLength_ = length;
  if (OnDataAvailable) {
    // The handler is called again while it takes part of the line; calls stop when it takes
    // nothing, the line is used up, or line mode goes off.
    while (lineMode_ && lineLength_ > 0) {
      const std::size_t before = lineLength_;
      TCustomSocksWSocket::TriggerDataAvailable(0);
      if (lineLength_ == before) break;
    }
  }
  // Whatever of the line the handler left is dropped; with line mode off it stays in lineBuf_.
  if (lineMode_ && lineLength_ > 0) lineBuf_.erase(0, lineLength_);
  lineLength_ = 0;
}

void TCustomLineWSocket::EditLine(const std::string& bytes) {
  std::string echo;
  for (char c : bytes) {
    if (c == '\b') {
      // A backspace removes the last buffered byte and echoes back-space, blank, back-space; on an
      // empty buffer it does nothing.
      if (!lineBuf_.empty()) {
        lineBuf_.pop_back();
        echo += "\b \b";
      }
    } else if (c == '\t') {
      // A tab pads with blanks to the next multiple of 8, at least one: 5 bytes buffered get 3
      // blanks, 8 get 8.
      do {
        lineBuf_ += ' ';
        echo += ' ';
      } while (lineBuf_.size() % 8 != 0);
    } else {
      lineBuf_ += c;
      echo += c;
    }
  }
  if (LineEcho && !echo.empty()) SendStr(echo);
}

void TCustomLineWSocket::TriggerSessionClosed(int error) {
  // A partial line is delivered as a final line without LineEnd before the close is reported.
  if (lineMode_ && !lineBuf_.empty()) DeliverLine(lineBuf_.size());
  // Set so a ReadLine waiting in WaitUntilReady stops.
  lineReceivedFlag_ = true;
  lineBuf_.clear();
  lineBuf_.shrink_to_fit();
  TCustomSocksWSocket::TriggerSessionClosed(error);
}

int TCustomLineWSocket::DoRecv(void* buffer, int length, int flags) {
  std::size_t available = 0;
  // In line mode only the current line is served, and nothing between lines; with line mode off,
  // all of lineBuf_; with nothing to serve, the Socks layer.
  if (lineMode_ && lineLength_ > 0) available = lineLength_;
  else if (!lineMode_) available = lineBuf_.size();
  if (available == 0) return TCustomSocksWSocket::DoRecv(buffer, length, flags);
  const std::size_t count = std::min(available, static_cast<std::size_t>(std::max(length, 0)));
  std::memcpy(buffer, lineBuf_.data(), count);
  if (!(flags & WS_MSG_PEEK)) {
    lineBuf_.erase(0, count);
    if (lineMode_) lineLength_ -= count;
  }
  return static_cast<int>(count);
}

int TCustomLineWSocket::GetRcvdCount() {
  // In line mode the count is what is left of the current line, 0 between lines, and the socket is
  // not asked.
  if (lineMode_) return static_cast<int>(lineLength_);
  if (!lineBuf_.empty()) return static_cast<int>(lineBuf_.size());
  return TCustomSocksWSocket::GetRcvdCount();
}

// ---- blocking layer ------------------------------------------------------------------------

void TCustomSyncWSocket::ReadLine(int timeout, std::string& line) {
  line.clear();
  if (State() != wsConnected) {
    RaiseException("ReadLine failed: not connected");
    return;
  }
  // 0 means 60 seconds, a negative value milliseconds and a positive one seconds: 5 gives 5000 ms,
  // -250 gives 250 ms.
  if (timeout == 0) timeout_ = 60000;
  else if (timeout < 0) timeout_ = -timeout;
  else timeout_ = timeout * 1000;
  deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_);
  const bool oldLineMode = LineMode();
  const TSocketEvent oldHandler = OnDataAvailable;
  // The temporary handler appends each received part to line; it captures line by reference and is
  // replaced before ReadLine returns.
  OnDataAvailable = [&line](TCustomWSocket* sender, int) {
    const int count = sender->RcvdCount();
    if (count <= 0) return;
    std::string part(static_cast<std::size_t>(count), '\0');
    const int n = sender->Receive(part.data(), count);
    if (n > 0) line.append(part, 0, static_cast<std::size_t>(n));
  };
  // Cleared before line mode goes on; DeliverLine or a close sets it.
  lineReceivedFlag_ = false;
  SetLineMode(true);
  int result = 0;
  try {
    // On an exception the handler and line mode are restored before it propagates.
    result = WaitUntilReady(lineReceivedFlag_);
  } catch (...) {
    OnDataAvailable = oldHandler;
    SetLineMode(oldLineMode);
    throw;
  }
  if (result != 0 && line.empty()) line = TakeBuffered();
  OnDataAvailable = oldHandler;
  SetLineMode(oldLineMode);
}

int TCustomSyncWSocket::WaitUntilReady(const bool& done) {
  // Polls the flag with 1 ms sleeps, pumping messages so socket events keep arriving; a nonzero
  // result means the deadline passed, the application is terminating or Terminated is set.
  while (!done) {
    if (timeout_ > 0 && std::chrono::steady_clock::now() >= deadline_) return 12001;
    if ((Application != nullptr && Application->Terminated()) || Terminated) return 12001;
    MessagePump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return 0;
}
