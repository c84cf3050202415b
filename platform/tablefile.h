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
#include <cstdint>
#include <string>
#include <string_view>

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
