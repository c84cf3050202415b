#include "foundation/datacollection.h"

#include <filesystem>
#include <system_error>

TDataCollection* DataCollection = nullptr;

std::string ProgramDirectory() {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) exe = std::filesystem::current_path(error) / "quorvel";
  return exe.parent_path().string();
}

TDataCollection::TDataCollection() : TDataCollection(ProgramDirectory()) {}

TDataCollection::TDataCollection(const std::string& programDir)
    : ProgramDir(programDir), BaseDate(EncodeDate(2002, 1, 1)) {
  while (ProgramDir.size() > 1 && ProgramDir.back() == '/') ProgramDir.pop_back();
  DataDir = ProgramDir + "/db";
  TempDir = ProgramDir + "/temp";
  // No installer lays these out here: make them so that the first save finds its directory.
  std::error_code ignored;
  std::filesystem::create_directories(DataDir, ignored);
  std::filesystem::create_directories(TempDir, ignored);
}
