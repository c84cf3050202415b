// The table's files: whole-table saves and loads, the appended segments of changes, and what a
// table remembers of the file it last loaded or saved (format in tablefile.h).
#include "platform/clientdataset.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/atomicfile.h"
#include "platform/fieldvalue.h"
#include "platform/tablefilewrite.h"
#include "platform/stream.h"
#include "platform/tablefile.h"
#include "platform/tablereadahead.h"

// Refused for a nested dataset. Otherwise the set's own store is encoded whole with the current
// layout, whatever the last save wrote.
std::string TClientDataSet::SaveToBytes() {
  if (parent_) throw EDatabaseError(Prefix() + "Eine verschachtelte Datenmenge wird mit ihrer \xFC" "bergeordneten gespeichert");
  CheckActive();
  CheckBrowseMode();
  return EncodeTableFile(layout_, *ownStore_);
}

void TClientDataSet::LoadFromBytes(const std::string& bytes) {
  bool mapped = false;
  LoadFromView(bytes, mapped);
  // Bytes from memory have no file behind them. A zero diskGeneration_ voids the remembered file
  // state, so StillOnDisk, and MatchesDisk through it, answer false until the next save or load of
  // a file.
  diskGeneration_ = 0;
}

// With an extent, the change-aware decoder also fills it, and LoadFromFile later hands it to
// RememberDisk. Without one, only the plain image is decoded.
void TClientDataSet::LoadFromView(std::string_view bytes, bool& mapped, TTableFileExtent* extent) {
  if (parent_) throw EDatabaseError(Prefix() + "Eine verschachtelte Datenmenge wird mit ihrer \xFC" "bergeordneten geladen");
  TFieldDefs fileDefs;
  auto rows = std::make_unique<TRowStore>();
  if (extent)
    DecodeTableFileWithChanges(bytes, fileDefs, *rows, *extent);
  else
    DecodeTableFile(bytes, fileDefs, *rows);
  OpenDecoded(fileDefs, std::move(rows), mapped);
}

// Field definitions set on the table win over the file's. Each defined field must exist in the
// file with the same name and type, and the rows are rebuilt by name. Then mapped is set, so
// callers know the rows are not the file's layout and do not remember the file as matching.
void TClientDataSet::OpenDecoded(const TFieldDefs& fileDefs, std::unique_ptr<TRowStore> rows, bool& mapped) {
  const TFieldDefs* layout = &fileDefs;
  if (fieldDefs_.Count() > 0) {
    layout = &fieldDefs_;
    if (!fileDefs.SameLayout(fieldDefs_)) {
      mapped = true;
      for (const TFieldDef& def : fieldDefs_) {
        const int i = fileDefs.IndexOf(def.Name);
        if (i < 0) throw EDBClient(Prefix() + "Feld '" + def.Name + "' fehlt in der Tabellendatei");
        if (fileDefs[i].DataType != def.DataType)
          throw EDBClient(Prefix() + "Feld '" + def.Name + "' hat in der Tabellendatei einen anderen Typ");
      }
      rows = CopyRowsByName(*rows, fileDefs, fieldDefs_);
    }
  }
  // Filter and index are resolved against the new layout before AdoptLayout runs, so a throw from
  // resolving comes before the layout is changed.
  std::shared_ptr<TFilterExpression> filter;
  std::vector<int> index;
  ResolveLayoutDependents(*layout, filter, index);
  AdoptLayout(*layout);
  filter_ = std::move(filter);
  indexFields_ = std::move(index);
  OpenWith(std::move(rows));
}

// A save can be skipped only when nothing changed since the file was remembered (equal
// generations) and the path is the same. If calcToo is set, calculated fields must also have
// matched then. The file itself must still be unchanged on disk.
bool TClientDataSet::MatchesDisk(const std::string& path, bool calcToo) {
  if (diskGeneration_ != generation_ || diskPath_ != path || (calcToo && !diskCalcEqual_)) return false;
  TFileStamp stamp;
  return StillOnDisk(path, stamp);
}

// The file's current stamp is compared with the remembered one. A stamp flagged MayMissChanges is
// not trusted alone, so the file is opened and its checksums are checked by the descriptor
// overload.
bool TClientDataSet::StillOnDisk(const std::string& path, TFileStamp& stamp) {
  if (diskGeneration_ == 0 || diskPath_ != path || !StampOfFile(path, stamp) || !(stamp == diskStamp_)) return false;
  if (!diskStamp_.MayMissChanges) return true;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool same = StillOnDisk(fd, stamp);
  ::close(fd);
  return same;
}

