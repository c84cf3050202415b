#pragma once
// The stored rows of a table, shared by the table engine (clientdataset.h) and its file format
// (tablefile.h). Not for use above the platform layer.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

struct TRowStore;

// One stored value: null, ftInteger, ftBoolean, ftFloat/ftDate/ftDateTime, ftString/ftMemo/
// ftBlob, ftDataSet (the nested rows; null pointer = no rows yet).
using TCell = std::variant<std::monostate, std::int32_t, bool, double, std::string,
                           std::shared_ptr<TRowStore>>;

struct TRow {
  std::vector<TCell> Cells;
  // Physical order among the rows of its store (ascending); gaps leave room for Insert.
  std::int64_t Order = 0;
  // Unique within the process: bookmarks and the change log name rows by it.
  std::uint64_t Serial = 0;
};

struct TRowStore {
  // Ascending Order.
  std::vector<std::unique_ptr<TRow>> Rows;

  std::unique_ptr<TRowStore> DeepCopy() const;
};

// A new serial for a row.
std::uint64_t NextRowSerial();
// A cell copied with its nested rows copied too (not shared).
TCell DeepCopyCell(const TCell& cell);
