// The table's filter, Locate with its hash indexes, and the index order of its view.
#include "platform/clientdataset.h"

#include <algorithm>
#include <cstring>

#include "platform/cp1252.h"
#include "platform/fieldvalue.h"
#include "platform/filterexpression.h"

namespace {

// One key of a Locate, converted once to the field's kind.
struct LocateKey {
  int Field = 0;
  TFieldType Type = ftUnknown;
  // Set for a null value, or an empty string given for a non-text field. Such a key matches only
  // null cells.
  bool WantNull = false;
  // Set when the value cannot be converted to the field's kind, or the field holds a dataset. Such
  // a key matches nothing.
  bool Impossible = false;
  std::string Text;
  std::int32_t Integer = 0;
  double Number = 0;
  bool Boolean = false;
};

bool TextMatches(std::string_view cell, std::string_view key, TLocateOption options) {
  const bool partial = (options & loPartialKey) != 0;
  // A partial key matches a prefix; otherwise the lengths must be equal. Example: key "ab" matches
  // cell "abc" only with loPartialKey.
  if (partial ? cell.size() < key.size() : cell.size() != key.size()) return false;
  if (!(options & loCaseInsensitive)) return cell.compare(0, key.size(), key) == 0;
  for (std::size_t i = 0; i < key.size(); ++i)
    if (LowerChar1252(cell[i]) != LowerChar1252(key[i])) return false;
  return true;
}

// FNV-1a of a text as a Locate compares it: lower-cased when case is ignored.
std::uint64_t TextHash(std::string_view text, bool ignoreCase) {
  std::uint64_t h = 1469598103934665603ull;
  for (char c : text) {
    // Each byte is lowered first when case is ignored, so the hash agrees with the comparison in
    // TextMatches.
    h ^= static_cast<unsigned char>(ignoreCase ? LowerChar1252(c) : c);
    h *= 1099511628211ull;
  }
  return h;
}

// A missing text and an empty one are the same to a search (older records lack the field).
std::string_view CellText(const TCellView& cell) {
  return cell.Kind == TCellKind::Text ? cell.Text : std::string_view();
}

bool KeyMatches(const TCellView& cell, const LocateKey& key, TLocateOption options) {
  // An impossible key fails before the null check. Text kinds compare through CellText, so a
  // missing cell equals an empty key.
  if (key.Impossible) return false;
  const bool text = key.Type == ftString || key.Type == ftMemo || key.Type == ftBlob;
  if (key.WantNull) return IsNullCell(cell);
  if (text) return TextMatches(CellText(cell), key.Text, options);
  switch (key.Type) {
    // Other kinds need the same cell kind and an exactly equal value, with no conversion.
    case ftInteger: return cell.Kind == TCellKind::Integer && cell.Integer == key.Integer;
    case ftBoolean: return cell.Kind == TCellKind::Boolean && cell.Boolean == key.Boolean;
    case ftFloat:
    case ftDate:
    case ftDateTime: return cell.Kind == TCellKind::Double && cell.Double == key.Number;
    default: return false;
  }
}

}  // namespace

void TClientDataSet::SetFilter(const std::string& text) {
  if (text == filterText_) return;
  std::shared_ptr<TFilterExpression> filter;
  if (Active()) {
    CheckBrowseMode();
    // The filter is parsed only while active, against the current layout. A parse error leaves the
    // text and filter as they were. While inactive, only the text is kept and filter_ is cleared.
    if (!text.empty()) filter = TFilterExpression::Parse(text, layout_);
  }
  filterText_ = text;
  filter_ = std::move(filter);
  // The view is rebuilt only while filtering is on.
  if (filtered_ && Active()) RefreshToFirst();
}

void TClientDataSet::SetFiltered(bool filtered) {
  if (filtered == filtered_) return;
  if (Active()) CheckBrowseMode();
  filtered_ = filtered;
  if (Active()) RefreshToFirst();
}

void TClientDataSet::RefreshToFirst() {
  // Invalidating first makes EnsureView rebuild with the current filter and index. The cursor
  // lands on row 0, or -1 when nothing is visible.
  viewValid_ = false;
  EnsureView();
  SetCursor(view_.empty() ? -1 : 0, true);
  bof_ = true;
  eof_ = view_.empty();
  Fire(AfterScroll);
}

bool TClientDataSet::Locate(const std::string& keyFields, const Variant& keyValue, TLocateOption options) {
  return Locate(keyFields, std::vector<Variant>{keyValue}, options);
}