bool TClientDataSet::StillOnDisk(int fd, TFileStamp& stamp) {
  if (diskGeneration_ == 0 || !StampOfOpenFile(fd, stamp) || !(stamp == diskStamp_)) return false;
  if (!diskStamp_.MayMissChanges) return true;
  // A file changed in the tick the stamp shows keeps the stamp: its checksums tell. Once the
  // clock has moved on, the stamp taken before they were read vouches for it from then on.
  if (!TableFileShowsExtent(fd, diskExtent_)) return false;
  // Only a stamp that can no longer miss changes replaces the remembered one, so later checks can
  // skip reading checksums.
  if (!stamp.MayMissChanges) diskStamp_ = stamp;
  return true;
}

// sameRows leading entries of diskSerials_ are kept, and the serials of all later rows are
// appended, so the list ends as long as the own store. Example: 10 remembered serials, sameRows 8
// and 12 rows now; entries 0 to 7 stay and rows 8 to 11 add theirs.
void TClientDataSet::RememberDisk(const std::string& path, const TFileStamp& stamp, const TTableFileExtent& extent,
                                  std::size_t sameRows) {
  diskPath_ = path;
  diskStamp_ = stamp;
  diskGeneration_ = generation_;
  diskCalcEqual_ = true;
  diskExtent_ = extent;
  const auto& rows = ownStore_->Rows;
  diskSerials_.resize(std::min(sameRows, diskSerials_.size()));
  diskSerials_.reserve(rows.size());
  for (std::size_t i = diskSerials_.size(); i < rows.size(); ++i) diskSerials_.push_back(rows[i]->Serial);
  // Right after remembering, every row counts as intact and none as edited. MarkMoved and
  // MarkEdited change that until the next save or load.
  diskIntact_ = diskSerials_.size();
  diskEdited_.clear();
}

void TClientDataSet::MarkMoved(const TRowStore& store, std::size_t position) {
  // Only moves in the own store count. The lowest position seen is kept, so every row before it
  // still sits where the file has it.
  if (&store == ownStore_.get() && position < diskIntact_) diskIntact_ = position;
}

void TClientDataSet::MarkEdited(const TRow* row) {
  TClientDataSet* owner = LogOwner();
  // Edits are logged on the log owner's set, only while it remembers a file. A null row is
  // ignored.
  if (owner->diskGeneration_ != 0 && row) owner->diskEdited_.insert(row->Serial);
}

namespace {

// The extent of a file written whole.
TTableFileExtent WholeFileExtent(const std::string& bytes) {
  TTableFileExtent extent;
  // The body checksum is copied out of the encoded bytes rather than recomputed. No segments
  // follow a whole write, so image size and valid size are both the byte count.
  std::memcpy(&extent.BodyCrc, bytes.data() + 12, 4);
  extent.ImageSize = extent.ValidSize = bytes.size();
  return extent;
}

// True when the file at path holds exactly these bytes, readable by its owner only.
bool FileHolds(const std::string& path, std::string_view bytes, TFileStamp& stamp) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // An empty byte string never counts as held. The mode must be 0600, the mode a write here gives;
  // anything else makes the caller rewrite the file.
  bool same = StampOfOpenFile(fd, stamp) && stamp.Mode == 0600 && stamp.Size == bytes.size() && !bytes.empty();
  if (same) {
    // The file is mapped read-only to compare in place without a read buffer. A failed map counts
    // as different.
    void* map = ::mmap(nullptr, bytes.size(), PROT_READ, MAP_PRIVATE, fd, 0);
    same = map != MAP_FAILED && std::memcmp(map, bytes.data(), bytes.size()) == 0;
    if (map != MAP_FAILED) ::munmap(map, bytes.size());
  }
  ::close(fd);
  return same;
}

}  // namespace

