#include "foundation/computerguid.h"

#include <cstdio>
#include <random>

#include "platform/registry.h"

namespace {

constexpr char GuidKey[] = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
constexpr char GuidValue[] = "CsGUID";

}  // namespace

std::string MakeGuidString() {
  // A generator of its own: reseeding the process's shared one would disturb whoever draws from
  // it (the session key), and a seed of the current second would give two PCs started in the
  // same second the same identifier.
  std::random_device entropy;
  std::mt19937 generator(entropy());
  std::uniform_int_distribution<unsigned> draw(0, 32767);
  unsigned v[8];
  for (unsigned& value : v) value = draw(generator);
  // The first value drawn fills the last group.
  char text[40];
  std::snprintf(text, sizeof text, "%04X%04X-%04X-%04X-%04X-%04X%04X%04X", v[7], v[6], v[5], v[4], v[3], v[2],
                v[1], v[0]);
  return text;
}

std::string GetComputerGuid() {
  TRegistry registry;
  registry.RootKey = HKEY_LOCAL_MACHINE;
  if (!registry.OpenKey(GuidKey, false)) return {};
  try {
    std::string guid = registry.ReadString(GuidValue);
    if (guid.empty()) {
      guid = MakeGuidString();
      registry.WriteString(GuidValue, guid);
    }
    return guid;
  } catch (const ERegistryException&) {
    return {};
  }
}
