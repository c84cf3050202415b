#include "platform/largeblock.h"

#include <atomic>
#include <cstdint>
#include <new>
#include <sys/mman.h>

namespace {

std::atomic<std::size_t> gInUse{0};

std::size_t Rounded(std::size_t size) {
  if (size == 0) size = 1;
  return (size + LargeBlockBytes - 1) & ~(LargeBlockBytes - 1);
}

}  // namespace

void* AllocateLargeBlock(std::size_t size) {
  const std::size_t bytes = Rounded(size);
  if (bytes < size) throw std::bad_alloc();
  // Mapped with room to spare, then cut to an aligned block: large pages need the alignment.
  const std::size_t mapped = bytes + LargeBlockBytes;
  void* map = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (map == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(map);
  const std::uintptr_t aligned = (start + LargeBlockBytes - 1) & ~(std::uintptr_t{LargeBlockBytes} - 1);
  if (aligned > start) ::munmap(map, aligned - start);
  const std::uintptr_t end = start + mapped;
  if (end > aligned + bytes) ::munmap(reinterpret_cast<void*>(aligned + bytes), end - (aligned + bytes));
  auto* block = reinterpret_cast<void*>(aligned);
  // Only a hint: without large pages the block is still good memory.
  ::madvise(block, bytes, MADV_HUGEPAGE);
  gInUse.fetch_add(bytes, std::memory_order_relaxed);
  return block;
}

void FreeLargeBlock(void* block, std::size_t size) {
  if (!block) return;
  ::munmap(block, Rounded(size));
  gInUse.fetch_sub(Rounded(size), std::memory_order_relaxed);
}

std::size_t LargeBlockBytesInUse() { return gInUse.load(std::memory_order_relaxed); }
