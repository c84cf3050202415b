/*
 * Keeps a row's cells either as an array of TCell variants or as one packed byte block, and places
 * rows in arena chunks. A thread-local Packer gathers values, sizes the block and writes it in
 * Finish; TCells adopts that block either inside its row's own allocation (inRow_) or as a
 * separate allocation, and unpacks to a TCell array when a cell is edited in place. Nested row
 * stores sit in heap-allocated shared_ptrs whose addresses are stored in the block, and
 * ReleaseBlock deletes them whenever a block is discarded. TRow::Make puts the row and its block
 * in one allocation, taken from a TRowArena when the row fits, and the destroying delete hands it
 * back to its reference-counted chunk.
 */
#include "platform/tablerows.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "platform/largeblock.h"

// A packed block:
//   u8            head: bits 0-2 the width of an end offset (1, 2 or 4 bytes), bit 3 set when
//                 a value is nested rows
//   u8[count]     the kind of each value (TCellKind)
//   ends[count]   where each value's bytes end, from the start of the values
//   values        i32 | u8 | f64 | the text's bytes | a pointer to a std::shared_ptr<TRowStore>
//                 owned by the block; null values take no bytes
// Multi-byte values are copied in and out, never read in place (they are not aligned).

namespace {

// The low three bits hold the end-offset width (1, 2 or 4); bit 3 marks a block holding nested
// rows.
constexpr unsigned char WidthMask = 7;
constexpr unsigned char HasRowsFlag = 8;

using RowsPointer = std::shared_ptr<TRowStore>*;

// A read-only view over a packed block. The count is not stored in the block, so every caller must
// pass the count the block was built with.
struct Block {
  const unsigned char* Kinds;
  const unsigned char* Ends;
  const unsigned char* Values;
  unsigned Width;
  bool HasRows;

  // Example: 3 values with width 1 put the kinds at byte 1, the ends at byte 4 and the values at
  // byte 7.
  Block(const void* data, std::size_t count) {
    const auto* p = static_cast<const unsigned char*>(data);
    Width = p[0] & WidthMask;
    HasRows = (p[0] & HasRowsFlag) != 0;
    Kinds = p + 1;
    Ends = Kinds + count;
    Values = Ends + count * Width;
  }
  // Offsets are copied out with memcpy because they are unaligned; any width other than 1 or 2 is
  // read as 4 bytes.
  std::size_t End(std::size_t i) const {
    switch (Width) {
      case 1: return Ends[i];
      case 2: {
        std::uint16_t v;
        std::memcpy(&v, Ends + 2 * i, 2);
        return v;
      }
      default: {
        std::uint32_t v;
        std::memcpy(&v, Ends + 4 * i, 4);
        return v;
      }
    }
  }
  // A value starts where the previous one ends, so a null value has start equal to end and takes
  // no bytes.
  std::size_t Start(std::size_t i) const { return i == 0 ? 0 : End(i - 1); }
  // The slot holds the address of a heap shared_ptr; it is copied out because the slot is not
  // aligned.
  RowsPointer RowsAt(std::size_t i) const {
    RowsPointer p;
    std::memcpy(&p, Values + Start(i), sizeof p);
    return p;
  }
  // Values - Kinds is count plus count times Width. The head byte and the last end (the payload
  // length) are added to that. Example: 3 values, width 1, 10 payload bytes give 3 + 3 + 1 + 10 =
  // 17, the same as Packer::Size.
  std::size_t Size(std::size_t count) const {
    return static_cast<std::size_t>(Values - Kinds) + 1 + (count == 0 ? 0 : End(count - 1));
  }
  // The view's Text and Rows point into the block, so they are valid only until the block is
  // released or rewritten.
  TCellView View(std::size_t i) const {
    TCellView v;
    v.Kind = static_cast<TCellKind>(Kinds[i]);
    switch (v.Kind) {
      case TCellKind::Null: break;
      case TCellKind::Integer: std::memcpy(&v.Integer, Values + Start(i), 4); break;
      case TCellKind::Boolean: v.Boolean = Values[Start(i)] != 0; break;
      case TCellKind::Double: std::memcpy(&v.Double, Values + Start(i), 8); break;
      case TCellKind::Text: {
        const std::size_t start = Start(i);
        v.Text = std::string_view(reinterpret_cast<const char*>(Values + start), End(i) - start);
        break;
      }
      case TCellKind::Rows: v.Rows = RowsAt(i); break;
    }
    return v;
  }
};

// Gives back what a packed block owns: its nested rows.
void ReleaseBlock(const void* data, std::size_t count) {
  const Block b(data, count);
  // The HasRows bit lets a block without nested rows skip the scan of its kinds.
  if (!b.HasRows) return;
  for (std::size_t i = 0; i < count; ++i)
    if (static_cast<TCellKind>(b.Kinds[i]) == TCellKind::Rows) delete b.RowsAt(i);
}

// One packer per thread, reused without locking. Start clears it, so a packing under way must
// reach Finish before another Start on the same thread.
thread_local TCells::Packer gPacker;

}  // namespace

