/*
 * Keeps a table of rows: a TRowStore holds them ascending by Order, and the cursor walks view_,
 * the rows passing the master link and filter, sorted by the index fields. Edits go to a buffer_
 * row that Post writes into the store; with LogChanges set, each insert, modify, delete and empty
 * is logged in the outermost table so it can be undone. A table may instead show the nested rows
 * in its parent's current record, or follow a master's current row, and is rebound through
 * children_ after moves and changes. generation_ tells cached sort orders whether they are fresh.
 */
#include "platform/clientdataset.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/atomicfile.h"
#include "platform/fieldvalue.h"
#include "platform/filterexpression.h"
#include "platform/tablefile.h"

namespace {

// Splits on ';' and trims spaces and tabs around each part; parts that are empty after trimming
// are dropped, so "A; ;B;" gives A and B and an empty string gives no names.
std::vector<std::string> SplitNames(const std::string& names) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= names.size()) {
    std::size_t end = names.find(';', start);
    if (end == std::string::npos) end = names.size();
    std::string part = names.substr(start, end - start);
    const auto b = part.find_first_not_of(" \t");
    const auto e = part.find_last_not_of(" \t");
    if (b != std::string::npos) out.push_back(part.substr(b, e - b + 1));
    start = end + 1;
  }
  return out;
}

bool HasCalcFields(const TFieldDefs& layout) {
  for (const TFieldDef& def : layout)
    if (def.Kind == fkInternalCalc) return true;
  return false;
}

// A layout the table file can hold: every name given once (case ignored), a known kind, sizes
// and names within the file's limits. Checked when a table is created, so that no save writes a
// file that cannot be loaded again.
void CheckLayout(const TFieldDefs& layout, const std::string& prefix, int depth = 0) {
  // depth counts from 0 at the top layout, so a layout nested more than eight dataset fields deep
  // is refused.
  if (depth > 8) throw EDatabaseError(prefix + "Tabellen zu tief verschachtelt");
  for (int i = 0; i < layout.Count(); ++i) {
    const TFieldDef& def = layout[i];
    if (def.Name.empty() || def.Name.size() > 0xFFFF)
      throw EDatabaseError(prefix + "Ung\xFCltiger Feldname '" + def.Name + "'");
    // IndexOf finds the first match, so a later field with an earlier field's name gets a
    // different index and is caught here.
    if (layout.IndexOf(def.Name) != i) throw EDatabaseError(prefix + "Feld '" + def.Name + "' ist doppelt vorhanden");
    if (def.DataType <= ftUnknown || def.DataType > ftDataSet)
      throw EDatabaseError(prefix + "Feld '" + def.Name + "' hat keinen bekannten Typ");
    if (def.Size < 0 || def.Size > (1 << 24))
      throw EDatabaseError(prefix + "Feld '" + def.Name + "' hat eine ung\xFCltige Gr\xF6\xDF" "e");
    if (!def.Default.IsNull()) {
      if (def.DataType == ftDataSet) throw EDatabaseError(prefix + "Feld '" + def.Name + "' kann keinen Vorgabewert haben");
      (void)VariantToCell(def.Default, def);  // raises for a default the field cannot take
    }
    // Child layouts are checked with the same prefix, so an error there names the top table.
    if (def.DataType == ftDataSet) CheckLayout(def.ChildDefs(), prefix, depth + 1);
  }
}

// A cell set to a value, keeping the room of a text it held.
void AssignCell(TCell& cell, const TCellView& value) {
  // A text value written into a cell that already holds a string reuses that string's storage;
  // every other combination replaces the cell with a new one built by ToCell.
  if (value.Kind == TCellKind::Text) {
    if (auto* text = std::get_if<std::string>(&cell)) {
      text->assign(value.Text);
      return;
    }
  }
  cell = value.ToCell();
}

// Comparator for lower_bound over a store's Rows, which are kept ascending by Order.
bool OrderLess(const std::unique_ptr<TRow>& row, std::int64_t order) { return row->Order < order; }

}  // namespace

// One undoable change. Insert and Modify point at a row the store still owns; Delete and Empty
// take ownership of the removed rows, so that undo can put those rows back unchanged.
struct TClientDataSet::LogEntry {
  enum Kind { Insert, Modify, Delete, Empty } Kind;
  TRow* Row = nullptr;                       // Insert, Modify
  TCells Before;                             // Modify
  std::vector<std::unique_ptr<TRow>> Owned;  // Delete (one row), Empty (all rows)
};

TClientDataSet::TClientDataSet() = default;
TClientDataSet::TClientDataSet(std::string name) : Name(std::move(name)) {}

