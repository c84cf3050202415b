/*
 * Keeps one block as a flat byte array with two offsets: Write appends at writeCount_, Read and
 * Remove advance readCount_, and Peek exposes the unread span between them without copying. Once
 * the offsets meet, both return to 0 and the whole block is free again.
 */
#include "net/wsockbuf.h"

#include <algorithm>
#include <cstring>

TBuffer::TBuffer(int size) : data_(static_cast<std::size_t>(size > 0 ? size : 1514)) {}

int TBuffer::Write(const void* data, int length) {
  // Negative lengths count as 0; with size 1514, 1500 bytes written and length 100, only 14 bytes
  // are stored.
  const int count = std::clamp(Size() - writeCount_, 0, std::max(length, 0));
  if (count > 0) std::memcpy(data_.data() + writeCount_, data, static_cast<std::size_t>(count));
  writeCount_ += count;
  return count;
}

int TBuffer::Read(void* destination, int length) {
  const int count = std::clamp(writeCount_ - readCount_, 0, std::max(length, 0));
  if (count > 0) std::memcpy(destination, data_.data() + readCount_, static_cast<std::size_t>(count));
  readCount_ += count;
  ResetWhenEmpty();
  return count;
}

const std::uint8_t* TBuffer::Peek(int& count) const {
  count = writeCount_ - readCount_;
  return count > 0 ? data_.data() + readCount_ : nullptr;
}

void TBuffer::Remove(int count) {
  readCount_ += std::clamp(writeCount_ - readCount_, 0, std::max(count, 0));
  ResetWhenEmpty();
}

void TBuffer::ResetWhenEmpty() {
  if (readCount_ >= writeCount_) readCount_ = writeCount_ = 0;
}
