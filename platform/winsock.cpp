/*
 * Gives the program Winsock-style sockets over POSIX ones. Each handle maps to a non-blocking IPv4
 * descriptor in one process-wide table behind a mutex. WSAAsyncSelect names a window and message,
 * and Qt socket notifiers on the UI thread turn readiness into posted FD_ACCEPT, FD_READ,
 * FD_CONNECT, FD_WRITE and FD_CLOSE messages. A read or accept event is posted once and stays off
 * until the owner calls recv or accept, which clear the flag and re-arm the notifiers. Posts are
 * collected under the lock and sent after it is released, and errors are kept per thread as
 * WSAGetLastError reports them.
 */
#include "platform/winsock.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// Each thread sees only its own last failure.
thread_local int tLastError = 0;

// Lets a failing call record its code and return SOCKET_ERROR in one step.
int Fail(int code) {
  tLastError = code;
  return SOCKET_ERROR;
}

// Must run before anything else can change errno.
int FailErrno() { return Fail(WinsockErrorFromErrno(errno)); }

// One socket of this layer. The notifiers belong to the UI thread and are touched only there.
struct Entry {
  int fd = -1;
  // Zero while no window is selected; no notifier is then enabled and no event is posted.
  HWND window = 0;
  UINT msg = 0;
  // Only selected events are posted; a readiness outside the mask still changes the entry's state.
  long mask = 0;
  bool connecting = false;     // connect under way, outcome not yet posted
  bool stalled = false;        // held by the test hook: never completes
  bool established = false;    // connected: reading and closing can be reported
  // -1 when none is pending; otherwise 0 or a Winsock error code, posted as FD_CONNECT by
  // WSAAsyncSelect.
  int connectOutcome = -1;     // an outcome known at once, posted when a window is selected
  bool readPosted = false;     // FD_READ posted; re-armed by the next recv
  bool writeWanted = false;    // a send would have blocked
  bool closePosted = false;
  bool sendShutdown = false;
  bool datagram = false;       // every arrival is a datagram; there is no end of stream
  bool listening = false;      // readable means a connection waits: FD_ACCEPT
  // Created on first need by ApplyNotifiers, then only enabled or disabled.
  std::unique_ptr<QSocketNotifier> readNotifier;
  std::unique_ptr<QSocketNotifier> writeNotifier;
};

// The mutex guards the map, the handle counter and the stall hook; the notifiers inside entries
// are left to the UI thread.
struct Table {
  std::mutex mutex;
  std::unordered_map<TSocket, std::unique_ptr<Entry>> sockets;
  // Handles count up from here and this counter never hands one out twice.
  TSocket next = 0x100;
  // When set and true for an address, a connect to it stalls.
  std::function<bool(const TSockAddrIn&)> stallHook;
};

// Never destroyed: sockets of global objects may close after the statics are gone.
Table& Sockets() {
  // Allocated once and never deleted.
  static Table* table = new Table;
  return *table;
}

struct Post {
  HWND window;
  UINT msg;
  TSocket socket;
  int events;
  int error;
};

// Called only after the table's lock is released, so nothing reached through posting runs under
// the mutex.
void Deliver(const std::vector<Post>& posts) {
  for (const Post& p : posts) PostMessage(p.window, p.msg, p.socket, WSAMakeSelectReply(p.events, p.error));
}

bool OnUiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  // With no application, every thread counts as the UI thread, so work runs at once.
  return !app || QThread::currentThread() == app->thread();
}

void RunOnUiThread(std::function<void()> call) {
  if (OnUiThread()) {
    call();
    return;
  }
  // Runs later on the application's thread, and only once its event loop turns.
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call), Qt::QueuedConnection);
}

void OnReadable(TSocket s);
void OnWritable(TSocket s);

