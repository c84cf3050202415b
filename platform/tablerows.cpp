#include "platform/tablerows.h"

#include <atomic>
#include <new>

std::uint64_t NextRowSerial() {
  static std::atomic<std::uint64_t> serial{0};
  return serial.fetch_add(1, std::memory_order_relaxed) + 1;
}

TCell DeepCopyCell(const TCell& cell) {
  if (const auto* nested = std::get_if<std::shared_ptr<TRowStore>>(&cell)) {
    if (!*nested) return TCell{};
    return std::shared_ptr<TRowStore>((*nested)->DeepCopy());
  }
  return cell;
}

std::unique_ptr<TRowStore> TRowStore::DeepCopy() const {
  auto copy = std::make_unique<TRowStore>();
  copy->Rows.reserve(Rows.size());
  for (const auto& row : Rows) {
    auto r = TRow::Make(row->Cells.size());
    r->Order = row->Order;
    r->Serial = row->Serial;
    for (const TCell& cell : row->Cells) r->Cells.push_back(DeepCopyCell(cell));
    copy->Rows.push_back(std::move(r));
  }
  return copy;
}

// ---- TCells -----------------------------------------------------------------------------------

TCells::TCells(std::initializer_list<TCell> cells) { *this = cells; }

TCells::TCells(const TCells& other) {
  reserve(other.size_);
  for (const TCell& cell : other) emplace_back() = cell;
}

TCells::TCells(TCells&& other) noexcept { *this = std::move(other); }

TCells& TCells::operator=(const TCells& other) {
  if (this != &other) {
    clear();
    reserve(other.size_);
    for (const TCell& cell : other) emplace_back() = cell;
  }
  return *this;
}

TCells& TCells::operator=(TCells&& other) noexcept {
  if (this == &other) return *this;
  if (!other.inRow_ && (!inRow_ || capacity_ < other.size_)) {
    // Take the other's separate storage; this row's own storage (if any) stays unused.
    Release();
    data_ = other.data_;
    size_ = other.size_;
    capacity_ = other.capacity_;
    inRow_ = false;
    other.data_ = nullptr;
    other.size_ = other.capacity_ = 0;
    return *this;
  }
  // The values move one by one: into this row's own storage, or out of the other's.
  clear();
  reserve(other.size_);
  for (TCell& cell : other) new (data_ + size_++) TCell(std::move(cell));
  other.clear();
  return *this;
}

TCells& TCells::operator=(std::initializer_list<TCell> cells) {
  clear();
  reserve(cells.size());
  for (const TCell& cell : cells) emplace_back() = cell;
  return *this;
}

TCells::~TCells() { Release(); }

void TCells::clear() {
  for (std::uint32_t i = 0; i < size_; ++i) data_[i].~TCell();
  size_ = 0;
}

void TCells::Release() {
  clear();
  if (!inRow_) ::operator delete(data_);
  data_ = nullptr;
  capacity_ = 0;
  inRow_ = false;
}

void TCells::reserve(std::size_t capacity) {
  if (capacity <= capacity_) return;
  auto* fresh = static_cast<TCell*>(::operator new(capacity * sizeof(TCell)));
  for (std::uint32_t i = 0; i < size_; ++i) {
    new (fresh + i) TCell(std::move(data_[i]));
    data_[i].~TCell();
  }
  if (!inRow_) ::operator delete(data_);
  data_ = fresh;
  capacity_ = static_cast<std::uint32_t>(capacity);
  inRow_ = false;
}

void TCells::resize(std::size_t size) {
  reserve(size);
  while (size_ < size) new (data_ + size_++) TCell();
  while (size_ > size) data_[--size_].~TCell();
}

TCell& TCells::emplace_back() {
  if (size_ == capacity_) reserve(capacity_ == 0 ? 4 : capacity_ * 2);
  return *new (data_ + size_++) TCell();
}

std::unique_ptr<TRow> TRow::Make(std::size_t capacity) {
  static_assert(sizeof(TRow) % alignof(TCell) == 0);
  void* memory = ::operator new(sizeof(TRow) + capacity * sizeof(TCell));
  auto* row = ::new (memory) TRow();
  row->Cells.data_ = reinterpret_cast<TCell*>(static_cast<char*>(memory) + sizeof(TRow));
  row->Cells.capacity_ = static_cast<std::uint32_t>(capacity);
  row->Cells.inRow_ = true;
  return std::unique_ptr<TRow>(row);
}
