#include "protocol/huffmanbitreader8bit.h"

#include "protocol/huffmanexceptions.h"

int THuffmanBitReader8Bit::ReadBit() {
  if (BitsRead >= TotalBits) throw EHuffmanError(5003);
  const auto byte = static_cast<unsigned char>(Source[static_cast<std::size_t>(BitsRead / 8)]);
  const int bit = (byte >> (7 - BitsRead % 8)) & 1;
  ++BitsRead;
  return bit;
}

unsigned THuffmanBitReader8Bit::ReadBits(int count) {
  unsigned value = 0;
  for (int i = 0; i < count; ++i) value = (value << 1) | static_cast<unsigned>(ReadBit());
  return value;
}
