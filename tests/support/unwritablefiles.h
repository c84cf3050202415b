#pragma once
// Files the program cannot write, also when the tests run as root.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/permissionchecks.h"

// The settings file: a folder takes its place, and a file is never renamed onto a folder.
inline void MakeSettingsFileUnwritable(const std::string& iniFile) {
  std::filesystem::remove(iniFile);
  std::filesystem::create_directory(iniFile);
}

// A data folder whose table files can be neither replaced nor appended to, while the object
// lives: the folder and its files read-only, with the thread held to the permissions.
class TReadOnlyFolder {
public:
  explicit TReadOnlyFolder(const std::string& folder) : folder_(folder) {
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(folder_))
      if (entry.is_regular_file()) {
        files_.push_back(entry.path());
        fs::permissions(entry.path(), fs::perms::owner_read);
      }
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
    checks_.emplace();
  }
  ~TReadOnlyFolder() {
    namespace fs = std::filesystem;
    checks_.reset();
    fs::permissions(folder_, fs::perms::owner_all);
    for (const auto& file : files_) fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  }
  TReadOnlyFolder(const TReadOnlyFolder&) = delete;
  TReadOnlyFolder& operator=(const TReadOnlyFolder&) = delete;

  // False when the permissions bind nobody here (root without the means to lower itself).
  bool Active() const { return checks_->Active(); }

private:
  std::string folder_;
  std::vector<std::filesystem::path> files_;
  std::optional<TPermissionChecks> checks_;
};