void TClientDataSet::SaveToFile(const std::string& path) {
  if (parent_) throw EDatabaseError(Prefix() + "Eine verschachtelte Datenmenge wird mit ihrer \xFC" "bergeordneten gespeichert");
  CheckActive();
  CheckBrowseMode();
  // Nothing changed since this path was saved or loaded, and the file still matches, so nothing is
  // written.
  if (MatchesDisk(path, true)) return;
  const std::string bytes = EncodeTableFile(layout_, *ownStore_);
  TFileStamp stamp;
  // A file that already holds these bytes is left as it is: rewriting it would only cost a
  // flush to disk.
  if (FileHolds(path, bytes, stamp)) {
    RememberDisk(path, stamp, WholeFileExtent(bytes));
    return;
  }
  // The remembered state is voided before writing, so a failed write leaves no claim that the file
  // matches.
  diskGeneration_ = 0;
  std::string error;
  // On success, WriteFileAtomically fills stamp for the new file, and RememberDisk records it.
  if (!WriteFileAtomically(path, bytes, 0600, &error, &stamp))
    throw EDBClientWrite(Prefix() + "Tabellendatei '" + path + "' kann nicht geschrieben werden: " + error, path);
  RememberDisk(path, stamp, WholeFileExtent(bytes));
}

void TClientDataSet::SaveChangesToFile(const std::string& path) {
  if (parent_) throw EDatabaseError(Prefix() + "Eine verschachtelte Datenmenge wird mit ihrer \xFC" "bergeordneten gespeichert");
  CheckActive();
  CheckBrowseMode();
  if (MatchesDisk(path, true)) return;
  TFileStamp stamp;
  // An append needs the file exactly as remembered: same stamp, owner-only mode, and a size equal
  // to the valid extent, so nothing trails the last segment. Anything else falls back to a whole
  // save.
  if (!diskCalcEqual_ || !StillOnDisk(path, stamp) || stamp.Mode != 0600 || stamp.Size != diskExtent_.ValidSize) {
    SaveToFile(path);
    return;
  }
  // The file's rows that still stand at its start are kept; edited ones among them are
  // replaced; every row after them is appended.
  const auto& rows = ownStore_->Rows;
  TTableChanges changes;
  std::size_t kept = 0;
  // If nothing moved below the intact mark and no trailing row was removed, all remembered rows
  // are kept at once. Otherwise the leading rows are counted while serials match. Example: serials
  // s0 to s4 remembered, rows now s0, s1, s9, s3; the count stops at 2, so rows 2 and 3 are
  // appended.
  if (diskIntact_ == diskSerials_.size() && rows.size() >= diskIntact_)
    kept = diskIntact_;
  else
    while (kept < rows.size() && kept < diskSerials_.size() && rows[kept]->Serial == diskSerials_[kept]) ++kept;
  changes.KeptRows = static_cast<std::uint32_t>(kept);
  if (!diskEdited_.empty()) {
    // Only kept rows are replaced in place; edited rows past kept are appended anyway.
    for (std::size_t i = 0; i < kept; ++i)
      if (diskEdited_.count(rows[i]->Serial)) changes.Replaced.emplace_back(static_cast<std::uint32_t>(i), rows[i].get());
  }
  for (std::size_t i = kept; i < rows.size(); ++i) changes.Appended.push_back(rows[i].get());
  // The rows equal the file's, so nothing is written and only the remembered state is refreshed.
  if (kept == diskSerials_.size() && changes.Replaced.empty() && changes.Appended.empty()) {
    RememberDisk(path, stamp, diskExtent_, kept);  // changed and changed back: the file holds the rows
    return;
  }
  // The segment carries the body checksum, tying it to that image.
  const std::string segment = EncodeTableChanges(layout_, diskExtent_.BodyCrc, changes);
  constexpr std::uint64_t Slack = 64 * 1024;
  // Segments may total at most a quarter of the image plus 64 KiB. Past that, or if the append
  // fails, the file is rewritten whole. Example: a 1,000,000-byte image allows 250,000 + 65,536 =
  // 315,536 bytes of segments.
  if (diskExtent_.SegmentBytes + segment.size() > diskExtent_.ImageSize / 4 + Slack ||
      !AppendToFile(path, segment, stamp)) {
    SaveToFile(path);
    return;
  }
  TTableFileExtent extent = diskExtent_;
  extent.ValidSize += segment.size();
  extent.SegmentBytes += segment.size();
  extent.LastSegmentSize = segment.size();
  // The new segment's checksum is copied from its encoded bytes, so the remembered extent
  // describes the last segment for later checks.
  std::memcpy(&extent.LastSegmentCrc, segment.data() + 8, 4);
  RememberDisk(path, stamp, extent, kept);
}

