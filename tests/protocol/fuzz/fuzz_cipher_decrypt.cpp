// Answer bodies as they come off the network, deciphered under a fixed session key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "protocol/csexceptions.h"
#include "protocol/kvcrypt8bit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TKvCrypt8Bit* crypt = [] {
    auto* engine = new TKvCrypt8Bit;
    engine->SetSessionKey({0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210, 0xF0E1D2C3});
    return engine;
  }();
  const std::string body(reinterpret_cast<const char*>(data), size);
  std::string answer;
  try {
    crypt->Decrypt(body, answer);
  } catch (const ECSError&) {
    return 0;
  }
  // Only whole blocks are accepted, and at most one block of padding comes off.
  if (size == 0 || size % 8 != 0 || answer.size() >= size || answer.size() + 8 < size) std::abort();
  std::string again;
  crypt->Decrypt(crypt->Cipher.EncryptString(answer), again);
  if (again != answer) std::abort();
  return 0;
}
