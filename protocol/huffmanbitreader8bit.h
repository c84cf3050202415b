#pragma once
// Bits out of bytes, most significant first, never beyond the given number of valid bits.
#include <cstddef>
#include <cstdint>
#include <string_view>

class THuffmanBitReader8Bit {
public:
  // source must hold at least totalBits bits and outlive the reader.
  THuffmanBitReader8Bit(std::string_view source, std::uint64_t totalBits) : Source(source), TotalBits(totalBits) {}

  // EHuffmanError 5003 when every valid bit has been read.
  int ReadBit() {
    if (BitsRead >= TotalBits) RaiseReadBeyondEnd();
    const auto byte = static_cast<unsigned char>(Source[static_cast<std::size_t>(BitsRead >> 3)]);
    const int bit = (byte >> (7 - (BitsRead & 7))) & 1;
    ++BitsRead;
    return bit;
  }
  // count bits, the first read the most significant; 0 for a count below 1.
  unsigned ReadBits(int count);
  bool HasMore() const { return BitsRead < TotalBits; }

private:
  [[noreturn]] static void RaiseReadBeyondEnd();

  std::string_view Source;
  std::uint64_t TotalBits;
  std::uint64_t BitsRead = 0;
};
