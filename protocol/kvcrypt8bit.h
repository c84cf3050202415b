#pragma once
// The request envelope: the body enciphered under the run's session key, preceded by a
// public-key block that carries the key and a digest of the plaintext to the service. Answers
// come back enciphered under the same key, without a public-key block.
#include <string>

#include "protocol/blowfishvariant.h"
#include "protocol/lint.h"

// Begins every plaintext; the service expects exactly these 7 bytes.
inline constexpr char KvEnvelopeMarker[] = "QVREQ2 ";
static_assert(sizeof KvEnvelopeMarker == 8);

using TKvDigest = std::array<std::uint32_t, 5>;

class TKvCrypt8Bit {
public:
  // Exponent, Modulus and LastBlock start without a value; the key holder assigns the first two.
  // Seeds the process-wide 64-bit generator with the time in seconds.
  TKvCrypt8Bit();

  // Draws the five key words from the operating system's random source and runs the key
  // schedule. Once per run, after Exponent and Modulus are set.
  void GenerateSessionKey();
  // Keys the cipher with given words (tools and tests).
  void SetSessionKey(const TKvSessionKey& key);
  TKvSessionKey SessionKey() const { return Cipher.SessionKey(); }

  // The envelope of input: 128 bytes of public-key block, least significant byte first, then the
  // enciphered plaintext marker + local time as a regional day count + " " + input.
  void Encrypt(const std::string& input, std::string& output);
  // The same with a given date-time text in place of the current time.
  void Encrypt(const std::string& input, std::string& output, const std::string& timeText);
  // An answer body: deciphered under the session key (ECSError 6001/6002 when malformed).
  void Decrypt(const std::string& input, std::string& output) const;

  LINT Exponent;
  LINT Modulus;
  TBlowfishVariant Cipher;
  LINT LastBlock;  // the public-key block of the latest envelope
};

// The plaintext's digest words H0 to H4 and the 320-bit number that the public-key block
// enciphers: the key words, then the digest words, most significant first.
TKvDigest KvPlaintextDigest(const std::string& plaintext);
LINT KvKeyBlock(const TKvSessionKey& key, const TKvDigest& digest);
