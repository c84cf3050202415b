/*
 * Compresses by counting each byte value, building a Huffman tree from the counts, letting the
 * tree write its bits and fill a code table through the bit writer, then writing each input byte's
 * code and flushing with the trailer. Decompressing checks the length and the trailer, works out
 * the number of valid bits and hands the stream to THuffmanDecoder8Bit.
 */
#include "protocol/huffman8bit.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/huffmandecoder8bit.h"
#include "protocol/huffmanbitwriter8bit.h"
#include "protocol/huffmanexceptions.h"
#include "protocol/huffmantable.h"
#include "protocol/huffmanweightthing8bit.h"

namespace {

using TItem = std::unique_ptr<THuffmanWeightThing8Bit>;

// The tree is fixed by the order of the work list and by which of equal weights wins; the
// service's coder makes the same choices, so the bytes match.
TItem BuildTree(const std::array<std::uint64_t, 256>& counts) {
  // Leaves go in by ascending byte value, and only for values that occur.
  std::vector<TItem> list;
  for (int symbol = 0; symbol < 256; ++symbol)
    if (counts[static_cast<std::size_t>(symbol)] > 0)
      list.push_back(std::make_unique<THuffmanLeaf8Bit>(static_cast<std::uint8_t>(symbol),
                                                        static_cast<int>(counts[static_cast<std::size_t>(symbol)])));
  if (list.size() == 1) {
    // A tree needs two leaves: add one that never occurs.
    const auto& only = static_cast<const THuffmanLeaf8Bit&>(*list.front());
    list.push_back(std::make_unique<THuffmanLeaf8Bit>(static_cast<std::uint8_t>(only.Symbol + 1), 0));
  }
  for (;;) {
    if (list.size() == 1) return std::move(list.front());
    std::size_t min1 = 0;
    std::size_t min2 = 1;
    // min1 holds the lightest item and min2 the next; <= lets a later item win ties. Example:
    // weights 3, 1, 1 pick indexes 2 and 1, and the list becomes 3 and the new node of weight 2.
    if (list[1]->Weight() < list[0]->Weight()) std::swap(min1, min2);
    for (std::size_t i = 2; i < list.size(); ++i) {
      const int weight = list[i]->Weight();
      if (weight <= list[min1]->Weight()) {
        min2 = min1;
        min1 = i;
      } else if (weight <= list[min2]->Weight()) {
        min2 = i;
      }
    }
    auto node = std::make_unique<THuffmanNode8Bit>(std::move(list[min2]), std::move(list[min1]));
    list.push_back(std::move(node));
    // Remove the higher index first so that the lower one stays where it is.
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(std::max(min1, min2)));
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(std::min(min1, min2)));
  }
}

}  // namespace

void THuffman8Bit::Compress(std::string_view input, std::string& output) {
  output.clear();
  if (input.empty()) return;
  std::array<std::uint64_t, 256> counts{};
  for (char c : input) ++counts[static_cast<unsigned char>(c)];
  TItem root = BuildTree(counts);

  THuffmanTable table;
  output.reserve(input.size() + 300);
  THuffmanBitWriter8Bit writer(output);
  // The tree's bits are written before any byte code, which matches the stream layout.
  root->BuildCodes(0, 0, table, writer);
  for (char c : input) {
    const auto& entry = table.Get(static_cast<unsigned char>(c));
    // EHuffmanError 5006 when the table holds no code for a byte.
    if (!entry) throw EHuffmanError(5006);
    writer.WriteBits(entry->Code, entry->Length);
  }
  writer.Flush();
}

void THuffman8Bit::Decompress(std::string_view input, std::string& output) {
  output.clear();
  if (input.empty()) return;
  // One byte would be a trailer with no data and no tree.
  if (input.size() == 1) throw EHuffmanError(5005);
  // Read as signed, bytes of 0x80 and above are negative and refused with 5004.
  const auto trailer = static_cast<std::int8_t>(input.back());
  if (trailer < 0 || trailer > 8) throw EHuffmanError(5004);
  // Example: 5 bytes with trailer 3 give (5 - 2) * 8 + 3 = 27 valid bits.
  const std::uint64_t totalBits = (static_cast<std::uint64_t>(input.size()) - 2) * 8 + static_cast<std::uint64_t>(trailer);
  THuffmanDecoder8Bit::Decode(input, totalBits, output);
}

std::string THuffman8Bit::Compress(std::string_view input) {
  std::string output;
  Compress(input, output);
  return output;
}

std::string THuffman8Bit::Decompress(std::string_view input) {
  std::string output;
  Decompress(input, output);
  return output;
}
