/*
 * Implements the stream classes. TStream supplies all-or-nothing ReadBuffer and WriteBuffer and a
 * chunked CopyFrom on top of the virtual Read, Write, Seek and Size that each subclass provides.
 * TMemoryStream keeps its bytes in a vector with its own position and grows on write. TFileStream
 * wraps a C stdio file that is opened in the constructor and closed in the destructor. A memory
 * stream loads and saves files through a temporary TFileStream and LoadFromStream or SaveToStream.
 */
#include "platform/stream.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

#include "platform/exception.h"

// A zero count never calls Read and never throws; any shorter transfer does.
void TStream::ReadBuffer(void* buffer, std::int64_t count) {
  if (count != 0 && Read(buffer, count) != count) throw EReadError("Stream-Lesefehler");
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count) {
  if (count != 0 && Write(buffer, count) != count) throw EWriteError("Stream-Schreibfehler");
}

// Copies through a buffer of at most 64 KiB: 200000 bytes go as three chunks of 65536 and one of
// 3392. A count of 0 rewinds the source and takes its size, so an empty source copies nothing and
// returns 0.
std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  std::vector<char> buffer(static_cast<std::size_t>(std::min<std::int64_t>(count, 65536)));
  std::int64_t left = count;
  while (left > 0) {
    const std::int64_t n = std::min<std::int64_t>(left, static_cast<std::int64_t>(buffer.size()));
    source.ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    left -= n;
  }
  return count;
}

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count) {
  if (count <= 0 || position_ >= Size()) return 0;
  const std::int64_t n = std::min(count, Size() - position_);
  std::memcpy(buffer, data_.data() + position_, static_cast<std::size_t>(n));
  position_ += n;
  return n;
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
  // Writing past the end grows the vector, and a gap left by seeking beyond the end is
  // zero-filled: writing 2 bytes at position 10 of a 4-byte stream gives size 12, with bytes 4 to
  // 9 zero.
  if (position_ + count > Size()) data_.resize(static_cast<std::size_t>(position_ + count));
  std::memcpy(data_.data() + position_, buffer, static_cast<std::size_t>(count));
  position_ += count;
  return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  std::int64_t base = origin == TSeekOrigin::soBeginning ? 0 : origin == TSeekOrigin::soCurrent ? position_ : Size();
  // Clamped at 0 only. A position past the end is kept; reads there return 0, and a write fills
  // the gap.
  position_ = std::max<std::int64_t>(0, base + offset);
  return position_;
}

void TMemoryStream::SetSize(std::int64_t size) {
  data_.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, size)));
  // Keeps the position inside the data when the stream shrinks.
  if (position_ > Size()) position_ = Size();
}

void TMemoryStream::Clear() {
  // The memory goes too, as the framework's Clear frees it.
  std::vector<std::uint8_t>().swap(data_);
  position_ = 0;
}

void TMemoryStream::LoadFromFile(const std::string& path) {
  TFileStream file(path, TFileMode::fmOpenRead);
  LoadFromStream(file);
}

void TMemoryStream::SaveToFile(const std::string& path) {
  TFileStream file(path, TFileMode::fmCreate);
  SaveToStream(file);
}

// Reads the whole source from its start, whatever its current position, replaces the content and
// rewinds.
void TMemoryStream::LoadFromStream(TStream& source) {
  source.SetPosition(0);
  const std::int64_t size = source.Size();
  data_.resize(static_cast<std::size_t>(size));
  if (size) source.ReadBuffer(data_.data(), size);
  position_ = 0;
}

void TMemoryStream::SaveToStream(TStream& target) { target.WriteBuffer(data_.data(), Size()); }

TFileStream::TFileStream(const std::string& path, TFileMode mode) {
  // fmCreate opens with "w+b", which creates or truncates the file and still allows reading.
  const char* how = mode == TFileMode::fmOpenRead ? "rb" : mode == TFileMode::fmOpenReadWrite ? "r+b" : "w+b";
  file_ = std::fopen(path.c_str(), how);
  if (!file_) throw EFOpenError("Datei " + path + " kann nicht ge\xF6" "ffnet werden. " + std::strerror(errno));
}

TFileStream::~TFileStream() {
  if (file_) std::fclose(file_);
}

std::int64_t TFileStream::Read(void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
  return static_cast<std::int64_t>(std::fread(buffer, 1, static_cast<std::size_t>(count), file_));
}

std::int64_t TFileStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
  return static_cast<std::int64_t>(std::fwrite(buffer, 1, static_cast<std::size_t>(count), file_));
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  const int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET : origin == TSeekOrigin::soCurrent ? SEEK_CUR : SEEK_END;
  if (std::fseek(file_, offset, whence) != 0) return -1;
  return std::ftell(file_);
}

std::int64_t TFileStream::Size() {
  // Size is found by seeking to the end and back, so the position is unchanged.
  const long here = std::ftell(file_);
  std::fseek(file_, 0, SEEK_END);
  const long size = std::ftell(file_);
  std::fseek(file_, here, SEEK_SET);
  return size;
}

void TFileStream::SetSize(std::int64_t size) {
  // The stdio buffer is flushed first, so buffered writes reach the file before its length
  // changes.
  std::fflush(file_);
  if (ftruncate(fileno(file_), size) != 0) throw EWriteError("Stream-Schreibfehler");
}
