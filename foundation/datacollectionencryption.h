#pragma once
// The key holder: the service's public key and the request envelope's engine, keyed once for
// the whole run of the program.
#include "protocol/kvcrypt8bit.h"

class TDataCollectionEncryption {
public:
  // Sets the engine's exponent and modulus from the stored key and draws this run's session key.
  TDataCollectionEncryption();

  // The service's public key as hexadecimal texts ("0x" and the digits).
  const char* const Exponent;
  const char* const Modulus;

  TKvCrypt8Bit KvCrypt;
};

extern TDataCollectionEncryption* DataCollectionEncryption;
