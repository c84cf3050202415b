/*
 * Computes the envelope digest in three steps that share one SHA_INFO and must run in order:
 * Sha1Init sets the five chaining words and clears the counts and block, Sha1Update adds to the
 * bit length and fills the 64-byte block, transforming each full one, and Sha1Final pads and
 * transforms the last block. The result is then in Digest.
 */
#include "protocol/sha1.h"

#include <algorithm>
#include <cstring>

namespace {

// Stands where SHA-1 has a left rotation by n; both shifts go right.
constexpr std::uint32_t Shifted(std::uint32_t x, int n) { return (x >> n) | (x >> (32 - n)); }

// Reads the block as 16 big-endian words, expands them to 80, runs 80 rounds in four groups of 20,
// each group with its own mixing function and constant, and adds the working words back into
// Digest.
void Transform(SHA_INFO& state) {
  std::uint32_t w[80];
  for (int t = 0; t < 16; ++t) {
    const std::uint8_t* p = state.Data + 4 * t;
    w[t] = (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
  }
  for (int t = 16; t < 80; ++t) w[t] = Shifted(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);

  std::uint32_t a = state.Digest[0], b = state.Digest[1], c = state.Digest[2], d = state.Digest[3],
                e = state.Digest[4];
  for (int t = 0; t < 80; ++t) {
    std::uint32_t f, k;
    if (t < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999;
    } else if (t < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1;
    } else if (t < 60) {
      f = ((c | d) & b) | (c & d);
      k = 0x8F1BBCDC;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6;
    }
    const std::uint32_t temp = Shifted(a, 5) + f + e + w[t] + k;
    e = d;
    d = c;
    c = Shifted(b, 30);
    b = a;
    a = temp;
  }
  state.Digest[0] += a;
  state.Digest[1] += b;
  state.Digest[2] += c;
  state.Digest[3] += d;
  state.Digest[4] += e;
}

}  // namespace

void Sha1Init(SHA_INFO& state) {
  state.Digest[0] = 0x67452301;
  state.Digest[1] = 0xEFCDAB89;
  state.Digest[2] = 0x98BADCFE;
  state.Digest[3] = 0x10325476;
  state.Digest[4] = 0xC3D2E1F0;
  state.CountLow = 0;
  state.CountHigh = 0;
  std::memset(state.Data, 0, sizeof state.Data);
  state.Local = 0;
}

void Sha1Update(SHA_INFO& state, const void* bytes, std::size_t count) {
  // The bit length is 64 bits split over two words, so a carry out of CountLow reaches CountHigh:
  // 0xFFFFFFF8 bits plus one byte gives CountHigh 1, CountLow 0.
  const std::uint64_t bits = (static_cast<std::uint64_t>(state.CountHigh) << 32 | state.CountLow) +
                             static_cast<std::uint64_t>(count) * 8;
  state.CountLow = static_cast<std::uint32_t>(bits);
  state.CountHigh = static_cast<std::uint32_t>(bits >> 32);
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  while (count > 0) {
    const std::size_t take = std::min(count, sizeof state.Data - state.Local);
    std::memcpy(state.Data + state.Local, p, take);
    state.Local += take;
    p += take;
    count -= take;
    if (state.Local == sizeof state.Data) {
      Transform(state);
      state.Local = 0;
    }
  }
}

void Sha1Final(SHA_INFO& state) {
  state.Data[state.Local++] = 0x80;
  // The last 8 bytes hold the length. With Local 60 after the 0x80 byte, the length no longer
  // fits, so this block is zero-filled and transformed, and the length goes into a fresh block.
  if (state.Local > 56) {
    std::memset(state.Data + state.Local, 0, 64 - state.Local);
    Transform(state);
    state.Local = 0;
  }
  std::memset(state.Data + state.Local, 0, 56 - state.Local);
  // The length is written big-endian into bytes 56 to 63, high word first.
  for (int i = 0; i < 4; ++i) {
    state.Data[56 + i] = static_cast<std::uint8_t>(state.CountHigh >> (24 - 8 * i));
    state.Data[60 + i] = static_cast<std::uint8_t>(state.CountLow >> (24 - 8 * i));
  }
  Transform(state);
  state.Local = 0;
}