// Relaxed ordering is enough for uniqueness across threads; the first serial handed out is 1.
std::uint64_t NextRowSerial() {
  static std::atomic<std::uint64_t> serial{0};
  return serial.fetch_add(1, std::memory_order_relaxed) + 1;
}

// ---- TCellView --------------------------------------------------------------------------------

TCellView::TCellView(const TCell& cell) : Kind(static_cast<TCellKind>(cell.index())) {
  // Kind comes from the variant index, so the TCellKind order must match the order of TCell's
  // alternatives. Text and Rows point into the cell, so the view must not outlive it.
  switch (Kind) {
    case TCellKind::Null: break;
    case TCellKind::Integer: Integer = *std::get_if<std::int32_t>(&cell); break;
    case TCellKind::Boolean: Boolean = *std::get_if<bool>(&cell); break;
    case TCellKind::Double: Double = *std::get_if<double>(&cell); break;
    case TCellKind::Text: Text = *std::get_if<std::string>(&cell); break;
    case TCellKind::Rows: Rows = std::get_if<std::shared_ptr<TRowStore>>(&cell); break;
  }
}

// Rows gives a copy of the shared_ptr, so the new cell shares the nested store instead of
// duplicating it; DeepCopyCell duplicates it.
TCell TCellView::ToCell() const {
  switch (Kind) {
    case TCellKind::Integer: return Integer;
    case TCellKind::Boolean: return Boolean;
    case TCellKind::Double: return Double;
    case TCellKind::Text: return std::string(Text);
    case TCellKind::Rows: return *Rows;
    default: return TCell{};
  }
}

TCell DeepCopyCell(const TCellView& cell) {
  if (cell.Kind == TCellKind::Rows) {
    // A Rows cell holding a null store becomes a Null cell in the copy.
    if (!*cell.Rows) return TCell{};
    return std::shared_ptr<TRowStore>((*cell.Rows)->DeepCopy());
  }
  return cell.ToCell();
}

// Nested rows are equal only when they are the same store, not equal contents. Doubles compare
// with ==, so NaN never matches and 0.0 matches -0.0.
bool SameCell(const TCellView& a, const TCellView& b) {
  if (a.Kind != b.Kind) return false;
  switch (a.Kind) {
    case TCellKind::Null: return true;
    case TCellKind::Integer: return a.Integer == b.Integer;
    case TCellKind::Boolean: return a.Boolean == b.Boolean;
    case TCellKind::Double: return a.Double == b.Double;
    case TCellKind::Text: return a.Text == b.Text;
    case TCellKind::Rows: return a.Rows->get() == b.Rows->get();
  }
  return false;
}

// Each copied row keeps its Order and Serial, so it keeps the identity of the row it was copied
// from.
std::unique_ptr<TRowStore> TRowStore::DeepCopy() const {
  auto copy = std::make_unique<TRowStore>();
  copy->Rows.reserve(Rows.size());
  for (const auto& row : Rows) {
    auto r = TRow::Make(row->Cells.DeepCopy());
    r->Order = row->Order;
    r->Serial = row->Serial;
    copy->Rows.push_back(std::move(r));
  }
  return copy;
}

