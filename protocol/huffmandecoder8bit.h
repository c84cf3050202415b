#pragma once
// Decoding of the service's compressed stream (layout in huffman8bit.h) by tables: the tree at
// the head of the stream is read into a flat array, and a table indexed by the next bits of the
// stream gives the byte of every code of up to LookupBits bits, and of longer codes the node
// where the walk goes on bit by bit.
#include <cstdint>
#include <string>
#include <string_view>

class THuffmanDecoder8Bit {
public:
  static constexpr int LookupBits = 11;

  // Decodes the first totalBits bits of input (the caller has checked the trailer); input must
  // hold them. EHuffmanError 5003 for a stream cut short in the tree or in a code, or for a tree
  // deeper than THuffmanNode8Bit::MaxDepth.
  static void Decode(std::string_view input, std::uint64_t totalBits, std::string& output);
};
