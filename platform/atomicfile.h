#pragma once
// Replacing a file so that a crash at any moment leaves either the old or the new contents:
// a temporary file beside it is written and flushed to disk, then renamed over the old one. The
// temporary's name is the target's with a "." before it and a random suffix after it.
#include <string>
#include <string_view>

// Writes the bytes to path with exactly the given permission bits (whatever the old file had).
// A symbolic link is followed, so the file it names is replaced, not the link. False on any
// failure, with the system's reason in error when given; the old file is then untouched.
bool WriteFileAtomically(const std::string& path, std::string_view contents, unsigned mode,
                         std::string* error = nullptr);

// The whole file. False when it cannot be opened or read; a missing file sets missing.
bool ReadWholeFile(const std::string& path, std::string& contents, bool* missing = nullptr);

// The identity of a file as the system keeps it. Two equal stamps of one path mean the file was
// neither replaced nor written nor given other permissions in between (the status-change time
// moves with every such act and cannot be set back).
struct TFileStamp {
  unsigned long long Device = 0, Inode = 0, Size = 0;
  long long Modified = 0, StatusChanged = 0;  // nanoseconds
  unsigned Mode = 0;                          // permission bits
  bool operator==(const TFileStamp&) const = default;
};
// False when there is no regular file at path (a link is followed) or it cannot be examined.
bool StampOfFile(const std::string& path, TFileStamp& stamp);
bool StampOfOpenFile(int fd, TFileStamp& stamp);

// Appends the bytes to the file at path and flushes them to disk, provided the file is still
// the one the stamp describes (else nothing is written). A write cut off by a crash leaves the
// old contents followed by a part of the bytes; on a failure seen here the file is cut back to
// its old size. False on any failure, with the reason in error; stamp then describes the file
// after the append.
bool AppendToFile(const std::string& path, std::string_view bytes, TFileStamp& stamp, std::string* error = nullptr);
