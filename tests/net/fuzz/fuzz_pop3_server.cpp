// The POP3 server field as the user may type it. A text that splits gives a host out of the text
// and a port of 1 to 65535 or none, never a port without a host; written again as the user would
// ("host:port", "[host]:port" for a host with colons) it splits into the same host and port.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net/pop3server.h"
#include "platform/textlines.h"
#include "platform/wirenumber.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string host, port;
  if (!SplitPop3Server(text, host, port)) return 0;
  if (text.find(host) == std::string::npos) std::abort();
  if (port.empty()) return 0;
  int number = 0;
  if (host.empty() || !ParsePort(port, number)) std::abort();

  if (host.front() == '[' || TrimBlanks(host) != host) return 0;
  const std::string again = host.find(':') == std::string::npos ? host + ":" + port : "[" + host + "]:" + port;
  std::string againHost, againPort;
  if (!SplitPop3Server(again, againHost, againPort) || againHost != host || againPort != port) std::abort();
  return 0;
}
