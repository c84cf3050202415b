#pragma once
#include <string>

class TMemoryStream;

// Pairs of upper-case hex digits to bytes, high half first; an odd last digit is ignored. Other
// characters give meaningless values, as they always have, but never an error.
std::string HexToBytes(const std::string& hex);
// Empties the stream and writes those bytes; the position stays at the end.
void HexToStream(const std::string& hex, TMemoryStream& stream);