// ---- Packer -----------------------------------------------------------------------------------

void TCells::Packer::Start(std::size_t count) {
  count_ = count;
  // A buffer that has grown past 1 MiB is freed instead of cleared, so one huge text does not keep
  // that memory in the thread's packer.
  if (payload_.capacity() > (1u << 20)) std::string().swap(payload_);  // a big blob's room is not kept
  kinds_.clear();
  ends_.clear();
  payload_.clear();
  nested_.clear();
  kinds_.reserve(count);
  ends_.reserve(count);
}

void TCells::Packer::Raw(const void* p, std::size_t n) { payload_.append(static_cast<const char*>(p), n); }

// Every appender pushes the payload size after its value, so ends_[i] is the total payload length
// through value i.
void TCells::Packer::Null() {
  kinds_.push_back(static_cast<std::uint8_t>(TCellKind::Null));
  ends_.push_back(static_cast<std::uint32_t>(payload_.size()));
}

void TCells::Packer::Integer(std::int32_t v) {
  Raw(&v, 4);
  kinds_.push_back(static_cast<std::uint8_t>(TCellKind::Integer));
  ends_.push_back(static_cast<std::uint32_t>(payload_.size()));
}

void TCells::Packer::Boolean(bool v) {
  payload_.push_back(v ? 1 : 0);
  kinds_.push_back(static_cast<std::uint8_t>(TCellKind::Boolean));
  ends_.push_back(static_cast<std::uint32_t>(payload_.size()));
}

void TCells::Packer::Double(double v) {
  Raw(&v, 8);
  kinds_.push_back(static_cast<std::uint8_t>(TCellKind::Double));
  ends_.push_back(static_cast<std::uint32_t>(payload_.size()));
}

void TCells::Packer::Text(std::string_view v) {
  payload_.append(v);
  kinds_.push_back(static_cast<std::uint8_t>(TCellKind::Text));
  ends_.push_back(static_cast<std::uint32_t>(payload_.size()));
}

void TCells::Packer::Rows(std::shared_ptr<TRowStore> rows) {
  // The slot gets its pointer in Finish, so that a row given up half-built owns nothing.
  nested_.emplace_back(payload_.size(), std::move(rows));
  // Zero bytes of pointer size reserve the slot that Finish fills.
  payload_.append(sizeof(RowsPointer), '\0');
  kinds_.push_back(static_cast<std::uint8_t>(TCellKind::Rows));
  ends_.push_back(static_cast<std::uint32_t>(payload_.size()));
}

void TCells::Packer::Add(const TCellView& cell) {
  switch (cell.Kind) {
    case TCellKind::Null: Null(); break;
    case TCellKind::Integer: Integer(cell.Integer); break;
    case TCellKind::Boolean: Boolean(cell.Boolean); break;
    case TCellKind::Double: Double(cell.Double); break;
    case TCellKind::Text: Text(cell.Text); break;
    case TCellKind::Rows: Rows(*cell.Rows); break;
  }
}

namespace {
// The width follows the total payload because the last end equals it. Example: 255 bytes give
// width 1, and 300 bytes give width 2.
unsigned WidthFor(std::size_t payload) { return payload < 0x100 ? 1 : (payload < 0x10000 ? 2 : 4); }
}  // namespace

// Valid only after all values are added; Finish writes exactly this many bytes, and Block::Size
// reads back the same figure.
std::size_t TCells::Packer::Size() const { return 1 + count_ + count_ * WidthFor(payload_.size()) + payload_.size(); }

