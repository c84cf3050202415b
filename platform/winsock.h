#pragma once
// Windows Sockets 1.1 on non-blocking POSIX sockets and the toolkit's event loop.
//
// A socket handle is a number of this layer, never the descriptor itself, and is never used twice
// in one run: a select message still waiting in the queue for a closed socket can therefore not be
// taken for the socket that got the same descriptor next.
//
// WSAAsyncSelect reports readiness as messages posted to a message window, with Winsock's order and
// guarantees:
// - the outcome of a connect always comes later as FD_CONNECT, also a refusal that the system
//   reports at once; a fresh connection is writable without an FD_WRITE;
// - FD_READ is posted once and posted again only after a recv, while data remains;
// - FD_CLOSE comes once, and only when no unread data is left before the end of the stream;
// - FD_WRITE comes after a send that would have blocked or took only part of the data.
// The event bits are the low word of lParam, the error the high word; wParam is the handle.
// Start-up and unloading of the library are not needed here.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/messagewindow.h"

using TSocket = std::uintptr_t;
constexpr TSocket INVALID_SOCKET = ~TSocket(0);
constexpr int SOCKET_ERROR = -1;

// Select events.
constexpr int FD_READ = 0x01;
constexpr int FD_WRITE = 0x02;
constexpr int FD_OOB = 0x04;
constexpr int FD_ACCEPT = 0x08;
constexpr int FD_CONNECT = 0x10;
constexpr int FD_CLOSE = 0x20;

// Flags of send and recv.
constexpr int WS_MSG_OOB = 0x1;
constexpr int WS_MSG_PEEK = 0x2;

// Winsock error codes.
constexpr int WSAEINTR = 10004;
constexpr int WSAEBADF = 10009;
constexpr int WSAEACCES = 10013;
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEINPROGRESS = 10036;
constexpr int WSAEALREADY = 10037;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEDESTADDRREQ = 10039;
constexpr int WSAEMSGSIZE = 10040;
constexpr int WSAEPROTOTYPE = 10041;
constexpr int WSAENOPROTOOPT = 10042;
constexpr int WSAEPROTONOSUPPORT = 10043;
constexpr int WSAESOCKTNOSUPPORT = 10044;
constexpr int WSAEOPNOTSUPP = 10045;
constexpr int WSAEPFNOSUPPORT = 10046;
constexpr int WSAEAFNOSUPPORT = 10047;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETDOWN = 10050;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAENETRESET = 10052;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAEISCONN = 10056;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAESHUTDOWN = 10058;
constexpr int WSAETOOMANYREFS = 10059;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAELOOP = 10062;
constexpr int WSAENAMETOOLONG = 10063;
constexpr int WSAEHOSTDOWN = 10064;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSAENOTEMPTY = 10066;
constexpr int WSAEPROCLIM = 10067;
constexpr int WSAEUSERS = 10068;
constexpr int WSAEDQUOT = 10069;
constexpr int WSAESTALE = 10070;
constexpr int WSAEREMOTE = 10071;
constexpr int WSASYSNOTREADY = 10091;
constexpr int WSAVERNOTSUPPORTED = 10092;
constexpr int WSANOTINITIALISED = 10093;
constexpr int WSAHOST_NOT_FOUND = 11001;
constexpr int WSATRY_AGAIN = 11002;
constexpr int WSANO_RECOVERY = 11003;
constexpr int WSANO_DATA = 11004;

constexpr LPARAM WSAMakeSelectReply(int events, int error) {
  return static_cast<LPARAM>((static_cast<std::uint32_t>(error & 0xFFFF) << 16) | (events & 0xFFFF));
}
constexpr int WSAGetSelectEvent(LPARAM lParam) { return static_cast<int>(lParam & 0xFFFF); }
constexpr int WSAGetSelectError(LPARAM lParam) { return static_cast<int>((lParam >> 16) & 0xFFFF); }

// The Winsock code of a POSIX errno value (the numbers differ from BSD's, so this is a table).
int WinsockErrorFromErrno(int error);
// The text of a Winsock error code; "Not a WinSock error" for any other number.
std::string WSocketErrorDesc(int code);

// An IPv4 socket address: the address in network order (as inet_addr gives it), the port in host
// order.
struct TSockAddrIn {
  std::uint32_t Addr = 0;
  std::uint16_t Port = 0;
};

enum class TSocketOption { ReuseAddr, KeepAlive, TcpNoDelay, Broadcast };

namespace winsock {

int WSAGetLastError();
void WSASetLastError(int code);

// Stream (type 1) or datagram (type 2) socket of the Internet family; non-blocking.
TSocket socket(int type, int protocol);
int closesocket(TSocket s);
// how: 0 receives, 1 sends, 2 both.
int shutdown(TSocket s, int how);
int setsockopt(TSocket s, TSocketOption option, bool on);
int setlinger(TSocket s, bool on, int seconds);
// IP_MULTICAST_TTL; IP_ADD_MEMBERSHIP of the group (network order) on any local interface.
int setmulticast(TSocket s, int ttl);
int addmembership(TSocket s, std::uint32_t group);
// A listening socket reports waiting connections as FD_ACCEPT, once until the next accept.
int listen(TSocket s, int backlog);
// The connection's new handle (INVALID_SOCKET on failure); address gets the remote end.
TSocket accept(TSocket s, TSockAddrIn* address);
int bind(TSocket s, const TSockAddrIn& address);
int connect(TSocket s, const TSockAddrIn& address);
int getsockname(TSocket s, TSockAddrIn& address);
int getpeername(TSocket s, TSockAddrIn& address);
// send never raises SIGPIPE.
int send(TSocket s, const void* data, int length, int flags);
int sendto(TSocket s, const void* data, int length, int flags, const TSockAddrIn& to);
int recv(TSocket s, void* buffer, int length, int flags);
// from (when given) gets the sender's address. A datagram socket reports each datagram, also an
// empty one, as FD_READ.
int recvfrom(TSocket s, void* buffer, int length, int flags, TSockAddrIn* from);
// ioctlsocket(FIONREAD): the number of bytes waiting to be read.
int fionread(TSocket s, unsigned long& count);
// Selects the events to post as msg to the window; a mask of 0 stops the messages.
int WSAAsyncSelect(TSocket s, HWND window, UINT msg, long events);

// Dotted address (also the short forms a, a.b, a.b.c) to network order; 0xFFFFFFFF (INADDR_NONE)
// when it is not one.
std::uint32_t inet_addr(const std::string& text);
std::string inet_ntoa(std::uint32_t address);
// Protocol and service names; -1 when unknown.
int getprotobyname(const std::string& name);
int getservbyname(const std::string& name, const std::string& proto);
std::string gethostname();

// Number of handles that are open; for tests that look for leaks.
int OpenSocketCount();

}  // namespace winsock

// Test hook: when it returns true for a connect, that connect never completes (no FD_CONNECT
// comes), as with a server that does not answer. nullptr removes the hook.
void SetConnectStallHook(std::function<bool(const TSockAddrIn& target)> hook);
