// profiles.ini text of any kind: the profile folder it names is one line's value as it stands
// (an absolute path, or one marked not relative) or that value below Firefox's folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/firefoxprofile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  const std::string ini(reinterpret_cast<const char*>(data), size);
  const std::string firefox = "/home/u/.mozilla/firefox";
  const std::string folder = FirefoxProfileFolder(ini, firefox);
  if (folder.empty()) return 0;
  if (folder.find_first_of("\r\n") != std::string::npos) std::abort();
  if (ini.find(folder) != std::string::npos) return 0;
  const std::string below = firefox + "/";
  if (folder.size() <= below.size() || folder.compare(0, below.size(), below) != 0 ||
      ini.find(folder.substr(below.size())) == std::string::npos)
    std::abort();
  return 0;
}
