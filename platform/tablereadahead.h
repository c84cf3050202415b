#pragma once
// Table files read ahead on threads of their own. A program that knows at its start which large
// tables it is about to load starts reading them while it builds its windows; the load that
// comes later (TClientDataSet::LoadFromFile of the same path) takes the rows decoded there
// instead of reading the file again.
//
// A load takes what was read ahead only when the file is still the one that was read: its stamp
// is unchanged and, where the stamp cannot vouch for the contents, its checksums are those that
// were read. Otherwise, and when the read ahead failed, the load reads the file itself, with the
// result and the errors it would have had without the read ahead.
#include <memory>
#include <string>
#include <vector>

#include "platform/atomicfile.h"
#include "platform/field.h"
#include "platform/tablefile.h"
#include "platform/tablerows.h"

class TTableReadAhead {
public:
  // Starts reading each file, one thread per file.
  explicit TTableReadAhead(const std::vector<std::string>& paths);
  TTableReadAhead(const TTableReadAhead&) = delete;
  TTableReadAhead& operator=(const TTableReadAhead&) = delete;
  // Waits for the reads still running; rows nobody took are freed.
  ~TTableReadAhead();

private:
  std::vector<std::shared_ptr<struct TReadAheadEntry>> entries_;
};

// A file as it was read ahead.
struct TReadAheadTable {
  TFieldDefs Defs;
  std::unique_ptr<TRowStore> Rows;
  TTableFileExtent Extent;
  TFileStamp Stamp;  // taken before the file was read
};

// For the table engine: the rows read ahead of path, once the read has ended; false when nothing
// is read ahead of path or the read failed. What was read is taken once.
bool TakeReadAheadTable(const std::string& path, TReadAheadTable& table);
