/*
 * Tests TBlowfishVariant, a cipher keyed by a five-word TKvSessionKey. SetKey prepares the cipher,
 * EncryptBlock and DecryptBlock transform a pair of 32-bit words in place, and EncryptString and
 * DecryptString add and remove padding to whole 8-byte blocks. Known answers pin the exact output,
 * a random round trip covers every length from 0 to 99, and malformed input must raise ECSError
 * with code 6001 or 6002.
 */
#include "protocol/blowfishvariant.h"

#include <gtest/gtest.h>

#include <random>

#include "protocol/blowfishtables.h"
#include "protocol/csexceptions.h"

namespace {

// Lower-case hex, high nibble first, so ciphertexts compare as readable text.
std::string Hex(const std::string& bytes) {
  std::string text;
  for (unsigned char b : bytes) {
    text += "0123456789abcdef"[b >> 4];
    text += "0123456789abcdef"[b & 15];
  }
  return text;
}

// Spot-checks both ends of the P table, the first word of each S table, and the last word of the
// first and fourth S tables.
TEST(BlowfishVariantTest, InitialTablesAreTheDigitsOfPi) {
  EXPECT_EQ(BlowfishInitialP[0], 0x243F6A88u);
  EXPECT_EQ(BlowfishInitialP[17], 0x8979FB1Bu);
  EXPECT_EQ(BlowfishInitialS[0][0], 0xD1310BA6u);
  EXPECT_EQ(BlowfishInitialS[0][255], 0x6E85076Au);
  EXPECT_EQ(BlowfishInitialS[1][0], 0x4B7A70E9u);
  EXPECT_EQ(BlowfishInitialS[2][0], 0xE93D5A68u);
  EXPECT_EQ(BlowfishInitialS[3][0], 0x3A39CE37u);
  EXPECT_EQ(BlowfishInitialS[3][255], 0x3AC372E6u);
}

// Vectors from a second implementation written apart from this one.
TEST(BlowfishVariantTest, KnownAnswers) {
  // Each case holds a key, the cipher of an all-zero block, the cipher of a fixed block, and hex
  // ciphertexts of three strings.
  const struct {
    TKvSessionKey Key;
    std::uint32_t Zero[2], Block[2];
    const char *Abc, *Empty, *Sixteen;
  } cases[] = {
      {{0, 0, 0, 0, 0}, {0x40A6A2F6, 0xA7306668}, {0x13D61927, 0x99A44C3E},
       "0eddcf84dac46675", "d3d5792af28f848b", "06ba0bf60e688b06c150d3b50b362af1d3d5792af28f848b"},
      {{1, 2, 3, 4, 5}, {0x346B3E91, 0x34E7F01D}, {0x430A5346, 0x9911EFB4},
       "667fe267a4084efd", "cfc6c2e33b247f61", "aa4a92ad2eb46e41117c48adfbd72297cfc6c2e33b247f61"},
      {{0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210, 0xF0E1D2C3}, {0xE48FBD98, 0xD6372FE7},
       {0x375ABE9E, 0xFBE029FB}, "9fe7903e1ce5fd4a", "24619c81d9f59b25",
       "19dc4ea8a86e2bffa1624b3ec2485aa324619c81d9f59b25"},
  };
  for (const auto& c : cases) {
    TBlowfishVariant cipher;
    cipher.SetKey(c.Key);
    EXPECT_EQ(cipher.SessionKey(), c.Key);
    std::uint32_t l = 0, r = 0;
    cipher.EncryptBlock(l, r);
    EXPECT_EQ(l, c.Zero[0]);
    EXPECT_EQ(r, c.Zero[1]);
    l = 0x11111111;
    r = 0x22222222;
    cipher.EncryptBlock(l, r);
    EXPECT_EQ(l, c.Block[0]);
    EXPECT_EQ(r, c.Block[1]);
    // Decrypting the fixed block in place must restore its plaintext words.
    cipher.DecryptBlock(l, r);
    EXPECT_EQ(l, 0x11111111u);
    EXPECT_EQ(r, 0x22222222u);
    EXPECT_EQ(Hex(cipher.EncryptString("abc")), c.Abc);
    // Empty input still yields one whole block, and the sixteen-byte ciphertext ends with that
    // same block, so each block is enciphered on its own.
    EXPECT_EQ(Hex(cipher.EncryptString("")), c.Empty);
    // Sixteen bytes get a whole block of padding.
    EXPECT_EQ(Hex(cipher.EncryptString("0123456789abcdef")), c.Sixteen);
  }
}

TEST(BlowfishVariantTest, StringsRoundTrip) {
  std::mt19937 random(11);
  auto word = [&] { return static_cast<std::uint32_t>(random()); };
  TBlowfishVariant cipher;
  cipher.SetKey({word(), word(), word(), word(), word()});
  for (std::size_t length = 0; length < 100; ++length) {
    std::string text(length, '\0');
    for (char& b : text) b = static_cast<char>(random());
    const std::string data = cipher.EncryptString(text);
    // The output is the length rounded down to a multiple of 8, plus one block: 0 gives 8, 7 gives
    // 8, 8 gives 16, 99 gives 104.
    ASSERT_EQ(data.size(), length / 8 * 8 + 8);
    ASSERT_EQ(cipher.DecryptString(data), text) << length;
  }
}

TEST(BlowfishVariantTest, MalformedBodiesAreRejected) {
  TBlowfishVariant cipher;
  cipher.SetKey({1, 2, 3, 4, 5});
  // Returns the ECSError code of a failed decryption, or 0 when it succeeds.
  auto codeOf = [&](const std::string& data) {
    try {
      cipher.DecryptString(data);
    } catch (const ECSError& e) {
      return e.Code;
    }
    return 0;
  };
  EXPECT_EQ(codeOf(""), 6001);
  EXPECT_EQ(codeOf(std::string(7, 'x')), 6001);
  // Lengths of 0, 7 and 9 bytes all raise 6001.
  EXPECT_EQ(codeOf(std::string(9, 'x')), 6001);
  // A block whose last byte deciphers to 8.
  std::uint32_t l = 0, r = 0x08000000;
  cipher.EncryptBlock(l, r);
  std::string block(8, '\0');
  // Each word is stored low byte first, so the top byte of the right word, 0x08, lands in the last
  // byte of the block.
  for (int i = 0; i < 4; ++i) {
    block[i] = static_cast<char>(l >> (8 * i));
    block[4 + i] = static_cast<char>(r >> (8 * i));
  }
  EXPECT_EQ(codeOf(block), 6002);
  // A ciphertext produced with the same key decrypts without error.
  EXPECT_EQ(codeOf(cipher.EncryptString("ok")), 0);
}

}  // namespace
