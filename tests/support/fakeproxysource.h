#pragma once
// The desktop's proxy as a test sets it: environment variables and GNOME settings from maps, and
// how often each was asked (a probe that must read no setting is checked by that).
#include <map>
#include <string>
#include <utility>

#include "platform/desktopproxy.h"

class TFakeProxySource : public TDesktopProxySource {
public:
  std::map<std::string, std::string> Variables;
  // Keyed by schema and key, the value as gsettings prints it ("'manual'", "8080").
  std::map<std::pair<std::string, std::string>, std::string> Settings;
  int Reads = 0;

  std::string Environment(const std::string& name) override {
    ++Reads;
    auto it = Variables.find(name);
    return it == Variables.end() ? std::string() : it->second;
  }
  std::string GSettings(const std::string& schema, const std::string& key) override {
    ++Reads;
    auto it = Settings.find({schema, key});
    return it == Settings.end() ? std::string() : it->second;
  }
};
