#pragma once
#include <cstdint>
#include <string>

// Size of the first plain file the path (wildcards allowed) finds, leaving out hidden files and
// directories; -1 when there is none. Sizes beyond 32 bits read as the largest 32-bit value.
std::int32_t GetFileSize(const std::string& path);
