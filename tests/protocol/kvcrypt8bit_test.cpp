/*
 * Tests TKvCrypt8Bit against the service key pair. Encrypt builds an envelope in two parts. First
 * comes a 128-byte public-key block carrying the session key. Then comes a body holding the
 * marker, a time string, a space and the request, enciphered under that key. OpenKvEnvelope
 * recovers the key, the plaintext and the digest, and Decrypt reads answers enciphered under the
 * same key.
 */
#include "protocol/kvcrypt8bit.h"

#include <gtest/gtest.h>

#include <ctime>
#include <random>

#include "platform/datetime.h"
#include "platform/formatsettings.h"
#include "protocol/csexceptions.h"
#include "protocol/servicepublickey.h"
#include "tools/kvenvelopeopener.h"
#include "tools/serviceprivatekey.h"

namespace {

class KvCrypt8BitTest : public ::testing::Test {
protected:
  KvCrypt8BitTest() {
    Crypt.Exponent = LINT(ServicePublicExponent);
    Crypt.Modulus = LINT(ServicePublicModulus);
    Crypt.SetSessionKey(Key);
  }
  // The clock override and the format settings are global, so each test's changes are undone here.
  ~KvCrypt8BitTest() override {
    SetNowFunction(nullptr);
    ResetFormatSettings();
  }

  TKvOpenedEnvelope Open(const std::string& envelope) {
    return OpenKvEnvelope(envelope, LINT(ServicePrivateExponent), LINT(ServicePublicModulus));
  }

