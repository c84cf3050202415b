#pragma once
// The code of every byte value: the branch bits from the root to its leaf.
#include <array>
#include <cstdint>
#include <optional>

struct THuffmanCode {
  // Branch bits, the first one the most significant. 64 bits: a tree needs more than 32 only
  // for inputs of millions of bytes in a skewed distribution, and more than 64 never in memory.
  std::uint64_t Code = 0;
  int Length = 0;
};

class THuffmanTable {
public:
  // The 257th entry stays empty.
  static constexpr int EntryCount = 257;

  void Set(int symbol, std::uint64_t code, int length);
  // Empty for a byte that was not in the input.
  const std::optional<THuffmanCode>& Get(int symbol) const;

private:
  std::array<std::optional<THuffmanCode>, EntryCount> Entries{};
};
