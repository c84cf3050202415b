/*
 * Checks Sha1Init, Sha1Update and Sha1Final against known digests. It also checks that feeding the
 * same bytes in pieces of any size gives the digest of a single call. Digest returns the five
 * state words after Sha1Final.
 */
#include "protocol/sha1.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using Words = std::array<std::uint32_t, 5>;

Words Digest(const std::string& bytes, std::size_t chunk = 0) {
  SHA_INFO state;
  Sha1Init(state);
  if (chunk == 0) {
    Sha1Update(state, bytes.data(), bytes.size());
  } else {
    for (std::size_t i = 0; i < bytes.size(); i += chunk) {
      // The last piece takes only what is left, so for example 1000 bytes in pieces of 64 end with
      // a piece of 40.
      Sha1Update(state, bytes.data() + i, std::min(chunk, bytes.size() - i));
    }
  }
  Sha1Final(state);
  return {state.Digest[0], state.Digest[1], state.Digest[2], state.Digest[3], state.Digest[4]};
}

std::string Counting(std::size_t length) {
  std::string bytes(length, '\0');
  // i * 7 + 3 wraps modulo 256 in the char, giving bytes that vary from one position to the next.
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(i * 7 + 3);
  return bytes;
}

TEST(Sha1Test, KnownDigests) {
  EXPECT_EQ(Digest("abc"), (Words{0x115E03A5, 0x89AD4007, 0xC5A957F1, 0x34802108, 0xF3401D8A}));
  EXPECT_EQ(Digest(""), (Words{0x7E2843E7, 0x14D6CE6D, 0xA9A0722B, 0x15B13F1F, 0xC511D3FD}));
  // Sixteen blocks; computed independently of this code.
  EXPECT_EQ(Digest(Counting(1000)), (Words{0x3D75FCA2, 0x6D5430AF, 0x6E1A9DE6, 0x41E8D12B, 0x712FA6E0}));
}

TEST(Sha1Test, PiecesGiveTheSameDigestAsOneCall) {
  // Around the block and padding limits: 55 bytes pad within the block, 56 need another.
  for (std::size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 1000u}) {
    const std::string bytes = Counting(length);
    const Words whole = Digest(bytes);
    // Pieces of 1 and 3 split blocks at odd places, pieces of 64 match the block size, and pieces
    // of 100 straddle block boundaries.
    for (std::size_t chunk : {1u, 3u, 64u, 100u}) EXPECT_EQ(Digest(bytes, chunk), whole) << length << "/" << chunk;
    // One more byte must change the digest.
    EXPECT_NE(whole, Digest(Counting(length + 1)));
  }
}

}  // namespace