// Detaches every child before this object goes. A nested child is reset to inactive, and a detail
// child drops its link values, so neither keeps a pointer here. Afterwards this table takes itself
// off its parent's and its master's children lists.
TClientDataSet::~TClientDataSet() {
  for (TClientDataSet* child : children_) {
    if (child->parent_ == this) {
      child->parent_ = nullptr;
      child->dataSetField_ = nullptr;
      child->ResetToInactive();
    }
    if (child->master_ == this) {
      child->master_ = nullptr;
      child->linkValues_.clear();
      child->viewValid_ = false;
    }
  }
  for (TClientDataSet* other : {parent_, master_}) {
    if (other) {
      auto& list = other->children_;
      list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
  }
}

std::string TClientDataSet::Prefix() const { return Name.empty() ? std::string() : Name + ": "; }

void TClientDataSet::CheckActive() const {
  if (state_ == dsInactive)
    throw EDatabaseError(Prefix() + "Operation bei geschlossener Datenmenge nicht ausf\xFChrbar");
}

// ---- Layout -----------------------------------------------------------------------------------

TField* TClientDataSet::Fields(int index) const {
  if (index < 0 || index >= FieldCount())
    throw EDatabaseError(Prefix() + "Listenindex \xFC" "berschreitet das Maximum (" + std::to_string(index) + ")");
  return fields_[index].get();
}

TField* TClientDataSet::FindField(const std::string& name) const {
  const int i = layout_.IndexOf(name);
  return i < 0 || i >= FieldCount() ? nullptr : fields_[i].get();
}

TField* TClientDataSet::FieldByName(const std::string& name) const {
  TField* field = FindField(name);
  if (!field) throw EDatabaseError(Prefix() + "Feld '" + name + "' nicht gefunden");
  return field;
}

void TClientDataSet::AdoptLayout(const TFieldDefs& layout) {
  // An equal layout keeps the existing TField objects, so pointers to them held elsewhere stay
  // valid across a reopen; otherwise every field is made anew and earlier TField pointers dangle.
  if (!fields_.empty() && layout_.SameLayout(layout)) return;
  layout_ = layout;
  fields_.clear();
  for (int i = 0; i < layout_.Count(); ++i) fields_.push_back(std::make_unique<TField>(this, i, layout_[i]));
}

// Maps a ';'-separated list of names to field indexes in the same order; an unknown name raises.
std::vector<int> TClientDataSet::ParseFieldList(const std::string& names, const TFieldDefs& layout) const {
  std::vector<int> out;
  for (const std::string& name : SplitNames(names)) {
    const int i = layout.IndexOf(name);
    if (i < 0) throw EDatabaseError(Prefix() + "Feld '" + name + "' nicht gefunden");
    out.push_back(i);
  }
  return out;
}

void TClientDataSet::ResolveLayoutDependents(const TFieldDefs& layout,
                                             std::shared_ptr<TFilterExpression>& filter,
                                             std::vector<int>& index) const {
  // Results go into the caller's variables. CreateDataSet passes locals, so a parse error there
  // leaves the current filter and index in place.
  filter.reset();
  if (!filterText_.empty()) filter = TFilterExpression::Parse(filterText_, layout);
  index = ParseFieldList(indexFieldNames_, layout);
}

void TClientDataSet::CreateDataSet() {
  if (parent_) throw EDatabaseError(Prefix() + "Eine verschachtelte Datenmenge wird \xFC" "ber ihr Feld ge\xF6" "ffnet");
  if (fieldDefs_.Count() == 0) throw EDatabaseError(Prefix() + "Keine Felddefinitionen vorhanden");
  // Every check runs before anything changes, so a rejected layout leaves the table as it was.
  CheckLayout(fieldDefs_, Prefix());
  std::shared_ptr<TFilterExpression> filter;
  std::vector<int> index;
  ResolveLayoutDependents(fieldDefs_, filter, index);
  // The layout is adopted only once the filter and index have parsed against it.
  AdoptLayout(fieldDefs_);
  filter_ = std::move(filter);
  indexFields_ = std::move(index);
  OpenWith(std::make_unique<TRowStore>());
}

// Drops the cursor, view and buffer but keeps ownStore_ and the log. Close frees those as well,
// while a nested child, which owns no rows, needs only this.
void TClientDataSet::ResetToInactive() {
  buffer_.reset();
  editRow_ = nullptr;
  state_ = dsInactive;
  boundStore_ = nullptr;
  view_.clear();
  viewValid_ = false;
  cursor_ = -1;
  cursorSerial_ = 0;
  eof_ = bof_ = true;
}

void TClientDataSet::Close() {
  ResetToInactive();
  ownStore_.reset();
  log_.clear();
  // The generation moves, so cached sort orders stop counting as fresh; children then rebind to
  // the closed table.
  MarkChanged();
  NotifyChildren();
}

// The counter belongs to the log owner, so changes made through any nested table advance the one
// generation of the whole tree.
void TClientDataSet::MarkChanged() { ++LogOwner()->generation_; }

void TClientDataSet::OpenWith(std::unique_ptr<TRowStore> rows, bool sameRows) {
  // sameRows says the rows are the ones already sorted before, so a sort order that was fresh can
  // survive the reopen unless a calculated index field changed.
  const bool sortedWasFresh = sameRows && SortedFresh();
  buffer_.reset();
  editRow_ = nullptr;
  calcRow_ = nullptr;
  ownStore_ = std::move(rows);
  log_.clear();
  MarkChanged();
  diskGeneration_ = 0;
  state_ = dsBrowse;
  viewValid_ = false;
  cursor_ = -1;
  cursorSerial_ = 0;
  // ResolveLink returns early for an inactive table, so state_ must already be dsBrowse here.
  ResolveLink();
  bool calcChanged = false, indexChanged = false;
  if (OnCalcFields && HasCalcFields(layout_)) {
    // The calculated values are compared with those the rows held, so that rows that come out
    // as they were still count as the file's.
    std::vector<int> calcFields;
    for (int i = 0; i < layout_.Count(); ++i)
      if (layout_[i].Kind == fkInternalCalc) calcFields.push_back(i);
    // The handler reads each stored row in place and writes into the overlay; a row is packed
    // again only when a calculated value came out other than it held (then with every value
    // the handler wrote).
    const auto fieldCount = static_cast<std::size_t>(layout_.Count());
    // calcOverlay_ and calcWritten_ are indexed by field; calcWrittenFields_ lists the flags that
    // are set, so EndCalcRow clears only those.
    calcOverlay_.resize(fieldCount);
    calcWritten_.assign(fieldCount, 0);
    calcWrittenFields_.clear();
    calcWrittenFields_.reserve(fieldCount);
    TCells::Packer packer;
    try {
      for (auto& row : ownStore_->Rows) {
        // While calcRow_ is set, ReadCell and WriteCell go through CalcCell and the overlay, so
        // the handler sees this stored row without an edit buffer.
        calcRow_ = row.get();
        OnCalcFields(this);
        bool rowChanged = false;
        for (int field : calcFields) {
          if (SameCell(CalcCell(field), row->Cells[field])) continue;
          rowChanged = calcChanged = true;
          // A changed value in an index field means the previous sort order no longer holds.
          if (std::find(indexFields_.begin(), indexFields_.end(), field) != indexFields_.end()) indexChanged = true;
        }
        if (rowChanged) {
          const std::size_t count = row->Cells.size();
          packer.Start(count);
          for (std::size_t i = 0; i < count; ++i)
            packer.Add(i < fieldCount ? CalcCell(static_cast<int>(i)) : row->Cells[i]);
          row->Cells.StorePacked(packer);
        }
        EndCalcRow();
      }
    } catch (...) {
      // calcRow_ is cleared even when the handler throws; otherwise later reads would still go to
      // the overlay.
      EndCalc();
      throw;
    }
    EndCalc();
  }
  calcChanged_ = calcChanged;
  // MarkChanged above advanced generation_, so a sort order kept across the reopen is restamped
  // with the new generation. Example: the same rows reopened with only a non-index calculated
  // field changed keep their sort.
  if (sortedWasFresh && !indexChanged) sortedGeneration_ = generation_;
  EnsureView();
  // The cursor is placed without notifying, because children are told once at the end.
  SetCursor(view_.empty() ? -1 : 0, false);
  bof_ = true;
  eof_ = view_.empty();
  NotifyChildren();
}

// ---- Rows, view and cursor --------------------------------------------------------------------

TRowStore* TClientDataSet::Store() const { return parent_ ? boundStore_ : ownStore_.get(); }

// This reads through ReadCell, so it sees the overlay during a calc pass and the buffer's nested
// store while editing.
TRowStore* TClientDataSet::NestedStoreOfCurrent(int fieldIndex) const {
  const TCellView cell = ReadCell(fieldIndex);
  return cell.Kind == TCellKind::Rows ? cell.Rows->get() : nullptr;
}

// Gives the store a nested child writes into. If the cell holds none, an empty store is made
// there. The buffer comes before the current row, so rows added while the parent record is being
// inserted or edited go into that pending record.
TRowStore* TClientDataSet::WritableNestedStore(int fieldIndex) {
  TRow* row = buffer_.get();
  if (!row) {
    row = CurrentRow();
    if (!row) throw EDatabaseError(Prefix() + "Kein \xFC" "bergeordneter Datensatz vorhanden");
  }
  const TCellView cell = row->Cells[fieldIndex];
  // *cell.Rows tests the shared pointer itself, so a Rows cell holding null also gets a new store.
  if (cell.Kind == TCellKind::Rows && *cell.Rows) return cell.Rows->get();
  auto store = std::make_shared<TRowStore>();
  row->Cells.Set(fieldIndex, store);
  return store.get();
}

// A row passes when the master has a current row, each detail link field equals the master's
// value, and an active filter matches. The link loop stops at the shorter list, so fewer resolved
// values compare fewer fields.
bool TClientDataSet::RowVisible(const TRow& row) const {
  if (masterEmpty_) return false;
  for (std::size_t i = 0; i < detailLinkFields_.size() && i < linkValues_.size(); ++i)
    if (!CellsEqual(row.Cells[detailLinkFields_[i]], linkValues_[i])) return false;
  if (filtered_ && filter_ && !filter_->Matches(row)) return false;
  return true;
}

// Rows equal on all index fields are ordered by Order, their store position, so rows with equal
// keys keep their store order.
bool TClientDataSet::RowLess(const TRow* a, const TRow* b) const {
  for (int field : indexFields_) {
    const int c = CompareCells(a->Cells[field], b->Cells[field]);
    if (c != 0) return c < 0;
  }
  return a->Order < b->Order;
}

// Rebuilds view_ only when it has been invalidated. A top-level table with index fields keeps
// sorted_, all its rows in index order, while SortedFresh holds, and filters that list into view_.
// Other tables filter the store and sort the result. Afterwards the cursor follows the row with
// cursorSerial_, or the nearest position if that row has left the view.
void TClientDataSet::EnsureView() const {
  if (viewValid_) return;
  view_.clear();
  const TRowStore* store = Store();
  if (store && state_ != dsInactive && !indexFields_.empty() && !parent_) {
    if (!SortedFresh()) {
      sorted_.clear();
      sorted_.reserve(store->Rows.size());
      for (const auto& row : store->Rows) sorted_.push_back(row.get());
      // Tables are mostly kept in the order of their index (appended by date, saved sorted), so
      // one pass often shows that there is nothing to sort.
      const auto less = [this](const TRow* a, const TRow* b) { return RowLess(a, b); };
      if (!std::is_sorted(sorted_.begin(), sorted_.end(), less)) std::sort(sorted_.begin(), sorted_.end(), less);
      sortedGeneration_ = generation_;
      sortedIndex_ = indexFields_;
    }
    view_.reserve(sorted_.size());
    for (TRow* row : sorted_)
      if (RowVisible(*row)) view_.push_back(row);
  } else if (store && state_ != dsInactive) {
    view_.reserve(store->Rows.size());
    for (const auto& row : store->Rows)
      if (RowVisible(*row)) view_.push_back(row.get());
    if (!indexFields_.empty())
      std::sort(view_.begin(), view_.end(), [this](const TRow* a, const TRow* b) { return RowLess(a, b); });
  }
  viewValid_ = true;
  int found = -1;
  if (cursorSerial_ != 0) {
    for (std::size_t i = 0; i < view_.size(); ++i)
      if (view_[i]->Serial == cursorSerial_) {
        found = static_cast<int>(i);
        break;
      }
  }
  if (found < 0) {
    // The current row is gone or hidden: its neighbour takes its place.
    found = view_.empty() ? -1 : std::clamp(cursor_, 0, static_cast<int>(view_.size()) - 1);
  }
  cursor_ = found;
  cursorSerial_ = found >= 0 ? view_[found]->Serial : 0;
}

TRow* TClientDataSet::CurrentRow() const {
  EnsureView();
  return cursor_ >= 0 && cursor_ < static_cast<int>(view_.size()) ? view_[cursor_] : nullptr;
}

void TClientDataSet::SetCursor(int index, bool notify) {
  EnsureView();
  // An index outside the view means no row: cursor -1 and serial 0.
  cursor_ = index >= 0 && index < static_cast<int>(view_.size()) ? index : -1;
  cursorSerial_ = cursor_ >= 0 ? view_[cursor_]->Serial : 0;
  if (notify) NotifyChildren();
}

// Puts a just-posted row into a valid view at its index position and makes it current, with no
// rebuild. upper_bound puts it after the rows that compare equal. A row the view does not show
// leaves the cursor at its clamped old position.
void TClientDataSet::PlaceInView(TRow* row) {
  if (!viewValid_) {
    // With an invalid view, setting cursorSerial_ first lets the rebuild find the posted row and
    // make it current.
    cursorSerial_ = row->Serial;
    EnsureView();
    return;
  }
  if (RowVisible(*row)) {
    auto pos = std::upper_bound(view_.begin(), view_.end(), row,
                                [this](const TRow* a, const TRow* b) { return RowLess(a, b); });
    pos = view_.insert(pos, row);
    SetCursor(static_cast<int>(pos - view_.begin()), false);
  } else {
    SetCursor(view_.empty() ? -1 : std::clamp(cursor_, 0, static_cast<int>(view_.size()) - 1), false);
  }
}

// A field the handler wrote for this row comes from the overlay; any other field comes straight
// from the stored row.
TCellView TClientDataSet::CalcCell(int fieldIndex) const {
  if (calcWritten_[fieldIndex]) return calcOverlay_[fieldIndex];
  return calcRow_->Cells[fieldIndex];
}

// Only the flags set for this row are cleared, so a row costs as much as the fields written, not
// the width of the layout.
void TClientDataSet::EndCalcRow() {
  for (int field : calcWrittenFields_) {
    calcWritten_[field] = 0;
    // Texts keep their room for the next row; nested rows are not held beyond their row.
    if (std::holds_alternative<std::shared_ptr<TRowStore>>(calcOverlay_[field])) calcOverlay_[field] = TCell{};
  }
  calcWrittenFields_.clear();
}

void TClientDataSet::EndCalc() {
  calcRow_ = nullptr;
  calcOverlay_.clear();
  calcWritten_.clear();
  calcWrittenFields_.clear();
}

TCellView TClientDataSet::ReadCell(int fieldIndex) const {
  if (calcRow_) return CalcCell(fieldIndex);
  if (buffer_) return buffer_->Cells[fieldIndex];
  const TRow* row = CurrentRow();
  return row ? row->Cells[fieldIndex] : TCellView();
}

// In a calc pass, the first write to a field copies the stored value into the overlay, so the
// handler can change it in place. Outside a pass a write needs an edit or insert buffer.
TCell& TClientDataSet::WriteCell(int fieldIndex) {
  if (calcRow_) {
    TCell& cell = calcOverlay_[fieldIndex];
    if (!calcWritten_[fieldIndex]) {
      AssignCell(cell, calcRow_->Cells[fieldIndex]);
      calcWritten_[fieldIndex] = 1;
      calcWrittenFields_.push_back(fieldIndex);
    }
    return cell;
  }
  if (!buffer_) throw EDatabaseError(Prefix() + "Datenmenge nicht im Bearbeitungs- oder Einf\xFCgemodus");
  return buffer_->Cells.Edit(fieldIndex);
}

void TClientDataSet::Fire(const TDataSetNotifyEvent& event) {
  if (event) event(this);
}

void TClientDataSet::First() {
  CheckActive();
  CheckBrowseMode();
  EnsureView();
  SetCursor(view_.empty() ? -1 : 0, true);
  bof_ = true;
  eof_ = view_.empty();
  Fire(AfterScroll);
}

void TClientDataSet::Last() {
  CheckActive();
  CheckBrowseMode();
  EnsureView();
  // With an empty view size - 1 is -1, which SetCursor takes as no row.
  SetCursor(static_cast<int>(view_.size()) - 1, true);
  eof_ = true;
  bof_ = view_.empty();
  Fire(AfterScroll);
}

void TClientDataSet::Next() { MoveBy(1); }
void TClientDataSet::Prior() { MoveBy(-1); }

// Moves within the view, clamping at either end, and returns the number of rows actually moved.
// Example: 5 rows, cursor 3, MoveBy(4): wanted 7, target 4, returns 1 and sets eof_ because 7 > 4.
// A count of 0 changes neither flag.
int TClientDataSet::MoveBy(int count) {
  CheckActive();
  CheckBrowseMode();
  EnsureView();
  const int size = static_cast<int>(view_.size());
  if (size == 0) {
    eof_ = bof_ = true;
    return 0;
  }
  // With no current row the move counts from the first row.
  const int from = cursor_ < 0 ? 0 : cursor_;
  const long wanted = static_cast<long>(from) + count;
  const int target = static_cast<int>(std::clamp<long>(wanted, 0, size - 1));
  const int moved = target - from;
  if (moved != 0) SetCursor(target, true);
  if (count > 0) {
    bof_ = false;
    eof_ = wanted > size - 1;
  } else if (count < 0) {
    eof_ = false;
    bof_ = wanted < 0;
  }
  if (moved != 0) Fire(AfterScroll);
  return moved;
}

int TClientDataSet::RecordCount() const {
  if (state_ == dsInactive) return 0;
  EnsureView();
  return static_cast<int>(view_.size());
}

int TClientDataSet::RecNo() const {
  // The number is 1-based; it is -1 while inserting, because the new record is not in the view.
  if (state_ == dsInsert || state_ == dsInactive) return -1;
  EnsureView();
  return cursor_ < 0 ? -1 : cursor_ + 1;
}

void TClientDataSet::SetRecNo(int recNo) {
  CheckActive();
  CheckBrowseMode();
  EnsureView();
  if (view_.empty()) return;
  // Out-of-range numbers are clamped: 0 or below goes to the first row, and a number beyond the
  // count goes to the last.
  SetCursor(std::clamp(recNo, 1, static_cast<int>(view_.size())) - 1, true);
  eof_ = bof_ = false;
  Fire(AfterScroll);
}

// A bookmark is the row's Serial, which stays with the row through re-sorting and filtering. There
// is none while inserting.
TBookmark TClientDataSet::GetBookmark() const {
  if (state_ == dsInsert) return {};
  const TRow* row = CurrentRow();
  return row ? TBookmark{row->Serial} : TBookmark{};
}

bool TClientDataSet::BookmarkValid(const TBookmark& bookmark) const {
  if (bookmark.IsEmpty() || state_ == dsInactive) return false;
  EnsureView();
  return std::any_of(view_.begin(), view_.end(), [&](const TRow* r) { return r->Serial == bookmark.Serial; });
}

void TClientDataSet::GotoBookmark(const TBookmark& bookmark) {
  CheckActive();
  CheckBrowseMode();
  EnsureView();
  for (std::size_t i = 0; i < view_.size(); ++i) {
    // An empty bookmark matches no row, so it ends in the not-found error.
    if (view_[i]->Serial == bookmark.Serial && !bookmark.IsEmpty()) {
      SetCursor(static_cast<int>(i), true);
      eof_ = bof_ = false;
      Fire(AfterScroll);
      return;
    }
  }
  throw EDatabaseError(Prefix() + "Datensatz nicht gefunden");
}

// ---- Editing ----------------------------------------------------------------------------------

void TClientDataSet::PostChildren() {
  // The loop runs over a copy, because Post notifies and its handlers may attach or detach
  // children and so change children_.
  const auto children = children_;
  for (TClientDataSet* child : children)
    if (child->buffer_) child->Post();
}

// Children post first: a nested child's Post writes into the nested store of this table's buffer,
// which must still exist at that point.
void TClientDataSet::CheckBrowseMode() {
  if (state_ == dsInactive) return;
  PostChildren();
  if (buffer_) Post();
}

void TClientDataSet::Append() { StartInsert(true); }
void TClientDataSet::Insert() { StartInsert(false); }

void TClientDataSet::StartInsert(bool append) {
  CheckActive();
  CheckBrowseMode();
  // A nested insert needs a parent record to hold its rows, either the parent's buffer or its
  // current row.
  if (parent_ && !parent_->buffer_ && !parent_->CurrentRow())
    throw EDatabaseError(Prefix() + "Kein \xFC" "bergeordneter Datensatz vorhanden");
  Fire(BeforeInsert);
  // The new record's values stay editable cells until Post packs them.
  auto row = std::make_unique<TRow>();
  row->Cells.resize(layout_.Count());
  row->Serial = NextRowSerial();
  for (int i = 0; i < layout_.Count(); ++i)
    if (!layout_[i].Default.IsNull()) row->Cells.Edit(i) = VariantToCell(layout_[i].Default, layout_[i]);
  // A detail row starts with the master's link values, so it still passes the link after Post.
  if (master_ && !masterEmpty_) {
    ResolveLink();
    for (std::size_t i = 0; i < detailLinkFields_.size() && i < linkValues_.size(); ++i)
      row->Cells.Edit(detailLinkFields_[i]) = linkValues_[i];
  }
  const TRow* current = append ? nullptr : CurrentRow();
  // -1 makes InsertIntoStore append. Otherwise the new row goes just before the current row's
  // Order.
  insertBeforeOrder_ = current ? current->Order : -1;
  buffer_ = std::move(row);
  editRow_ = nullptr;
  state_ = dsInsert;
  eof_ = bof_ = false;
  NotifyChildren();
  Fire(OnNewRecord);
  Fire(AfterInsert);
  Fire(AfterScroll);
}

void TClientDataSet::Edit() {
  CheckActive();
  if (buffer_) return;
  // Edit on an empty view starts an append instead.
  if (RecordCount() == 0) {
    StartInsert(true);
    return;
  }
  Fire(BeforeEdit);
  TRow* row = CurrentRow();
  if (!row) return;
  buffer_ = std::make_unique<TRow>(*row);  // nested rows stay shared with the stored record
  // editRow_ is the stored row Post writes back to; the store keeps its old values until then.
  editRow_ = row;
  state_ = dsEdit;
  Fire(AfterEdit);
}

void TClientDataSet::Post() {
  CheckActive();
  if (!buffer_) return;
  PostChildren();
  Fire(BeforePost);
  // BeforePost may itself post or cancel the record, leaving no buffer.
  if (!buffer_) return;
  // calcRow_ is null here, so the handler's writes go to buffer_; calculated values are refreshed
  // before the required check.
  if (OnCalcFields && HasCalcFields(layout_)) OnCalcFields(this);
  for (int i = 0; i < layout_.Count(); ++i) {
    // Dataset fields are exempt from Required.
    if (layout_[i].Required && layout_[i].DataType != ftDataSet &&
        buffer_->Cells[i].Kind == TCellKind::Null)
      throw EDatabaseError(Prefix() + "Feld '" + layout_[i].Name + "' muss einen Wert haben");
  }
  // A fresh sort order takes the posted row in its place instead of being sorted again.
  const bool keepSorted = SortedFresh();
  // Caches that are fresh before the change are kept up to date here instead of rebuilt: the row
  // is removed under its old values, added under its new ones, and the cache is stamped with the
  // new generation.
  const std::vector<THashIndex*> keepHashed = FreshHashIndexes();
  TRow* placed;
  if (state_ == dsInsert) {
    TRowStore* store;
    if (parent_) {
      // NestedChanging logs the parent's record as modified, with a deep copy, before its nested
      // rows change, so undo restores them.
      parent_->NestedChanging();
      store = parent_->WritableNestedStore(nestedFieldIndex_);
      // The store may be a new one made because the parent's cell held none, so the view must be
      // built from it again.
      if (store != boundStore_) {
        boundStore_ = store;
        viewValid_ = false;
      }
    } else {
      store = ownStore_.get();
    }
    // The Serial given at insert carries over, so the cursor can follow the row once it is stored.
    auto stored = TRow::Make(buffer_->Cells);
    stored->Serial = buffer_->Serial;
    buffer_.reset();
    placed = stored.get();
    InsertIntoStore(*store, std::move(stored), insertBeforeOrder_);
    // Nested rows get no entries of their own; the parent's Modify entry covers them.
    if (!parent_) LogInsert(placed);
  } else {
    placed = editRow_;
    if (parent_) {
      parent_->NestedChanging();
    } else {
      // Logged before the cells are replaced, so the entry holds the old values.
      MarkEdited(placed);
      LogModify(placed);
    }
    for (THashIndex* index : keepHashed) HashIndexRemove(*index, placed);
    buffer_->Cells.Pack();
    placed->Cells = std::move(buffer_->Cells);
    buffer_.reset();
    // The edited row leaves view_ and sorted_, because its key may have changed; PlaceInView and
    // the sorted insert below put it back by its new values. cursor_ keeps its old position, so a
    // row that no longer shows is replaced by its neighbour.
    if (viewValid_) {
      auto it = cursor_ >= 0 && cursor_ < static_cast<int>(view_.size()) && view_[cursor_] == placed
                    ? view_.begin() + cursor_
                    : std::find(view_.begin(), view_.end(), placed);
      if (it != view_.end()) {
        cursor_ = static_cast<int>(it - view_.begin());
        view_.erase(it);
      }
    }
    if (keepSorted) {
      const auto it = std::find(sorted_.begin(), sorted_.end(), placed);
      if (it != sorted_.end()) sorted_.erase(it);
    }
  }
  // The generation advances before the caches are restamped, so they carry the new value.
  MarkChanged();
  for (THashIndex* index : keepHashed) {
    HashIndexAdd(*index, placed);
    index->Generation = generation_;
  }
  if (keepSorted) {
    sorted_.insert(std::upper_bound(sorted_.begin(), sorted_.end(), placed,
                                    [this](const TRow* a, const TRow* b) { return RowLess(a, b); }),
                   placed);
    sortedGeneration_ = generation_;
  }
  editRow_ = nullptr;
  state_ = dsBrowse;
  PlaceInView(placed);
  eof_ = bof_ = view_.empty();
  NotifyChildren();
  Fire(AfterPost);
}

void TClientDataSet::Cancel() {
  CheckActive();
  if (!buffer_) return;
  Fire(BeforeCancel);
  // Edits never touched the stored row, so dropping the buffer undoes them all.
  buffer_.reset();
  editRow_ = nullptr;
  state_ = dsBrowse;
  EnsureView();
  eof_ = bof_ = view_.empty();
  NotifyChildren();
  Fire(AfterCancel);
}

void TClientDataSet::Delete() {
  CheckActive();
  // Deleting an unposted insert only discards it.
  if (state_ == dsInsert) {
    Cancel();
    return;
  }
  // An edit in progress is discarded, not posted, before the stored row is removed.
  if (state_ == dsEdit) Cancel();
  EnsureView();
  if (view_.empty()) throw EDatabaseError(Prefix() + "Operation bei leerer Datenmenge nicht ausf\xFChrbar");
  PostChildren();
  const std::uint64_t serial = CurrentRow()->Serial;
  Fire(BeforeDelete);
  // The handler may have moved this table (or deleted the row itself): delete the row that was
  // current when Delete was called.
  EnsureView();
  auto it = std::find_if(view_.begin(), view_.end(), [&](const TRow* r) { return r->Serial == serial; });
  if (it == view_.end()) return;
  TRow* row = *it;
  const int index = static_cast<int>(it - view_.begin());
  if (parent_) parent_->NestedChanging();
  view_.erase(it);
  const bool keepSorted = SortedFresh();
  if (keepSorted) {
    const auto s = std::find(sorted_.begin(), sorted_.end(), row);
    if (s != sorted_.end()) sorted_.erase(s);
  }
  const std::vector<THashIndex*> keepHashed = FreshHashIndexes();
  for (THashIndex* index : keepHashed) HashIndexRemove(*index, row);
  MarkChanged();
  if (keepSorted) sortedGeneration_ = generation_;
  for (THashIndex* index : keepHashed) index->Generation = generation_;
  // The removed row is owned here. The log keeps it for undo; without a log entry, reset frees it.
  // sorted_ and the hash indexes let go of it above, before it could be freed.
  std::unique_ptr<TRow> owned = RemoveFromStore(*Store(), row);
  if (!parent_) LogDelete(std::move(owned));
  owned.reset();
  // Example: deleting index 4 of 5 rows leaves 4, so the cursor goes to the new last row, index 3,
  // and eof_ is set; after deleting a middle row, its successor takes the same index.
  const int size = static_cast<int>(view_.size());
  if (size == 0) {
    SetCursor(-1, false);
    eof_ = bof_ = true;
  } else if (index >= size) {
    SetCursor(size - 1, false);
    eof_ = true;
    bof_ = false;
  } else {
    SetCursor(index, false);
    eof_ = bof_ = false;
  }
  NotifyChildren();
  Fire(AfterDelete);
  Fire(AfterScroll);
}

void TClientDataSet::EmptyDataSet() {
  CheckActive();
  if (buffer_) Cancel();
  TRowStore* store = Store();
  if (store && !store->Rows.empty()) {
    MarkChanged();
    MarkMoved(*store, 0);
    if (parent_) {
      parent_->NestedChanging();
      store->Rows.clear();
    } else if (LogChanges) {
      auto entry = std::make_unique<LogEntry>();
      entry->Kind = LogEntry::Empty;
      entry->Owned = std::move(store->Rows);
      // A moved-from vector has unspecified contents; clear makes it empty.
      store->Rows.clear();
      log_.push_back(std::move(entry));
    } else {
      store->Rows.clear();
    }
  }
  viewValid_ = false;
  EnsureView();
  SetCursor(-1, false);
  eof_ = bof_ = true;
  NotifyChildren();
}

// Orders are spaced Gap apart, so a row fits between two neighbours at their midpoint with no
// renumbering. Example: between 1024 and 2048 it gets 1536; before a first row at 1024 it gets
// 512; after the last row it gets that row's Order plus 1024. When the neighbours differ by less
// than 2, all rows are renumbered 1024, 2048, and so on, and the midpoint is taken again.
void TClientDataSet::InsertIntoStore(TRowStore& store, std::unique_ptr<TRow> row, std::int64_t before) {
  constexpr std::int64_t Gap = 1024;
  auto& rows = store.Rows;
  if (before < 0) {
    row->Order = rows.empty() ? Gap : rows.back()->Order + Gap;
    rows.push_back(std::move(row));
    return;
  }
  // before is the Order of the row the new one must precede.
  auto pos = std::lower_bound(rows.begin(), rows.end(), before, OrderLess);
  MarkMoved(store, static_cast<std::size_t>(pos - rows.begin()));
  std::int64_t previous = pos == rows.begin() ? 0 : (*(pos - 1))->Order;
  std::int64_t next = pos == rows.end() ? previous + 2 * Gap : (*pos)->Order;
  if (next - previous < 2) {
    // No room left between the neighbours: spread all rows out again.
    const auto index = pos - rows.begin();
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i]->Order = static_cast<std::int64_t>(i + 1) * Gap;
    pos = rows.begin() + index;
    previous = pos == rows.begin() ? 0 : (*(pos - 1))->Order;
    next = pos == rows.end() ? previous + 2 * Gap : (*pos)->Order;
  }
  row->Order = previous + (next - previous) / 2;
  rows.insert(pos, std::move(row));
}

