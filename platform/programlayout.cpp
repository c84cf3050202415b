#include "platform/programlayout.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "platform/productname.h"
#include "platform/registry.h"

namespace fs = std::filesystem;

namespace {

// The folder name below the user's data and configuration folders, and below <prefix>/share.
constexpr char FolderName[] = "quorvel";

bool InstalledFilesBeside(const fs::path& programDir) {
  std::error_code error;
  const fs::path share = programDir.parent_path() / "share";
  return fs::is_directory(share / FolderName, error) ||
         fs::is_regular_file(share / "applications" / (std::string(FolderName) + ".desktop"), error);
}

// Whether the folder, or where it is missing the nearest folder above it that exists, can be
// written, by the effective user and its capabilities as a write would be judged.
bool Writable(fs::path directory) {
  std::error_code error;
  while (!fs::exists(directory, error) && directory.has_relative_path()) directory = directory.parent_path();
  return ::faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// Makes the folder and each missing parent 0700, whatever the file mode mask says; folders that
// exist keep the permissions they have.
void MakePrivateDirectory(const fs::path& directory) {
  fs::path path;
  for (const fs::path& part : directory) {
    path /= part;
    if (::mkdir(path.c_str(), 0700) == 0) ::chmod(path.c_str(), 0700);
  }
}

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

TUserFolders UserFoldersFromEnvironment() {
  TUserFolders folders;
  const char* data = std::getenv("XDG_DATA_HOME");
  folders.DataHome = data && data[0] == '/' ? std::string(data) : HomeDirectory() + "/.local/share";
  folders.ConfigHome = UserConfigDirectory();
  return folders;
}

TProgramLayout ProgramLayoutFor(const std::string& programFileName, const TUserFolders& user) {
  TProgramLayout layout;
  const auto slash = programFileName.rfind('/');
  layout.ProgramDir = slash == std::string::npos ? std::string(".")
                      : slash == 0               ? std::string("/")
                                                 : programFileName.substr(0, slash);
  std::error_code error;
  const fs::path programDir = WithoutTrailingSlash(fs::absolute(layout.ProgramDir, error).lexically_normal().string());
  layout.Installed = InstalledFilesBeside(programDir) || !Writable(programDir);
  if (layout.Installed) {
    layout.UserDir = WithoutTrailingSlash(user.DataHome) + "/" + FolderName;
    layout.SettingsDir = WithoutTrailingSlash(user.ConfigHome) + "/" + FolderName;
    layout.ShareDir = (programDir.parent_path() / "share" / FolderName).string();
    layout.ModuleDir = (programDir.parent_path() / "lib" / FolderName).string();
  } else {
    layout.UserDir = layout.ProgramDir;
    layout.SettingsDir = layout.ProgramDir;
    layout.ModuleDir = layout.ProgramDir;
  }
  layout.DataDir = layout.UserDir + "/db";
  layout.TempDir = layout.UserDir + "/temp";
  // Beside the program the branding table has always lain among the tables.
  if (!layout.Installed) layout.ShareDir = layout.DataDir;
  layout.SettingsFile = layout.SettingsDir + "/" + ProductName + ".ini";
  layout.MachineDir = layout.UserDir;
  return layout;
}

TProgramLayout ProgramLayoutFor(const std::string& programFileName) {
  return ProgramLayoutFor(programFileName, UserFoldersFromEnvironment());
}

std::string RunningProgramFile(const std::string& commandName) {
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (!error) return exe.string();
  const fs::path named = fs::absolute(commandName, error);
  return error ? commandName : named.string();
}

void MakeSettingsDirectory(const TProgramLayout& layout) {
  if (layout.Installed) MakePrivateDirectory(layout.SettingsDir);
}

void MakeLayoutDirectories(const TProgramLayout& layout) {
  if (layout.Installed) {
    MakePrivateDirectory(layout.DataDir);
    MakePrivateDirectory(layout.TempDir);
    MakeSettingsDirectory(layout);
    return;
  }
  std::error_code ignored;
  fs::create_directories(layout.DataDir, ignored);
  fs::create_directories(layout.TempDir, ignored);
}
