#include "protocol/huffmandecoder8bit.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "protocol/huffmanexceptions.h"
#include "protocol/huffmanweightthing8bit.h"

namespace {

// A child of a node: a node's index, or a leaf as ~symbol (negative).
using TChild = std::int32_t;
struct TFlatNode {
  TChild Child[2];  // [1] the One branch, [0] the Zero branch
};

// A lookup entry: a leaf as symbol | length << 8, or the node reached after LookupBits bits as
// NodeFlag | index.
constexpr std::uint32_t NodeFlag = 0x80000000u;
constexpr int K = THuffmanDecoder8Bit::LookupBits;

[[noreturn]] void CutShort() { throw EHuffmanError(5003); }

std::uint64_t LoadBigEndian64(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return __builtin_bswap64(word);
}

class TStreamBits {
public:
  TStreamBits(std::string_view input, std::uint64_t totalBits) : data_(input.data()), size_(input.size()), total_(totalBits) {}

  int Bit() {
    if (pos_ >= total_) CutShort();
    const int bit = (static_cast<unsigned char>(data_[pos_ >> 3]) >> (7 - (pos_ & 7))) & 1;
    ++pos_;
    return bit;
  }
  unsigned Byte() {
    unsigned value = 0;
    for (int i = 0; i < 8; ++i) value = value << 1 | static_cast<unsigned>(Bit());
    return value;
  }
  // The next 64 bits from pos_, zeros past the end of the input (bits past the valid ones are
  // the caller's to ignore).
  std::uint64_t Peek() const {
    const std::size_t byte = static_cast<std::size_t>(pos_ >> 3);
    std::uint64_t word;
    if (byte + 8 <= size_) {
      word = LoadBigEndian64(data_ + byte);
    } else {
      word = 0;
      for (std::size_t i = 0; i < 8; ++i)
        word = word << 8 | (byte + i < size_ ? static_cast<unsigned char>(data_[byte + i]) : 0u);
    }
    return word << (pos_ & 7);
  }

  const char* data_;
  std::size_t size_;
  std::uint64_t total_;
  std::uint64_t pos_ = 0;
};

// The tree in pre-order (node: bit 0, One subtree, Zero subtree; leaf: bit 1 and 8 bits), read
// without recursion. The root's own bit is read and not looked at.
std::vector<TFlatNode> ReadTree(TStreamBits& bits) {
  bits.Bit();
  std::vector<TFlatNode> nodes(1);
  struct TPending {
    std::int32_t Node;
    int Slot;
    int Depth;
  };
  std::vector<TPending> stack{{0, 1, 0}};
  while (!stack.empty()) {
    const TPending pending = stack.back();
    const int childDepth = pending.Depth + 1;
    TChild child;
    if (bits.Bit() == 1) {
      child = ~static_cast<TChild>(bits.Byte());
    } else {
      if (childDepth >= THuffmanNode8Bit::MaxDepth) CutShort();
      child = static_cast<TChild>(nodes.size());
      nodes.push_back({});
    }
    nodes[static_cast<std::size_t>(pending.Node)].Child[pending.Slot] = child;
    if (pending.Slot == 1) stack.back().Slot = 0;
    else stack.pop_back();
    if (child >= 0) stack.push_back({child, 1, childDepth});
  }
  return nodes;
}

// Fills the lookup table; answers the length of the shortest code (LookupBits when every code
// is longer).
int FillTable(const std::vector<TFlatNode>& nodes, std::array<std::uint32_t, 1u << K>& table) {
  struct TVisit {
    TChild Item;
    int Depth;
    std::uint32_t Code;
  };
  int shortest = K;
  std::vector<TVisit> stack{{0, 0, 0}};
  while (!stack.empty()) {
    const TVisit visit = stack.back();
    stack.pop_back();
    if (visit.Item < 0) {
      const std::uint32_t entry = static_cast<std::uint32_t>(~visit.Item) | static_cast<std::uint32_t>(visit.Depth) << 8;
      const std::uint32_t first = visit.Code << (K - visit.Depth);
      std::fill_n(table.begin() + first, 1u << (K - visit.Depth), entry);
      shortest = std::min(shortest, visit.Depth);
    } else if (visit.Depth == K) {
      table[visit.Code] = NodeFlag | static_cast<std::uint32_t>(visit.Item);
    } else {
      const TFlatNode& node = nodes[static_cast<std::size_t>(visit.Item)];
      stack.push_back({node.Child[0], visit.Depth + 1, visit.Code << 1});
      stack.push_back({node.Child[1], visit.Depth + 1, visit.Code << 1 | 1});
    }
  }
  return shortest;
}

// Pairs of codes that fit the lookup bits together, so that a step gives two bytes: an entry
// holds first | second << 8 | bits << 16 | bytes << 24, or a node as in the single table.
void PairTable(const std::array<std::uint32_t, 1u << K>& single, std::array<std::uint32_t, 1u << K>& pairs) {
  constexpr std::uint32_t Mask = (1u << K) - 1;
  for (std::uint32_t i = 0; i <= Mask; ++i) {
    const std::uint32_t first = single[i];
    if (first & NodeFlag) {
      pairs[i] = first;
      continue;
    }
    const std::uint32_t length = first >> 8;
    const std::uint32_t second = single[(i << length) & Mask];
    if (!(second & NodeFlag) && length + (second >> 8) <= K)
      pairs[i] = (first & 0xFF) | (second & 0xFF) << 8 | (length + (second >> 8)) << 16 | 2u << 24;
    else
      pairs[i] = (first & 0xFF) | length << 16 | 1u << 24;
  }
}

}  // namespace

