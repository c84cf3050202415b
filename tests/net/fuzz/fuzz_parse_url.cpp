// URL parsing: the URL and the current path are split at the first NUL byte of the input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "net/httpprot.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string url = input.substr(0, split);
  std::string proto, user, pass, host, port;
  std::string path = split == std::string::npos ? std::string() : input.substr(split + 1);
  ParseURL(url, proto, user, pass, host, port, path);
  // User, password, host and port are disjoint pieces of the URL ("http" may be supplied).
  if (user.size() + pass.size() + host.size() + port.size() > url.size()) __builtin_trap();
  return 0;
}
