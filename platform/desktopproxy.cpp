/*
 * Reads the proxy either from environment variables or from GNOME settings, both through
 * TDesktopProxySource, and gives it as ProxyEnable plus a ';'-joined list of "kind=host:port"
 * entries. The environment path parses URLs with ParseProxyUrl and honours no_proxy. The GSettings
 * path strips printed values with GSettingsValue. Both paths accept only hosts that pass
 * ValidHost, so an entry cannot break the list format.
 */
#include "platform/desktopproxy.h"

#include <cctype>
#include <string_view>
#include <vector>

#include "platform/textlines.h"
#include "platform/wirenumber.h"

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Letters, digits, '.', '-' and '_' only: nothing that could end an entry of the "ProxyServer"
// text (':', ';', '=') or stand for an IPv6 literal.
bool ValidHost(std::string_view host) {
  if (host.empty()) return false;
  for (char c : host)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') return false;
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX with two hex digits becomes that byte, so "a%40b" gives "a@b". A '%' without two hex digits
// after it stays as it is, so "a%2" and "a%zz" come back unchanged.
std::string PercentDecoded(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

// The scheme of a URL in lower case, empty when it has none.
std::string Scheme(std::string_view url) {
  const std::size_t at = url.find("://");
  return at == std::string_view::npos ? std::string() : Lower(url.substr(0, at));
}

// The lower-case name is read first. A variable that is set but empty counts as unset, and then
// the upper-case one is read.
std::string FirstSet(TDesktopProxySource& source, const char* lower, const char* upper) {
  std::string value = source.Environment(lower);
  return value.empty() ? source.Environment(upper) : value;
}

std::string Entry(const char* prefix, const std::string& host, int port) {
  return std::string(prefix) + host + ":" + std::to_string(port);
}

std::string Join(const std::vector<std::string>& entries) {
  std::string text;
  for (const std::string& e : entries) text += (text.empty() ? "" : ";") + e;
  return text;
}

TDesktopProxySettings FromEnvironment(TDesktopProxySource& source, const std::string& httpUrl,
                                      const std::string& allUrl, const std::string& serverHost) {
  TDesktopProxySettings settings;
  // A matching no_proxy entry returns the default settings (ProxyEnable 0) before any URL is
  // parsed.
  if (NoProxyMatches(FirstSet(source, "no_proxy", "NO_PROXY"), serverHost)) return settings;
  std::vector<std::string> entries;
  std::string host;
  int port = 0;
  const std::string httpScheme = Scheme(httpUrl);
  if (!httpUrl.empty() && (httpScheme.empty() || httpScheme == "http") &&
      ParseProxyUrl(httpUrl, 80, host, port, settings.HttpLogin))
    entries.push_back(Entry("http=", host, port));
  else
    settings.HttpLogin = {};
  // all_proxy counts only as a SOCKS proxy; an HTTP one there is not what the variable is read for.
  if (Scheme(allUrl).rfind("socks", 0) == 0 && ParseProxyUrl(allUrl, 1080, host, port, settings.SocksLogin))
    entries.push_back(Entry("socks=", host, port));
  else
    settings.SocksLogin = {};
  settings.ProxyEnable = entries.empty() ? 0 : 1;
  settings.ProxyServer = Join(entries);
  return settings;
}

TDesktopProxySettings FromGSettings(TDesktopProxySource& source) {
  TDesktopProxySettings settings;
  // Only mode "manual" gives a proxy. Any other mode, or a key that prints nothing, yields
  // ProxyEnable 0.
  if (GSettingsValue(source.GSettings("org.gnome.system.proxy", "mode")) != "manual") return settings;
  std::vector<std::string> entries;
  const auto add = [&](const char* schema, const char* prefix) {
    const std::string host = GSettingsValue(source.GSettings(schema, "host"));
    int port = 0;
    // A bad host or port drops only that entry, so a valid SOCKS proxy still counts when the HTTP
    // one is broken. GNOME settings give no login.
    if (ValidHost(host) && ParsePort(GSettingsValue(source.GSettings(schema, "port")), port))
      entries.push_back(Entry(prefix, host, port));
  };
  add("org.gnome.system.proxy.http", "http=");
  add("org.gnome.system.proxy.socks", "socks=");
  settings.ProxyEnable = entries.empty() ? 0 : 1;
  settings.ProxyServer = Join(entries);
  return settings;
}

}  // namespace

TDesktopProxySettings ReadDesktopProxySettings(TDesktopProxySource& source, const std::string& serverHost) {
  const std::string httpUrl = FirstSet(source, "http_proxy", "HTTP_PROXY");
  const std::string allUrl = FirstSet(source, "all_proxy", "ALL_PROXY");
  // An environment that names a proxy decides alone, as it does for the programs started from it.
  if (!httpUrl.empty() || !allUrl.empty()) return FromEnvironment(source, httpUrl, allUrl, serverHost);
  return FromGSettings(source);
}

bool ParseProxyUrl(const std::string& url, int defaultPort, std::string& host, int& port, TProxyLogin& login) {
  std::string_view rest = TrimBlanks(url);
  const std::size_t scheme = rest.find("://");
  if (scheme != std::string_view::npos) rest.remove_prefix(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  TProxyLogin parsedLogin;
  const std::size_t at = rest.rfind('@');
  if (at != std::string_view::npos) {
    const std::string_view userInfo = rest.substr(0, at);
    const std::size_t colon = userInfo.find(':');
    parsedLogin.User = PercentDecoded(userInfo.substr(0, colon));
    if (colon != std::string_view::npos) parsedLogin.Password = PercentDecoded(userInfo.substr(colon + 1));
    rest.remove_prefix(at + 1);
  }
  const std::size_t colon = rest.find(':');
  const std::string_view hostPart = rest.substr(0, colon);
  int parsedPort = defaultPort;
  if (!ValidHost(hostPart)) return false;
  if (colon != std::string_view::npos && !ParsePort(rest.substr(colon + 1), parsedPort)) return false;
  host.assign(hostPart);
  port = parsedPort;
  login = parsedLogin;
  return true;
}

bool NoProxyMatches(const std::string& noProxy, const std::string& host) {
  const std::string name = Lower(host);
  std::size_t start = 0;
  while (start < noProxy.size()) {
    std::size_t end = noProxy.find_first_of(", \t", start);
    if (end == std::string::npos) end = noProxy.size();
    std::string entry = Lower(noProxy.substr(start, end - start));
    start = end + 1;
    if (entry.empty()) continue;
    if (entry == "*") return true;
    const std::size_t colon = entry.find(':');
    if (colon != std::string::npos) entry.resize(colon);
    if (!entry.empty() && entry.front() == '.') entry.erase(0, 1);
    if (entry.empty()) continue;
    if (name == entry) return true;
    if (name.size() > entry.size() && name.compare(name.size() - entry.size(), entry.size(), entry) == 0 &&
        name[name.size() - entry.size() - 1] == '.')
      return true;
  }
  return false;
}

// A first blank marks a type word only when the text does not start with a quote, so "'a b'" gives
// "a b". Quotes are stripped only when both ends carry the same one.
std::string GSettingsValue(const std::string& printed) {
  std::string_view value = TrimBlanks(printed);
  // A typed number prints with its type first ("uint32 8080").
  const std::size_t blank = value.find(' ');
  if (blank != std::string_view::npos && !value.empty() && value.front() != '\'' && value.front() != '"')
    value = TrimBlanks(value.substr(blank + 1));
  if (value.size() >= 2 && (value.front() == '\'' || value.front() == '"') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return std::string(value);
}
