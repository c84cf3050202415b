#pragma once
// Memory filled once and in full (a file read whole, the rows decoded from it), taken from the
// system in blocks aligned to their size and, where the system offers it, backed by large
// pages: filling megabytes of it then costs a handful of page faults instead of one per 4 KiB,
// which on a virtual machine is most of the time a large table takes to load.
#include <cstddef>

constexpr std::size_t LargeBlockBytes = 2 * 1024 * 1024;

// A block of size bytes rounded up to LargeBlockBytes, aligned to LargeBlockBytes, zeroed.
// Raises std::bad_alloc.
void* AllocateLargeBlock(std::size_t size);
// Gives back a block of AllocateLargeBlock(size) with the same size.
void FreeLargeBlock(void* block, std::size_t size);
// The bytes of the blocks taken and not given back (the heap's own counts do not see them).
std::size_t LargeBlockBytesInUse();

// A buffer of large blocks that frees itself.
class TLargeBuffer {
public:
  explicit TLargeBuffer(std::size_t size) : size_(size), data_(static_cast<char*>(AllocateLargeBlock(size))) {}
  ~TLargeBuffer() { FreeLargeBlock(data_, size_); }
  TLargeBuffer(const TLargeBuffer&) = delete;
  TLargeBuffer& operator=(const TLargeBuffer&) = delete;

  char* data() { return data_; }
  std::size_t size() const { return size_; }

private:
  std::size_t size_;
  char* data_;
};
