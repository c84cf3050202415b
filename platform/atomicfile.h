#pragma once
// Replacing a file so that a crash at any moment leaves either the old or the new contents:
// a temporary file beside it is written and flushed to disk, then renamed over the old one. The
// temporary's name is the target's with a "." before it and a random suffix after it.
#include <functional>
#include <string>
#include <string_view>

struct TFileStamp;

// Writes the bytes to path with exactly the given permission bits (whatever the old file had).
// A symbolic link is followed, so the file it names is replaced, not the link. False on any
// failure, with the system's reason in error when given; the old file is then untouched.
// written, when given, is the stamp of the file this call wrote as it stands after the rename,
// taken from the file itself and not from whatever the path names by then (empty, matching no
// file, when it cannot be taken).
bool WriteFileAtomically(const std::string& path, std::string_view contents, unsigned mode,
                         std::string* error = nullptr, TFileStamp* written = nullptr);

// True when the name (without a folder) is one WriteFileAtomically gives its temporary: "." +
// the target's name + "." + six letters or digits. target, when given, receives the target's name.
bool IsAtomicWriteTemporary(const std::string& name, std::string* target = nullptr);
// Removes what writes cut off (a kill, a power cut) left in the folder, not below it: the regular
// files named as temporaries of a target that ofTarget accepts, last modified before `before`
// (nanoseconds since the epoch, as file times: FileClockNow). Returns how many went.
int RemoveLeftoverTemporaries(const std::string& folder, long long before,
                              const std::function<bool(const std::string& target)>& ofTarget);

// The whole file. False when it cannot be opened or read; a missing file sets missing.
bool ReadWholeFile(const std::string& path, std::string& contents, bool* missing = nullptr);

// The identity of a file as the system keeps it. Two equal stamps of one path mean the file was
// neither replaced nor written nor given other permissions in between (the status-change time
// moves with every such act and cannot be set back), unless the first one may miss changes.
struct TFileStamp {
  unsigned long long Device = 0, Inode = 0, Size = 0;
  long long Modified = 0, StatusChanged = 0;  // nanoseconds
  unsigned Mode = 0;                          // permission bits
  // File times have a granularity (a clock tick, or a whole second on some file systems): a
  // change in the tick the stamp shows keeps the times, and an inode freed and given to a new
  // file in that tick may even keep the number. Set when the stamp was taken before the file
  // system's clock had moved past that tick: the stamp alone then cannot vouch for the contents.
  bool MayMissChanges = false;
  // Not MayMissChanges: that is about how far the stamp can be trusted, not about the file.
  bool operator==(const TFileStamp& other) const {
    return Device == other.Device && Inode == other.Inode && Size == other.Size && Modified == other.Modified &&
           StatusChanged == other.StatusChanged && Mode == other.Mode;
  }
};
// False when there is no regular file at path (a link is followed) or it cannot be examined.
bool StampOfFile(const std::string& path, TFileStamp& stamp);
bool StampOfOpenFile(int fd, TFileStamp& stamp);
// Tests: the clock that MayMissChanges is decided by (nanoseconds since the epoch, as file
// times); nullptr restores the system's coarse real-time clock, the one file times come from.
void SetFileClockForTests(std::function<long long()> clock);
// That clock's time now.
long long FileClockNow();
// Tests: called with the path after every file WriteFileAtomically or AppendToFile wrote (a
// moment a program could end in); nullptr: nobody.
void SetFileWrittenHookForTests(std::function<void(const std::string& path)> hook);

// Appends the bytes to the file at path and flushes them to disk, provided the file is still
// the one the stamp describes (else nothing is written). A write cut off by a crash leaves the
// old contents followed by a part of the bytes; on a failure seen here the file is cut back to
// its old size. False on any failure, with the reason in error; stamp then describes the file
// after the append.
bool AppendToFile(const std::string& path, std::string_view bytes, TFileStamp& stamp, std::string* error = nullptr);