void TClientDataSet::LoadFromFile(const std::string& path) {
  // The file is mapped rather than read: the rows are copied out of the page cache once.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    throw EDBClient(Prefix() + "Tabellendatei '" + path +
                    (errno == ENOENT ? "' nicht gefunden" : "' kann nicht ge\xF6" "ffnet werden"));
  }
  struct stat info{};
  // Only regular files are loaded. A zero size gets its own message.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    throw EDBClient(Prefix() + "Tabellendatei '" + path + "' kann nicht gelesen werden");
  }
  if (info.st_size == 0) {
    ::close(fd);
    throw EDBClient(Prefix() + "Tabellendatei '" + path + "' ist leer");
  }
  TFileStamp stamp;
  const bool stamped = StampOfOpenFile(fd, stamp);
  // This is the same path, with no change since it was remembered and the file unchanged on disk.
  // The rows in memory are reused instead of decoding the file again.
  if (stamped && Active() && !parent_ && diskGeneration_ == generation_ && diskPath_ == path &&
      (fieldDefs_.Count() == 0 || layout_.SameLayout(fieldDefs_)) && StillOnDisk(fd, stamp)) {
    // The rows hold the file's values already: open them again as a load would, with new
    // bookmarks and the calculated fields computed afresh.
    ::close(fd);
    // Fresh serials make the rows new to any bookmark taken before the reload.
    for (auto& row : ownStore_->Rows) row->Serial = NextRowSerial();
    std::shared_ptr<TFilterExpression> filter;
    std::vector<int> index;
    ResolveLayoutDependents(layout_, filter, index);
    filter_ = std::move(filter);
    indexFields_ = std::move(index);
    // Kept aside because RememberDisk resets diskCalcEqual_ to true. The restored value also turns
    // false if calculated fields changed on reopening.
    const bool calcEqual = diskCalcEqual_;
    const TTableFileExtent extent = diskExtent_;
    OpenWith(std::move(ownStore_), true);
    RememberDisk(path, stamp, extent);
    diskCalcEqual_ = calcEqual && !calcChanged_;
    return;
  }
  // Rows read ahead from this very file are opened as they were decoded there.
  TReadAheadTable ahead;
  // A read-ahead entry is used only if its stamp matches the file now. If that stamp could miss
  // changes, the file must also still show the decoded extent.
  if (stamped && !parent_ && TakeReadAheadTable(path, ahead) && ahead.Stamp == stamp &&
      (!ahead.Stamp.MayMissChanges || TableFileShowsExtent(fd, ahead.Extent))) {
    ::close(fd);
    bool mapped = false;
    try {
      OpenDecoded(ahead.Defs, std::move(ahead.Rows), mapped);
    } catch (const EDBClient& e) {
      // Layout mismatch errors are rethrown with the file's path in the message.
      throw EDBClient("Tabellendatei '" + path + "': " + e.Message);
    }
    diskGeneration_ = 0;
    // Rows mapped onto the set's own field definitions are not the file's layout, so the file is
    // not remembered.
    if (!mapped) {
      RememberDisk(path, stamp, ahead.Extent);
      diskCalcEqual_ = !calcChanged_;
    }
    return;
  }
  const std::size_t size = static_cast<std::size_t>(info.st_size);
  // The descriptor is closed right after mapping; the mapping stays valid until munmap.
  void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (map == MAP_FAILED) throw EDBClient(Prefix() + "Tabellendatei '" + path + "' kann nicht gelesen werden");
  bool mapped = false;
  TTableFileExtent extent;
  // The map is released on every path. Errors of other kinds are rethrown unchanged.
  try {
    LoadFromView(std::string_view(static_cast<const char*>(map), size), mapped, &extent);
  } catch (const EDBClient& e) {
    ::munmap(map, size);
    throw EDBClient("Tabellendatei '" + path + "': " + e.Message);
  } catch (...) {
    ::munmap(map, size);
    throw;
  }
  ::munmap(map, size);
  diskGeneration_ = 0;
  if (stamped && !mapped) {
    RememberDisk(path, stamp, extent);
    diskCalcEqual_ = !calcChanged_;
  }
}

void TClientDataSet::SaveToStream(TStream& stream) {
  const std::string bytes = SaveToBytes();
  stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

void TClientDataSet::LoadFromStream(TStream& stream) {
  std::string bytes;
  // Reads from the current position to the end. A stream with nothing left passes an empty byte
  // string to LoadFromBytes.
  const std::int64_t remaining = stream.Size() - stream.Position();
  if (remaining > 0) {
    bytes.resize(static_cast<std::size_t>(remaining));
    stream.ReadBuffer(bytes.data(), remaining);
  }
  LoadFromBytes(bytes);
}