std::unique_ptr<TRow> TClientDataSet::RemoveFromStore(TRowStore& store, const TRow* row) {
  auto& rows = store.Rows;
  auto pos = std::lower_bound(rows.begin(), rows.end(), row->Order, OrderLess);
  while (pos != rows.end() && (*pos)->Order == row->Order && pos->get() != row) ++pos;
  // If the row is not found where its Order points, a linear search by pointer follows; null comes
  // back when the store does not hold the row.
  if (pos == rows.end() || pos->get() != row)
    pos = std::find_if(rows.begin(), rows.end(), [&](const std::unique_ptr<TRow>& r) { return r.get() == row; });
  if (pos == rows.end()) return nullptr;
  MarkMoved(store, static_cast<std::size_t>(pos - rows.begin()));
  std::unique_ptr<TRow> owned = std::move(*pos);
  rows.erase(pos);
  return owned;
}

// ---- Master-detail and nested tables ----------------------------------------------------------

void TClientDataSet::ResolveLink() {
  // Recomputes the field pairs and master values that RowVisible compares. With index fields, the
  // detail side is the index fields in order; without them, each master name is looked up in this
  // layout. Example: master fields "A;B" with index "X" pair only A with X.
  masterLinkFields_.clear();
  detailLinkFields_.clear();
  linkValues_.clear();
  masterEmpty_ = false;
  // No master, no field names or an inactive detail means no link, and every row is visible.
  if (!master_ || masterFields_.empty() || state_ == dsInactive) return;
  // An inactive master hides every detail row.
  if (!master_->Active()) {
    masterEmpty_ = true;
    return;
  }
  const std::vector<std::string> names = SplitNames(masterFields_);
  const std::size_t count = indexFields_.empty() ? names.size() : std::min(names.size(), indexFields_.size());
  for (std::size_t i = 0; i < count; ++i) {
    const int m = master_->layout_.IndexOf(names[i]);
    const int d = indexFields_.empty() ? layout_.IndexOf(names[i]) : indexFields_[i];
    // An unknown name drops the whole link, so every row shows again.
    if (m < 0 || d < 0) {
      masterLinkFields_.clear();
      detailLinkFields_.clear();
      return;
    }
    masterLinkFields_.push_back(m);
    detailLinkFields_.push_back(d);
  }
  // A master with neither a buffer nor a current row hides every detail row.
  if (!master_->buffer_ && !master_->CurrentRow()) {
    masterEmpty_ = true;
    return;
  }
  // Read through ReadCell, so while the master is being edited the values in its buffer count.
  for (int m : masterLinkFields_) linkValues_.push_back(master_->ReadCell(m).ToCell());
}

