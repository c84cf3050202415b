/*
 * Resolves IPv4 names and addresses through a replaceable resolver, by default getaddrinfo and
 * getnameinfo with their errors turned into Winsock codes. Blocking calls ask the current resolver
 * directly. An asynchronous lookup is entered under a fresh handle in one mutex-guarded table and
 * runs on a detached thread, which fills its Lookup and posts to the window. It stays in the table
 * until WSAAsyncLookupResult takes its entry or WSACancelAsyncRequest erases it; a thread whose
 * handle is gone drops its answer.
 */
#include "platform/hostlookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/winsock.h"

namespace {

class TSystemResolver : public TNameResolver {
public:
  int ByName(const std::string& host, THostEntry& entry) override {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* list = nullptr;
    const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &list);
    if (rc != 0) return ErrorOf(rc);
    entry.Name = list->ai_canonname ? list->ai_canonname : host;
    for (addrinfo* a = list; a; a = a->ai_next) {
      const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
      bool seen = false;
      // The same address may come back more than once; each is kept once, in the order first seen.
      for (std::uint32_t known : entry.Addresses) seen = seen || known == in->sin_addr.s_addr;
      if (!seen) entry.Addresses.push_back(in->sin_addr.s_addr);
    }
    ::freeaddrinfo(list);
    return entry.Addresses.empty() ? WSANO_DATA : 0;
  }

  int ByAddr(std::uint32_t address, THostEntry& entry) override {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = address;
    char name[NI_MAXHOST] = {};
    // NI_NAMEREQD makes an address without a name fail instead of coming back as its numeric text.
    const int rc = ::getnameinfo(reinterpret_cast<const sockaddr*>(&a), sizeof a, name, sizeof name, nullptr, 0,
                                 NI_NAMEREQD);
    if (rc != 0) return ErrorOf(rc);
    entry.Name = name;
    entry.Addresses = {address};
    return 0;
  }

private:
  // Errors without a Winsock match become WSANO_RECOVERY; EAI_NODATA is mapped only where the
  // system defines it.
  static int ErrorOf(int rc) {
    switch (rc) {
      case EAI_NONAME:
        return WSAHOST_NOT_FOUND;
      case EAI_AGAIN:
        return WSATRY_AGAIN;
#ifdef EAI_NODATA
      case EAI_NODATA:
        return WSANO_DATA;
#endif
      default:
        return WSANO_RECOVERY;
    }
  }
};

struct Lookup {
  HWND window = 0;
  UINT msg = 0;
  bool done = false;
  int error = 0;
  THostEntry entry;
};

// The table of unfinished and uncollected lookups. resolver is null while the system's resolver is
// in use; next starts at 1 and only grows, so no handle is 0 or handed out twice.
struct Lookups {
  std::mutex mutex;
  std::shared_ptr<TNameResolver> resolver;
  std::unordered_map<std::uintptr_t, std::shared_ptr<Lookup>> pending;
  std::uintptr_t next = 1;
};

// Never destroyed: a lookup thread may still finish while the program exits.
Lookups& State() {
  static Lookups* state = new Lookups;
  return *state;
}

std::uintptr_t Start(HWND window, UINT msg, std::function<int(TNameResolver&, THostEntry&)> query) {
  Lookups& s = State();
  auto lookup = std::make_shared<Lookup>();
  lookup->window = window;
  lookup->msg = msg;
  std::uintptr_t handle;
  std::shared_ptr<TNameResolver> resolver;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    handle = s.next++;
    s.pending[handle] = lookup;
    // The resolver is fixed here: a SetNameResolver call after this point does not change a lookup
    // already started.
    resolver = s.resolver ? s.resolver : std::make_shared<TSystemResolver>();
  }
  // A lookup can take seconds and cannot be interrupted; a cancelled one runs to its end here
  // and its answer is dropped.
  std::thread([handle, lookup, resolver, query = std::move(query)] {
    THostEntry entry;
    const int error = query(*resolver, entry);
    Lookups& st = State();
    {
      std::lock_guard<std::mutex> lock(st.mutex);
      auto it = st.pending.find(handle);
      if (it == st.pending.end()) return;  // cancelled
      // done is set only together with the result and under the lock, so WSAAsyncLookupResult
      // never sees half an answer.
      lookup->done = true;
      lookup->error = error;
      lookup->entry = std::move(entry);
    }
    // Posting happens outside the lock; a cancel in between only leaves a message whose handle
    // finds no answer.
    if (!PostMessage(lookup->window, lookup->msg, handle,
                     WSAMakeSelectReply(0, error))) {  // the window is gone: nobody will collect it
      std::lock_guard<std::mutex> lock(st.mutex);
      st.pending.erase(handle);
    }
  }).detach();
  return handle;
}

}  // namespace

void SetNameResolver(std::shared_ptr<TNameResolver> resolver) {
  Lookups& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.resolver = std::move(resolver);
}

std::shared_ptr<TNameResolver> NameResolver() {
  Lookups& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.resolver ? s.resolver : std::make_shared<TSystemResolver>();
}

namespace winsock {

// entry is emptied first because the system's ByName appends addresses and skips those already
// present.
int gethostbyname(const std::string& host, THostEntry& entry) {
  entry = THostEntry{};
  return NameResolver()->ByName(host, entry);
}

int gethostbyaddr(std::uint32_t address, THostEntry& entry) {
  entry = THostEntry{};
  return NameResolver()->ByAddr(address, entry);
}

// The host is captured by value because the thread can outlive the caller's string.
std::uintptr_t WSAAsyncGetHostByName(HWND window, UINT msg, const std::string& host) {
  return Start(window, msg, [host](TNameResolver& r, THostEntry& e) { return r.ByName(host, e); });
}

std::uintptr_t WSAAsyncGetHostByAddr(HWND window, UINT msg, std::uint32_t address) {
  return Start(window, msg, [address](TNameResolver& r, THostEntry& e) { return r.ByAddr(address, e); });
}

// Erasing is enough to cancel: the worker finds no entry and posts nothing, and an answer already
// posted can no longer be collected. A handle already collected or cancelled counts as unknown.
int WSACancelAsyncRequest(std::uintptr_t handle) {
  Lookups& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.pending.erase(handle) == 0) {
    WSASetLastError(WSAEINVAL);
    return SOCKET_ERROR;
  }
  return 0;
}

// False also while the thread still runs; a taken answer is erased, so a second call for the same
// handle returns false.
bool WSAAsyncLookupResult(std::uintptr_t handle, THostEntry& entry) {
  Lookups& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto it = s.pending.find(handle);
  if (it == s.pending.end() || !it->second->done) return false;
  entry = std::move(it->second->entry);
  s.pending.erase(it);
  return true;
}

}  // namespace winsock
