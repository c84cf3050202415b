#pragma once
// The digest that travels in the request envelope. It has the structure of SHA-1, but where
// SHA-1 rotates a word it ORs two right shifts, (x >> n) | (x >> (32 - n)); the service computes
// the same function, so no library SHA-1 can stand in for it.
#include <cstddef>
#include <cstdint>

struct SHA_INFO {
  std::uint32_t Digest[5];  // H0 to H4
  std::uint32_t CountLow;   // message length in bits
  std::uint32_t CountHigh;
  std::uint8_t Data[64];    // the block being filled
  std::size_t Local;        // bytes waiting in Data
};

void Sha1Init(SHA_INFO& state);
void Sha1Update(SHA_INFO& state, const void* bytes, std::size_t count);
// Pads and transforms the last block; the result is state.Digest.
void Sha1Final(SHA_INFO& state);