bool TClientDataSet::Locate(const std::string& keyFields, const std::vector<Variant>& keyValues,
                            TLocateOption options) {
  CheckActive();
  CheckBrowseMode();
  const std::vector<int> fields = ParseFieldList(keyFields, layout_);
  if (fields.empty() || fields.size() != keyValues.size())
    throw EDatabaseError(Prefix() + "Die Anzahl der Suchwerte passt nicht zu den Suchfeldern");
  std::vector<LocateKey> keys;
  // Each key value is converted once to its field's kind, so rows are compared without conversion.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    LocateKey key;
    key.Field = fields[i];
    key.Type = layout_[fields[i]].DataType;
    const Variant& v = keyValues[i];
    const bool text = key.Type == ftString || key.Type == ftMemo || key.Type == ftBlob;
    // For non-text fields, an empty string stands for null.
    if (v.IsNull() || (!text && v.VarType() == TVarType::varString && v.AsString().empty())) {
      key.WantNull = true;
    } else {
      try {
        switch (key.Type) {
          case ftInteger: key.Integer = v.AsInteger(); break;
          case ftBoolean: key.Boolean = v.AsBoolean(); break;
          case ftFloat: key.Number = v.AsFloat(); break;
          case ftDate:
          case ftDateTime: key.Number = v.AsDateTime(); break;
          case ftDataSet: key.Impossible = true; break;
          default: key.Text = v.AsString(); break;
        }
      } catch (const EConvertError&) {
        key.Impossible = true;  // no record can hold a value that is not of the field's kind
      }
    }
    keys.push_back(std::move(key));
  }
  const bool text = keys.size() == 1 && (keys[0].Type == ftString || keys[0].Type == ftMemo || keys[0].Type == ftBlob);
  // Only a single exact text key on a top-level set uses the hash index. Partial, null or
  // impossible keys, several keys and nested sets scan the view.
  if (text && !keys[0].WantNull && !keys[0].Impossible && !(options & loPartialKey) && !parent_) {
    // The first visible match in the view's order among the rows of that value.
    THashIndex& index = HashIndexFor(keys[0].Field, (options & loCaseInsensitive) != 0);
    TRow* best = nullptr;
    const auto range = index.Rows.equal_range(TextHash(keys[0].Text, index.IgnoreCase));
    // Hash collisions are weeded out by KeyMatches. Among visible matches, the earliest in view
    // order wins, the same row a scan would find first.
    for (auto it = range.first; it != range.second; ++it) {
      TRow* row = it->second;
      if (!KeyMatches(row->Cells[keys[0].Field], keys[0], options) || !RowVisible(*row)) continue;
      if (!best || ViewLess(row, best)) best = row;
    }
    if (!best) return false;
    EnsureView();
    // The view is sorted by ViewLess, so a binary search finds the row's position. If the row is
    // not there, Locate fails.
    const auto pos = std::lower_bound(view_.begin(), view_.end(), best,
                                      [this](const TRow* a, const TRow* b) { return ViewLess(a, b); });
    if (pos == view_.end() || *pos != best) return false;
    SetCursor(static_cast<int>(pos - view_.begin()), true);
    eof_ = bof_ = false;
    Fire(AfterScroll);
    return true;
  }
  EnsureView();
  // Linear scan in view order; the first row matching every key wins.
  for (std::size_t r = 0; r < view_.size(); ++r) {
    const TRow& row = *view_[r];
    bool all = true;
    for (const LocateKey& key : keys)
      if (!KeyMatches(row.Cells[key.Field], key, options)) {
        all = false;
        break;
      }
    if (all) {
      SetCursor(static_cast<int>(r), true);
      eof_ = bof_ = false;
      Fire(AfterScroll);
      return true;
    }
  }
  return false;
}

std::vector<TRow*> TClientDataSet::TextMatches(int field, const std::string& key, TLocateOption options) {
  std::vector<TRow*> rows;
  const TFieldType type = layout_[field].DataType;
  if (type != ftString && type != ftMemo && type != ftBlob) throw EDatabaseError(Prefix() + "Kein Textfeld");
  LocateKey match;
  match.Field = field;
  match.Type = type;
  match.Text = key;
  // Partial keys are dropped, so only whole matches count.
  options = static_cast<TLocateOption>(options & ~loPartialKey);
  if (!parent_) {
    // Top-level sets collect hits from the hash index and sort them into view order. Nested sets
    // scan their view, which is already in that order.
    THashIndex& index = HashIndexFor(field, (options & loCaseInsensitive) != 0);
    const auto range = index.Rows.equal_range(TextHash(key, index.IgnoreCase));
    for (auto it = range.first; it != range.second; ++it)
      if (KeyMatches(it->second->Cells[field], match, options) && RowVisible(*it->second)) rows.push_back(it->second);
    std::sort(rows.begin(), rows.end(), [this](const TRow* a, const TRow* b) { return ViewLess(a, b); });
    return rows;
  }
  EnsureView();
  for (TRow* row : view_)
    if (KeyMatches(row->Cells[field], match, options)) rows.push_back(row);
  return rows;
}

