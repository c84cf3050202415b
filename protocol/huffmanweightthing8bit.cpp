/*
 * Walks the built tree once in pre-order, writing its shape to the stream and recording each
 * leaf's code as the walk reaches it.
 */
#include "protocol/huffmanweightthing8bit.h"

void THuffmanLeaf8Bit::BuildCodes(std::uint64_t code, int length, THuffmanTable& table, THuffmanBitWriter8Bit& writer) {
  table.Set(Symbol, code, length);
  writer.WriteBit(1);
  writer.WriteBits(Symbol, 8);
}

THuffmanNode8Bit::THuffmanNode8Bit(std::unique_ptr<THuffmanWeightThing8Bit> one,
                                   std::unique_ptr<THuffmanWeightThing8Bit> zero)
    : THuffmanWeightThing8Bit(Node), One(std::move(one)), Zero(std::move(zero)), Sum(One->Weight() + Zero->Weight()) {}

void THuffmanNode8Bit::BuildCodes(std::uint64_t code, int length, THuffmanTable& table, THuffmanBitWriter8Bit& writer) {
  writer.WriteBit(0);
  // One gets a 1 appended and Zero a 0: from the root's code 0 of length 0, the children get codes
  // 1 and 0, each of length 1.
  One->BuildCodes(code * 2 + 1, length + 1, table, writer);
  Zero->BuildCodes(code * 2, length + 1, table, writer);
}
