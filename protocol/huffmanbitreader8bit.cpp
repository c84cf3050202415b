/*
 * Reads bits most significant first; EHuffmanError 5003 once every valid bit is used.
 */
#include "protocol/huffmanbitreader8bit.h"

#include "protocol/huffmanexceptions.h"

void THuffmanBitReader8Bit::RaiseReadBeyondEnd() { throw EHuffmanError(5003); }

unsigned THuffmanBitReader8Bit::ReadBits(int count) {
  unsigned value = 0;
  for (int i = 0; i < count; ++i) value = (value << 1) | static_cast<unsigned>(ReadBit());
  return value;
}
