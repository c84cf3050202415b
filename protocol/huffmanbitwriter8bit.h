#pragma once
// Bits into bytes, most significant first, closed by a trailer byte with the number of valid
// bits in the last data byte.
#include <cstdint>
#include <string>

class THuffmanBitWriter8Bit {
public:
  explicit THuffmanBitWriter8Bit(std::string& target) : Target(target) {}

  void WriteBit(int bit) {
    Accumulator = (Accumulator << 1) | (static_cast<unsigned>(bit) & 1u);
    if (++BitCount == 8) {
      Target += static_cast<char>(Accumulator);
      Accumulator = 0;
      BitCount = 0;
    }
  }
  // Bits count - 1 down to 0 of value.
  void WriteBits(std::uint64_t value, int count);
  // Completes the last byte with 0 bits (a whole 0x00 byte when the bits ended on a byte
  // boundary) and appends the trailer byte.
  void Flush();

private:
  std::string& Target;
  unsigned Accumulator = 0;
  int BitCount = 0;
};