// Brings the notifiers of a socket in line with its state. UI thread only.
void ApplyNotifiers(TSocket s) {
  Table& t = Sockets();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.sockets.find(s);
  if (it == t.sockets.end()) return;
  Entry& e = *it->second;
  const bool selected = e.window != 0 && e.mask != 0;
  // Reading is watched only on a connected stream, a datagram or a listening socket, and never
  // while a read, accept or close is outstanding: one readiness gives one post until recv or
  // accept clears readPosted.
  const bool wantRead = selected && (e.established || e.datagram || e.listening) && !e.readPosted && !e.closePosted &&
                        (e.mask & (FD_READ | FD_CLOSE | FD_ACCEPT));
  // Writability ends a connect under way, or says a blocked send may try again; a stalled socket
  // is never watched.
  const bool wantWrite = selected && !e.stalled && (e.connecting || (e.writeWanted && (e.mask & FD_WRITE)));
  // Without an application no notifier can be made; the state is kept and nothing is watched.
  if (!QCoreApplication::instance()) return;
  if (wantRead && !e.readNotifier) {
    e.readNotifier = std::make_unique<QSocketNotifier>(e.fd, QSocketNotifier::Read);
    // The lambda holds the handle rather than the entry, so an activation after closesocket finds
    // nothing and returns.
    QObject::connect(e.readNotifier.get(), &QSocketNotifier::activated, [s] { OnReadable(s); });
  }
  if (wantWrite && !e.writeNotifier) {
    e.writeNotifier = std::make_unique<QSocketNotifier>(e.fd, QSocketNotifier::Write);
    QObject::connect(e.writeNotifier.get(), &QSocketNotifier::activated, [s] { OnWritable(s); });
  }
  if (e.readNotifier) e.readNotifier->setEnabled(wantRead);
  if (e.writeNotifier) e.writeNotifier->setEnabled(wantWrite);
}

void Rearm(TSocket s) {
  // Usable from any thread; ApplyNotifiers locks the table itself, so callers must release the
  // lock before this.
  RunOnUiThread([s] { ApplyNotifiers(s); });
}

void OnReadable(TSocket s) {
  std::vector<Post> posts;
  {
    Table& t = Sockets();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.sockets.find(s);
    if (it == t.sockets.end()) return;
    Entry& e = *it->second;
    if (e.readPosted || e.closePosted || e.window == 0) return;
    char probe;
    // Peeking one byte consumes nothing and tells data (n > 0), an orderly end of a stream (n ==
    // 0) and an error apart; a listening socket is not peeked.
    const ssize_t n = e.listening ? 0 : ::recv(e.fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
    if (e.listening) {
      // Nothing more until the owner accepts: accept arms the notifier again.
      e.readPosted = true;
      if (e.mask & FD_ACCEPT) posts.push_back({e.window, e.msg, s, FD_ACCEPT, 0});
    } else if (n > 0 || (n == 0 && e.datagram)) {
      // Nothing more until the owner reads: recv arms the notifier again.
      e.readPosted = true;
      // readPosted is set even when FD_READ is not selected, so reading stays off until the next
      // recv.
      if (e.mask & FD_READ) posts.push_back({e.window, e.msg, s, FD_READ, 0});
    } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
      // n == 0 on a stream is an orderly close with error 0; EAGAIN, EWOULDBLOCK and EINTR post
      // nothing and leave the notifier armed.
      const int error = n == 0 ? 0 : WinsockErrorFromErrno(errno);
      // Nothing in this layer clears this again, so the socket's reading stops being watched for
      // good.
      e.closePosted = true;
      if (e.mask & FD_CLOSE) posts.push_back({e.window, e.msg, s, FD_CLOSE, error});
    }
  }
  Deliver(posts);
  // Re-applies the notifiers so that the flags set above take effect.
  ApplyNotifiers(s);
}

