#pragma once
// The in-memory table that every persistent table of the program is: typed fields, a cursor,
// editing with events, filters, locate, sort order, master-detail links, nested tables, a
// change log, and whole-table save to and load from one file (format in tablefile.h).
//
// Everything runs on the calling thread; nothing is locked.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/atomicfile.h"
#include "platform/field.h"
#include "platform/tablefile.h"
#include "platform/tablerows.h"
#include "platform/variant.h"

class TStream;
class TFilterExpression;

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// Options of Locate; combine with |.
enum TLocateOption : unsigned { loNone = 0, loCaseInsensitive = 1, loPartialKey = 2 };
inline TLocateOption operator|(TLocateOption a, TLocateOption b) {
  return static_cast<TLocateOption>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// Names a record of a table across scrolling, filtering and sorting. Empty = none.
struct TBookmark {
  std::uint64_t Serial = 0;
  bool IsEmpty() const { return Serial == 0; }
};

class TClientDataSet;
using TDataSetNotifyEvent = std::function<void(TClientDataSet* dataSet)>;

class TClientDataSet {
public:
  TClientDataSet();
  explicit TClientDataSet(std::string name);
  ~TClientDataSet();
  TClientDataSet(const TClientDataSet&) = delete;
  TClientDataSet& operator=(const TClientDataSet&) = delete;

  // For messages only ("CDSCustomer: Feld 'X' nicht gefunden").
  std::string Name;

  // ---- Layout and opening -------------------------------------------------------------------
  // The designed layout. A table with definitions keeps them across loads: LoadFromFile maps
  // the file's fields onto them by name. A table without definitions takes the file's layout.
  TFieldDefs& FieldDefs() { return fieldDefs_; }
  const TFieldDefs& FieldDefs() const { return fieldDefs_; }

  // Opens the table empty with the designed fields. Raises EDatabaseError without any, or for a
  // layout no table file could hold (a name given twice ignoring case, an empty name, a default
  // the field cannot take).
  void CreateDataSet();
  // Drops all rows and the change log; the fields stay defined.
  void Close();
  bool Active() const { return state_ != dsInactive; }
  TDataSetState State() const { return state_; }

  int FieldCount() const { return static_cast<int>(fields_.size()); }
  TField* Fields(int index) const;
  // Case ignored. FieldByName raises EDatabaseError "Field 'X' not found"; FindField answers
  // nullptr. Field objects live as long as the table keeps its layout (loading a file of the
  // same layout, Close, CreateDataSet keep them).
  TField* FieldByName(const std::string& name) const;
  TField* FindField(const std::string& name) const;

  // ---- Files -----------------------------------------------------------------------------------
  // Posts a pending edit, then writes every row (filters and links do not matter) atomically:
  // a temporary file beside the target, flushed to disk, renamed over it; permission 0600. The
  // change log is not written and stays as it is. Raises EDBClient when the file cannot be
  // written; the old file is then untouched. When the file is the one this table last loaded or
  // saved, untouched since (same inode, size, times, permission 0600), and no row changed
  // meanwhile, its bytes are already what the save would write: nothing is written.
  void SaveToFile(const std::string& path);
  // SaveToFile for a table that grows: when the file is the one this table last loaded or
  // saved, untouched since, only the rows changed since are appended to it, checksummed (see
  // tablefile.h); once the appended parts outgrow a quarter of the file it is written whole
  // again as SaveToFile does. A save cut off while appending leaves what the save before left.
  void SaveChangesToFile(const std::string& path);
  // Replaces all rows by the file's and opens the table at its first row; the change log is
  // empty afterwards. A missing, empty, damaged or foreign file raises EDBClient and leaves the
  // table as it was. With designed fields, a designed field missing from the file or of another
  // kind raises EDBClient; fields only in the file are dropped. Reloading the file the rows
  // already equal (see SaveToFile) keeps them instead of decoding it again; the result is the
  // same (new bookmarks, calculated fields computed afresh, first row current).
  void LoadFromFile(const std::string& path);
  void SaveToStream(TStream& stream);
  void LoadFromStream(TStream& stream);
  // The file bytes themselves (the two above and the file operations use these).
  std::string SaveToBytes();
  void LoadFromBytes(const std::string& bytes);

  // ---- Cursor ----------------------------------------------------------------------------------
  // Moving posts a pending edit first (as the framework does), then fires AfterScroll.
  void First();
  void Last();
  void Next();
  void Prior();
  // Moves up to count rows (negative: back); returns how many it moved.
  int MoveBy(int count);
  // Eof: Next found no further row (or the table is empty); Bof: First or Prior at the start.
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  bool IsEmpty() const { return RecordCount() == 0; }
  // Rows visible through filter and master link.
  int RecordCount() const;
  // Position among the visible rows from 1; -1 while inserting or when empty.
  int RecNo() const;
  void SetRecNo(int recNo);

  TBookmark GetBookmark() const;
  // Raises EDatabaseError "Record not found" when the row is gone or not visible.
  void GotoBookmark(const TBookmark& bookmark);
  bool BookmarkValid(const TBookmark& bookmark) const;

  // Kept for callers that bracket long walks; no controls are bound, so they only count.
  void DisableControls() { ++disableCount_; }
  void EnableControls() { if (disableCount_ > 0) --disableCount_; }
  bool ControlsDisabled() const { return disableCount_ > 0; }

  // ---- Editing ---------------------------------------------------------------------------------
  // Append adds the new row at the end, Insert before the current row (both only at Post;
  // a sort order puts it in its place). Defaults of the definitions and the master link's
  // values are set, then OnNewRecord and AfterInsert run. Edit on an empty table appends.
  void Append();
  void Insert();
  void Edit();
  // BeforePost, OnCalcFields, required check ("Field 'X' must have a value"), store, AfterPost.
  void Post();
  void Cancel();
  // BeforeDelete, remove the current row (the next one becomes current), AfterDelete.
  void Delete();
  // The engine's own "empty all": removes every row of the table, whatever the filter or link
  // (undone by the change log like other changes).
  void EmptyDataSet();
  // Posts when editing or inserting; otherwise nothing.
  void CheckBrowseMode();

  // ---- Events ----------------------------------------------------------------------------------
  // Handlers may use other tables and change this table's filter; an exception from a Before
  // handler stops the operation.
  TDataSetNotifyEvent BeforeInsert, AfterInsert, OnNewRecord;
  TDataSetNotifyEvent BeforeEdit, AfterEdit;
  TDataSetNotifyEvent BeforePost, AfterPost;
  TDataSetNotifyEvent BeforeCancel, AfterCancel;
  TDataSetNotifyEvent BeforeDelete, AfterDelete;
  TDataSetNotifyEvent AfterScroll;
  // Sets the fkInternalCalc fields of the current record; runs inside Post and, after loading,
  // once per row.
  TDataSetNotifyEvent OnCalcFields;

  // ---- Filter ----------------------------------------------------------------------------------
  // The expression language: comparisons joined with AND (any case); a comparison is
  // operand = operand or operand LIKE 'pattern' ('%' matches any run of characters); an operand
  // is a field name, Lower(field name), an integer (optionally negative) or a quoted text with
  // '' for a quote. Anything else raises EDatabaseError when the text is set. A null field
  // matches nothing. Text comparison is exact (case counts).
  const std::string& Filter() const { return filterText_; }
  void SetFilter(const std::string& text);
  bool Filtered() const { return filtered_; }
  void SetFiltered(bool filtered);

  // ---- Search and order ------------------------------------------------------------------------
  // Fields separated by ";"; one value per field. Searches the visible rows from the first and
  // makes the first match current (true); otherwise the cursor stays (false). The value is
  // compared raw, converted to the field's kind; loCaseInsensitive ignores case of texts,
  // loPartialKey lets a text match a field that begins with it.
  // A whole text key on one field is looked up in a hash index of that field (per case mode),
  // built at its first use and kept up to date by posts and deletes.
  bool Locate(const std::string& keyFields, const Variant& keyValue, TLocateOption options = loNone);
  bool Locate(const std::string& keyFields, const std::vector<Variant>& keyValues,
              TLocateOption options = loNone);
  // Every visible row whose text field equals the key (Locate's rules for one whole text key,
  // through the same hash index): their record numbers (RecNo), ascending. The cursor stays.
  std::vector<int> LocateAll(const std::string& keyField, const std::string& key, TLocateOption options = loNone);
  // The text of resultField in the row Locate would find for the key; nothing when none matches.
  // The cursor stays.
  std::optional<std::string> LookupText(const std::string& keyField, const std::string& key,
                                        const std::string& resultField, TLocateOption options = loNone);

  // Sort order: fields separated by ";", ascending; texts compare ignoring case and accents
  // first (umlauts with their letters, sharp s with s), then accents, then case, then
  // byte-wise; nulls first; equal keys keep their physical order. "" = physical order. The
  // current row stays current.
  const std::string& IndexFieldNames() const { return indexFieldNames_; }
  void SetIndexFieldNames(const std::string& names);

  // ---- Master-detail ---------------------------------------------------------------------------
  // The detail shows only rows whose link fields equal the master's current values, and goes to
  // its first row whenever the master's current row (or its link values) changes. The link
  // fields of the detail are its index fields, as many as there are master fields (fewer when
  // the index has fewer: a partial link); without index fields, the master field names. New
  // detail rows get the master's values. nullptr / "" remove the link.
  void SetMasterSource(TClientDataSet* master, const std::string& masterFields);
  TClientDataSet* MasterSource() const { return master_; }
  const std::string& MasterFields() const { return masterFields_; }

  // ---- Nested tables ---------------------------------------------------------------------------
  // Binds this table to an ftDataSet field of a parent table: it then shows the rows kept in
  // the parent's current record, takes its layout from the field's child definitions, follows
  // the parent's scrolling, and its changes are changes of the parent's record (in the parent's
  // change log, saved in the parent's file). nullptr unbinds.
  void SetDataSetField(TField* field);
  TField* DataSetField() const { return dataSetField_; }

  // ---- Change log ------------------------------------------------------------------------------
  // Every posted insert, change, delete and EmptyDataSet is logged until MergeChangeLog. A
  // nested table's changes go to the log of its top parent.
  int ChangeCount() const;
  void MergeChangeLog();
  // Reverts every change since the log stood at that count; SetSavePoint(0) = CancelUpdates.
  int SavePoint() const;
  void SetSavePoint(int savePoint);
  void CancelUpdates() { SetSavePoint(0); }
  // Reverts all logged changes of the current row.
  bool RevertRecord();
  // Reverts the last logged change; with followChange the affected row becomes current.
  bool UndoLastChange(bool followChange);
  bool LogChanges = true;

private:
  friend class TField;
  struct LogEntry;

  // Cells of the current record as TField reads and writes them. A view read stays valid
  // until the record changes.
  TCellView ReadCell(int fieldIndex) const;
  TCell& WriteCell(int fieldIndex);
  std::string Prefix() const;
  void CheckActive() const;
  // mapped: the file's layout was mapped onto the designed one (its values are not all kept).
  // extent: the bytes are a whole file, segments of changes included (see tablefile.h).
  void LoadFromView(std::string_view bytes, bool& mapped, TTableFileExtent* extent = nullptr);
  // Opens the rows decoded from a file of the layout fileDefs (mapped: as LoadFromView).
  void OpenDecoded(const TFieldDefs& fileDefs, std::unique_ptr<TRowStore> rows, bool& mapped);

  TRowStore* Store() const;
  TRow* CurrentRow() const;
  TRowStore* NestedStoreOfCurrent(int fieldIndex) const;
  TRowStore* WritableNestedStore(int fieldIndex);
  void AdoptLayout(const TFieldDefs& layout);
  void ResolveLayoutDependents(const TFieldDefs& layout, std::shared_ptr<TFilterExpression>& filter,
                               std::vector<int>& index) const;
  void ResetToInactive();
  void EnsureView() const;
  void SetCursor(int index, bool notify);
  // After the visible rows changed (filter): rebuild and go to the first row.
  void RefreshToFirst();
  void NotifyChildren();
  void Rebind();
  void ResolveLink();
  void Fire(const TDataSetNotifyEvent& event);
  void RunCalcFields();
  void PostChildren();
  bool RowVisible(const TRow& row) const;
  bool RowLess(const TRow* a, const TRow* b) const;
  std::vector<int> ParseFieldList(const std::string& names, const TFieldDefs& layout) const;
  void StartInsert(bool append);
  void InsertIntoStore(TRowStore& store, std::unique_ptr<TRow> row, std::int64_t before);
  std::unique_ptr<TRow> RemoveFromStore(TRowStore& store, const TRow* row);
  void PlaceInView(TRow* row);

  // Change log (top tables only; nested tables report to their parent).
  void LogInsert(TRow* row);
  void LogModify(TRow* row);
  void LogDelete(std::unique_ptr<TRow> row);
  void NestedChanging();
  TClientDataSet* LogOwner();
  void UndoEntry(LogEntry& entry);
  void AfterUndo(std::uint64_t followSerial);

  TFieldDefs fieldDefs_;
  TFieldDefs layout_;
  std::vector<std::unique_ptr<TField>> fields_;
  TDataSetState state_ = dsInactive;
  std::unique_ptr<TRowStore> ownStore_;

  // Visible rows in order, built lazily; the cursor is an index into it, kept by row serial
  // across rebuilds.
  mutable std::vector<TRow*> view_;
  mutable bool viewValid_ = false;
  mutable int cursor_ = -1;
  mutable std::uint64_t cursorSerial_ = 0;
  bool eof_ = true;
  bool bof_ = true;

  // The record being edited or inserted.
  std::unique_ptr<TRow> buffer_;
  TRow* editRow_ = nullptr;
  std::int64_t insertBeforeOrder_ = -1;  // -1: append
  // While OnCalcFields runs for a loaded row: the stored row, read where it is kept, and the
  // cells the handler wrote (each copied from the stored value at its first write). The overlay
  // keeps its room from one row to the next.
  const TRow* calcRow_ = nullptr;
  std::vector<TCell> calcOverlay_;
  std::vector<std::uint8_t> calcWritten_;  // per field: the overlay holds its value
  std::vector<int> calcWrittenFields_;
  TCellView CalcCell(int fieldIndex) const;
  void EndCalcRow();
  void EndCalc();

  std::string filterText_;
  bool filtered_ = false;
  std::shared_ptr<TFilterExpression> filter_;

  std::string indexFieldNames_;
  std::vector<int> indexFields_;

  TClientDataSet* master_ = nullptr;
  std::string masterFields_;
  std::vector<int> masterLinkFields_;
  std::vector<int> detailLinkFields_;
  std::vector<TCell> linkValues_;
  bool masterEmpty_ = false;

  TField* dataSetField_ = nullptr;
  TClientDataSet* parent_ = nullptr;
  int nestedFieldIndex_ = -1;
  std::string nestedFieldName_;
  TRowStore* boundStore_ = nullptr;
  std::vector<TClientDataSet*> children_;

  std::vector<std::unique_ptr<LogEntry>> log_;
  int disableCount_ = 0;

  // Counts changes of the stored rows (own store; nested tables count in their top parent's).
  std::uint64_t generation_ = 1;
  void MarkChanged();

  // Every row of the own store in index order, valid while generation_ and the index fields are
  // those it was built for: filter and link switches then only pick from it, never sort again.
  mutable std::vector<TRow*> sorted_;
  mutable std::uint64_t sortedGeneration_ = 0;
  mutable std::vector<int> sortedIndex_;
  bool SortedFresh() const { return !parent_ && sortedGeneration_ == generation_ && sortedIndex_ == indexFields_; }

  // Hash indexes of text fields for Locate (see there): rows by the hash of their value,
  // valid while generation_ is the one they were built or kept for.
  struct THashIndex {
    int Field = 0;
    bool IgnoreCase = false;
    std::uint64_t Generation = 0;
    std::unordered_multimap<std::uint64_t, TRow*> Rows;
  };
  std::vector<std::unique_ptr<THashIndex>> hashIndexes_;
  THashIndex& HashIndexFor(int field, bool ignoreCase);
  // The indexes valid now, to be kept valid across the change about to be made.
  std::vector<THashIndex*> FreshHashIndexes() const;
  static void HashIndexRemove(THashIndex& index, TRow* row);
  static void HashIndexAdd(THashIndex& index, TRow* row);
  bool ViewLess(const TRow* a, const TRow* b) const;
  // The visible rows whose text field equals the key, through the hash index, in view order.
  std::vector<TRow*> TextMatches(int field, const std::string& key, TLocateOption options);

  // The file whose stored values the rows hold at generation diskGeneration_ (0: none), and
  // whether the calculated values equal the file's too (then a save would write its bytes).
  std::string diskPath_;
  TFileStamp diskStamp_;
  std::uint64_t diskGeneration_ = 0;
  bool diskCalcEqual_ = false;
  // Set by OpenWith: a calculated value came out other than the row held it.
  bool calcChanged_ = false;
  // The rows of the file in order (by serial) and those edited since, for SaveChangesToFile.
  TTableFileExtent diskExtent_;
  std::vector<std::uint64_t> diskSerials_;
  std::unordered_set<std::uint64_t> diskEdited_;
  // How many of the file's first rows are surely still the first rows, in place (inserts and
  // deletes lower it): a save after appends only then looks at the new rows alone.
  std::size_t diskIntact_ = 0;
  void MarkEdited(const TRow* row);
  void MarkMoved(const TRowStore& store, std::size_t position);
  bool MatchesDisk(const std::string& path, bool calcToo);
  // The file at path is still the one remembered (its stamp, and where the stamp cannot vouch
  // for the contents, the checksums in the file); stamp is the file's now.
  bool StillOnDisk(const std::string& path, TFileStamp& stamp);
  bool StillOnDisk(int fd, TFileStamp& stamp);
  // sameRows: the file's first rows that are still the table's first rows, unchanged.
  void RememberDisk(const std::string& path, const TFileStamp& stamp, const TTableFileExtent& extent,
                    std::size_t sameRows = 0);
  void OpenWith(std::unique_ptr<TRowStore> rows, bool sameRows = false);
};
