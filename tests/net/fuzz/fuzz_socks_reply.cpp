// The SOCKS proxy's answer to a connect request, as it arrives byte by byte. The first byte picks
// SOCKS 5 (odd) or 4/4A (even). The reply sits in a buffer of exactly its size, so any read past
// what came shows up; a reply never claims more bytes than came.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "net/wsocket.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 1024) return 0;
  const bool level5 = (data[0] & 1) != 0;
  const int count = static_cast<int>(size - 1);
  std::unique_ptr<unsigned char[]> reply(new unsigned char[size - 1 > 0 ? size - 1 : 1]);
  for (int i = 0; i < count; ++i) reply[i] = data[i + 1];
  for (int n = 0; n <= count; ++n) {
    const TSocksReplyResult result = ParseSocksConnectReply(level5, reply.get(), n);
    if (result.Outcome == TSocksReplyResult::Connected && (result.Length > n || result.Length < 8 - (level5 ? 1 : 0)))
      std::abort();
    if (result.Outcome == TSocksReplyResult::Failed && (result.Error < 20001 || result.Error > 20016)) std::abort();
    if (result.Outcome != TSocksReplyResult::Incomplete) break;
  }
  return 0;
}
