#pragma once
// Where the program's files live: the one place that maps the Windows "program folder" onto Linux.
//
// Run from a folder of its own (a build, a copy the user unpacked), everything stays beside the
// program file: tables in <program folder>/db, temporary files in <program folder>/temp, the
// settings file and the machine store in the program folder.
//
// Run from an installed prefix (<prefix>/bin/quorvel), the program folder belongs to the system
// and is shared by every user of the machine. The writable parts then go to the user's own
// folders, each made 0700:
//   tables        $XDG_DATA_HOME/quorvel/db    (default ~/.local/share/quorvel/db)
//   temporary     $XDG_DATA_HOME/quorvel/temp
//   machine store $XDG_DATA_HOME/quorvel       (the computer's identifier)
//   settings      $XDG_CONFIG_HOME/quorvel/Quorvel.ini (default ~/.config/quorvel)
// and the files the program ships (the branding table) come from <prefix>/share/quorvel, its
// modules (the browser engine) from <prefix>/lib/quorvel. In a build the modules lie beside the
// program file.
//
// A prefix counts as installed when the installed files lie beside it (<prefix>/share/quorvel, or
// the menu entry <prefix>/share/applications/quorvel.desktop) or when the program folder cannot
// be written. The files decide first: a superuser may write everywhere.
#include <string>

struct TProgramLayout {
  bool Installed = false;
  std::string ProgramDir;   // the program file's folder, without a trailing "/"
  std::string UserDir;      // the folder in the program folder's writable role
  std::string DataDir;      // UserDir + "/db": every table file
  std::string TempDir;      // UserDir + "/temp": content cache, work files, downloaded installer
  std::string ShareDir;     // the files the program ships, read only (the branding table)
  std::string ModuleDir;    // the program's modules, read only (the browser engine)
  std::string SettingsDir;  // the settings file's folder
  std::string SettingsFile; // SettingsDir + "/Quorvel.ini"
  std::string MachineDir;   // the machine store (registry.h)
};

// The user's folders an installed program writes to.
struct TUserFolders {
  std::string DataHome;    // $XDG_DATA_HOME, else ~/.local/share
  std::string ConfigHome;  // $XDG_CONFIG_HOME, else ~/.config (UserConfigDirectory)
};

// From the environment; only absolute $XDG_* paths count, as the desktop's convention says.
TUserFolders UserFoldersFromEnvironment();

// The layout for the program file at the given full path.
TProgramLayout ProgramLayoutFor(const std::string& programFileName, const TUserFolders& user);
TProgramLayout ProgramLayoutFor(const std::string& programFileName);

// The running program's file (/proc/self/exe); where that cannot be read, the name it was started
// by (its first argument) taken from the working folder.
std::string RunningProgramFile(const std::string& commandName = "quorvel");

// Makes the folders the program writes to that are missing. Those of an installed program are
// made 0700 (each missing parent too); the others as the process's file mode mask says.
void MakeLayoutDirectories(const TProgramLayout& layout);
// The settings file's folder alone (the program folder is there already).
void MakeSettingsDirectory(const TProgramLayout& layout);