  const TKvSessionKey Key{0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210, 0xF0E1D2C3};
  TKvCrypt8Bit Crypt;
};

TEST_F(KvCrypt8BitTest, TheServiceKeyPairFits) {
  LINT m("0x123456789abcdef0123456789abcdef");
  LINT c = m;
  c.mexpkm(LINT(ServicePublicExponent), LINT(ServicePublicModulus));
  c.mexpkm(LINT(ServicePrivateExponent), LINT(ServicePublicModulus));
  // The low 32 bits of m are 0x89abcdef. Shifting its 31 hex digits right by 96 bits leaves
  // 0x1234567. So applying both exponents in turn restores m.
  EXPECT_EQ((c & LINT(0xFFFFFFFFu)).ToUInt32(), 0x89abcdefu);
  c >>= 96;
  EXPECT_EQ(c.ToUInt32(), 0x1234567u);
}

TEST_F(KvCrypt8BitTest, EnvelopeCarriesKeyDigestAndRegionalTime) {
  SetNowFunction([] { return 45000.5; });
  std::string envelope;
  Crypt.Encrypt("hello", envelope);
  // The clock's 45000.5 is written with a comma. The 7 marker bytes, 7 time characters, a space
  // and 5 request bytes make 20. The body rounds down to 16 and adds a block, giving 24 bytes
  // after the 128-byte block.
  const std::string plaintext = std::string(KvEnvelopeMarker) + "45000,5 hello";
  ASSERT_EQ(envelope.size(), 128 + plaintext.size() / 8 * 8 + 8);

  const TKvOpenedEnvelope opened = Open(envelope);
  EXPECT_EQ(opened.Key, Key);
  EXPECT_EQ(opened.Plaintext, plaintext);
  EXPECT_EQ(opened.Digest, KvPlaintextDigest(plaintext));
  // The body is the plaintext enciphered on its own.
  EXPECT_EQ(envelope.substr(128), Crypt.Cipher.EncryptString(plaintext));

  // LastBlock is the public-key block, least significant byte first on the wire.
  LINT block = Crypt.LastBlock;
  for (int i = 0; i < 128; ++i) {
    ASSERT_EQ((block & LINT(255u)).ToUInt32(), static_cast<unsigned char>(envelope[i])) << i;
    block >>= 8;
  }
}

TEST_F(KvCrypt8BitTest, SixteenBytesOfPlaintextGetAWholeBlockOfPadding) {
  std::string envelope;
  Crypt.Encrypt("abcde", envelope, "1,5");  // 7 + 3 + 1 + 5 = 16
  ASSERT_EQ(envelope.size(), 128u + 24u);
  // The 16-byte plaintext gets a whole third block of padding. That last block is read as two
  // 32-bit halves, low byte first, and deciphered to check the top byte of the right half.
  std::string body = envelope.substr(128);
  std::uint32_t l = 0, r = 0;
  for (int i = 0; i < 4; ++i) {
    l |= std::uint32_t{static_cast<unsigned char>(body[16 + i])} << (8 * i);
    r |= std::uint32_t{static_cast<unsigned char>(body[20 + i])} << (8 * i);
  }
  Crypt.Cipher.DecryptBlock(l, r);
  EXPECT_EQ(r >> 24, 7u);
}

TEST_F(KvCrypt8BitTest, ASmallBlockStillFills128Bytes) {
  // With exponent 1 the block is the 320-bit number itself: 88 high bytes are 0.
  Crypt.Exponent = LINT(1u);
  std::string envelope;
  Crypt.Encrypt("", envelope, "0");
  // The block is stored low byte first in offsets 0 to 39, so the most significant word K[0] ends
  // at offset 39. The body's 7 + 1 + 1 = 9 bytes grow to 16.
  ASSERT_EQ(envelope.size(), 128u + 16u);
  EXPECT_EQ(envelope.substr(40, 88), std::string(88, '\0'));
  EXPECT_EQ(static_cast<unsigned char>(envelope[39]), 0x01u);  // top byte of K[0]
}

TEST_F(KvCrypt8BitTest, RandomRequestsRoundTrip) {
  std::mt19937 random(3);
  for (int round = 0; round < 40; ++round) {
    std::string request(random() % 700, '\0');
    for (char& b : request) b = static_cast<char>(random());
    std::string envelope, answer;
    Crypt.Encrypt(request, envelope);
    const TKvOpenedEnvelope opened = Open(envelope);
    // The prefix is everything before the request. It must start with the marker and end in the
    // space that precedes the request.
    const std::string prefix = opened.Plaintext.substr(0, opened.Plaintext.size() - request.size());
    ASSERT_EQ(opened.Plaintext.substr(prefix.size()), request);
    ASSERT_EQ(prefix.substr(0, 7), KvEnvelopeMarker);
    ASSERT_EQ(prefix.back(), ' ');

    // The service answers under the same key, without a public-key block.
    Crypt.Decrypt(Crypt.Cipher.EncryptString(request), answer);
    ASSERT_EQ(answer, request);
  }
}

TEST_F(KvCrypt8BitTest, TamperedEnvelopeFailsTheDigest) {
  std::string envelope;
  Crypt.Encrypt(std::string(40, 'x'), envelope, "2");
  // Flipping one bit in the body's eleventh byte must make opening fail with 6003.
  envelope[128 + 10] ^= 1;
  try {
    Open(envelope);
    FAIL() << "opened";
  } catch (const ECSError& e) {
    EXPECT_EQ(e.Code, 6003);
  }
}

TEST_F(KvCrypt8BitTest, MalformedAnswersRaise) {
  std::string answer;
  // An empty answer and one shorter than a block both raise.
  EXPECT_THROW(Crypt.Decrypt("", answer), ECSError);
  EXPECT_THROW(Crypt.Decrypt("1234567", answer), ECSError);
}

TEST(KvCrypt8BitSessionTest, EachRunDrawsItsOwnKeyAndKeepsIt) {
  TKvCrypt8Bit first, second;
  for (TKvCrypt8Bit* crypt : {&first, &second}) {
    crypt->Exponent = LINT(ServicePublicExponent);
    crypt->Modulus = LINT(ServicePublicModulus);
    crypt->GenerateSessionKey();
  }
  // Two instances draw different keys, and one instance reuses its key across envelopes.
  EXPECT_NE(first.SessionKey(), second.SessionKey());

  const LINT d(ServicePrivateExponent), n(ServicePublicModulus);
  std::string one, two;
  first.Encrypt("a", one);
  first.Encrypt("b", two);
  EXPECT_EQ(OpenKvEnvelope(one, d, n).Key, first.SessionKey());
  EXPECT_EQ(OpenKvEnvelope(two, d, n).Key, first.SessionKey());
}

TEST(KvCrypt8BitSessionTest, ConstructionSeedsTheGeneratorWithTheTime) {
  const auto before = static_cast<std::uint32_t>(std::time(nullptr));
  TKvCrypt8Bit crypt;
  // Construction seeds the shared generator from the current time. Reseeding with each second the
  // test spanned must reproduce this draw for one of those seconds.
  const std::uint32_t draw = DrawRandom32();
  const auto after = static_cast<std::uint32_t>(std::time(nullptr));
  bool matched = false;
  for (std::uint32_t seconds = before; seconds <= after; ++seconds) {
    SeedRandom64(seconds);
    matched = matched || DrawRandom32() == draw;
  }
  EXPECT_TRUE(matched);
}

}  // namespace
