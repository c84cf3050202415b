/*
 * Implements the envelope cipher. SetKey fills K, P and S, which EncryptBlock and DecryptBlock
 * then only read. The string functions pad the text and cut it into 8-byte blocks, each read as
 * two little-endian words. Blocks are ciphered with the tables exactly as the last SetKey left
 * them.
 */
#include "protocol/blowfishvariant.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "protocol/blowfishtables.h"
#include "protocol/csexceptions.h"

namespace {

std::uint32_t ReadWord(const char* p) {
  std::uint32_t w;
  std::memcpy(&w, p, 4);
  // Words are little-endian on every host, so a big-endian machine swaps after the copy.
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap32(w);
  return w;
}

void WriteWord(char* p, std::uint32_t w) {
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap32(w);
  std::memcpy(p, &w, 4);
}

}  // namespace

void TBlowfishVariant::SetKey(const TKvSessionKey& key) {
  // K repeats the five key words up to 14 entries, and P takes K[i % 14], so P[14] to P[17] reuse
  // K[0] to K[3].
  for (std::size_t i = 0; i < K.size(); ++i) K[i] = key[i % 5];
  std::memcpy(S.data(), BlowfishInitialS, sizeof BlowfishInitialS);
  S[4 * 256] = 0;
  for (std::size_t i = 0; i < P.size(); ++i) P[i] = BlowfishInitialP[i] ^ K[i % K.size()];

  std::uint32_t left = 0, right = 0;
  // Nine encipherments, each continuing from the previous result, start from a zero block and
  // replace P in pairs while P is still in use.
  for (std::size_t j = 0; j < P.size(); j += 2) {
    EncryptBlock(left, right);
    P[j] = left;
    P[j + 1] = right;
  }
  // The fill of the S-boxes starts afresh and moves on by one word per step, so each right half
  // is overwritten by the next step's left half after it has served one encipherment.
  left = right = 0;
  for (std::size_t j = 0; j < 4 * 256; ++j) {
    EncryptBlock(left, right);
    S[j] = left;
    S[j + 1] = right;
  }
}

std::uint32_t TBlowfishVariant::F(std::uint32_t x) const {
  const std::uint32_t a = x & 0xFF, b = (x >> 8) & 0xFF, c = (x >> 16) & 0xFF, d = x >> 24;
  // The first and third boxes are added in full, while the second and fourth add only the low bit
  // of their entry. Each of the two sums is flipped at bit 0x20.
  return (((S[a] + (S[256 + b] & 1)) ^ 0x20) + S[512 + c] + (S[768 + d] & 1)) ^ 0x20;
}

void TBlowfishVariant::EncryptBlock(std::uint32_t& left, std::uint32_t& right) const {
  std::uint32_t l = left, r = right;
  for (int i = 0; i < 16; ++i) {
    l ^= P[i];
    r ^= F(l);
    std::swap(l, r);
  }
  std::swap(l, r);
  r ^= P[16];
  l ^= P[17];
  left = l;
  right = r;
}

void TBlowfishVariant::DecryptBlock(std::uint32_t& left, std::uint32_t& right) const {
  std::uint32_t l = left ^ P[17], r = right ^ P[16];
  std::swap(l, r);
  for (int i = 15; i >= 0; --i) {
    std::swap(l, r);
    r ^= F(l);
    l ^= P[i];
  }
  left = l;
  right = r;
}

std::string TBlowfishVariant::EncryptString(const std::string& text) const {
  // pad is 0 to 7 and the total is always a multiple of 8. A 10-byte text takes 5 zeros and the
  // count byte (16 bytes), an 8-byte text takes 7 zeros (16 bytes), and an empty text becomes one
  // block.
  const std::size_t pad = 7 - text.size() % 8;
  std::string data = text;
  data.append(pad, '\0');
  data += static_cast<char>(pad);
  for (std::size_t i = 0; i < data.size(); i += 8) {
    std::uint32_t l = ReadWord(&data[i]), r = ReadWord(&data[i + 4]);
    EncryptBlock(l, r);
    WriteWord(&data[i], l);
    WriteWord(&data[i + 4], r);
  }
  return data;
}

std::string TBlowfishVariant::DecryptString(const std::string& data) const {
  if (data.empty() || data.size() % 8 != 0) {
    throw ECSError(6001, {}, static_cast<int>(std::min<std::size_t>(data.size(), 0x7FFFFFFF)));
  }
  std::string text = data;
  for (std::size_t i = 0; i < text.size(); i += 8) {
    std::uint32_t l = ReadWord(&text[i]), r = ReadWord(&text[i + 4]);
    DecryptBlock(l, r);
    WriteWord(&text[i], l);
    WriteWord(&text[i + 4], r);
  }
  const unsigned pad = static_cast<unsigned char>(text.back());
  if (pad > 7) throw ECSError(6002, {}, static_cast<int>(pad));
  // The pad bytes are not checked. With at least 8 bytes and pad at most 7, the resize cannot
  // underflow.
  text.resize(text.size() - pad - 1);
  return text;
}
