#include "protocol/huffmanbitwriter8bit.h"

void THuffmanBitWriter8Bit::WriteBits(std::uint64_t value, int count) {
  // As WriteBit for each bit from the highest, but up to a byte at a time.
  while (count > 0) {
    const int take = count < 8 - BitCount ? count : 8 - BitCount;
    const auto chunk = static_cast<unsigned>(value >> (count - take)) & ((1u << take) - 1);
    Accumulator = (Accumulator << take) | chunk;
    count -= take;
    BitCount += take;
    if (BitCount == 8) {
      Target += static_cast<char>(Accumulator);
      Accumulator = 0;
      BitCount = 0;
    }
  }
}

void THuffmanBitWriter8Bit::Flush() {
  const int validBits = BitCount;
  do {
    WriteBit(0);
  } while (BitCount != 0);
  Target += static_cast<char>(validBits);
}
