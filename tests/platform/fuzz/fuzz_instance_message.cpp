// Bytes anything local may write to the single-instance socket: only the later copy's message,
// with whatever follows it, brings the running copy forward.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/singleinstance.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const bool expected = bytes.size() >= 8 && bytes.substr(0, 8) == "activate";
  if (TSingleInstance::IsActivateMessage(bytes) != expected) std::abort();
  if (!TSingleInstance::IsActivateMessage(TSingleInstance::ActivateMessage() + bytes)) std::abort();
  return 0;
}
