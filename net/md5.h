#pragma once
// The MD5 message digest (RFC 1321), as 32 upper-case hexadecimal digits.
#include <cstddef>
#include <string>

std::string GetMD5(const void* buffer, std::size_t length);
// The digest of the string's bytes.
std::string StrMD5(const std::string& text);
