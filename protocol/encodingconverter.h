#pragma once
// Base64 (standard alphabet, "=" padding, no line breaks): the last, optional coding of requests
// and answers.
#include <string>

namespace EncodingConverter {

void Base64Encode(const std::string& input, std::string& output);
// Characters outside the alphabet count as 0 (line breaks too); a "=" ends its group of four
// early. Raises ERangeError for a length that is not a multiple of 4.
void Base64Decode(const std::string& input, std::string& output);

}  // namespace EncodingConverter