std::vector<int> TClientDataSet::LocateAll(const std::string& keyField, const std::string& key,
                                           TLocateOption options) {
  CheckActive();
  CheckBrowseMode();
  const std::vector<int> fields = ParseFieldList(keyField, layout_);
  if (fields.size() != 1) throw EDatabaseError(Prefix() + "Die Anzahl der Suchwerte passt nicht zu den Suchfeldern");
  const std::vector<TRow*> rows = TextMatches(fields[0], key, options);
  EnsureView();
  std::vector<int> recNos;
  recNos.reserve(rows.size());
  for (TRow* row : rows) {
    const auto pos = std::lower_bound(view_.begin(), view_.end(), row,
                                      [this](const TRow* a, const TRow* b) { return ViewLess(a, b); });
    // Record numbers are 1-based view positions. Matches not found in the view are left out.
    if (pos != view_.end() && *pos == row) recNos.push_back(static_cast<int>(pos - view_.begin()) + 1);
  }
  return recNos;
}

std::optional<std::string> TClientDataSet::LookupText(const std::string& keyField, const std::string& key,
                                                      const std::string& resultField, TLocateOption options) {
  CheckActive();
  CheckBrowseMode();
  const std::vector<int> fields = ParseFieldList(keyField, layout_);
  if (fields.size() != 1) throw EDatabaseError(Prefix() + "Die Anzahl der Suchwerte passt nicht zu den Suchfeldern");
  const int result = FieldByName(resultField)->Index();
  const std::vector<TRow*> rows = TextMatches(fields[0], key, options);
  if (rows.empty()) return std::nullopt;
  // The first match in view order gives the result. A result cell that is not text reads as empty.
  return std::string(CellText(rows.front()->Cells[result]));
}

bool TClientDataSet::ViewLess(const TRow* a, const TRow* b) const {
  // Without index fields, rows keep their Order; otherwise RowLess compares the index fields.
  return indexFields_.empty() ? a->Order < b->Order : RowLess(a, b);
}

TClientDataSet::THashIndex& TClientDataSet::HashIndexFor(int field, bool ignoreCase) {
  THashIndex* index = nullptr;
  // One index exists per field and case mode, created on first use.
  for (auto& i : hashIndexes_)
    if (i->Field == field && i->IgnoreCase == ignoreCase) index = i.get();
  if (!index) {
    hashIndexes_.push_back(std::make_unique<THashIndex>());
    index = hashIndexes_.back().get();
    index->Field = field;
    index->IgnoreCase = ignoreCase;
  }
  // An index is rebuilt whole from the own store when its generation lags the set's. So any change
  // that advances generation_ invalidates every index until it is asked for again.
  if (index->Generation != generation_) {
    index->Rows.clear();
    index->Rows.reserve(ownStore_->Rows.size());
    for (const auto& row : ownStore_->Rows) HashIndexAdd(*index, row.get());
    index->Generation = generation_;
  }
  return *index;
}

std::vector<TClientDataSet::THashIndex*> TClientDataSet::FreshHashIndexes() const {
  std::vector<THashIndex*> fresh;
  // Only indexes built for the current generation are returned; a nested set gets an empty list.
  if (!parent_)
    for (const auto& i : hashIndexes_)
      if (i->Generation == generation_) fresh.push_back(i.get());
  return fresh;
}

void TClientDataSet::HashIndexAdd(THashIndex& index, TRow* row) {
  // A missing text hashes as empty, just as CellText gives it to a search.
  index.Rows.emplace(TextHash(CellText(row->Cells[index.Field]), index.IgnoreCase), row);
}

void TClientDataSet::HashIndexRemove(THashIndex& index, TRow* row) {
  // The bucket is found from the cell's current text, so this must run before the cell changes.
  // Only this row's entry is erased.
  const auto range = index.Rows.equal_range(TextHash(CellText(row->Cells[index.Field]), index.IgnoreCase));
  for (auto it = range.first; it != range.second; ++it)
    if (it->second == row) {
      index.Rows.erase(it);
      return;
    }
}

void TClientDataSet::SetIndexFieldNames(const std::string& names) {
  std::vector<int> index;
  // Names are parsed only while active. While inactive, the text is stored and indexFields_ is
  // cleared.
  if (Active()) {
    index = ParseFieldList(names, layout_);
    CheckBrowseMode();
  }
  indexFieldNames_ = names;
  indexFields_ = std::move(index);
  if (!Active()) return;
  // A detail set rebinds to its master instead of rebuilding its own view.
  if (master_) {
    Rebind();
    return;
  }
  // Otherwise the view is rebuilt in the new order and child sets are notified.
  viewValid_ = false;
  EnsureView();
  NotifyChildren();
}
