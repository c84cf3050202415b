/*
 * Tests proxy discovery from two sources: the Internet settings pair of an enable flag and a
 * server string, and the text of a Firefox prefs file. Each source fills an HTTP and a SOCKS
 * TProxyInfo, and Shown reduces a record to "-" or host:port so each expected record is one
 * string. The lookups PrefsJsNumber and PrefsJsString report Found, Missing or Malformed; in every
 * case here they change the value only when Found. ProxiesFromFirefoxPrefs is tested on top of
 * them.
 */
#include "foundation/browserproxies.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "-" for no record, else "host:port".
std::string Shown(const TProxyInfo& record) {
  // A disabled record shows as "-" whatever host and port it still holds.
  if (!record.Enabled) return "-";
  return record.Host + ":" + std::to_string(record.Port);
}

TEST(BrowserProxies, InternetSettingsGiveTheRecordsTheirEntriesName) {
  struct Case {
    int enable;
    const char* server;
    const char* http;
    const char* socks;
  } cases[] = {
      {1, "proxy.example:8080", "proxy.example:8080", "-"},
      {1, "http=h.example:3128;socks=s.example:1080", "h.example:3128", "s.example:1080"},
      {1, "socks=s.example:1081;http=h.example:80", "h.example:80", "s.example:1081"},
      {1, "socks=s.example:1080", "-", "s.example:1080"},
      // An http= entry without a colon is none, and the colon of a later entry is not its own.
      {1, "http=h.example;socks=s.example:1080", "-", "s.example:1080"},
      {1, "ftp=f.example:21", "-", "-"},
      {0, "proxy.example:8080", "-", "-"},
      {2, "proxy.example:8080", "-", "-"},
      // Malformed ports and hosts: no proxy, never a read past the text.
      {1, "proxy.example:", "-", "-"},
      {1, "proxy.example:80a", "-", "-"},
      {1, "proxy.example:65536", "-", "-"},
      {1, "proxy.example:99999999999999999999", "-", "-"},
      {1, ":8080", "-", "-"},
      {1, "http=", "-", "-"},
      {1, "", "-", "-"},
      {1, "proxy.example:65535", "proxy.example:65535", "-"},
  };
  // A bare host:port serves HTTP only. Only an enable of 1 counts, and the ports accepted run up
  // to 65535.
  for (const Case& c : cases) {
    const TBrowserProxies proxies = ProxiesFromInternetSettings(c.enable, c.server);
    EXPECT_EQ(c.http, Shown(proxies.Http)) << c.enable << " " << c.server;
    EXPECT_EQ(c.socks, Shown(proxies.Socks)) << c.enable << " " << c.server;
    // No user or password comes from these settings in any case here.
    EXPECT_TRUE(proxies.Http.User.empty() && proxies.Http.Password.empty());
  }
}

TEST(BrowserProxies, AnEntryLeavesItsRecordDisabledWhenItNamesNothing) {
  TProxyInfo record;
  ParseProxyEntry("a.example:81", "", record);
  EXPECT_EQ("a.example:81", Shown(record));
  // When the entry names no http= part, the record that the first call enabled is set back to
  // disabled.
  ParseProxyEntry("a.example:81", "http=", record);
  EXPECT_EQ("-", Shown(record));
}

