// Base64 answer bodies as they come off the network.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/exception.h"
#include "protocol/encodingconverter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string bytes;
  try {
    EncodingConverter::Base64Decode(text, bytes);
    if (size % 4 != 0 || bytes.size() > size / 4 * 3) std::abort();
  } catch (const ERangeError&) {
    if (size % 4 == 0) std::abort();
  }
  // Any bytes survive the way out and back.
  std::string coded, decoded;
  EncodingConverter::Base64Encode(text, coded);
  EncodingConverter::Base64Decode(coded, decoded);
  if (decoded != text) std::abort();
  return 0;
}
