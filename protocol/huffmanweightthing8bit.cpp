#include "protocol/huffmanweightthing8bit.h"

#include "protocol/huffmanexceptions.h"

namespace {

std::unique_ptr<THuffmanWeightThing8Bit> ReadChild(THuffmanBitReader8Bit& reader, int childDepth) {
  if (reader.ReadBit() == 1) return std::make_unique<THuffmanLeaf8Bit>(static_cast<std::uint8_t>(reader.ReadBits(8)), 0);
  if (childDepth >= THuffmanNode8Bit::MaxDepth) throw EHuffmanError(5003);
  return std::make_unique<THuffmanNode8Bit>(reader, childDepth);
}

}  // namespace

void THuffmanLeaf8Bit::BuildCodes(std::uint64_t code, int length, THuffmanTable& table, THuffmanBitWriter8Bit& writer) {
  table.Set(Symbol, code, length);
  writer.WriteBit(1);
  writer.WriteBits(Symbol, 8);
}

THuffmanNode8Bit::THuffmanNode8Bit(std::unique_ptr<THuffmanWeightThing8Bit> one,
                                   std::unique_ptr<THuffmanWeightThing8Bit> zero)
    : THuffmanWeightThing8Bit(Node), One(std::move(one)), Zero(std::move(zero)), Sum(One->Weight() + Zero->Weight()) {}

THuffmanNode8Bit::THuffmanNode8Bit(THuffmanBitReader8Bit& reader, int depth)
    : THuffmanWeightThing8Bit(Node), Reader(&reader), Sum(0) {
  One = ReadChild(reader, depth + 1);
  Zero = ReadChild(reader, depth + 1);
}

void THuffmanNode8Bit::BuildCodes(std::uint64_t code, int length, THuffmanTable& table, THuffmanBitWriter8Bit& writer) {
  writer.WriteBit(0);
  One->BuildCodes(code * 2 + 1, length + 1, table, writer);
  Zero->BuildCodes(code * 2, length + 1, table, writer);
}

std::uint8_t THuffmanNode8Bit::DecodeSymbol() {
  // Walks down without recursion; every node below shares this node's reader.
  THuffmanWeightThing8Bit* item = this;
  while (item->Kind == Node) {
    auto* node = static_cast<THuffmanNode8Bit*>(item);
    item = Reader->ReadBit() == 1 ? node->One.get() : node->Zero.get();
  }
  return item->DecodeSymbol();
}

void THuffmanNode8Bit::SetReader(THuffmanBitReader8Bit* reader) {
  Reader = reader;
  One->SetReader(reader);
  Zero->SetReader(reader);
}
