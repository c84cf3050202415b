// Server lists as the server sends them ("server_list") or the settings file holds them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "protocol/servernames.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TServerNames servers;
  servers.SetList(text, size % 2 == 1);

  const auto& names = servers.Names();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    if (name.empty() || name.find(';') != std::string::npos) std::abort();
    if (static_cast<unsigned char>(name.front()) <= ' ' ||
        static_cast<unsigned char>(name.back()) <= ' ')
      std::abort();
  }
  if (names.empty() != servers.Current().empty()) std::abort();

  // The text form reads back to the same list and the same current server.
  const std::string written = servers.AsText();
  TServerNames again;
  again.SetList(written, false);
  if (again.AsText() != written || again.Names() != names) std::abort();

  // One failover pass tries every server exactly once.
  std::set<std::string> tried;
  std::string next = servers.GetCurrent();
  while (!next.empty()) {
    if (!tried.insert(next).second) std::abort();
    next = servers.GetNext();
  }
  if (tried.size() != names.size()) std::abort();
  return 0;
}
