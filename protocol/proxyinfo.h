#pragma once
// The proxy settings handed to every HTTP request; held by value in the settings object.
#include <cstdint>
#include <string>

struct TProxyInfo {
  std::int32_t Enabled = 0;  // non-zero: requests go through the proxy
  std::string Host;
  std::int32_t Port = 0;
  std::string User;
  std::string Password;
};
