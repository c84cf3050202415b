/*
 * Checks how ProgramLayoutFor places the program, data, temp, share, module and settings folders
 * from the program path and the user's data and config homes. It also checks how
 * MakeLayoutDirectories creates them. A program in a writable folder without markers keeps
 * everything beside itself. A program under a prefix holding share/quorvel or a menu entry, or in
 * a folder it cannot write, counts as installed and writes only below the user's folders.
 * UserFoldersFromEnvironment derives those folders from HOME and XDG_DATA_HOME.
 */
#include "platform/programlayout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <sys/stat.h>

#include "tests/support/permissionchecks.h"
#include "tests/support/tempdir.h"

namespace fs = std::filesystem;

namespace {

unsigned PermissionBits(const std::string& path) {
  struct stat info {};
  // Keeps the permission bits together with setuid, setgid and sticky; a path that cannot be
  // stat'ed gives 0.
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

std::set<std::string> FilesBelow(const std::string& folder) {
  std::set<std::string> files;
  // Holds every file and folder below, as full paths, so any addition is visible when sets are
  // compared.
  for (const auto& entry : fs::recursive_directory_iterator(folder)) files.insert(entry.path().string());
  return files;
}

// A prefix laid out as an installation leaves it: <prefix>/bin/quorvel and what marks it.
struct TFakePrefix {
  // None lays out the program without either marker.
  enum TMarker { ShareFolder, MenuEntry, None };
  TTestDir dir;
  // dir must stay declared first: prefix and program are built from it in declaration order.
  std::string prefix = dir / "usr";
  std::string program = prefix + "/bin/quorvel";
  explicit TFakePrefix(TMarker marker) {
    WriteTestFile(program, "#!/bin/true\n");
    if (marker == ShareFolder) fs::create_directories(prefix + "/share/quorvel");
    if (marker == MenuEntry) WriteTestFile(prefix + "/share/applications/quorvel.desktop", "[Desktop Entry]\n");
  }
};

TEST(ProgramLayout, BesideAWritableProgramFolder) {
  TTestDir dir;
  const TUserFolders user{dir / "home/data", dir / "home/config"};
  // A folder not made yet, in a place the user can write: it is made beside the program as well.
  const std::string program = dir / "build/app";
  const TProgramLayout layout = ProgramLayoutFor(program + "/quorvel", user);
  EXPECT_FALSE(layout.Installed);
  EXPECT_EQ(layout.ProgramDir, program);
  EXPECT_EQ(layout.UserDir, program);
  EXPECT_EQ(layout.DataDir, program + "/db");
  EXPECT_EQ(layout.TempDir, program + "/temp");
  EXPECT_EQ(layout.ShareDir, program + "/db");  // the branding table lies among the tables
  EXPECT_EQ(layout.ModuleDir, program);
  EXPECT_EQ(layout.SettingsFile, program + "/Quorvel.ini");
  EXPECT_EQ(layout.MachineDir, program);

  MakeLayoutDirectories(layout);
  EXPECT_TRUE(fs::is_directory(layout.DataDir));
  EXPECT_TRUE(fs::is_directory(layout.TempDir));
  // Not installed, so nothing is made in the user's folders.
  EXPECT_FALSE(fs::exists(dir / "home"));
}

TEST(ProgramLayout, InstalledPrefixWritesOnlyToTheUsersFolders) {
  for (const auto marker : {TFakePrefix::ShareFolder, TFakePrefix::MenuEntry}) {
    SCOPED_TRACE(marker);
    // Root may write the prefix: the installed files decide, not the permission bits.
    TFakePrefix installed(marker);
    const std::set<std::string> before = FilesBelow(installed.prefix);
    const std::string home = installed.dir / "home";
    const TProgramLayout layout =
        ProgramLayoutFor(installed.program, TUserFolders{home + "/.local/share/", home + "/.config"});
    EXPECT_TRUE(layout.Installed);
    EXPECT_EQ(layout.ProgramDir, installed.prefix + "/bin");
    EXPECT_EQ(layout.UserDir, home + "/.local/share/quorvel");
    EXPECT_EQ(layout.DataDir, home + "/.local/share/quorvel/db");
    EXPECT_EQ(layout.TempDir, home + "/.local/share/quorvel/temp");
    EXPECT_EQ(layout.MachineDir, home + "/.local/share/quorvel");
    EXPECT_EQ(layout.SettingsDir, home + "/.config/quorvel");
    EXPECT_EQ(layout.SettingsFile, home + "/.config/quorvel/Quorvel.ini");
    EXPECT_EQ(layout.ShareDir, installed.prefix + "/share/quorvel");
    EXPECT_EQ(layout.ModuleDir, installed.prefix + "/lib/quorvel");

    // The 022 mask would allow 0755, so the 0700 expected below must come from the mode the code
    // asks for. The old mask is restored right after.
    const mode_t mask = ::umask(022);
    MakeLayoutDirectories(layout);
    ::umask(mask);
    // Every folder made, including the missing parents of home, gets 0700.
    for (const std::string& made : {home, home + "/.local", home + "/.local/share", layout.UserDir, layout.DataDir,
                                    layout.TempDir, home + "/.config", layout.SettingsDir})
      EXPECT_EQ(PermissionBits(made), 0700u) << made;
    // Nothing is added to the installed prefix.
    EXPECT_EQ(FilesBelow(installed.prefix), before);

    // Another user's folders: a data folder of its own.
    const std::string other = installed.dir / "other";
    const TProgramLayout second =
        ProgramLayoutFor(installed.program, TUserFolders{other + "/.local/share", other + "/.config"});
    EXPECT_EQ(second.DataDir, other + "/.local/share/quorvel/db");
    EXPECT_EQ(second.SettingsFile, other + "/.config/quorvel/Quorvel.ini");
    // The share folder comes from the prefix, so both users get the same one.
    EXPECT_EQ(second.ShareDir, layout.ShareDir);
  }
}

TEST(ProgramLayout, FoldersThatExistKeepTheirPermissions) {
  TFakePrefix installed(TFakePrefix::ShareFolder);
  const std::string data = installed.dir / "data";
  fs::create_directories(data + "/quorvel");
  // A folder that already exists keeps its 0750, while the db folder made inside it gets 0700.
  fs::permissions(data + "/quorvel", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  const TProgramLayout layout = ProgramLayoutFor(installed.program, TUserFolders{data, installed.dir / "config"});
  MakeLayoutDirectories(layout);
  EXPECT_EQ(PermissionBits(data + "/quorvel"), 0750u);
  EXPECT_EQ(PermissionBits(layout.DataDir), 0700u);
}

TEST(ProgramLayout, AProgramFolderThatCannotBeWrittenCountsAsInstalled) {
  TFakePrefix unmarked(TFakePrefix::None);
  const std::string bin = unmarked.prefix + "/bin";
  const TUserFolders user{unmarked.dir / "data", unmarked.dir / "config"};
  // While bin can still be written and nothing marks the prefix, the program is not installed.
  EXPECT_FALSE(ProgramLayoutFor(unmarked.program, user).Installed);

  // The owner can only read and enter bin from here on; full access is given back at the end.
  fs::permissions(bin, fs::perms::owner_read | fs::perms::owner_exec);
  {
    TPermissionChecks checks;
    if (!checks.Active()) GTEST_SKIP() << "the test runs as root and cannot lower its capabilities";
    const TProgramLayout layout = ProgramLayoutFor(unmarked.program, user);
    EXPECT_TRUE(layout.Installed);
    EXPECT_EQ(layout.DataDir, unmarked.dir / "data/quorvel/db");
  }
  fs::permissions(bin, fs::perms::owner_all);
}

// Sets an environment variable while the object lives.
class TScopedEnv {
public:
  // Only the pointer to the name is kept, so the name must outlive the object, as the string
  // literals here do.
  TScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
  }
  ~TScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ProgramLayout, UserFoldersFollowTheDesktopConvention) {
  const TScopedEnv home("HOME", "/home/anna");
  const TScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
  struct Case {
    std::optional<std::string> dataHome;
    std::string expected;
  };
  // An unset, empty or relative XDG_DATA_HOME falls back to HOME/.local/share; only an absolute
  // path is taken. The unset XDG_CONFIG_HOME gives HOME/.config.
  for (const Case& c : {Case{std::nullopt, "/home/anna/.local/share"}, Case{"", "/home/anna/.local/share"},
                        Case{"relative/data", "/home/anna/.local/share"}, Case{"/srv/anna/data", "/srv/anna/data"}}) {
    const TScopedEnv data("XDG_DATA_HOME", c.dataHome);
    const TUserFolders folders = UserFoldersFromEnvironment();
    EXPECT_EQ(folders.DataHome, c.expected) << c.dataHome.value_or("(unset)");
    EXPECT_EQ(folders.ConfigHome, "/home/anna/.config");
  }
}

}  // namespace
