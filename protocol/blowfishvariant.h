#pragma once
// The envelope's block cipher: Blowfish's tables, rounds and whitening, with a key of five words,
// a round function of its own, a different S-box fill and little-endian blocks. The service
// deciphers with the same rules, so every one of these differences is part of the wire format.
#include <array>
#include <cstdint>
#include <string>

using TKvSessionKey = std::array<std::uint32_t, 5>;

class TBlowfishVariant {
public:
  // The key schedule: the standard tables mixed with the key, then refilled by enciphering.
  void SetKey(const TKvSessionKey& key);
  const TKvSessionKey SessionKey() const { return {K[0], K[1], K[2], K[3], K[4]}; }

  void EncryptBlock(std::uint32_t& left, std::uint32_t& right) const;
  void DecryptBlock(std::uint32_t& left, std::uint32_t& right) const;

  // Code book mode: the text, zero bytes and a last byte holding their number (0 to 7), so the
  // result is 1 to 8 bytes longer than the text.
  std::string EncryptString(const std::string& text) const;
  // Raises ECSError 6001 for a body that is empty or not made of whole blocks, 6002 for a last
  // byte above 7.
  std::string DecryptString(const std::string& data) const;

private:
  std::uint32_t F(std::uint32_t x) const;

  std::array<std::uint32_t, 14> K{};
  std::array<std::uint32_t, 18> P{};
  // The four S-boxes one after the other and a spare word: the fill stores pairs of words and
  // its last store lands in the spare word.
  std::array<std::uint32_t, 4 * 256 + 1> S{};
};
