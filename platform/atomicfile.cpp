#include "platform/atomicfile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::function<void(const std::string&)>& FileWrittenHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

void FileWritten(const std::string& path) {
  if (FileWrittenHook()) FileWrittenHook()(path);
}

constexpr std::size_t kTemporarySuffix = 6;  // what mkstemp fills in

bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
  return false;
}

std::string FollowLinks(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(path, ec)) return path;
  std::filesystem::path target = std::filesystem::weakly_canonical(path, ec);
  return ec ? path : target.string();
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view contents, unsigned mode,
                         std::string* error, TFileStamp* written) {
  const std::string target = FollowLinks(path);
  // The temporary is a hidden file: a crash before the rename may leave it behind, and it must
  // then never pass for a file of the target's name pattern (the table files' version search
  // takes the greatest name "base.*", which a half-written "base.1.04.cds.XXXXXX" would be).
  const std::size_t slash = target.rfind('/');
  std::string temp = slash == std::string::npos
                         ? "." + target + ".XXXXXX"
                         : target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ".XXXXXX";
  // mkstemp creates the file 0600, so the contents are never readable by others meanwhile.
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return Fail(error, "create " + temp);
  bool ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0 && WriteAll(fd, contents) &&
            ::fsync(fd) == 0;
  if (!ok) Fail(error, "write " + temp);
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) ok = Fail(error, "rename to " + target);
  if (!ok) {
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself reaches the disk with the directory.
  std::string dir = std::filesystem::path(target).parent_path().string();
  int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  // The stamp of our own file, which the rename gave a new status-change time; the file is kept
  // open until then so that its inode cannot have gone to another one.
  if (written && !StampOfOpenFile(fd, *written)) *written = TFileStamp{};
  ::close(fd);
  FileWritten(target);
  return true;
}

bool IsAtomicWriteTemporary(const std::string& name, std::string* target) {
  // "." + at least one character + "." + the suffix.
  if (name.size() < kTemporarySuffix + 3 || name[0] != '.') return false;
  const std::size_t dot = name.size() - kTemporarySuffix - 1;
  if (name[dot] != '.') return false;
  for (std::size_t i = dot + 1; i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  if (target) *target = name.substr(1, dot - 1);
  return true;
}

int RemoveLeftoverTemporaries(const std::string& folder, long long before,
                              const std::function<bool(const std::string& target)>& ofTarget) {
  std::error_code ec;
  std::filesystem::directory_iterator entries(folder, ec);
  if (ec) return 0;
  int removed = 0;
  for (const std::filesystem::directory_entry& entry : entries) {
    const std::string name = entry.path().filename().string();
    std::string target;
    if (!IsAtomicWriteTemporary(name, &target) || !ofTarget(target)) continue;
    struct stat info{};
    // Not followed: a link of that name is nobody's temporary.
    if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    const long long modified = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    if (modified >= before) continue;
    if (::unlink(entry.path().c_str()) == 0) ++removed;
  }
  return removed;
}

bool ReadWholeFile(const std::string& path, std::string& contents, bool* missing) {
  contents.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (missing) *missing = fd < 0 && errno == ENOENT;
  if (fd < 0) return false;
  char buffer[16384];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    contents.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (!ok) contents.clear();
  return ok;
}

namespace {

std::function<long long()>& FileClock() {
  static std::function<long long()> clock;
  return clock;
}

// Times in whole seconds come from a file system that keeps no finer ones (some keep two).
// Otherwise the file system and the coarse clock tick together; a tick is a few milliseconds,
// and one more is allowed for a clock read just before the tick turned.
bool MayMissChanges(long long statusChanged) {
  constexpr long long Second = 1000000000LL;
  timespec resolution{};
  ::clock_getres(CLOCK_REALTIME_COARSE, &resolution);
  const long long tick =
      std::max<long long>(static_cast<long long>(resolution.tv_sec) * Second + resolution.tv_nsec, 1000000LL);
  const long long granularity = statusChanged % Second == 0 ? 2 * Second : 2 * tick;
  return FileClockNow() < statusChanged + granularity;
}

bool StampOf(const struct stat& info, TFileStamp& stamp) {
  if (!S_ISREG(info.st_mode)) return false;
  stamp.Device = static_cast<unsigned long long>(info.st_dev);
  stamp.Inode = static_cast<unsigned long long>(info.st_ino);
  stamp.Size = static_cast<unsigned long long>(info.st_size);
  stamp.Modified = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
  stamp.StatusChanged = static_cast<long long>(info.st_ctim.tv_sec) * 1000000000LL + info.st_ctim.tv_nsec;
  stamp.Mode = static_cast<unsigned>(info.st_mode & 07777);
  stamp.MayMissChanges = MayMissChanges(stamp.StatusChanged);
  return true;
}

}  // namespace

bool StampOfFile(const std::string& path, TFileStamp& stamp) {
  struct stat info{};
  return ::stat(path.c_str(), &info) == 0 && StampOf(info, stamp);
}

bool StampOfOpenFile(int fd, TFileStamp& stamp) {
  struct stat info{};
  return ::fstat(fd, &info) == 0 && StampOf(info, stamp);
}


void SetFileClockForTests(std::function<long long()> clock) { FileClock() = std::move(clock); }

long long FileClockNow() {
  if (FileClock()) return FileClock()();
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void SetFileWrittenHookForTests(std::function<void(const std::string& path)> hook) {
  FileWrittenHook() = std::move(hook);
}

bool AppendToFile(const std::string& path, std::string_view bytes, TFileStamp& stamp, std::string* error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return Fail(error, "open " + path);
  TFileStamp now;
  if (!StampOfOpenFile(fd, now) || !(now == stamp)) {
    ::close(fd);
    if (error) *error = path + " was changed meanwhile";
    return false;
  }
  const off_t start = static_cast<off_t>(stamp.Size);
  std::string_view rest = bytes;
  bool ok = true;
  while (ok && !rest.empty()) {
    const ssize_t n = ::pwrite(fd, rest.data(), rest.size(), start + static_cast<off_t>(bytes.size() - rest.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else rest.remove_prefix(static_cast<std::size_t>(n));
  }
  if (ok) ok = ::fdatasync(fd) == 0;
  if (!ok) {
    Fail(error, "append to " + path);
    if (::ftruncate(fd, start) == 0) ::fdatasync(fd);
  } else {
    ok = StampOfOpenFile(fd, stamp);
  }
  ::close(fd);
  if (ok) FileWritten(path);
  return ok;
}
