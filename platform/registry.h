#pragma once
// A small typed key/value store in place of the Windows registry. Keys are paths of names split by
// "\" (compared ignoring case) below one of three roots; values are named (ignoring case) and hold
// a string or an integer. Each root is kept in a file of its own:
//   HKEY_LOCAL_MACHINE  <machine directory>/Quorvel-machine.reg
//   HKEY_CLASSES_ROOT   <machine directory>/Quorvel-classes.reg
//   HKEY_CURRENT_USER   <user configuration directory>/Quorvel/user.reg
// The machine directory is the program layout's (programlayout.h: the program's directory, or the
// user's data folder for an installed program) unless set; the user configuration directory is
// $XDG_CONFIG_HOME, else ~/.config, unless set.
//
// One key is no file entry: the current user's
// "Software\Microsoft\Windows\CurrentVersion\Run", where a value starts a program at log-on. Its
// values are the desktop's auto-start entries: the value N is the file
// <user configuration directory>/autostart/N.desktop, its string the program that the entry
// starts (desktopentry.h). An entry that is not a plain application entry starting one program
// reads as a value of another type.
#include <string>

#include "platform/exception.h"

enum HKEY { HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE };

// A value of the wrong type or missing, or a store that cannot be written.
class ERegistryException : public Exception {
public:
  using Exception::Exception;
};

// Where the roots are kept; an empty text restores the default. Tests use temporary folders.
void SetRegistryMachineDirectory(const std::string& directory);
void SetUserConfigDirectory(const std::string& directory);
std::string UserConfigDirectory();
// The desktop's auto-start entry that stands for the Run value of that name; empty for a name
// that cannot be one.
std::string AutostartEntryFile(const std::string& name);
// The user's home: $HOME, else the password database's entry.
std::string HomeDirectory();

class TRegistry {
public:
  HKEY RootKey = HKEY_CURRENT_USER;

  // A path beginning with "\" starts at the root, any other below the open key. Without canCreate
  // only an existing key opens; with it a missing key is made (false when it cannot be stored).
  // The keys every Windows installation has ("Software\Microsoft\Windows\CurrentVersion" and
  // those above it) always exist.
  bool OpenKey(const std::string& key, bool canCreate);
  void CloseKey();
  // The open key's path without leading "\"; empty when none is open.
  const std::string& CurrentPath() const { return currentPath_; }

  bool ValueExists(const std::string& name) const;
  // A missing value reads as the empty string; a value of another type raises.
  std::string ReadString(const std::string& name) const;
  // A missing value or one of another type raises.
  int ReadInteger(const std::string& name) const;
  // Each raises when no key is open or the store cannot be written.
  void WriteString(const std::string& name, const std::string& value);
  void WriteInteger(const std::string& name, int value);
  // False when the value was not there (or could not be removed). Of the Run key only an entry
  // file is removed: a folder in its place stays, and the value with it.
  bool DeleteValue(const std::string& name);

private:
  bool open_ = false;
  std::string currentPath_;
};
