/*
 * Finds a file's size through glob pattern expansion, skipping hidden names, paths stat cannot
 * read, and anything that is not a regular file.
 */
#include "foundation/fileutil.h"

#include <glob.h>
#include <limits>
#include <sys/stat.h>

namespace {

bool IsHidden(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  // Only the last path component's leading dot counts, and a path ending in '/' has an empty name,
  // which is not hidden.
  return nameStart < path.size() && path[nameStart] == '.';
}

}  // namespace

std::int32_t GetFileSize(const std::string& path) {
  glob_t found{};
  // GLOB_NOCHECK returns the pattern itself when nothing matches, so a plain path without
  // wildcards is still tried with stat. GLOB_NOSORT makes "first" mean the order in which glob
  // yields the names.
  const int rc = glob(path.c_str(), GLOB_NOSORT | GLOB_NOCHECK, nullptr, &found);
  std::int32_t result = -1;
  if (rc == 0) {
    for (std::size_t i = 0; i < found.gl_pathc; ++i) {
      const std::string candidate = found.gl_pathv[i];
      struct stat st {};
      if (IsHidden(candidate) || stat(candidate.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      result = st.st_size > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                                      : static_cast<std::int32_t>(st.st_size);
      break;
    }
  }
  globfree(&found);
  return result;
}