void OnWritable(TSocket s) {
  std::vector<Post> posts;
  {
    Table& t = Sockets();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.sockets.find(s);
    if (it == t.sockets.end()) return;
    Entry& e = *it->second;
    if (e.window == 0) return;
    if (e.connecting) {
      int error = 0;
      socklen_t length = sizeof error;
      // SO_ERROR holds the result of the non-blocking connect; if the query itself fails, its
      // errno stands in.
      if (::getsockopt(e.fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
      e.connecting = false;
      const int code = error == 0 ? 0 : WinsockErrorFromErrno(error);
      if (e.mask & FD_CONNECT) posts.push_back({e.window, e.msg, s, FD_CONNECT, code});
      // A failed connect is treated as closed and never watched for reading; success enables read
      // watching.
      if (code != 0) e.closePosted = true;
      else e.established = true;
    } else if (e.writeWanted) {
      // One FD_WRITE per blocked send; the next blocked send sets this again.
      e.writeWanted = false;
      if (e.mask & FD_WRITE) posts.push_back({e.window, e.msg, s, FD_WRITE, 0});
    }
  }
  Deliver(posts);
  ApplyNotifiers(s);
}

// Looks up an entry; the caller holds the table's lock.
Entry* Find(Table& t, TSocket s) {
  auto it = t.sockets.find(s);
  return it == t.sockets.end() ? nullptr : it->second.get();
}

// Addr is copied as it is, so it must already be in network order; Port is in host order and
// converted.
sockaddr_in ToPosix(const TSockAddrIn& a) {
  sockaddr_in result{};
  result.sin_family = AF_INET;
  result.sin_addr.s_addr = a.Addr;
  result.sin_port = htons(a.Port);
  return result;
}

TSockAddrIn FromPosix(const sockaddr_in& a) { return TSockAddrIn{a.sin_addr.s_addr, ntohs(a.sin_port)}; }

// Connect errors that are the outcome of the attempt rather than a fault of the call: Winsock
// reports them later through FD_CONNECT.
bool IsConnectOutcome(int error) {
  // connect answers these with WSAEWOULDBLOCK and hands the code on through FD_CONNECT.
  switch (error) {
    case ECONNREFUSED:
    case ENETUNREACH:
    case EHOSTUNREACH:
    case ETIMEDOUT:
    case ECONNRESET:
    case ECONNABORTED:
    case ENETDOWN:
      return true;
    default:
      return false;
  }
}

}  // namespace

// For example, EINPROGRESS gives WSAEWOULDBLOCK; any errno not in the table gives WSAEINVAL.
int WinsockErrorFromErrno(int error) {
  static const std::map<int, int> table = {
      {0, 0},
      {EINTR, WSAEINTR},
      {EBADF, WSAENOTSOCK},
      {EACCES, WSAEACCES},
      {EPERM, WSAEACCES},
      {EFAULT, WSAEFAULT},
      {EINVAL, WSAEINVAL},
      {EMFILE, WSAEMFILE},
      {ENFILE, WSAEMFILE},
      {EAGAIN, WSAEWOULDBLOCK},
      {EINPROGRESS, WSAEWOULDBLOCK},  // a non-blocking connect under way, as Winsock reports it
      {EALREADY, WSAEALREADY},
      {ENOTSOCK, WSAENOTSOCK},
      {EDESTADDRREQ, WSAEDESTADDRREQ},
      {EMSGSIZE, WSAEMSGSIZE},
      {EPROTOTYPE, WSAEPROTOTYPE},
      {ENOPROTOOPT, WSAENOPROTOOPT},
      {EPROTONOSUPPORT, WSAEPROTONOSUPPORT},
      {ESOCKTNOSUPPORT, WSAESOCKTNOSUPPORT},
      {EOPNOTSUPP, WSAEOPNOTSUPP},
      {EPFNOSUPPORT, WSAEPFNOSUPPORT},
      {EAFNOSUPPORT, WSAEAFNOSUPPORT},
      {EADDRINUSE, WSAEADDRINUSE},
      {EADDRNOTAVAIL, WSAEADDRNOTAVAIL},
      {ENETDOWN, WSAENETDOWN},
      {ENETUNREACH, WSAENETUNREACH},
      {ENETRESET, WSAENETRESET},
      {ECONNABORTED, WSAECONNABORTED},
      {ECONNRESET, WSAECONNRESET},
      {EPIPE, WSAECONNRESET},  // the peer is gone; a send after our own shutdown is mapped in send
      {ENOBUFS, WSAENOBUFS},
      {ENOMEM, WSAENOBUFS},
      {EISCONN, WSAEISCONN},
      {ENOTCONN, WSAENOTCONN},
      {ESHUTDOWN, WSAESHUTDOWN},
      {ETOOMANYREFS, WSAETOOMANYREFS},
      {ETIMEDOUT, WSAETIMEDOUT},
      {ECONNREFUSED, WSAECONNREFUSED},
      {ELOOP, WSAELOOP},
      {ENAMETOOLONG, WSAENAMETOOLONG},
      {EHOSTDOWN, WSAEHOSTDOWN},
      {EHOSTUNREACH, WSAEHOSTUNREACH},
      {ENOTEMPTY, WSAENOTEMPTY},
      {EUSERS, WSAEUSERS},
      {EDQUOT, WSAEDQUOT},
      {ESTALE, WSAESTALE},
      {EREMOTE, WSAEREMOTE},
  };
  auto it = table.find(error);
  // Anything without a Winsock counterpart: the nearest general code.
  return it == table.end() ? WSAEINVAL : it->second;
}

// Keyed by numeric Winsock code; any code not listed, negative ones included, gives the fallback
// text.
std::string WSocketErrorDesc(int code) {
  static const std::map<int, const char*> texts = {
      {0, "No Error"},
      {10004, "Interrupted system call"},
      {10009, "Bad file number"},
      {10013, "Permission denied"},
      {10014, "Bad address"},
      {10022, "Invalid argument"},
      {10024, "Too many open files"},
      {10035, "Operation would block"},
      {10036, "Operation now in progress"},
      {10037, "Operation already in progress"},
      {10038, "Socket operation on non-socket"},
      {10039, "Destination address required"},
      {10040, "Message too long"},
      {10041, "Protocol wrong type for socket"},
      {10042, "Protocol not available"},
      {10043, "Protocol not supported"},
      {10044, "Socket type not supported"},
      {10045, "Operation not supported on socket"},
      {10046, "Protocol family not supported"},
      {10047, "Address family not supported by protocol family"},
      {10048, "Address already in use"},
      {10049, "Address not available"},
      {10050, "Network is down"},
      {10051, "Network is unreachable"},
      {10052, "Network dropped connection on reset"},
      {10053, "Connection aborted"},
      {10054, "Connection reset by peer"},
      {10055, "No buffer space available"},
      {10056, "Socket is already connected"},
      {10057, "Socket is not connected"},
      {10058, "Can't send after socket shutdown"},
      {10059, "Too many references: can't splice"},
      {10060, "Connection timed out"},
      {10061, "Connection refused"},
      {10062, "Too many levels of symbolic links"},
      {10063, "File name too long"},
      {10064, "Host is down"},
      {10065, "No route to host"},
      {10066, "Directory not empty"},
      {10067, "Too many processes"},
      {10068, "Too many users"},
      {10069, "Disc quota exceeded"},
      {10070, "Stale NFS file handle"},
      {10071, "Too many levels of remote in path"},
      {10091, "Network sub-system is unusable"},
      {10092, "WinSock DLL cannot support this application"},
      {10093, "WinSock not initialized"},
      {11001, "Host not found"},
      {11002, "Non-authoritative host not found"},
      {11003, "Non-recoverable error"},
      {11004, "No Data"},
  };
  auto it = texts.find(code);
  return it == texts.end() ? "Not a WinSock error" : it->second;
}

// An empty function turns stalling off; sockets already stalled stay so.
void SetConnectStallHook(std::function<bool(const TSockAddrIn&)> hook) {
  Table& t = Sockets();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.stallHook = std::move(hook);
}

namespace winsock {

int WSAGetLastError() { return tLastError; }
void WSASetLastError(int code) { tLastError = code; }

// Type 2 gives a datagram socket and any other value a stream one. The new entry has no window, so
// nothing is watched before WSAAsyncSelect.
TSocket socket(int type, int protocol) {
  const int posixType = type == 2 ? SOCK_DGRAM : SOCK_STREAM;
  const int fd = ::socket(AF_INET, posixType | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
  if (fd < 0) {
    FailErrno();
    return INVALID_SOCKET;
  }
  Table& t = Sockets();
  std::lock_guard<std::mutex> lock(t.mutex);
  const TSocket handle = t.next++;
  auto entry = std::make_unique<Entry>();
  entry->fd = fd;
  entry->datagram = type == 2;
  t.sockets[handle] = std::move(entry);
  return handle;
}

int listen(TSocket s, int backlog) {
  {
    Table& t = Sockets();
    std::lock_guard<std::mutex> lock(t.mutex);
    Entry* e = Find(t, s);
    if (!e) return Fail(WSAENOTSOCK);
    // The listen call runs under the table's lock.
    if (::listen(e->fd, backlog) != 0) return FailErrno();
    // From now on, readability is reported as FD_ACCEPT.
    e->listening = true;
  }
  // Called after the lock is released; on the UI thread ApplyNotifiers runs at once and takes the
  // lock itself.
  Rearm(s);
  return 0;
}

TSocket accept(TSocket s, TSockAddrIn* address) {
  TSocket handle = INVALID_SOCKET;
  {
    Table& t = Sockets();
    std::lock_guard<std::mutex> lock(t.mutex);
    Entry* e = Find(t, s);
    if (!e) {
      Fail(WSAENOTSOCK);
      return INVALID_SOCKET;
    }
    sockaddr_in a{};
    socklen_t length = sizeof a;
    const int fd = ::accept4(e->fd, reinterpret_cast<sockaddr*>(&a), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    // accept is what lets the next FD_ACCEPT come.
    e->readPosted = false;
    if (fd < 0) {
      FailErrno();
    } else {
      if (address) *address = FromPosix(a);
      handle = t.next++;
      auto entry = std::make_unique<Entry>();
      entry->fd = fd;
      // The accepted socket selects no window; its owner must call WSAAsyncSelect for it.
      entry->established = true;
      t.sockets[handle] = std::move(entry);
    }
  }
  Rearm(s);
  return handle;
}

int closesocket(TSocket s) {
  std::unique_ptr<Entry> entry;
  {
    Table& t = Sockets();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.sockets.find(s);
    if (it == t.sockets.end()) return Fail(WSAENOTSOCK);
    entry = std::move(it->second);
    // From here every call on this handle fails with WSAENOTSOCK, even before the descriptor is
    // closed.
    t.sockets.erase(it);
  }
  // The notifiers go before the descriptor, on the thread they belong to.
  std::shared_ptr<Entry> doomed(entry.release());
  // Shared because std::function needs a copyable callable. Off the UI thread, the descriptor
  // stays open until the event loop runs this.
  RunOnUiThread([doomed] {
    doomed->readNotifier.reset();
    doomed->writeNotifier.reset();
    ::close(doomed->fd);
  });
  return 0;
}

int shutdown(TSocket s, int how) {
  Table& t = Sockets();
  std::lock_guard<std::mutex> lock(t.mutex);
  Entry* e = Find(t, s);
  if (!e) return Fail(WSAENOTSOCK);
  // Winsock's how 0 stops receiving, 1 sending, anything else both.
  const int posixHow = how == 0 ? SHUT_RD : how == 1 ? SHUT_WR : SHUT_RDWR;
  if (::shutdown(e->fd, posixHow) != 0) return FailErrno();
  // Remembered so that a later EPIPE from send becomes WSAESHUTDOWN.
  if (how != 0) e->sendShutdown = true;
  return 0;
}

int setsockopt(TSocket s, TSocketOption option, bool on) {
  Table& t = Sockets();
  std::lock_guard<std::mutex> lock(t.mutex);
  Entry* e = Find(t, s);
  if (!e) return Fail(WSAENOTSOCK);
  const int value = on ? 1 : 0;
  int level = SOL_SOCKET;
  // ReuseAddr's level and name are the defaults; the other options replace them.
  int name = SO_REUSEADDR;
  switch (option) {
    case TSocketOption::ReuseAddr:
      break;
    case TSocketOption::KeepAlive:
      name = SO_KEEPALIVE;
      break;
    case TSocketOption::TcpNoDelay:
      level = IPPROTO_TCP;
      name = TCP_NODELAY;
      break;
    case TSocketOption::Broadcast:
      name = SO_BROADCAST;
      break;
  }
  if (::setsockopt(e->fd, level, name, &value, sizeof value) != 0) return FailErrno();
  return 0;
}

int setmulticast(TSocket s, int ttl) {
  Table& t = Sockets();
  std::lock_guard<std::mutex> lock(t.mutex);
  Entry* e = Find(t, s);
  if (!e) return Fail(WSAENOTSOCK);
  // The TTL is cut to one byte: 300, for example, becomes 44.
  const unsigned char value = static_cast<unsigned char>(ttl);
  if (::setsockopt(e->fd, IPPROTO_IP, IP_MULTICAST_TTL, &value, sizeof value) != 0) return FailErrno();
  return 0;
}

int addmembership(TSocket s, std::uint32_t group) {
  Table& t = Sockets();
  std::lock_guard<std::mutex> lock(t.mutex);
  Entry* e = Find(t, s);
  if (!e) return Fail(WSAENOTSOCK);
  ip_mreq request{};
  // group is taken in network order and joined on any interface.
  request.imr_multiaddr.s_addr = group;
  request.imr_interface.s_addr = htonl(INADDR_ANY);
  if (::setsockopt(e->fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request) != 0) return FailErrno();
  return 0;
}

int setlinger(TSocket s, bool on, int seconds) {
  Table& t = Sockets();
  std::lock_guard<std::mutex> lock(t.mutex);
  Entry* e = Find(t, s);
  if (!e) return Fail(WSAENOTSOCK);
  // seconds is used only when on is true.
  linger value{on ? 1 : 0, seconds};
  if (::setsockopt(e->fd, SOL_SOCKET, SO_LINGER, &value, sizeof value) != 0) return FailErrno();
  return 0;
}

int bind(TSocket s, const TSockAddrIn& address) {
  Table& t = Sockets();
  std::lock_guard<std::mutex> lock(t.mutex);
  Entry* e = Find(t, s);
  if (!e) return Fail(WSAENOTSOCK);
  const sockaddr_in a = ToPosix(address);
  if (::bind(e->fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) return FailErrno();
  return 0;
}

int connect(TSocket s, const TSockAddrIn& address) {
  std::vector<Post> posts;
  int result = 0;
  {
    Table& t = Sockets();
    std::lock_guard<std::mutex> lock(t.mutex);
    Entry* e = Find(t, s);
    if (!e) return Fail(WSAENOTSOCK);
    // One connect at a time: a connect under way or a stalled one answers WSAEALREADY.
    if (e->connecting || e->stalled) return Fail(WSAEALREADY);
    // The hook runs under the table's lock and must not call into this layer.
    if (t.stallHook && t.stallHook(address)) {
      e->stalled = true;
      return Fail(WSAEWOULDBLOCK);  // its notifiers stay off: nothing is ever reported
    }
    const sockaddr_in a = ToPosix(address);
    int outcome = -1;
    if (::connect(e->fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) {
      outcome = 0;
    } else if (errno == EINPROGRESS) {
      e->connecting = true;
      // The write notifier later reports the outcome through OnWritable.
      result = Fail(WSAEWOULDBLOCK);
    } else if (IsConnectOutcome(errno)) {
      outcome = WinsockErrorFromErrno(errno);
      result = Fail(WSAEWOULDBLOCK);
    } else {
      return FailErrno();
    }
    // An outcome known at once: a success returns 0 and still posts FD_CONNECT, while a refusal
    // returns WSAEWOULDBLOCK and posts its code.
    if (outcome >= 0) {
      if (outcome != 0) e->closePosted = true;
      else e->established = true;
      if (e->window != 0) {
        if (e->mask & FD_CONNECT) posts.push_back({e->window, e->msg, s, FD_CONNECT, outcome});
      } else {
        // Kept until a window is selected; WSAAsyncSelect posts it then.
        e->connectOutcome = outcome;
      }
    }
  }
  Deliver(posts);
  Rearm(s);
  return result;
}

namespace {

// Shared by getsockname and getpeername; query is the matching POSIX call.
int AddressOf(TSocket s, TSockAddrIn& address, int (*query)(int, sockaddr*, socklen_t*)) {
  Table& t = Sockets();
  std::lock_guard<std::mutex> lock(t.mutex);
  Entry* e = Find(t, s);
  if (!e) return Fail(WSAENOTSOCK);
  sockaddr_in a{};
  socklen_t length = sizeof a;
  if (query(e->fd, reinterpret_cast<sockaddr*>(&a), &length) != 0) return FailErrno();
  address = FromPosix(a);
  return 0;
}

}  // namespace

int getsockname(TSocket s, TSockAddrIn& address) { return AddressOf(s, address, ::getsockname); }
int getpeername(TSocket s, TSockAddrIn& address) { return AddressOf(s, address, ::getpeername); }

namespace {

int SendImpl(TSocket s, const void* data, int length, int flags, const TSockAddrIn* to) {
  // A negative length is refused before the handle is looked up.
  if (length < 0) return Fail(WSAEINVAL);
  bool rearm = false;
  int result;
  {
    Table& t = Sockets();
    std::lock_guard<std::mutex> lock(t.mutex);
    Entry* e = Find(t, s);
    if (!e) return Fail(WSAENOTSOCK);
    // MSG_NOSIGNAL makes a send to a gone peer fail with EPIPE instead of raising a signal.
    const int posixFlags = MSG_NOSIGNAL | MSG_DONTWAIT | ((flags & WS_MSG_OOB) ? MSG_OOB : 0);
    ssize_t n;
    if (to) {
      const sockaddr_in a = ToPosix(*to);
      n = ::sendto(e->fd, data, static_cast<size_t>(length), posixFlags, reinterpret_cast<const sockaddr*>(&a),
                   sizeof a);
    } else {
      n = ::send(e->fd, data, static_cast<size_t>(length), posixFlags);
    }
    if (n < 0) {
      const int error = errno;
      if (error == EAGAIN || error == EWOULDBLOCK) {
        e->writeWanted = true;
        rearm = true;
        result = Fail(WSAEWOULDBLOCK);
      } else if (error == EPIPE && e->sendShutdown) {
        result = Fail(WSAESHUTDOWN);
      } else {
        result = Fail(WinsockErrorFromErrno(error));
      }
    } else {
      result = static_cast<int>(n);
      // For example, 1000 bytes of which 600 are taken returns 600, and FD_WRITE follows once
      // there is room.
      if (n < length) {
        // The rest would have blocked: FD_WRITE tells when there is room again.
        e->writeWanted = true;
        rearm = true;
      }
    }
  }
  if (rearm) Rearm(s);
  return result;
}

}  // namespace

int send(TSocket s, const void* data, int length, int flags) { return SendImpl(s, data, length, flags, nullptr); }

int sendto(TSocket s, const void* data, int length, int flags, const TSockAddrIn& to) {
  return SendImpl(s, data, length, flags, &to);
}

int recv(TSocket s, void* buffer, int length, int flags) { return recvfrom(s, buffer, length, flags, nullptr); }

int recvfrom(TSocket s, void* buffer, int length, int flags, TSockAddrIn* from) {
  // As in send, a negative length fails with WSAEINVAL before the lookup.
  if (length < 0) return Fail(WSAEINVAL);
  int result;
  {
    Table& t = Sockets();
    std::lock_guard<std::mutex> lock(t.mutex);
    Entry* e = Find(t, s);
    if (!e) return Fail(WSAENOTSOCK);
    const int posixFlags =
        MSG_DONTWAIT | ((flags & WS_MSG_OOB) ? MSG_OOB : 0) | ((flags & WS_MSG_PEEK) ? MSG_PEEK : 0);
    sockaddr_in a{};
    socklen_t size = sizeof a;
    const ssize_t n = ::recvfrom(e->fd, buffer, static_cast<size_t>(length), posixFlags,
                                 from ? reinterpret_cast<sockaddr*>(&a) : nullptr, from ? &size : nullptr);
    result = n < 0 ? FailErrno() : static_cast<int>(n);
    // The sender's address is filled in only on success and only when asked for.
    if (n >= 0 && from) *from = FromPosix(a);
    // recv is what lets the next FD_READ come.
    e->readPosted = false;
  }
  Rearm(s);
  return result;
}

int fionread(TSocket s, unsigned long& count) {
  Table& t = Sockets();
  std::lock_guard<std::mutex> lock(t.mutex);
  Entry* e = Find(t, s);
  if (!e) return Fail(WSAENOTSOCK);
  int pending = 0;
  // FIONREAD gives the bytes ready to read now.
  if (::ioctl(e->fd, FIONREAD, &pending) != 0) return FailErrno();
  count = static_cast<unsigned long>(pending);
  return 0;
}

// The mask replaces the earlier one. Events of 0 clear the window and stop all watching.
int WSAAsyncSelect(TSocket s, HWND window, UINT msg, long events) {
  std::vector<Post> posts;
  {
    Table& t = Sockets();
    std::lock_guard<std::mutex> lock(t.mutex);
    Entry* e = Find(t, s);
    if (!e) return Fail(WSAENOTSOCK);
    e->window = events != 0 ? window : 0;
    e->msg = msg;
    e->mask = events;
    if (e->window != 0 && e->connectOutcome >= 0) {
      if (e->mask & FD_CONNECT) posts.push_back({e->window, e->msg, s, FD_CONNECT, e->connectOutcome});
      e->connectOutcome = -1;
    }
  }
  Deliver(posts);
  Rearm(s);
  return 0;
}

std::uint32_t inet_addr(const std::string& text) {
  in_addr a{};
  // Empty or unparsable text gives 0xFFFFFFFF, the same value as the address 255.255.255.255.
  if (text.empty() || ::inet_aton(text.c_str(), &a) == 0) return 0xFFFFFFFFu;
  return a.s_addr;
}

std::string inet_ntoa(std::uint32_t address) {
  // Bytes are printed in memory order, so a network-order address reads as usual: bytes 192, 168,
  // 0, 1 give 192.168.0.1.
  const auto* b = reinterpret_cast<const unsigned char*>(&address);
  return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." +
         std::to_string(b[3]);
}

int getprotobyname(const std::string& name) {
  // The names the program uses, also where the system has no protocol table.
  static const std::map<std::string, int> known = {{"ip", 0}, {"icmp", 1}, {"tcp", 6}, {"udp", 17}};
  auto it = known.find(name);
  if (it != known.end()) return it->second;
  const protoent* p = ::getprotobyname(name.c_str());
  return p ? p->p_proto : -1;
}

int getservbyname(const std::string& name, const std::string& proto) {
  // The system's services database comes first, and its port is in network order; the small table
  // is the fallback.
  const servent* s = ::getservbyname(name.c_str(), proto.c_str());
  if (s) return ntohs(static_cast<std::uint16_t>(s->s_port));
  static const std::map<std::string, int> known = {{"http", 80}, {"www", 80}, {"pop3", 110}, {"smtp", 25},
                                                   {"ftp", 21},  {"https", 443}};
  auto it = known.find(name);
  return it == known.end() ? -1 : it->second;
}

std::string gethostname() {
  // Asking for one byte less than the buffer keeps the last byte zero, so the name always ends.
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) {
    FailErrno();
    return {};
  }
  return name;
}

int OpenSocketCount() {
  // Counts handles that are open in the table; closed ones leave at once, even while their
  // descriptor still waits to close.
  Table& t = Sockets();
  std::lock_guard<std::mutex> lock(t.mutex);
  return static_cast<int>(t.sockets.size());
}

}  // namespace winsock