void TCells::Packer::Finish(unsigned char* block) {
  const unsigned width = WidthFor(payload_.size());
  block[0] = static_cast<unsigned char>(width | (nested_.empty() ? 0 : HasRowsFlag));
  std::memcpy(block + 1, kinds_.data(), count_);
  unsigned char* ends = block + 1 + count_;
  for (std::size_t i = 0; i < count_; ++i) {
    const std::uint32_t end = ends_[i];
    if (width == 1) {
      // Truncating is lossless because the width was chosen so that the largest end, the payload
      // size, fits.
      ends[i] = static_cast<unsigned char>(end);
    } else if (width == 2) {
      const auto v = static_cast<std::uint16_t>(end);
      std::memcpy(ends + 2 * i, &v, 2);
    } else {
      std::memcpy(ends + 4 * i, &end, 4);
    }
  }
  unsigned char* values = ends + count_ * width;
  if (!payload_.empty()) std::memcpy(values, payload_.data(), payload_.size());
  for (auto& [at, rows] : nested_) {
    // Ownership of each nested store passes to the block here, and ReleaseBlock frees it. Clearing
    // nested_ afterwards leaves the packer owning nothing.
    const RowsPointer p = new std::shared_ptr<TRowStore>(std::move(rows));
    std::memcpy(values + at, &p, sizeof p);
  }
  nested_.clear();
}

// ---- TCells -----------------------------------------------------------------------------------

TCells::TCells(std::initializer_list<TCell> cells) { *this = cells; }

TCells::TCells(const TCells& other) { *this = other; }

TCells::TCells(TCells&& other) noexcept { *this = std::move(other); }

// A packed source is repacked through the packer, so nested stores end up shared with the source,
// not copied. An unpacked source has its TCell values copied one by one.
TCells& TCells::operator=(const TCells& other) {
  if (this == &other) return *this;
  if (other.packed_) {
    Packer& packer = gPacker;
    packer.Start(other.size_);
    for (std::size_t i = 0; i < other.size_; ++i) packer.Add(other[i]);
    StorePacked(packer);
    return *this;
  }
  clear();
  reserve(other.size_);
  for (std::size_t i = 0; i < other.size_; ++i) emplace_back() = static_cast<const TCell*>(other.data_)[i];
  return *this;
}

TCells& TCells::operator=(TCells&& other) noexcept {
  if (this == &other) return *this;
  // The first of three cases: both sides are packed, the source has its own allocation and this
  // row has room inside itself.
  if (other.packed_ && !other.inRow_ && packed_ && inRow_) {
    // A packed block into this row's own storage where it fits; what it owns moves with it.
    const std::size_t size = Block(other.data_, other.size_).Size(other.size_);
    if (size <= capacity_) {
      // This block's nested rows are freed before it is overwritten. The source's nested pointers
      // now belong to this block, so the source's memory is freed raw, without ReleaseBlock.
      ReleaseBlock(data_, size_);
      std::memcpy(data_, other.data_, size);
      size_ = other.size_;
      ::operator delete(other.data_);
      other.data_ = nullptr;
      other.size_ = other.capacity_ = 0;
      other.packed_ = 0;
      return *this;
    }
  }
  // The second case steals the source's separate allocation: this side has no in-row storage,
  // either side is packed, or this side is too small for the source's count.
  if (!other.inRow_ && (!inRow_ || other.packed_ || packed_ || capacity_ < other.size_)) {
    // Take the other's separate storage; this row's own storage (if any) stays unused.
    Release();
    data_ = other.data_;
    size_ = other.size_;
    capacity_ = other.capacity_;
    packed_ = other.packed_;
    inRow_ = false;
    other.data_ = nullptr;
    other.size_ = other.capacity_ = 0;
    other.packed_ = 0;
    return *this;
  }
  // The other's block is its row's own storage: copied.
  *this = static_cast<const TCells&>(other);
  other.clear();
  return *this;
}

// Cells given as a list are always stored unpacked.
TCells& TCells::operator=(std::initializer_list<TCell> cells) {
  clear();
  reserve(cells.size());
  for (const TCell& cell : cells) emplace_back() = cell;
  return *this;
}

TCells::~TCells() { Release(); }

