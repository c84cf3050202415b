// The desktop's proxy as the environment and GNOME's settings give it. The input's lines are, in
// order: http_proxy, all_proxy, no_proxy, the server's host, and the printed gsettings values of
// the mode, the HTTP host and port and the SOCKS host and port. Each reader gets its line alone
// too. Whatever the text, the settings name only entries that the connection detection can read
// back ("http=" then "socks=", a host of name characters, a port of 1 to 65535), a login comes
// only with its entry, and no reader returns bytes that were not in its text.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktopproxy.h"
#include "platform/wirenumber.h"
#include "tests/support/fakeproxysource.h"

namespace {

std::vector<std::string> Lines(std::string_view text, std::size_t count) {
  std::vector<std::string> lines;
  while (lines.size() + 1 < count) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) break;
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  lines.emplace_back(text);
  lines.resize(count);
  return lines;
}

bool IsHostName(std::string_view host) {
  if (host.empty()) return false;
  for (char c : host)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') return false;
  return true;
}

bool IsPortText(std::string_view text) {
  if (text.empty() || text.size() > 5 || text.front() == '0') return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  const int port = std::stoi(std::string(text));
  return port >= 1 && port <= 65535;
}

bool Contains(std::string_view text, std::string_view piece) { return text.find(piece) != std::string_view::npos; }

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// "http=host:port;socks=host:port", either entry alone, or nothing.
void CheckSettings(const TDesktopProxySettings& settings) {
  if (settings.ProxyEnable != (settings.ProxyServer.empty() ? 0 : 1)) std::abort();
  std::string_view rest = settings.ProxyServer;
  bool http = false, socks = false;
  while (!rest.empty()) {
    const std::size_t end = rest.find(';');
    std::string_view entry = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (end != std::string_view::npos && rest.empty()) std::abort();
    if (entry.rfind("http=", 0) == 0 && !http && !socks) {
      http = true;
      entry.remove_prefix(5);
    } else if (entry.rfind("socks=", 0) == 0 && !socks) {
      socks = true;
      entry.remove_prefix(6);
    } else {
      std::abort();
    }
    const std::size_t colon = entry.find(':');
    if (colon == std::string_view::npos || !IsHostName(entry.substr(0, colon)) || !IsPortText(entry.substr(colon + 1)))
      std::abort();
  }
  if (!http && (!settings.HttpLogin.User.empty() || !settings.HttpLogin.Password.empty())) std::abort();
  if (!socks && (!settings.SocksLogin.User.empty() || !settings.SocksLogin.Password.empty())) std::abort();
}

void CheckProxyUrl(const std::string& url) {
  std::string host = "unchanged";
  int port = -1;
  TProxyLogin login{"u", "p"};
  if (!ParseProxyUrl(url, 1080, host, port, login)) {
    if (host != "unchanged" || port != -1 || login.User != "u" || login.Password != "p") std::abort();
    return;
  }
  if (!IsHostName(host) || !Contains(url, host) || port < 1 || port > 65535) std::abort();
  // %XX decoding only shortens.
  if (login.User.size() + login.Password.size() > url.size()) std::abort();
}

void CheckNoProxy(const std::string& list, const std::string& host) {
  const bool match = NoProxyMatches(list, host);
  if (NoProxyMatches(Upper(list), host) != match || NoProxyMatches(list, Upper(host)) != match) std::abort();
  // A name added to the list exempts itself and every host of its domain.
  if (host.empty() || host.front() == '.' || host.find_first_of(", \t:") != std::string::npos) return;
  if (!NoProxyMatches(list + "," + host, host) || !NoProxyMatches(list + " ." + host, "www." + host)) std::abort();
}

void CheckGSettingsValue(const std::string& printed) {
  if (!Contains(printed, GSettingsValue(printed))) std::abort();
}

void CheckPort(const std::string& text) {
  int port = -1;
  if (!ParsePort(text, port)) {
    if (port != -1) std::abort();
    return;
  }
  if (port < 1 || port > 65535 || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(text) != port)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const std::vector<std::string> line = Lines(std::string_view(reinterpret_cast<const char*>(data), size), 9);

  TFakeProxySource source;
  source.Variables = {{"http_proxy", line[0]}, {"all_proxy", line[1]}, {"no_proxy", line[2]}};
  source.Settings = {{{"org.gnome.system.proxy", "mode"}, line[4]},
                     {{"org.gnome.system.proxy.http", "host"}, line[5]},
                     {{"org.gnome.system.proxy.http", "port"}, line[6]},
                     {{"org.gnome.system.proxy.socks", "host"}, line[7]},
                     {{"org.gnome.system.proxy.socks", "port"}, line[8]}};
  CheckSettings(ReadDesktopProxySettings(source, line[3]));

  CheckProxyUrl(line[0]);
  CheckProxyUrl(line[1]);
  CheckNoProxy(line[2], line[3]);
  for (std::size_t i = 4; i < line.size(); ++i) CheckGSettingsValue(line[i]);
  CheckPort(line[6]);
  CheckPort(GSettingsValue(line[8]));
  return 0;
}
