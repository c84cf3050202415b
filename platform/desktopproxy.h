#pragma once
// The desktop's proxy, in place of the current user's "Internet Settings" registry key (its
// "ProxyEnable" and "ProxyServer" values). It comes from the environment when that names one:
// http_proxy (else HTTP_PROXY) is the HTTP proxy, a socks URL in all_proxy (else ALL_PROXY) the
// SOCKS proxy, and a server matched by no_proxy (else NO_PROXY) gets none. Otherwise it comes from
// GNOME's settings (org.gnome.system.proxy in mode "manual": the http and socks hosts and ports).
// Where it is read from is behind TDesktopProxySource, which tests fill.
#include <string>

class TDesktopProxySource {
public:
  virtual ~TDesktopProxySource() = default;
  // The variable's value; empty when it is not set.
  virtual std::string Environment(const std::string& name) = 0;
  // The value as "gsettings get schema key" prints it ('text', a number); empty when unavailable.
  virtual std::string GSettings(const std::string& schema, const std::string& key) = 0;
};

struct TProxyLogin {
  std::string User;
  std::string Password;
};

struct TDesktopProxySettings {
  int ProxyEnable = 0;      // 1: a proxy is set
  std::string ProxyServer;  // "http=host:port;socks=host:port", the entries that are set
  // What the proxies' URLs carry besides host and port.
  TProxyLogin HttpLogin;
  TProxyLogin SocksLogin;
};

// The settings for reaching serverHost.
TDesktopProxySettings ReadDesktopProxySettings(TDesktopProxySource& source, const std::string& serverHost);

// A proxy URL of the environment, "[scheme://][user[:password]@]host[:port][/...]", with %XX in
// the user and password decoded. False for anything without a host, with a port that is not 1 to
// 65535, or with characters that cannot stand in a host (IPv6 literals included: the sockets are
// IPv4). Without a port, defaultPort.
bool ParseProxyUrl(const std::string& url, int defaultPort, std::string& host, int& port, TProxyLogin& login);

// Whether a no_proxy list (names separated by "," or blanks) exempts host: "*", the host itself,
// or a domain the host lies in (with or without a leading "."); a ":port" after an entry is
// ignored; case is ignored.
bool NoProxyMatches(const std::string& noProxy, const std::string& host);

// GSettings' printed value without its quotes or type word ("'a.b'" -> "a.b", "uint32 8080" ->
// "8080").
std::string GSettingsValue(const std::string& printed);