TCellView TCells::operator[](std::size_t i) const {
  // An unpacked row reads its TCell directly; a packed one decodes the value from the block.
  if (!packed_) return TCellView(static_cast<const TCell*>(data_)[i]);
  return Block(data_, size_).View(i);
}

// A packed block cannot shrink in place, so clearing releases it whole. An unpacked array destroys
// its cells and keeps its capacity.
void TCells::clear() {
  if (packed_) {
    Release();
    return;
  }
  auto* cells = static_cast<TCell*>(data_);
  for (std::uint32_t i = 0; i < size_; ++i) cells[i].~TCell();
  size_ = 0;
}

void TCells::Release() {
  if (packed_) {
    ReleaseBlock(data_, size_);
    packed_ = 0;
    size_ = 0;
  } else {
    clear();
  }
  // In-row storage is part of the row's allocation and is freed with the row, not here.
  if (!inRow_) ::operator delete(data_);
  data_ = nullptr;
  capacity_ = 0;
  inRow_ = false;
}

// Capacity counts bytes available for a later block in place. A separate block gets 0, so
// StorePacked never rewrites it in place.
void TCells::AdoptPacked(unsigned char* block, std::uint32_t count, bool inRow, std::uint32_t capacity) {
  data_ = block;
  size_ = count;
  packed_ = 1;
  inRow_ = inRow;
  // A larger block's room is not reused for another (the field is narrower).
  capacity_ = inRow ? std::min<std::uint32_t>(capacity, (1u << 29) - 1) : 0;
}

// ToCell copies each nested shared_ptr before ReleaseBlock deletes the block's own, so the stores
// survive. After unpacking, the row's in-row storage stays unused.
void TCells::Unpack() {
  if (!packed_) return;
  const std::uint32_t count = size_;
  // At least one slot is allocated, so a row of zero cells still gets a real allocation.
  auto* cells = static_cast<TCell*>(::operator new(std::max<std::size_t>(count, 1) * sizeof(TCell)));
  const Block block(data_, count);
  for (std::uint32_t i = 0; i < count; ++i) new (cells + i) TCell(block.View(i).ToCell());
  ReleaseBlock(data_, count);
  if (!inRow_) ::operator delete(data_);
  data_ = cells;
  size_ = count;
  capacity_ = count;
  packed_ = 0;
  inRow_ = false;
}

void TCells::Pack() {
  if (packed_) return;
  Packer& packer = gPacker;
  packer.Start(size_);
  for (std::size_t i = 0; i < size_; ++i) packer.Add((*this)[i]);
  StorePacked(packer);
}

// Rewrites in place when the row's own storage is big enough. Otherwise the new block is allocated
// before Release, so a failed allocation leaves the old cells untouched.
void TCells::StorePacked(Packer& packer) {
  const std::size_t size = packer.Size();
  const auto count = static_cast<std::uint32_t>(packer.count_);
  if (packed_ && inRow_ && size <= capacity_) {
    // The packer holds copies of the values: the row's own storage can take the new block.
    ReleaseBlock(data_, size_);
    packer.Finish(static_cast<unsigned char*>(data_));
    size_ = count;
    return;
  }
  auto* block = static_cast<unsigned char*>(::operator new(size));
  packer.Finish(block);
  Release();
  AdoptPacked(block, count, false, 0);
}

// Unpacks first so the returned reference points at a real TCell; the row stays unpacked until
// Pack.
TCell& TCells::Edit(std::size_t i) {
  Unpack();
  return static_cast<TCell*>(data_)[i];
}

// A packed row is rebuilt with one value swapped in, so it stays packed. The view of cell reads
// the local argument, which lives until StorePacked returns.
void TCells::Set(std::size_t i, TCell cell) {
  if (!packed_) {
    static_cast<TCell*>(data_)[i] = std::move(cell);
    return;
  }
  Packer& packer = gPacker;
  packer.Start(size_);
  for (std::size_t k = 0; k < size_; ++k) packer.Add(k == i ? TCellView(cell) : (*this)[k]);
  StorePacked(packer);
}

