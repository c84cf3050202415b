#pragma once
// The service's compression: a static Huffman code built for each text, its tree at the head
// of the stream. Layout: tree bits in pre-order, the codes of the bytes, 0 bits up to the byte
// boundary (a whole 0x00 byte when the bits end on one), then a trailer byte with the number of
// valid bits in the last data byte. Valid bits = (stream length - 2) * 8 + trailer.
#include <string>
#include <string_view>

class THuffman8Bit {
public:
  // Empty input gives empty output.
  static void Compress(std::string_view input, std::string& output);
  // Empty input gives empty output. EHuffmanError 5005 for one byte, 5004 for a trailer
  // outside 0 to 8, 5003 for a stream cut short or a tree deeper than a byte alphabet needs.
  // The output is bounded by the stream's valid bits, as every byte costs at least one bit.
  static void Decompress(std::string_view input, std::string& output);

  static std::string Compress(std::string_view input);
  static std::string Decompress(std::string_view input);
};
