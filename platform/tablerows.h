#pragma once
// The stored rows of a table, shared by the table engine (clientdataset.h) and its file format
// (tablefile.h). Not for use above the platform layer.
//
// A row being built or edited holds its values as TCell variants, one per field. A stored row
// holds them packed in one block: kinds, end offsets and the values' bytes (numbers in place,
// texts as their bytes), read one value at a time through TCellView. A loaded history row then
// costs about its size in the file and one allocation.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct TRowStore;

// One stored value: null, ftInteger, ftBoolean, ftFloat/ftDate/ftDateTime, ftString/ftMemo/
// ftBlob, ftDataSet (the nested rows; null pointer = no rows yet).
using TCell = std::variant<std::monostate, std::int32_t, bool, double, std::string,
                           std::shared_ptr<TRowStore>>;

// The kinds of TCell in the order of its alternatives (values of different kinds sort so).
enum class TCellKind : std::uint8_t { Null, Integer, Boolean, Double, Text, Rows };

// A value read where it is kept: valid while the row or cell it was read from stays unchanged.
struct TCellView {
  TCellKind Kind = TCellKind::Null;
  bool Boolean = false;
  std::int32_t Integer = 0;
  double Double = 0;
  std::string_view Text;
  const std::shared_ptr<TRowStore>* Rows = nullptr;  // Kind Rows; the pointer inside may be null

  TCellView() = default;
  TCellView(const TCell& cell);  // NOLINT: a cell reads as its view anywhere a view is taken
  // The value as a cell of its own (texts copied; nested rows shared).
  TCell ToCell() const;
};

// The values of one row in field order: either editable cells or one packed block (see above).
// Reading never changes the form; Edit, resize and the other building calls unpack a packed row.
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
  TCellView operator[](std::size_t i) const;

  // The cell to change; a packed row is unpacked first.
  TCell& Edit(std::size_t i);
  // One value replaced, keeping the form (a packed row is packed again).
  void Set(std::size_t i, TCell cell);

  void reserve(std::size_t capacity);
  // New elements are null.
  void resize(std::size_t size);
  TCell& emplace_back();
  void push_back(TCell cell) { emplace_back() = std::move(cell); }
  void clear();

  bool Packed() const { return packed_; }
  // Packs the values (into the row's own storage when they fit there).
  void Pack();
  // These values, packed, with nested rows copied too (not shared).
  TCells DeepCopy() const;

  // Builds a packed block value by value (the file reader packs rows with it).
  class Packer;
  // Takes the values added to packer as these values, packed (into the row's own storage when
  // they fit there; the row stays the same object).
  void StorePacked(Packer& packer);

private:
  friend struct TRow;
  void Release();
  void Unpack();
  // Takes a packed block built by Packer::Finish (owned unless it is the row's own storage).
  void AdoptPacked(unsigned char* block, std::uint32_t count, bool inRow, std::uint32_t capacity);

  void* data_ = nullptr;  // TCell[capacity_] or a packed block
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ : 29 = 0;  // cells, or bytes of a packed block
  std::uint32_t packed_ : 1 = 0;
  std::uint32_t inRow_ : 1 = 0;  // data_ is the row's own trailing storage, not owned separately
  // Kept here for the row that holds these cells: the row's memory was cut from a TRowArena.
  // Never copied or moved with the values.
  std::uint32_t arenaRow_ : 1 = 0;
};

// Loaded rows allocated together: rows are cut from large chunks, and a chunk is given back when
// the last row cut from it is (whether the arena is still there or not). A row too big for a
// chunk gets a block of its own. Once an arena has filled a few chunks (a large table), its
// further chunks are cut from large blocks (largeblock.h), given back when their last chunk is.
// One arena serves one thread at a time.
class TRowArena {
public:
  TRowArena() = default;
  TRowArena(const TRowArena&) = delete;
  TRowArena& operator=(const TRowArena&) = delete;
  ~TRowArena();

  // Room for a row of size bytes, held until the row is given back; null when it is too big.
  void* Allocate(std::size_t size);
  // Gives back a row's room taken by Allocate.
  static void Release(void* row);

private:
  unsigned char* FreshChunk();

  unsigned char* chunk_ = nullptr;  // the chunk rows are cut from now (the arena holds it too)
  std::size_t used_ = 0;
  std::size_t chunksCut_ = 0;
  unsigned char* block_ = nullptr;  // the large block chunks are cut from now (held too)
  std::size_t blockUsed_ = 0;
};

// Builds the packed form of one row value by value, without cells in between.
class TCells::Packer {
public:
  // Starts a row of count values (a packer is used for one row after another).
  void Start(std::size_t count);
  void Null();
  void Integer(std::int32_t v);
  void Boolean(bool v);
  void Double(double v);
  void Text(std::string_view v);
  void Rows(std::shared_ptr<TRowStore> rows);
  void Add(const TCellView& cell);
  // Packed block size in bytes (once every value is added).
  std::size_t Size() const;
  // Writes the block; nested rows are handed over to it.
  void Finish(unsigned char* block);

private:
  friend class TCells;
  friend struct TRow;
  void Raw(const void* p, std::size_t n);
  std::size_t count_ = 0;
  std::vector<std::uint8_t> kinds_;
  std::vector<std::uint32_t> ends_;
  std::string payload_;
  std::vector<std::pair<std::size_t, std::shared_ptr<TRowStore>>> nested_;
};

struct TRow {
  TRow() = default;
  TRow(const TRow& other) : Cells(other.Cells), Order(other.Order), Serial(other.Serial) {}
  TRow& operator=(const TRow&) = delete;

  // A stored row: the values packed in the row's own allocation.
  static std::unique_ptr<TRow> Make(const TCells& cells);
  static std::unique_ptr<TRow> Make(TCells::Packer& packer);
  // The same, the row's memory cut from arena (when it fits a chunk).
  static std::unique_ptr<TRow> Make(TCells::Packer& packer, TRowArena* arena);
  // Rows come from Make or plain new; both are given back the same way.
  static void* operator new(std::size_t size) { return ::operator new(size); }
  static void operator delete(TRow* row, std::destroying_delete_t);
  // For a new TRow whose construction failed.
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
TCell DeepCopyCell(const TCellView& cell);
// The same value of the same kind (nested rows: the same rows).
bool SameCell(const TCellView& a, const TCellView& b);
