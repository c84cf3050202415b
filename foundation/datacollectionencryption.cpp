/*
 * Creates the global key holder. The constructor loads the service's public key into the engine
 * and then draws this run's session key.
 */
#include "foundation/datacollectionencryption.h"

#include "protocol/servicepublickey.h"

TDataCollectionEncryption* DataCollectionEncryption = nullptr;

TDataCollectionEncryption::TDataCollectionEncryption()
    : Exponent(ServicePublicExponent), Modulus(ServicePublicModulus) {
  KvCrypt.Exponent = LINT(Exponent);
  KvCrypt.Modulus = LINT(Modulus);
  KvCrypt.GenerateSessionKey();
}
