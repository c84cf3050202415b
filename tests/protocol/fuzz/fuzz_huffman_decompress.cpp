// Compressed answers: any bytes must either expand or raise EHuffmanError.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/huffman8bit.h"
#include "protocol/huffmanexceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string output;
  try {
    THuffman8Bit::Decompress(input, output);
  } catch (const EHuffmanError&) {
    return 0;
  }
  // Every byte costs at least one bit of the stream.
  if (size >= 2 && output.size() > (size - 1) * 8) __builtin_trap();
  // And our own coder's stream of it expands back.
  if (THuffman8Bit::Decompress(THuffman8Bit::Compress(output)) != output) __builtin_trap();
  return 0;
}
