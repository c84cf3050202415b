#include "platform/tablerows.h"

#include <atomic>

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
    auto r = std::make_unique<TRow>();
    r->Order = row->Order;
    r->Serial = row->Serial;
    r->Cells.reserve(row->Cells.size());
    for (const TCell& cell : row->Cells) r->Cells.push_back(DeepCopyCell(cell));
    copy->Rows.push_back(std::move(r));
  }
  return copy;
}