void TClientDataSet::SetMasterSource(TClientDataSet* master, const std::string& masterFields) {
  if (master == this) throw EDatabaseError(Prefix() + "Eine Datenmenge kann nicht ihre eigene Master-Datenmenge sein");
  // Names are checked only against an active master; with an inactive one, a bad name later drops
  // the link.
  if (master && master->Active()) {
    for (const std::string& name : SplitNames(masterFields))
      if (master->layout_.IndexOf(name) < 0)
        throw EDatabaseError(master->Prefix() + "Feld '" + name + "' nicht gefunden");
  }
  // A pending edit posts before the link changes which rows are visible.
  if (Active()) CheckBrowseMode();
  if (master_) {
    auto& list = master_->children_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  master_ = master;
  masterFields_ = master ? masterFields : std::string();
  if (master_) master_->children_.push_back(this);
  ResolveLink();
  viewValid_ = false;
  if (Active()) {
    EnsureView();
    SetCursor(view_.empty() ? -1 : 0, false);
    bof_ = true;
    eof_ = view_.empty();
  }
  NotifyChildren();
}

// The binding is kept by the field's name, so Rebind finds the field again after the parent's
// layout changes. A null field unbinds and leaves the table inactive.
void TClientDataSet::SetDataSetField(TField* field) {
  if (field && field->DataType() != ftDataSet)
    throw EDatabaseError(Prefix() + "Feld '" + field->FieldName() + "' ist kein Datenmengenfeld");
  if (parent_) {
    if (buffer_) Cancel();
    auto& list = parent_->children_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  parent_ = nullptr;
  dataSetField_ = nullptr;
  ResetToInactive();
  if (!field) {
    NotifyChildren();
    return;
  }
  parent_ = field->DataSet();
  nestedFieldName_ = field->FieldName();
  parent_->children_.push_back(this);
  Rebind();
}

void TClientDataSet::NotifyChildren() {
  // The loop runs over a copy, because Rebind runs handlers and children may attach or detach
  // while it goes.
  const auto children = children_;
  for (TClientDataSet* child : children) child->Rebind();
}

// Brings a child in line with its parent or master after a move or change, then passes the notice
// on to its own children.
void TClientDataSet::Rebind() {
  if (parent_) {
    const int index = parent_->layout_.IndexOf(nestedFieldName_);
    // A missing field, a field that is no longer a dataset field, or a closed parent leaves the
    // child inactive.
    if (index < 0 || parent_->layout_[index].DataType != ftDataSet || !parent_->Active()) {
      ResetToInactive();
      dataSetField_ = index >= 0 ? parent_->fields_[index].get() : nullptr;
      NotifyChildren();
      return;
    }
    nestedFieldIndex_ = index;
    dataSetField_ = parent_->fields_[index].get();
    const TFieldDefs& childDefs = parent_->layout_[index].ChildDefs();
    if (fields_.empty() || !layout_.SameLayout(childDefs)) {
      AdoptLayout(childDefs);
      // A filter or index that does not parse against the new layout is dropped, not raised.
      try {
        ResolveLayoutDependents(layout_, filter_, indexFields_);
      } catch (const Exception&) {
        filter_.reset();
        indexFields_.clear();
      }
    }
    const bool wasInactive = state_ == dsInactive;
    if (wasInactive) state_ = dsBrowse;
    TRowStore* store = parent_->NestedStoreOfCurrent(index);
    viewValid_ = false;
    // Another nested store (a different parent record) or a fresh activation drops any pending
    // child edit and starts at the first row. The same store keeps the cursor, found again by
    // serial.
    if (store != boundStore_ || wasInactive) {
      buffer_.reset();
      editRow_ = nullptr;
      state_ = dsBrowse;
      boundStore_ = store;
      cursorSerial_ = 0;
      cursor_ = 0;
      EnsureView();
      bof_ = true;
      eof_ = view_.empty();
    } else {
      EnsureView();
    }
  } else if (master_) {
    const std::vector<TCell> oldValues = linkValues_;
    const bool oldEmpty = masterEmpty_;
    ResolveLink();
    // Two nulls count as equal, so moving between master rows whose link values are both null
    // keeps the detail's position.
    bool changed = oldEmpty != masterEmpty_ || oldValues.size() != linkValues_.size();
    for (std::size_t i = 0; !changed && i < oldValues.size(); ++i)
      changed = !CellsEqual(oldValues[i], linkValues_[i]) &&
                !(IsNullCell(oldValues[i]) && IsNullCell(linkValues_[i]));
    viewValid_ = false;
    if (state_ != dsInactive) {
      if (changed) {
        // A changed link throws away an unposted detail edit.
        if (buffer_) {
          buffer_.reset();
          editRow_ = nullptr;
          state_ = dsBrowse;
        }
        cursorSerial_ = 0;
        cursor_ = 0;
      }
      EnsureView();
      if (changed) {
        bof_ = true;
        eof_ = view_.empty();
      }
    }
  }
  NotifyChildren();
}

// ---- Change log -------------------------------------------------------------------------------

TClientDataSet* TClientDataSet::LogOwner() {
  // Nested tables share the log of the outermost table.
  TClientDataSet* owner = this;
  while (owner->parent_) owner = owner->parent_;
  return owner;
}

void TClientDataSet::LogInsert(TRow* row) {
  if (!LogChanges) return;
  auto entry = std::make_unique<LogEntry>();
  entry->Kind = LogEntry::Insert;
  entry->Row = row;
  log_.push_back(std::move(entry));
}

void TClientDataSet::LogModify(TRow* row) {
  if (!LogChanges) return;
  auto entry = std::make_unique<LogEntry>();
  entry->Kind = LogEntry::Modify;
  entry->Row = row;
  entry->Before = row->Cells.DeepCopy();
  log_.push_back(std::move(entry));
}

void TClientDataSet::LogDelete(std::unique_ptr<TRow> row) {
  if (!LogChanges || !row) return;
  auto entry = std::make_unique<LogEntry>();
  entry->Kind = LogEntry::Delete;
  entry->Owned.push_back(std::move(row));
  log_.push_back(std::move(entry));
}

void TClientDataSet::NestedChanging() {
  if (state_ == dsInsert) return;  // the new record is not in the table yet
  TRow* row = buffer_ ? editRow_ : CurrentRow();
  if (!row) return;
  if (parent_) {
    parent_->NestedChanging();
    return;
  }
  MarkEdited(row);
  LogModify(row);
}

// Same walk as LogOwner, but on a const object; a nested table reports the outermost table's
// count.
int TClientDataSet::ChangeCount() const {
  const TClientDataSet* owner = this;
  while (owner->parent_) owner = owner->parent_;
  return static_cast<int>(owner->log_.size());
}

// Undo cannot go back past this point.
void TClientDataSet::MergeChangeLog() { LogOwner()->log_.clear(); }

// A save point is just a log length; SetSavePoint undoes entries until the log is that long again.
int TClientDataSet::SavePoint() const { return ChangeCount(); }

// Reverses one entry on ownStore_. Insert removes and frees the row. Modify puts the old cells
// back. Delete inserts the row after any of equal Order. Empty appends its rows and stable-sorts
// by Order, merging them with rows added since.
void TClientDataSet::UndoEntry(LogEntry& entry) {
  TRowStore& store = *ownStore_;
  MarkMoved(store, 0);
  auto insertByOrder = [&store](std::unique_ptr<TRow> row) {
    auto pos = std::upper_bound(store.Rows.begin(), store.Rows.end(), row->Order,
                                [](std::int64_t order, const std::unique_ptr<TRow>& r) { return order < r->Order; });
    store.Rows.insert(pos, std::move(row));
  };
  switch (entry.Kind) {
    case LogEntry::Insert: RemoveFromStore(store, entry.Row); break;
    case LogEntry::Modify:
      MarkEdited(entry.Row);
      entry.Row->Cells = std::move(entry.Before);
      break;
    case LogEntry::Delete: insertByOrder(std::move(entry.Owned.front())); break;
    case LogEntry::Empty:
      for (auto& row : entry.Owned) store.Rows.push_back(std::move(row));
      std::stable_sort(store.Rows.begin(), store.Rows.end(),
                       [](const std::unique_ptr<TRow>& a, const std::unique_ptr<TRow>& b) { return a->Order < b->Order; });
      break;
  }
}

// A nonzero followSerial makes the rebuild land on that row.
void TClientDataSet::AfterUndo(std::uint64_t followSerial) {
  MarkChanged();
  viewValid_ = false;
  if (followSerial != 0) cursorSerial_ = followSerial;
  EnsureView();
  eof_ = bof_ = view_.empty();
  NotifyChildren();
}

// Entries are undone newest first. Example: with 5 entries, SetSavePoint(2) undoes the last 3.
// Pending edits of this table and of the log owner are cancelled first.
void TClientDataSet::SetSavePoint(int savePoint) {
  TClientDataSet* owner = LogOwner();
  if (savePoint < 0 || savePoint > static_cast<int>(owner->log_.size()))
    throw EDatabaseError(Prefix() + "Ung\xFCltiger Sicherungspunkt " + std::to_string(savePoint));
  if (buffer_) Cancel();
  if (owner->buffer_) owner->Cancel();
  // With nothing to undo, the view is left as it is.
  if (savePoint == static_cast<int>(owner->log_.size())) return;
  while (static_cast<int>(owner->log_.size()) > savePoint) {
    owner->UndoEntry(*owner->log_.back());
    owner->log_.pop_back();
  }
  owner->AfterUndo(0);
}

// With followChange, the cursor moves to the restored row after a Modify or Delete; an undone
// Insert leaves no row to follow, so its neighbour becomes current.
bool TClientDataSet::UndoLastChange(bool followChange) {
  TClientDataSet* owner = LogOwner();
  if (owner->log_.empty()) return false;
  if (buffer_) Cancel();
  if (owner->buffer_) owner->Cancel();
  LogEntry& entry = *owner->log_.back();
  std::uint64_t serial = 0;
  // The serial is read before UndoEntry moves the deleted row out of Owned.
  if (entry.Kind == LogEntry::Modify) serial = entry.Row->Serial;
  if (entry.Kind == LogEntry::Delete) serial = entry.Owned.front()->Serial;
  owner->UndoEntry(entry);
  owner->log_.pop_back();
  owner->AfterUndo(followChange ? serial : 0);
  return true;
}

// Returns the current row to its state before its first logged change and removes every Insert and
// Modify entry for it. A row first logged as inserted is removed. Delete and Empty entries stay.
bool TClientDataSet::RevertRecord() {
  if (parent_) throw EDatabaseError(Prefix() + "R\xFC" "ckg\xE4ngig machen geht \xFC" "ber die \xFC" "bergeordnete Datenmenge");
  CheckActive();
  if (buffer_) Cancel();
  TRow* row = CurrentRow();
  if (!row) return false;
  auto first = std::find_if(log_.begin(), log_.end(), [&](const std::unique_ptr<LogEntry>& e) {
    return (e->Kind == LogEntry::Insert || e->Kind == LogEntry::Modify) && e->Row == row;
  });
  if (first == log_.end()) return false;
  const std::uint64_t serial = row->Serial;
  if ((*first)->Kind == LogEntry::Insert) {
    RemoveFromStore(*ownStore_, row);
  } else {
    MarkEdited(row);
    // The earliest Modify holds the oldest values, so later entries for the row need not be
    // applied.
    row->Cells = std::move((*first)->Before);
  }
  log_.erase(std::remove_if(log_.begin(), log_.end(),
                            [&](const std::unique_ptr<LogEntry>& e) {
                              return (e->Kind == LogEntry::Insert || e->Kind == LogEntry::Modify) && e->Row == row;
                            }),
             log_.end());
  AfterUndo(serial);
  return true;
}
