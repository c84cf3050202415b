#include "platform/desktopproxy.h"

#include <gtest/gtest.h>

#include "tests/support/fakeproxysource.h"

namespace {

// "enable|ProxyServer|http user:password|socks user:password"
std::string Shown(const TDesktopProxySettings& s) {
  return std::to_string(s.ProxyEnable) + "|" + s.ProxyServer + "|" + s.HttpLogin.User + ":" + s.HttpLogin.Password +
         "|" + s.SocksLogin.User + ":" + s.SocksLogin.Password;
}

TEST(DesktopProxy, TheEnvironmentNamesTheProxiesAndNoProxyExemptsTheServer) {
  struct Case {
    std::map<std::string, std::string> variables;
    const char* expected;
  } cases[] = {
      {{}, "0||:|:"},
      {{{"http_proxy", "http://proxy.example:3128/"}}, "1|http=proxy.example:3128|:|:"},
      {{{"HTTP_PROXY", "proxy.example:8080"}}, "1|http=proxy.example:8080|:|:"},
      // The lower-case variable goes first.
      {{{"http_proxy", "http://low.example:1"}, {"HTTP_PROXY", "http://up.example:2"}}, "1|http=low.example:1|:|:"},
      {{{"http_proxy", "http://max:ge%40heim@proxy.example"}}, "1|http=proxy.example:80|max:ge@heim|:"},
      {{{"http_proxy", "http://proxy.example:3128"}, {"all_proxy", "socks5h://sock.example"}},
       "1|http=proxy.example:3128;socks=sock.example:1080|:|:"},
      {{{"ALL_PROXY", "socks://u:p@sock.example:1090"}}, "1|socks=sock.example:1090|:|u:p"},
      // all_proxy is read for a SOCKS proxy only.
      {{{"all_proxy", "http://proxy.example:3128"}}, "0||:|:"},
      // Proxies that cannot be named in the entries: an HTTPS one, an IPv6 literal, a bad port.
      {{{"http_proxy", "https://proxy.example:3128"}}, "0||:|:"},
      {{{"http_proxy", "http://[::1]:3128"}}, "0||:|:"},
      {{{"http_proxy", "http://proxy.example:0"}}, "0||:|:"},
      {{{"http_proxy", "http://proxy.example:port"}}, "0||:|:"},
      {{{"http_proxy", "http://pro;xy=a:1"}}, "0||:|:"},
      {{{"http_proxy", "http://proxy.example:3128"}, {"no_proxy", "localhost,.example.com"}}, "0||:|:"},
      {{{"http_proxy", "http://proxy.example:3128"}, {"NO_PROXY", "*"}}, "0||:|:"},
      {{{"http_proxy", "http://proxy.example:3128"}, {"no_proxy", "other.com,example.com.evil"}},
       "1|http=proxy.example:3128|:|:"},
  };
  for (const Case& c : cases) {
    TFakeProxySource source;
    source.Variables = c.variables;
    EXPECT_EQ(c.expected, Shown(ReadDesktopProxySettings(source, "www.example.com")))
        << (c.variables.empty() ? "" : c.variables.begin()->second);
  }
}

TEST(DesktopProxy, GnomeSettingsAnswerWhenTheEnvironmentNamesNone) {
  TFakeProxySource source;
  source.Settings = {{{"org.gnome.system.proxy", "mode"}, "'manual'"},
                     {{"org.gnome.system.proxy.http", "host"}, "'proxy.example'"},
                     {{"org.gnome.system.proxy.http", "port"}, "3128"},
                     {{"org.gnome.system.proxy.socks", "host"}, "'sock.example'"},
                     {{"org.gnome.system.proxy.socks", "port"}, "uint32 1080"}};
  EXPECT_EQ("1|http=proxy.example:3128;socks=sock.example:1080|:|:", Shown(ReadDesktopProxySettings(source, "a.b")));
  // An unset host or port 0 (GNOME's "none") gives no entry.
  source.Settings[{"org.gnome.system.proxy.http", "port"}] = "0";
  source.Settings[{"org.gnome.system.proxy.socks", "host"}] = "''";
  EXPECT_EQ("0||:|:", Shown(ReadDesktopProxySettings(source, "a.b")));
  source.Settings[{"org.gnome.system.proxy.http", "port"}] = "3128";
  source.Settings[{"org.gnome.system.proxy", "mode"}] = "'none'";
  EXPECT_EQ("0||:|:", Shown(ReadDesktopProxySettings(source, "a.b")));
  // The environment decides alone once it names a proxy.
  source.Settings[{"org.gnome.system.proxy", "mode"}] = "'manual'";
  source.Variables["http_proxy"] = "env.example:1";
  EXPECT_EQ("1|http=env.example:1|:|:", Shown(ReadDesktopProxySettings(source, "a.b")));
}

TEST(DesktopProxy, NoProxyListsMatchHostsAndTheirDomains) {
  struct Case {
    const char* list;
    const char* host;
    bool match;
  } cases[] = {
      {"example.com", "example.com", true},   {"example.com", "www.example.com", true},
      {".example.com", "www.example.com", true}, {".example.com", "example.com", true},
      {"example.com", "badexample.com", false}, {"EXAMPLE.com:8080", "Www.Example.COM", true},
      {"a.b, c.d  e.f", "x.e.f", true},         {"", "example.com", false},
      {",,", "example.com", false},             {"127.0.0.1", "127.0.0.1", true},
      {"*", "anything", true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.match, NoProxyMatches(c.list, c.host)) << c.list << " / " << c.host;
}

}  // namespace
