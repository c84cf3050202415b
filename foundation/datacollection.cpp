#include "foundation/datacollection.h"

TDataCollection* DataCollection = nullptr;

std::string ProgramDirectory() { return ProgramLayoutFor(RunningProgramFile()).ProgramDir; }

TDataCollection::TDataCollection(const std::string& programDir)
    : TDataCollection([&] {
        std::string dir = programDir;
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        return ProgramLayoutFor(dir + "/quorvel");
      }()) {}

TDataCollection::TDataCollection(const TProgramLayout& layout)
    : ProgramDir(layout.ProgramDir),
      DataDir(layout.DataDir),
      TempDir(layout.TempDir),
      ShareDir(layout.ShareDir),
      UserDir(layout.UserDir),
      BaseDate(EncodeDate(2002, 1, 1)) {
  // No installer lays these out: make them so that the first save finds its directory.
  MakeLayoutDirectories(layout);
}
