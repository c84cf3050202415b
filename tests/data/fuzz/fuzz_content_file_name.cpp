// Content ids and kinds as the server sends them: a path, when one is formed, names a file of the
// kind's folder of the cache, its name the id's digits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/datamodulecontent.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The module makes its cache folders when it is created.
  static const std::string cache = (std::filesystem::temp_directory_path() / "qv_fuzz_content_cache").string();
  static TDataModuleContent content("", cache, "", nullptr);
  static const std::string prefix = cache + "/";
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\n');
  const std::string id = input.substr(0, split);
  const std::string type = split == std::string::npos ? std::string() : input.substr(split + 1);
  const std::string path = content.GetContentFileName(id, type);
  if (path.empty()) return 0;
  if (path.compare(0, prefix.size(), prefix) != 0) std::abort();
  const std::string rest = path.substr(prefix.size());
  if (rest.size() < 9) std::abort();
  const std::string ext = rest.substr(0, 3);
  if (ext != "bmp" && ext != "swf" && ext != "mp3") std::abort();
  const std::string name = rest.substr(4);
  const std::size_t dot = name.find('.');
  if (rest[3] != '/' || dot == 0 || dot == std::string::npos || name.substr(dot + 1) != ext ||
      name.find_first_not_of("0123456789") != dot)
    std::abort();
  return 0;
}
