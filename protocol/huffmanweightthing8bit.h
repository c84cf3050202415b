#pragma once
// The code tree: leaves carry a byte, nodes two subtrees. Written to the stream in pre-order
// (node: bit 0, then One, then Zero; leaf: bit 1 and the byte in 8 bits).
#include <cstdint>
#include <memory>

#include "protocol/huffmanbitwriter8bit.h"
#include "protocol/huffmantable.h"

class THuffmanWeightThing8Bit {
public:
  enum TKind { Node = 1, Leaf = 2 };

  explicit THuffmanWeightThing8Bit(TKind kind) : Kind(kind) {}
  virtual ~THuffmanWeightThing8Bit() = default;
  THuffmanWeightThing8Bit(const THuffmanWeightThing8Bit&) = delete;
  THuffmanWeightThing8Bit& operator=(const THuffmanWeightThing8Bit&) = delete;

  virtual int Weight() const = 0;
  // Writes this subtree and records the code of each of its leaves.
  virtual void BuildCodes(std::uint64_t code, int length, THuffmanTable& table, THuffmanBitWriter8Bit& writer) = 0;

  const TKind Kind;
};

class THuffmanLeaf8Bit : public THuffmanWeightThing8Bit {
public:
  THuffmanLeaf8Bit(std::uint8_t symbol, int weight) : THuffmanWeightThing8Bit(Leaf), Symbol(symbol), Count(weight) {}

  int Weight() const override { return Count; }
  void BuildCodes(std::uint64_t code, int length, THuffmanTable& table, THuffmanBitWriter8Bit& writer) override;

  const std::uint8_t Symbol;

private:
  int Count;
};

class THuffmanNode8Bit : public THuffmanWeightThing8Bit {
public:
  // A tree of byte symbols is at most this deep (256 leaves in a chain); a stream that carries a
  // deeper one is refused (huffmandecoder8bit.h) rather than followed down without end.
  static constexpr int MaxDepth = 255;

  THuffmanNode8Bit(std::unique_ptr<THuffmanWeightThing8Bit> one, std::unique_ptr<THuffmanWeightThing8Bit> zero);

  // The children's weights, fixed once the node is built.
  int Weight() const override { return Sum; }
  void BuildCodes(std::uint64_t code, int length, THuffmanTable& table, THuffmanBitWriter8Bit& writer) override;

private:
  std::unique_ptr<THuffmanWeightThing8Bit> One;
  std::unique_ptr<THuffmanWeightThing8Bit> Zero;
  int Sum;
};
