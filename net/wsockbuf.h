#pragma once
// One block of a socket's send queue. Queued data is never moved: a block is written once, read
// from its front, and reused from the start once everything in it was taken.
#include <cstdint>
#include <vector>

class TBuffer {
public:
  // A size of 0 or less takes 1514 bytes.
  explicit TBuffer(int size);

  // Stores min(length, free room) bytes; returns that count (0 when full).
  int Write(const void* data, int length);
  // Takes min(length, unread) bytes.
  int Read(void* destination, int length);
  // The first unread byte and the unread count; nullptr and 0 when empty.
  const std::uint8_t* Peek(int& count) const;
  // Drops min(count, unread) bytes.
  void Remove(int count);

  int Size() const { return static_cast<int>(data_.size()); }
  int WriteCount() const { return writeCount_; }
  int ReadCount() const { return readCount_; }

private:
  void ResetWhenEmpty();
  std::vector<std::uint8_t> data_;
  int writeCount_ = 0;
  int readCount_ = 0;
};
