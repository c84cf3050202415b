/*
 * Builds request envelopes: the session key comes from the operating system's random source, the
 * plaintext is enciphered under it, and the key words with the plaintext's SHA-1 digest are packed
 * into one number, raised to Exponent modulo Modulus and put before the body. Answers are
 * deciphered under the same key.
 */
#include "protocol/kvcrypt8bit.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/datetime.h"
#include "platform/exception.h"
#include "platform/numberformat.h"
#include "protocol/sha1.h"

// Only the 64-bit generator defined in lint.cpp is seeded here; the session key does not draw from
// it.
TKvCrypt8Bit::TKvCrypt8Bit() { SeedRandom64(static_cast<std::uint32_t>(std::time(nullptr))); }

void TKvCrypt8Bit::GenerateSessionKey() {
  // Not the time-seeded generator: whoever knows the second the program started could replay
  // its draws and read every request of the run.
  TKvSessionKey key{};
  auto* bytes = reinterpret_cast<unsigned char*>(key.data());
  std::size_t filled = 0;
  // getrandom may return fewer bytes than asked, so each call continues where the last one
  // stopped; a call cut short by a signal is retried, any other failure throws.
  while (filled < sizeof key) {
    const ssize_t got = getrandom(bytes + filled, sizeof key - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw Exception(std::string("No random source for the session key: ") + std::strerror(errno));
    }
    filled += static_cast<std::size_t>(got);
  }
  SetSessionKey(key);
}

void TKvCrypt8Bit::SetSessionKey(const TKvSessionKey& key) { Cipher.SetKey(key); }

void TKvCrypt8Bit::Encrypt(const std::string& input, std::string& output) {
  Encrypt(input, output, FloatToStr(Now()));
}

void TKvCrypt8Bit::Encrypt(const std::string& input, std::string& output, const std::string& timeText) {
  const std::string plaintext = KvEnvelopeMarker + timeText + " " + input;
  const std::string body = Cipher.EncryptString(plaintext);

  // The five key words fill the top 160 bits of the 320-bit block and the digest the bits below.
  LINT block = KvKeyBlock(Cipher.SessionKey(), KvPlaintextDigest(plaintext));
  block.mexpkm(Exponent, Modulus);
  LastBlock = block;

  output.clear();
  output.reserve(128 + body.size());
  const LINT lowByte(0xFFu);
  // The 128 bytes are the low 1024 bits of the enciphered block, least significant first.
  for (int i = 0; i < 128; ++i) {
    output += static_cast<char>((block & lowByte).ToUInt32());
    block >>= 8;
  }
  output += body;
}

void TKvCrypt8Bit::Decrypt(const std::string& input, std::string& output) const {
  output = Cipher.DecryptString(input);
}

TKvDigest KvPlaintextDigest(const std::string& plaintext) {
  SHA_INFO state;
  Sha1Init(state);
  Sha1Update(state, plaintext.data(), plaintext.size());
  Sha1Final(state);
  return {state.Digest[0], state.Digest[1], state.Digest[2], state.Digest[3], state.Digest[4]};
}

LINT KvKeyBlock(const TKvSessionKey& key, const TKvDigest& digest) {
  LINT block(0u);
  // Each word shifts the block up 32 bits before joining, so the first key word ends highest, 288
  // bits up.
  for (const auto& words : {key, digest}) {
    for (std::uint32_t word : words) {
      block <<= 32;
      block += LINT(word);
    }
  }
  return block;
}