void THuffmanDecoder8Bit::Decode(std::string_view input, std::uint64_t totalBits, std::string& output) {
  TStreamBits bits(input, totalBits);
  const std::vector<TFlatNode> nodes = ReadTree(bits);
  std::array<std::uint32_t, 1u << K> table, pairs;
  const int shortest = FillTable(nodes, table);
  PairTable(table, pairs);

  // Every byte costs at least the shortest code's bits; the buffer grows towards that bound
  // (and a little room for the fast loop's two-byte stores) as needed.
  constexpr std::size_t Room = 16;
  const std::size_t bound = static_cast<std::size_t>((totalBits - bits.pos_) / static_cast<std::uint64_t>(shortest)) + Room;
  output.resize(std::min(bound, std::max<std::size_t>(input.size() * 3, 256)));
  char* out = output.data();
  char* end = out + output.size();
  auto grow = [&] {
    const std::size_t used = static_cast<std::size_t>(out - output.data());
    output.resize(std::min(bound, output.size() * 2));
    out = output.data() + used;
    end = output.data() + output.size();
  };
  // A code longer than the table: from the node the table names, bit by bit.
  auto walk = [&](std::uint32_t entry) {
    TChild item = static_cast<TChild>(entry & ~NodeFlag);
    while (item >= 0) item = nodes[static_cast<std::size_t>(item)].Child[bits.Bit()];
    *out++ = static_cast<char>(~item);
  };
  // While 64 valid bits remain, a word holds at least 57 of them: five steps of the table.
  while (bits.pos_ + 64 <= totalBits) {
    if (end - out < static_cast<std::ptrdiff_t>(Room)) grow();
    std::uint64_t word = LoadBigEndian64(bits.data_ + (bits.pos_ >> 3)) << (bits.pos_ & 7);
    for (int i = 0; i < 5; ++i) {
      const std::uint32_t entry = pairs[word >> (64 - K)];
      if (entry & NodeFlag) {
        bits.pos_ += K;
        walk(entry);
        break;
      }
      out[0] = static_cast<char>(entry);
      out[1] = static_cast<char>(entry >> 8);
      out += entry >> 24;
      const unsigned length = (entry >> 16) & 0xFF;
      word <<= length;
      bits.pos_ += length;
    }
  }
  while (bits.pos_ < totalBits) {
    if (end - out < static_cast<std::ptrdiff_t>(Room)) grow();
    const std::uint64_t left = totalBits - bits.pos_;
    const std::uint32_t entry = table[bits.Peek() >> (64 - K)];
    if (entry & NodeFlag) {
      if (left < K) CutShort();
      bits.pos_ += K;
      walk(entry);
    } else {
      const unsigned length = entry >> 8;
      if (length > left) CutShort();
      *out++ = static_cast<char>(entry);
      bits.pos_ += length;
    }
  }
  output.resize(static_cast<std::size_t>(out - output.data()));
}
