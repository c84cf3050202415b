#pragma once
// Opens a request envelope the way the service does, with the private key: for the codec tool,
// the local service peer and the tests. Not part of the program.
#include <string>

#include "protocol/csexceptions.h"
#include "protocol/kvcrypt8bit.h"

struct TKvOpenedEnvelope {
  TKvSessionKey Key{};
  TKvDigest Digest{};     // as carried in the public-key block
  std::string Plaintext;  // marker, date-time text, " ", request
};

// Raises ECSError 6001 when no body follows the 128-byte block (or the body is malformed,
// 6002 for its padding) and 6003 when the digest of the deciphered plaintext differs from the
// one in the block.
inline TKvOpenedEnvelope OpenKvEnvelope(const std::string& envelope, const LINT& privateExponent,
                                        const LINT& modulus) {
  if (envelope.size() <= 128) throw ECSError(6001, {}, static_cast<int>(envelope.size()));
  LINT block(0u);
  for (int i = 127; i >= 0; --i) {  // least significant byte first on the wire
    block <<= 8;
    block += LINT(static_cast<std::uint32_t>(static_cast<unsigned char>(envelope[i])));
  }
  block.mexpkm(privateExponent, modulus);

  TKvOpenedEnvelope opened;
  const LINT word(0xFFFFFFFFu);
  for (int i = 9; i >= 0; --i) {
    (i < 5 ? opened.Key[i] : opened.Digest[i - 5]) = (block & word).ToUInt32();
    block >>= 32;
  }
  TBlowfishVariant cipher;
  cipher.SetKey(opened.Key);
  opened.Plaintext = cipher.DecryptString(envelope.substr(128));
  if (KvPlaintextDigest(opened.Plaintext) != opened.Digest) throw ECSError(6003);
  return opened;
}