// The copy is built unpacked with deep-copied cells, then packed once at the end.
TCells TCells::DeepCopy() const {
  TCells copy;
  copy.reserve(size_);
  for (std::size_t i = 0; i < size_; ++i) copy.push_back(DeepCopyCell((*this)[i]));
  copy.Pack();
  return copy;
}

// Capacity here counts cells, and the call always unpacks first. Cells are moved into the new
// array and the old ones destroyed.
void TCells::reserve(std::size_t capacity) {
  Unpack();
  if (capacity <= capacity_) return;
  if (capacity < size_) capacity = size_;
  auto* fresh = static_cast<TCell*>(::operator new(std::max<std::size_t>(capacity, 1) * sizeof(TCell)));
  auto* cells = static_cast<TCell*>(data_);
  for (std::uint32_t i = 0; i < size_; ++i) {
    new (fresh + i) TCell(std::move(cells[i]));
    cells[i].~TCell();
  }
  if (!inRow_) ::operator delete(data_);
  data_ = fresh;
  capacity_ = static_cast<std::uint32_t>(capacity);
  inRow_ = false;
}

void TCells::resize(std::size_t size) {
  reserve(size);
  auto* cells = static_cast<TCell*>(data_);
  while (size_ < size) new (cells + size_++) TCell();
  while (size_ > size) cells[--size_].~TCell();
}

// Growth doubles from 4, giving 4, 8, 16 cells.
TCell& TCells::emplace_back() {
  Unpack();
  if (size_ >= capacity_) reserve(size_ == 0 ? 4 : size_ * 2);
  return *new (static_cast<TCell*>(data_) + size_++) TCell();
}

// ---- TRow -------------------------------------------------------------------------------------

std::unique_ptr<TRow> TRow::Make(TCells::Packer& packer) { return Make(packer, nullptr); }

// One allocation holds the TRow followed by its block. The arena returns null for rows too big for
// it, and then the global operator new is used.
std::unique_ptr<TRow> TRow::Make(TCells::Packer& packer, TRowArena* arena) {
  const std::size_t size = packer.Size();
  void* memory = arena ? arena->Allocate(sizeof(TRow) + size) : nullptr;
  const bool inArena = memory != nullptr;
  if (!inArena) memory = ::operator new(sizeof(TRow) + size);
  auto* row = ::new (memory) TRow();
  row->Cells.arenaRow_ = inArena;
  auto* block = static_cast<unsigned char*>(memory) + sizeof(TRow);
  packer.Finish(block);
  // The block's byte size becomes the in-row capacity, so a later repack of up to that size reuses
  // the row's memory.
  row->Cells.AdoptPacked(block, static_cast<std::uint32_t>(packer.count_), true, static_cast<std::uint32_t>(size));
  return std::unique_ptr<TRow>(row);
}

// The arena flag is read before the destructor runs, because the destructor tears down Cells. The
// memory then goes back to its chunk or to the global heap.
void TRow::operator delete(TRow* row, std::destroying_delete_t) {
  const bool inArena = row->Cells.arenaRow_;
  row->~TRow();
  if (inArena)
    TRowArena::Release(row);
  else
    ::operator delete(row);
}

// ---- TRowArena --------------------------------------------------------------------------------
// A chunk is aligned to its size, so a row finds its chunk from its own address. The chunk starts
// with the count of its rows still alive plus one while an arena cuts rows from it, and the large
// block it was cut from (null for a chunk of its own). A block's count of live chunks, plus one
// while an arena cuts from it, sits in its first chunk's head, which stays as long as the block.

