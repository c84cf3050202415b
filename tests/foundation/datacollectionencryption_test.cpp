/*
 * Checks that the encryption holder keys its engine with the service's public exponent and modulus
 * and draws a new session key per holder.
 */
#include "foundation/datacollectionencryption.h"

#include "protocol/servicepublickey.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DataCollectionEncryptionTest, KeyHolderKeysTheEngineWithTheServiceKey) {
  TDataCollectionEncryption holder;
  EXPECT_STREQ(holder.Exponent, "0xe4d");
  // "0x" plus 256 hex digits, a 1024-bit modulus.
  EXPECT_EQ(std::string(holder.Modulus).size(), 2u + 256u);
  EXPECT_EQ(holder.KvCrypt.Exponent.ToUInt32(), 0xe4du);
  EXPECT_EQ(holder.KvCrypt.Modulus.ToUInt32(),
            static_cast<uint32_t>(std::stoul(std::string(ServicePublicModulus).substr(2 + 248), nullptr, 16)));
  // One session key per run: drawn at construction, different for another holder.
  TDataCollectionEncryption other;
  EXPECT_NE(holder.KvCrypt.SessionKey(), other.KvCrypt.SessionKey());
}

}  // namespace
