#include "protocol/huffmanbitwriter8bit.h"

void THuffmanBitWriter8Bit::WriteBit(int bit) {
  Accumulator = (Accumulator << 1) | (bit & 1u);
  if (++BitCount == 8) {
    Target += static_cast<char>(Accumulator);
    Accumulator = 0;
    BitCount = 0;
  }
}

void THuffmanBitWriter8Bit::WriteBits(std::uint64_t value, int count) {
  for (int i = count - 1; i >= 0; --i) WriteBit(static_cast<int>((value >> i) & 1u));
}

void THuffmanBitWriter8Bit::Flush() {
  const int validBits = BitCount;
  do {
    WriteBit(0);
  } while (BitCount != 0);
  Target += static_cast<char>(validBits);
}
