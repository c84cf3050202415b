#pragma once
// The desktop proxy as this session has it: the program's environment, and GNOME's settings
// asked through the gsettings tool (no answer where the tool or the schema is missing).
#include "platform/desktopproxy.h"

class TSystemProxySource : public TDesktopProxySource {
public:
  std::string Environment(const std::string& name) override;
  std::string GSettings(const std::string& schema, const std::string& key) override;
};
