#include "platform/tablereadahead.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <unistd.h>

#include "platform/largeblock.h"

struct TReadAheadEntry {
  std::string Path;
  std::future<std::optional<TReadAheadTable>> Result;
  bool Taken = false;
};

namespace {

std::mutex gMutex;
// Every read ahead not yet given up by its owner, oldest first.
std::vector<std::shared_ptr<TReadAheadEntry>> gEntries;

std::optional<TReadAheadTable> ReadTable(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  TReadAheadTable table;
  if (!StampOfOpenFile(fd, table.Stamp) || table.Stamp.Size == 0) {
    ::close(fd);
    return std::nullopt;
  }
  // Read, not mapped: a file cut short while it is read (by anyone) ends the read early instead
  // of faulting on the pages it lost.
  const std::size_t size = static_cast<std::size_t>(table.Stamp.Size);
  // A large file goes into large pages; a small one would only waste one.
  std::optional<TLargeBuffer> large;
  std::unique_ptr<char[]> small;
  char* bytes = nullptr;
  try {
    if (size >= LargeBlockBytes / 2) {
      large.emplace(size);
      bytes = large->data();
    } else {
      small = std::make_unique_for_overwrite<char[]>(size);
      bytes = small.get();
    }
  } catch (const std::bad_alloc&) {
    ::close(fd);
    return std::nullopt;
  }
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, bytes + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (got != size) return std::nullopt;
  try {
    table.Rows = std::make_unique<TRowStore>();
    DecodeTableFileWithChanges(std::string_view(bytes, size), table.Defs, *table.Rows, table.Extent);
  } catch (...) {
    return std::nullopt;  // the load reads the file itself and reports what is wrong with it
  }
  return table;
}

}  // namespace

TTableReadAhead::TTableReadAhead(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    auto entry = std::make_shared<TReadAheadEntry>();
    entry->Path = path;
    try {
      entry->Result = std::async(std::launch::async, ReadTable, path);
    } catch (const std::system_error&) {
      continue;  // no thread to be had: the load reads the file itself
    }
    entries_.push_back(entry);
    const std::lock_guard lock(gMutex);
    gEntries.push_back(std::move(entry));
  }
}

TTableReadAhead::~TTableReadAhead() {
  {
    const std::lock_guard lock(gMutex);
    std::erase_if(gEntries, [this](const std::shared_ptr<TReadAheadEntry>& entry) {
      return std::find(entries_.begin(), entries_.end(), entry) != entries_.end();
    });
  }
  // The futures wait for their threads as they go.
  entries_.clear();
}

bool TakeReadAheadTable(const std::string& path, TReadAheadTable& table) {
  std::shared_ptr<TReadAheadEntry> entry;
  {
    const std::lock_guard lock(gMutex);
    // The newest read of the path is the one that can still be current.
    const auto found = std::find_if(gEntries.rbegin(), gEntries.rend(), [&path](const auto& e) {
      return e->Path == path && !e->Taken;
    });
    if (found == gEntries.rend()) return false;
    entry = *found;
    entry->Taken = true;
  }
  std::optional<TReadAheadTable> read = entry->Result.get();
  if (!read) return false;
  table = std::move(*read);
  return true;
}