TEST(BrowserProxies, PrefsLookupsReadNumbersAndStringsOnlyInTheirOwnForm) {
  // The last line has no closing parenthesis, so a lookup runs into the end of the text.
  const std::string prefs =
      "// Mozilla User Preferences\n"
      "user_pref(\"network.proxy.http\", \"proxy.example\");\n"
      "user_pref(\"network.proxy.http_port\", 3128);\n"
      "user_pref(\"network.proxy.socks_port\",1081);\n"
      "user_pref(\"a.short\", \");\n"
      "user_pref(\"a.empty\", \"\");\n"
      "user_pref(\"a.word\", true);\n"
      "user_pref(\"a.big\", 1234567890);\n"
      "user_pref(\"a.open\", 12";
  struct NumberCase {
    const char* name;
    TPrefLookup lookup;
    int value;
  } numbers[] = {
      {"network.proxy.http_port", TPrefLookup::Found, 3128},
      // Without the blank after the comma the preference is not there.
      {"network.proxy.socks_port", TPrefLookup::Missing, -1},
      {"network.proxy.type", TPrefLookup::Missing, -1},
      {"a.word", TPrefLookup::Malformed, -1},
      {"network.proxy.http", TPrefLookup::Malformed, -1},
      {"a.big", TPrefLookup::Malformed, -1},
      {"a.open", TPrefLookup::Malformed, -1},
  };
  // Starting at -1 shows whether a lookup wrote the value. A word, a quoted string, an unclosed
  // number and even the ten-digit a.big all come back Malformed rather than Missing.
  for (const NumberCase& c : numbers) {
    int value = -1;
    EXPECT_EQ(c.lookup, PrefsJsNumber(prefs, c.name, value)) << c.name;
    EXPECT_EQ(c.value, value) << c.name;
  }
  struct StringCase {
    const char* name;
    TPrefLookup lookup;
    const char* value;
  } strings[] = {
      {"network.proxy.http", TPrefLookup::Found, "proxy.example"},
      {"a.empty", TPrefLookup::Found, ""},
      // A value shorter than its quotes.
      {"a.short", TPrefLookup::Malformed, "unchanged"},
      {"a.word", TPrefLookup::Malformed, "unchanged"},
      {"network.proxy.http_port", TPrefLookup::Malformed, "unchanged"},
      {"a.open", TPrefLookup::Malformed, "unchanged"},
      {"network.proxy.socks", TPrefLookup::Missing, "unchanged"},
  };
  // A number where a string is due, an unclosed string or a lone quote all give Malformed, and the
  // value keeps "unchanged".
  for (const StringCase& c : strings) {
    std::string value = "unchanged";
    EXPECT_EQ(c.lookup, PrefsJsString(prefs, c.name, value)) << c.name;
    EXPECT_EQ(c.value, value) << c.name;
  }
}

TEST(BrowserProxies, FirefoxManualProxiesWithTheirDefaults) {
  // Each line has the blank after the comma that the lookups require.
  const auto pref = [](const char* name, const std::string& value) {
    return "user_pref(\"" + std::string(name) + "\", " + value + ");\n";
  };
  const std::string manual = pref("network.proxy.type", "1");
  struct Case {
    std::string prefs;
    const char* http;
    const char* socks;
  } cases[] = {
      {manual + pref("network.proxy.http", "\"h.example\"") + pref("network.proxy.http_port", "8080") +
           pref("network.proxy.socks", "\"s.example\"") + pref("network.proxy.socks_port", "1090"),
       "h.example:8080", "s.example:1090"},
      // The ports' defaults: 0 for HTTP, 1080 for SOCKS; a port written without the blank is missing.
      {manual + pref("network.proxy.http", "\"h.example\"") + pref("network.proxy.socks", "\"s.example\"") +
           "user_pref(\"network.proxy.http_port\",8080);\n",
       "h.example:0", "s.example:1080"},
      // Not the manual type, or a type that is no number: no proxy.
      {pref("network.proxy.type", "5") + pref("network.proxy.http", "\"h.example\""), "-", "-"},
      {pref("network.proxy.type", "\"1\"") + pref("network.proxy.http", "\"h.example\""), "-", "-"},
      {pref("network.proxy.http", "\"h.example\""), "-", "-"},
      // Malformed entries of one record leave the other alone.
      {manual + pref("network.proxy.http", "\"h.example\"") + pref("network.proxy.http_port", "\"80\"") +
           pref("network.proxy.socks", "\"s.example\""),
       "-", "s.example:1080"},
      {manual + pref("network.proxy.http", "\"\"") + pref("network.proxy.socks", "\"s.example\"") +
           pref("network.proxy.socks_port", "70000"),
       "-", "-"},
      {manual + "user_pref(\"network.proxy.http\", \")", "-", "-"},
      {"", "-", "-"},
  };
  // A quoted HTTP port disables only HTTP. An empty HTTP host together with a SOCKS port above
  // 65535 leaves both records disabled.
  for (const Case& c : cases) {
    const TBrowserProxies proxies = ProxiesFromFirefoxPrefs(c.prefs);
    EXPECT_EQ(c.http, Shown(proxies.Http)) << c.prefs;
    EXPECT_EQ(c.socks, Shown(proxies.Socks)) << c.prefs;
  }
}

}  // namespace
