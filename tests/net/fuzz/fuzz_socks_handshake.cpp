// The SOCKS 5 proxy's answers before the connect request, as they arrive byte by byte: the first
// byte picks the method reply (even) or the authentication reply (odd). The reply sits in a buffer
// of exactly its size, so any read past what came shows up; two bytes always decide.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "net/wsocket.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 64) return 0;
  const bool method = (data[0] & 1) == 0;
  const int count = static_cast<int>(size - 1);
  std::unique_ptr<unsigned char[]> reply(new unsigned char[size - 1 > 0 ? size - 1 : 1]);
  for (int i = 0; i < count; ++i) reply[i] = data[i + 1];
  for (int n = 0; n <= count; ++n) {
    const TSocksReplyResult result = method ? ParseSocksMethodReply(reply.get(), n) : ParseSocksAuthReply(reply.get(), n);
    if ((result.Outcome == TSocksReplyResult::Incomplete) != (n < 2)) std::abort();
    if (result.Outcome == TSocksReplyResult::Connected &&
        (result.Length != 2 || (method && result.Method != 0 && result.Method != 2) || (!method && n != 2)))
      std::abort();
    if (result.Outcome == TSocksReplyResult::Failed && (result.Error < 20001 || result.Error > 20016)) std::abort();
  }
  return 0;
}
