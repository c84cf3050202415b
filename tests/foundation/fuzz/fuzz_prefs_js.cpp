// prefs.js text of any kind, and the same bytes as an "Internet Settings" proxy text: the look-ups
// stay inside the text, a string found is a piece of it, and every record they enable has a host
// and a port of 0 to 65535.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/browserproxies.h"

namespace {

void CheckRecord(const TProxyInfo& record, const std::string& text) {
  if (!record.Enabled) return;
  if (record.Host.empty() || record.Port < 0 || record.Port > 65535) std::abort();
  if (text.find(record.Host) == std::string::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const TBrowserProxies firefox = ProxiesFromFirefoxPrefs(text);
  CheckRecord(firefox.Http, text);
  CheckRecord(firefox.Socks, text);
  for (const char* name : {"network.proxy.http", "network.proxy.socks", "network.proxy.type"}) {
    std::string value;
    if (PrefsJsString(text, name, value) == TPrefLookup::Found && text.find(value) == std::string::npos) std::abort();
    int number = -1;
    if (PrefsJsNumber(text, name, number) == TPrefLookup::Found && number < 0) std::abort();
  }
  const TBrowserProxies desktop = ProxiesFromInternetSettings(1, text);
  CheckRecord(desktop.Http, text);
  CheckRecord(desktop.Socks, text);
  return 0;
}
