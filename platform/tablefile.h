#pragma once
// The table file: self-describing, versioned and checksummed, so that a file written by an
// older layout can be read without a design-time definition and a damaged file is refused.
//
// Layout (all integers little-endian):
//   "QVTABLE\x1A"  magic, 8 bytes
//   u16            format version (1)
//   u16            flags (0)
//   u32            CRC-32C (Castagnoli) of the body
//   u64            body length
//   body:          definitions, then rows
//     definitions: u32 count; per field: u16 name length, name bytes, u8 kind (TFieldType),
//                  u32 size, u8 flags (1 required, 2 internal calc), default value (see below),
//                  and for ftDataSet the child definitions the same way
//     rows:        u32 count; per row: a null bitmap (one bit per field, LSB first), then each
//                  non-null value: i32 | u8 bool | f64 | u32 length + bytes | nested rows
//     default:     u8 tag (0 none, 1 integer, 2 boolean, 3 double, 4 date, 5 text) + value
// Nesting is at most 8 levels deep.
//
// A file may go on with segments of changes, each appended by a save that wrote only what
// changed since the one before (so a save does not grow with the table):
//   "QVCHANGE"     magic, 8 bytes
//   u32            CRC-32C of the segment body
//   u64            segment body length
//   segment body:  u32 CRC of the table's body above (binds the segment to it), u32 rows kept
//                  (the first rows of the table as it stood; the rest are dropped), u32 count
//                  of replaced rows, per replaced row u32 index (ascending, below the kept
//                  count) and the row, u32 count of appended rows and the rows; rows as above.
// Only whole files carry segments (DecodeTableFileWithChanges); the plain encoding has none.
// A segment cut off at the end of the file (its save never finished) is ignored; a damaged one
// before the end refuses the file.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/field.h"
#include "platform/tablerows.h"

constexpr int TableFileFormatVersion = 1;

std::string EncodeTableFile(const TFieldDefs& defs, const TRowStore& rows);
// Raises EDBClient ("not a table file", "format version N is not supported", "damaged
// (checksum)", "truncated", "malformed ...") and never reads outside the bytes.
void DecodeTableFile(std::string_view bytes, TFieldDefs& defs, TRowStore& rows);

// CRC-32C, by the processor's instruction where it has one; Crc32Software always by tables.
std::uint32_t Crc32(std::string_view bytes);
std::uint32_t Crc32Software(std::string_view bytes);

// What a table file holds besides its rows, as far as the segments need it.
struct TTableFileExtent {
  std::uint32_t BodyCrc = 0;      // the CRC in the header
  std::uint64_t ImageSize = 0;    // header and body
  std::uint64_t ValidSize = 0;    // up to the end of the last whole segment
  std::uint64_t SegmentBytes = 0; // ValidSize - ImageSize
  std::uint64_t LastSegmentSize = 0;  // header included; 0 without segments
  std::uint32_t LastSegmentCrc = 0;
};

// True when the file open as fd carries the checksums and lengths the extent was taken from, in
// its header and in its last segment's: short of reading it, that its bytes are those.
bool TableFileShowsExtent(int fd, const TTableFileExtent& extent);

// The changes one segment carries (rows point into the table; see the format above).
struct TTableChanges {
  std::uint32_t KeptRows = 0;
  std::vector<std::pair<std::uint32_t, const TRow*>> Replaced;
  std::vector<const TRow*> Appended;
};

std::string EncodeTableChanges(const TFieldDefs& defs, std::uint32_t bodyCrc, const TTableChanges& changes);
// A whole file: the table and its segments applied in order. Raises as DecodeTableFile.
void DecodeTableFileWithChanges(std::string_view bytes, TFieldDefs& defs, TRowStore& rows, TTableFileExtent& extent);
