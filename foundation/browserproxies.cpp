/*
 * Extracts HTTP and SOCKS proxy settings from two kinds of text by plain string searching.
 * ParseProxyEntry handles one "host:port" entry of a ProxyServer text, and
 * ProxiesFromInternetSettings chooses which entries to parse. For prefs.js, PrefsJsValue locates a
 * preference's raw text, PrefsJsNumber and PrefsJsString interpret it, and ProxiesFromFirefoxPrefs
 * combines them. Every record that gets set goes through Enable, which resets it first.
 */
#include "foundation/browserproxies.h"

#include <string_view>

#include "platform/textlines.h"

namespace {

constexpr int MaxPort = 65535;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A port written in digits alone, 0 to 65535.
bool ParsePort(std::string_view text, int& port) {
  text = TrimBlanks(text);
  // More than five characters cannot be a port, and this cap also keeps value far from int
  // overflow in the loop below.
  if (text.empty() || text.size() > 5) return false;
  int value = 0;
  for (char c : text) {
    if (!IsDigit(c)) return false;
    value = value * 10 + (c - '0');
  }
  // A text such as "65536" passes the length check and is rejected here.
  if (value > MaxPort) return false;
  port = value;
  return true;
}

// The text after 'user_pref("name", ' up to and including the next ')'; false when the look-up
// finds nothing (missing) or no ')' follows (malformed, told apart by found).
bool PrefsJsValue(const std::string& prefs, const std::string& name, std::string_view& value, bool& found) {
  const std::string key = "user_pref(\"" + name + "\", ";
  const std::size_t at = prefs.find(key);
  // found is set before the ')' test, so callers can tell a preference that is present but
  // unterminated from one that is absent.
  found = at != std::string::npos;
  if (!found) return false;
  const std::size_t start = at + key.size();
  const std::size_t close = prefs.find(')', start);
  if (close == std::string::npos) return false;
  // The ')' stays in value because PrefsJsString checks the closing '")' against it. For
  // user_pref("a", 5); the value is "5)".
  value = std::string_view(prefs).substr(start, close - start + 1);
  return true;
}

void Enable(TProxyInfo& record, const std::string& host, int port) {
  // Resetting the whole record clears any user code and password a reused record held.
  record = TProxyInfo{};
  record.Enabled = 1;
  record.Host = host;
  record.Port = port;
}

}  // namespace

void ParseProxyEntry(const std::string& text, const std::string& prefix, TProxyInfo& record) {
  // The record is disabled up front, so each early return below leaves no proxy.
  record.Enabled = 0;
  std::string_view entry(text);
  if (!prefix.empty()) {
    const std::size_t at = text.find(prefix);
    if (at == std::string::npos) return;
    // Only the first occurrence counts: for "http=a:1;socks=b:2" with prefix "http=", the entry
    // starts at "a:1;socks=...".
    entry.remove_prefix(at + prefix.size());
  }
  // The entry ends at the next ';': a colon of a later entry never belongs to it.
  entry = entry.substr(0, entry.find(';'));
  // The first colon splits host from port, so "a:1" gives host "a" and port 1. A host that
  // contains a colon leaves a non-numeric port and so gives no proxy.
  const std::size_t colon = entry.find(':');
  if (colon == std::string_view::npos) return;
  const std::string_view host = TrimBlanks(entry.substr(0, colon));
  int port = 0;
  if (host.empty() || !ParsePort(entry.substr(colon + 1), port)) return;
  Enable(record, std::string(host), port);
}

TBrowserProxies ProxiesFromInternetSettings(int proxyEnable, const std::string& proxyServer) {
  TBrowserProxies proxies;
  if (proxyEnable != 1) return proxies;
  // An '=' marks a per-protocol list. Without one, the whole text is a single HTTP entry.
  if (proxyServer.find('=') != std::string::npos) {
    ParseProxyEntry(proxyServer, "http=", proxies.Http);
    ParseProxyEntry(proxyServer, "socks=", proxies.Socks);
  } else {
    ParseProxyEntry(proxyServer, "", proxies.Http);
  }
  return proxies;
}

TPrefLookup PrefsJsNumber(const std::string& prefs, const std::string& name, int& value) {
  std::string_view text;
  bool found = false;
  if (!PrefsJsValue(prefs, name, text, found)) return found ? TPrefLookup::Malformed : TPrefLookup::Missing;
  std::size_t digits = 0;
  int number = 0;
  while (digits < text.size() && IsDigit(text[digits])) {
    // A tenth digit makes the value Malformed, so 999999999 is the largest number read and the int
    // cannot overflow.
    if (digits == 9) return TPrefLookup::Malformed;
    number = number * 10 + (text[digits] - '0');
    ++digits;
  }
  // Digits only count at the very start: "-5)" and " 5)" are both Malformed.
  if (digits == 0) return TPrefLookup::Malformed;
  value = number;
  return TPrefLookup::Found;
}

TPrefLookup PrefsJsString(const std::string& prefs, const std::string& name, std::string& value) {
  std::string_view text;
  bool found = false;
  if (!PrefsJsValue(prefs, name, text, found)) return found ? TPrefLookup::Malformed : TPrefLookup::Missing;
  // At least the two quotes and the parenthesis: '""' then ')'.
  if (text.size() < 3 || text.front() != '"' || text[text.size() - 2] != '"') return TPrefLookup::Malformed;
  // For the text "abc") of 6 characters, substr(1, 3) gives abc.
  value.assign(text.substr(1, text.size() - 3));
  return TPrefLookup::Found;
}

TBrowserProxies ProxiesFromFirefoxPrefs(const std::string& prefs) {
  TBrowserProxies proxies;
  int type = 0;
  // A missing or malformed type is treated like any type other than 1: no proxies.
  if (PrefsJsNumber(prefs, "network.proxy.type", type) != TPrefLookup::Found || type != 1) return proxies;

  const auto read = [&prefs](const char* hostName, const char* portName, int defaultPort, TProxyInfo& record) {
    std::string host;
    if (PrefsJsString(prefs, hostName, host) != TPrefLookup::Found || host.empty()) return;
    int port = defaultPort;
    // A missing port keeps the default, which is 1080 for SOCKS and 0 for HTTP.
    if (PrefsJsNumber(prefs, portName, port) == TPrefLookup::Malformed || port > MaxPort) return;
    Enable(record, host, port);
  };
  read("network.proxy.socks", "network.proxy.socks_port", 1080, proxies.Socks);
  read("network.proxy.http", "network.proxy.http_port", 0, proxies.Http);
  return proxies;
}