namespace {

constexpr std::size_t ChunkBytes = 64 * 1024;
constexpr std::size_t ChunkHead = 16;
// Bigger rows get their own block, so that a chunk is not left mostly empty.
constexpr std::size_t LargestArenaRow = ChunkBytes / 8;
// A table smaller than this many chunks never takes a large block (whose pages it would not fill).
constexpr std::size_t ChunksBeforeLargeBlocks = 16;

struct TChunkHead {
  std::atomic<std::uint32_t> Live;
  std::atomic<std::uint32_t> BlockLive;  // in a block's first chunk only
  unsigned char* Block;
};
// The chunk head must fit in the 16 bytes skipped before the first row.
static_assert(sizeof(TChunkHead) <= ChunkHead);
static_assert(LargeBlockBytes % ChunkBytes == 0);

// In a block's first chunk, its own Live and the block's BlockLive share this head.
TChunkHead& Head(unsigned char* chunk) { return *reinterpret_cast<TChunkHead*>(chunk); }

void DropBlock(unsigned char* block) {
  if (Head(block).BlockLive.fetch_sub(1, std::memory_order_acq_rel) == 1) FreeLargeBlock(block, LargeBlockBytes);
}

// acq_rel ensures the last release sees every earlier row's writes before the memory is freed.
void DropChunk(unsigned char* chunk) {
  if (Head(chunk).Live.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  if (unsigned char* block = Head(chunk).Block)
    DropBlock(block);
  else
    ::operator delete(chunk, std::align_val_t{ChunkBytes});
}

}  // namespace

// Drops the arena's own hold on its current chunk and block; rows still alive keep them until they
// are deleted.
TRowArena::~TRowArena() {
  if (chunk_) DropChunk(chunk_);
  if (block_) DropBlock(block_);
}

// The first 16 chunks are allocated one by one, aligned to their size. Later chunks are cut from
// large blocks, and a new block replaces a full one.
unsigned char* TRowArena::FreshChunk() {
  if (chunksCut_ < ChunksBeforeLargeBlocks) {
    ++chunksCut_;
    auto* chunk = static_cast<unsigned char*>(::operator new(ChunkBytes, std::align_val_t{ChunkBytes}));
    Head(chunk).Block = nullptr;
    ::new (&Head(chunk).Live) std::atomic<std::uint32_t>(1);
    return chunk;
  }
  if (!block_ || blockUsed_ == LargeBlockBytes) {
    auto* block = static_cast<unsigned char*>(AllocateLargeBlock(LargeBlockBytes));
    ::new (&Head(block).BlockLive) std::atomic<std::uint32_t>(1);
    if (block_) DropBlock(block_);
    block_ = block;
    blockUsed_ = 0;
  }
  unsigned char* chunk = block_ + blockUsed_;
  blockUsed_ += ChunkBytes;
  Head(block_).BlockLive.fetch_add(1, std::memory_order_relaxed);
  Head(chunk).Block = block_;
  ::new (&Head(chunk).Live) std::atomic<std::uint32_t>(1);
  return chunk;
}

void* TRowArena::Allocate(std::size_t size) {
  // The size is rounded up to TRow's alignment. With alignment 8, a 61-byte row takes 64.
  size = (size + alignof(TRow) - 1) & ~(alignof(TRow) - 1);
  if (size > LargestArenaRow) return nullptr;
  if (!chunk_ || used_ + size > ChunkBytes) {
    unsigned char* fresh = FreshChunk();
    if (chunk_) DropChunk(chunk_);
    chunk_ = fresh;
    // Rows start after the chunk head.
    used_ = ChunkHead;
  }
  void* row = chunk_ + used_;
  used_ += size;
  // Each row adds one to its chunk's count, and TRowArena::Release removes it.
  Head(chunk_).Live.fetch_add(1, std::memory_order_relaxed);
  return row;
}

void TRowArena::Release(void* row) {
  // Masking the address down to a multiple of ChunkBytes finds the chunk, because every chunk is
  // aligned to its size.
  DropChunk(reinterpret_cast<unsigned char*>(reinterpret_cast<std::uintptr_t>(row) & ~(ChunkBytes - 1)));
}

// Packs the given cells into the new row; nested stores are shared with the source.
std::unique_ptr<TRow> TRow::Make(const TCells& cells) {
  TCells::Packer& packer = gPacker;
  packer.Start(cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) packer.Add(cells[i]);
  return Make(packer);
}
