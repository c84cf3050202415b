#pragma once
// The stored rows of a table, shared by the table engine (clientdataset.h) and its file format
// (tablefile.h). Not for use above the platform layer.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <variant>
#include <vector>

struct TRowStore;

// One stored value: null, ftInteger, ftBoolean, ftFloat/ftDate/ftDateTime, ftString/ftMemo/
// ftBlob, ftDataSet (the nested rows; null pointer = no rows yet).
using TCell = std::variant<std::monostate, std::int32_t, bool, double, std::string,
                           std::shared_ptr<TRowStore>>;

// The values of one row in field order: a small vector whose elements can live in the row's own
// allocation (TRow::Make), so that a loaded row costs one allocation and not three.
class TCells {
public:
  TCells() = default;
  TCells(std::initializer_list<TCell> cells);
  TCells(const TCells& other);
  TCells(TCells&& other) noexcept;
  TCells& operator=(const TCells& other);
  TCells& operator=(TCells&& other) noexcept;
  TCells& operator=(std::initializer_list<TCell> cells);
  ~TCells();

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  TCell& operator[](std::size_t i) { return data_[i]; }
  const TCell& operator[](std::size_t i) const { return data_[i]; }
  TCell* begin() { return data_; }
  TCell* end() { return data_ + size_; }
  const TCell* begin() const { return data_; }
  const TCell* end() const { return data_ + size_; }

  void reserve(std::size_t capacity);
  // New elements are null.
  void resize(std::size_t size);
  TCell& emplace_back();
  void push_back(TCell cell) { emplace_back() = std::move(cell); }
  void clear();

private:
  friend struct TRow;
  void Release();
  TCell* data_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;
  bool inRow_ = false;  // data_ is the row's own trailing storage, not owned separately
};

struct TRow {
  TRow() = default;
  TRow(const TRow& other) : Cells(other.Cells), Order(other.Order), Serial(other.Serial) {}
  TRow& operator=(const TRow&) = delete;

  // A row with room for capacity values in its own allocation.
  static std::unique_ptr<TRow> Make(std::size_t capacity);
  // Rows come from Make or plain new; both are given back the same way.
  static void* operator new(std::size_t size) { return ::operator new(size); }
  static void operator delete(void* p) { ::operator delete(p); }

  TCells Cells;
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
