#pragma once
// Name lookup in place of Winsock's gethostbyname and its asynchronous forms. The asynchronous
// lookups run on a worker thread of their own and post their answer to a message window: wParam
// is the lookup's handle, the high word of lParam the error (0, or 11001 to 11004). The answer is
// collected with WSAAsyncLookupResult. A cancelled lookup posts nothing.
//
// The resolver behind them can be replaced: tests resolve their own names without a network.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/messagewindow.h"

struct THostEntry {
  std::string Name;                      // official host name
  std::vector<std::uint32_t> Addresses;  // IPv4 addresses in network order, in the resolver's order
};

class TNameResolver {
public:
  virtual ~TNameResolver() = default;
  // Both block and may run on any thread. They return 0 or a Winsock error code.
  virtual int ByName(const std::string& host, THostEntry& entry) = 0;
  virtual int ByAddr(std::uint32_t address, THostEntry& entry) = 0;
};

// nullptr restores the system's resolver.
void SetNameResolver(std::shared_ptr<TNameResolver> resolver);
std::shared_ptr<TNameResolver> NameResolver();

namespace winsock {

// Blocking lookups through the resolver; 0 or a Winsock error code.
int gethostbyname(const std::string& host, THostEntry& entry);
int gethostbyaddr(std::uint32_t address, THostEntry& entry);

// Start a lookup; the handle is never 0 and never used twice in one run.
std::uintptr_t WSAAsyncGetHostByName(HWND window, UINT msg, const std::string& host);
std::uintptr_t WSAAsyncGetHostByAddr(HWND window, UINT msg, std::uint32_t address);
// Forgets the lookup: its answer is not posted, or dropped when it was posted already. 0, or
// SOCKET_ERROR with WSAEINVAL for an unknown handle.
int WSACancelAsyncRequest(std::uintptr_t handle);
// Takes the answer of a lookup whose message arrived; false when there is none for the handle.
bool WSAAsyncLookupResult(std::uintptr_t handle, THostEntry& entry);

}  // namespace winsock
