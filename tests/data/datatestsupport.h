#pragma once
// Shared by the data module tests: a fresh data directory and a progress window that records.
#include "foundation/progresswindow.h"

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

class TDataModuleCust;

// A directory of its own for the running test, removed at the end.
class TTempDataDir {
public:
  TTempDataDir();
  ~TTempDataDir();
  std::string Path() const { return path_.string(); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  // Writes bytes to a file of the directory.
  void Write(const std::string& name, const std::string& bytes) const;

private:
  std::filesystem::path path_;
};

// Installs a progress window factory for the test's duration; every call is logged as
// "Start <caption> <maximum>", "Position <n>", "Finish".
class TProgressRecorder {
public:
  TProgressRecorder();
  ~TProgressRecorder();
  std::vector<std::string> Calls;

private:
  TProgressWindowFactory previous_;
};

// Opens the customer table empty with one profile per id, e-mail address "<id>@b.de".
void AddTestCustomers(TDataModuleCust& customers, std::initializer_list<int> ids);
