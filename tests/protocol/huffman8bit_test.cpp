#include "protocol/huffman8bit.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "protocol/huffmanbitwriter8bit.h"
#include "protocol/huffmanexceptions.h"

namespace {

std::string Bytes(std::initializer_list<int> values) {
  std::string result;
  for (int v : values) result += static_cast<char>(v);
  return result;
}

int HuffmanErrorCode(const std::function<void()>& action) {
  try {
    action();
  } catch (const EHuffmanError& e) {
    return e.Code;
  }
  return 0;
}

}  // namespace

TEST(THuffman8Bit, CompressesByteForByte) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      // tree 0, 1 0x61, 1 0x62 (the added symbol), the code 1, padding, trailer 4
      {"a", Bytes({0x58, 0x6C, 0x50, 0x04})},
      // equal weights keep the earlier leaf as the smaller: 0x62 gets code 1
      {"ab", Bytes({0x58, 0xAC, 0x28, 0x05})},
      // 19 tree bits and 5 code bits end on a byte boundary: a whole 0x00 byte, trailer 0
      {"aaaaa", Bytes({0x58, 0x6C, 0x5F, 0x00, 0x00})},
      // the added symbol of 0xFF wraps to 0x00
      {"\xFF", Bytes({0x7F, 0xE0, 0x10, 0x04})},
  };
  for (const auto& [input, stream] : cases) {
    EXPECT_EQ(THuffman8Bit::Compress(input), stream) << input;
    EXPECT_EQ(THuffman8Bit::Decompress(stream), input);
  }
}

TEST(THuffman8Bit, LongRunsDecodeBeyondFourToOne) {
  const std::string input(1000, 'x');
  const std::string stream = THuffman8Bit::Compress(input);
  EXPECT_EQ(stream.size(), 129u);  // one bit a byte
  EXPECT_EQ(THuffman8Bit::Decompress(stream), input);
}

TEST(THuffman8Bit, TrailerEightTakesTheWholeLastByte) {
  // "aaaaa" without its 0x00 byte, the last data byte counted whole.
  EXPECT_EQ(THuffman8Bit::Decompress(Bytes({0x58, 0x6C, 0x5F, 0x08})), "aaaaa");
}

TEST(THuffman8Bit, MalformedStreamsRaiseTheirCode) {
  const std::vector<std::pair<std::string, int>> cases = {
      {Bytes({0x58}), 5005},
      {Bytes({0x58, 0x6C, 0x50, 0x09}), 5004},
      {Bytes({0x58, 0x6C, 0x50, 0xFF}), 5004},
      {Bytes({0x58, 0x6C, 0x50, 0x80}), 5004},
      {Bytes({0x00, 0x00}), 5003},                    // no bits: not even the root's
      {Bytes({0x58, 0x6C, 0x50, 0x00}), 5003},        // tree cut short
      {Bytes({0x58, 0xAC, 0x28, 0x04}), 0},           // fewer valid bits: one byte less
      {Bytes({0xFF, 0xFF, 0x08}), 5003},              // a leaf, then the second child is cut
  };
  for (const auto& [stream, code] : cases) EXPECT_EQ(HuffmanErrorCode([&] { THuffman8Bit::Decompress(stream); }), code);
  EXPECT_EQ(THuffman8Bit::Decompress(Bytes({0x58, 0xAC, 0x28, 0x04})), "a");
}

TEST(THuffman8Bit, TreeDepthIsBoundedByTheByteAlphabet) {
  // A chain of nodes: each node's One is a leaf, its Zero the next node; the last node has two
  // leaves. depth nodes in all, so the deepest leaf lies depth bits below the root.
  auto chain = [](int depth) {
    std::string stream;
    THuffmanBitWriter8Bit writer(stream);
    for (int i = 0; i < depth; ++i) {
      writer.WriteBit(0);
      writer.WriteBit(1);
      writer.WriteBits(static_cast<std::uint64_t>(i % 256), 8);
    }
    writer.WriteBit(1);
    writer.WriteBits(0x41, 8);
    for (int i = 0; i < depth; ++i) writer.WriteBit(0);  // the deepest leaf
    writer.Flush();
    return stream;
  };
  EXPECT_EQ(THuffman8Bit::Decompress(chain(255)), "A");
  EXPECT_EQ(HuffmanErrorCode([&] { THuffman8Bit::Decompress(chain(256)); }), 5003);
  // Zero bits alone would descend one node per bit: refused long before the stack ends.
  std::string zeros(100000, '\0');
  zeros += '\x08';
  EXPECT_EQ(HuffmanErrorCode([&] { THuffman8Bit::Decompress(zeros); }), 5003);
}

TEST(THuffman8Bit, RandomInputsRoundTrip) {
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    const int alphabet = 1 + static_cast<int>(random() % 256);
    const int length = static_cast<int>(random() % 3000);
    std::geometric_distribution<int> skew(0.05 + (random() % 10) / 10.0);
    std::string input;
    for (int i = 0; i < length; ++i) input += static_cast<char>(skew(random) % alphabet);
    const std::string stream = THuffman8Bit::Compress(input);
    ASSERT_EQ(THuffman8Bit::Decompress(stream), input) << "round " << round;
  }
}
