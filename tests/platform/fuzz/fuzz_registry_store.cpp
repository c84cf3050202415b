// A store file as anything may have left it. The input's first line names a key and a value, the
// rest is the machine root's file. Reading never fails but with the value's own exception, and
// writing another value keeps what the value read before.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/registry.h"

namespace {

std::string Read(TRegistry& registry, const std::string& name) {
  if (!registry.ValueExists(name)) return "<missing>";
  std::string result;
  try {
    result = "sz:" + registry.ReadString(name);
  } catch (const ERegistryException&) {
    result = "dword:" + std::to_string(registry.ReadInteger(name));
  }
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string dir = [] {
    const auto path = std::filesystem::temp_directory_path() / "qv_fuzz_registry_store";
    std::filesystem::create_directories(path);
    SetRegistryMachineDirectory(path.string());
    return path.string();
  }();
  if (size > 8192) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t end = input.find('\n');
  const std::string first = input.substr(0, end);
  const std::string file = end == std::string::npos ? std::string() : input.substr(end + 1);
  const std::size_t equals = first.find('=');
  const std::string key = "\\" + first.substr(0, equals);
  const std::string name = equals == std::string::npos ? std::string("v") : first.substr(equals + 1);
  {
    std::ofstream out(dir + "/Quorvel-machine.reg", std::ios::binary | std::ios::trunc);
    out << file;
  }

  TRegistry registry;
  registry.RootKey = HKEY_LOCAL_MACHINE;
  if (!registry.OpenKey(key, false)) return 0;
  const std::string before = Read(registry, name);
  const std::string other = name == "zz" || name == "ZZ" || name == "zZ" || name == "Zz" ? "yy" : "zz";
  registry.WriteString(other, "written\r\n%[=]");
  if (registry.ReadString(other) != "written\r\n%[=]") std::abort();
  if (Read(registry, name) != before) std::abort();
  return 0;
}
