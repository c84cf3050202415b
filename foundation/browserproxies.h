#pragma once
// The proxies a web browser is set to, as the connection detection reads them: the desktop's
// settings in the form of the "Internet Settings" values (an enabled flag and a "ProxyServer" text
// such as "http=host:port;socks=host:port"), and the proxy preferences of a Firefox profile's
// prefs.js. Both are outside input: a malformed entry means no proxy, never a read outside the
// text. User code and password stay empty; the caller adds what the desktop names.
#include <string>

#include "protocol/proxyinfo.h"

struct TBrowserProxies {
  TProxyInfo Http;
  TProxyInfo Socks;
};

// Parses one entry of a "ProxyServer" text into record, which is disabled first. With a prefix
// ("http=") the entry is what follows the prefix's first occurrence (absent: no proxy); without
// one it is the whole text. An entry ends at ';'. It must be "host:port" with a host and a port
// of 0 to 65535 in digits; the record is then enabled with both.
void ParseProxyEntry(const std::string& text, const std::string& prefix, TProxyInfo& record);

// The two "Internet Settings" values: only proxyEnable 1 goes on. A text with "=" is a
// per-protocol list whose "http=" and "socks=" entries give the two records; any other text is
// the HTTP proxy alone.
TBrowserProxies ProxiesFromInternetSettings(int proxyEnable, const std::string& proxyServer);

// ---- prefs.js ------------------------------------------------------------------------------------
enum class TPrefLookup { Missing, Found, Malformed };

// A preference is written as user_pref("name", value); the look-up finds the first
// 'user_pref("name", ' (one blank after the comma, nothing else) and takes the text after it up
// to and including the next ')'. A number is that text's leading digits (at most nine); a string
// is that text between a leading '"' and a closing '")'. Anything else is Malformed.
TPrefLookup PrefsJsNumber(const std::string& prefs, const std::string& name, int& value);
TPrefLookup PrefsJsString(const std::string& prefs, const std::string& name, std::string& value);

// The manual proxy of a Firefox profile ("network.proxy.type" 1): "network.proxy.http" with
// "network.proxy.http_port" (default 0) and "network.proxy.socks" with "network.proxy.socks_port"
// (default 1080). An empty host gives no record; a malformed preference gives no record either
// (a malformed type: none at all), and neither does a port above 65535.
TBrowserProxies ProxiesFromFirefoxPrefs(const std::string& prefs);
