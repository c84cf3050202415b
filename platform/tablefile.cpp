/*
 * Encodes a table's field definitions and rows to a binary image, decodes it back, and checks the
 * image with a CRC-32C. It also handles change segments appended after the image, which replace,
 * drop or add rows without rewriting the whole file. Writer appends little-endian values to a
 * string. Reader walks a byte range with bounds checks and throws EDBClient on anything truncated
 * or out of range, and the decoders fill their outputs only after everything has been read. Both
 * sides recurse into the child definitions of dataset fields, and rows are built through one
 * TCells::Packer per nesting level. DecodeTableFileWithChanges records a TTableFileExtent, which
 * TableFileShowsExtent later compares with the file on disk.
 */
#include "platform/tablefile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <unistd.h>

#include "platform/fieldvalue.h"

namespace {

constexpr char Magic[8] = {'Q', 'V', 'T', 'A', 'B', 'L', 'E', '\x1A'};
// Header layout: 8 magic bytes, a u16 format version at 8, u16 flags at 10, the CRC-32C of the
// body at 12 and the u64 body length at 16. The body starts at byte 24.
constexpr std::size_t HeaderSize = 8 + 2 + 2 + 4 + 8;
// The deepest nesting of dataset definitions that ReadDefs accepts (depths 0 to 8).
constexpr int MaxDepth = 8;
// A 16 MiB cap on a default text, a declared field size and a string field without a declared
// size.
constexpr std::uint32_t MaxStringSize = 1u << 24;

// The tag byte before a default value in a definition; these numbers are part of the stored
// format.
enum DefaultTag : std::uint8_t { NoDefault, IntegerDefault, BooleanDefault, DoubleDefault, DateDefault, TextDefault };
// The bits of a definition's flag byte; ReadDefs rejects any other bit being set.
enum DefFlags : std::uint8_t { RequiredFlag = 1, CalcFlag = 2 };

// ---- CRC-32C (Castagnoli, reflected polynomial 0x82F63B78) --------------------------------
// The processor's crc32 instruction computes it where there is one; eight table lookups per
// eight bytes elsewhere.

using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

// t[0] is the byte-at-a-time table. Each t[s][i] extends t[s-1][i] by one zero byte, so it gives
// the effect of byte i followed by s zero bytes; this lets CrcSoftware fold eight bytes with eight
// independent lookups. The tables are built at compile time.
constexpr CrcTables MakeCrcTables() {
  CrcTables t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0x82F63B78u ^ (c >> 1) : c >> 1;
    t[0][i] = c;
  }
  for (std::uint32_t i = 0; i < 256; ++i)
    for (int s = 1; s < 8; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
  return t;
}
constexpr CrcTables Crc = MakeCrcTables();

// The running CRC is XORed into the first four bytes. The first byte lies furthest from the end,
// so it uses table 7 and the last byte uses table 0. A tail shorter than eight bytes goes one byte
// at a time.
std::uint32_t CrcSoftware(std::uint32_t c, const unsigned char* p, std::size_t n) {
  while (n >= 8) {
    std::uint32_t lo, hi;
    std::memcpy(&lo, p, 4);
    std::memcpy(&hi, p + 4, 4);
    lo ^= c;
    c = Crc[7][lo & 0xFF] ^ Crc[6][(lo >> 8) & 0xFF] ^ Crc[5][(lo >> 16) & 0xFF] ^ Crc[4][lo >> 24] ^
        Crc[3][hi & 0xFF] ^ Crc[2][(hi >> 8) & 0xFF] ^ Crc[1][(hi >> 16) & 0xFF] ^ Crc[0][hi >> 24];
    p += 8;
    n -= 8;
  }
  while (n--) c = Crc[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
  return c;
}

#if defined(__x86_64__)
// The 64-bit crc32 instruction keeps its result in the low 32 bits, so the accumulator can be
// narrowed after the loop and the tail finished byte by byte.
__attribute__((target("sse4.2"))) std::uint32_t CrcHardware(std::uint32_t c, const unsigned char* p, std::size_t n) {
  std::uint64_t wide = c;
  while (n >= 8) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    wide = __builtin_ia32_crc32di(wide, v);
    p += 8;
    n -= 8;
  }
  c = static_cast<std::uint32_t>(wide);
  while (n--) c = __builtin_ia32_crc32qi(c, *p++);
  return c;
}
// Checked once during static initialization; Crc32 takes the hardware path only where the CPU
// reports SSE4.2.
const bool HaveCrcInstruction = __builtin_cpu_supports("sse4.2");
#endif

// ---- Writer -----------------------------------------------------------------------------------

class Writer {
public:
  // Appends to the caller's string, which must outlive the writer. WriteRow also writes to that
  // string directly to patch the null bitmap.
  explicit Writer(std::string& out) : out_(out) {}
  void U8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void U16(std::uint16_t v) { Raw(&v, 2); }
  void U32(std::uint32_t v) { Raw(&v, 4); }
  void I32(std::int32_t v) { Raw(&v, 4); }
  void U64(std::uint64_t v) { Raw(&v, 8); }
  void F64(double v) { Raw(&v, 8); }
  // A u32 length followed by the raw bytes, the form Reader::Text reads.
  void Bytes(std::string_view s) {
    U32(static_cast<std::uint32_t>(s.size()));
    out_.append(s);
  }

private:
  // The file is little-endian; so are the machines this runs on, which lets values be copied.
  static_assert(std::endian::native == std::endian::little);
  void Raw(const void* p, std::size_t n) { out_.append(static_cast<const char*>(p), n); }
  std::string& out_;
};

// One tag byte, then the value in its binary form; a null default is the tag alone.
void WriteDefault(Writer& w, const Variant& v) {
  switch (v.VarType()) {
    case TVarType::varNull: w.U8(NoDefault); break;
    case TVarType::varInteger: w.U8(IntegerDefault); w.I32(v.AsInteger()); break;
    case TVarType::varBoolean: w.U8(BooleanDefault); w.U8(v.AsBoolean() ? 1 : 0); break;
    case TVarType::varDouble: w.U8(DoubleDefault); w.F64(v.AsFloat()); break;
    case TVarType::varDate: w.U8(DateDefault); w.F64(v.AsDateTime()); break;
    case TVarType::varString: w.U8(TextDefault); w.Bytes(v.AsString()); break;
  }
}

// For each definition: a u16 name length and the name bytes, the type byte, a u32 size (a negative
// size is stored as 0), the flag byte and the default. A dataset field then has its child
// definitions in the same form. Names longer than 65535 bytes are cut.
void WriteDefs(Writer& w, const TFieldDefs& defs) {
  w.U32(static_cast<std::uint32_t>(defs.Count()));
  for (const TFieldDef& def : defs) {
    const std::string name = def.Name.substr(0, 0xFFFF);
    w.U16(static_cast<std::uint16_t>(name.size()));
    for (char c : name) w.U8(static_cast<std::uint8_t>(c));
    w.U8(static_cast<std::uint8_t>(def.DataType));
    w.U32(static_cast<std::uint32_t>(def.Size < 0 ? 0 : def.Size));
    w.U8(static_cast<std::uint8_t>((def.Required ? RequiredFlag : 0) | (def.Kind == fkInternalCalc ? CalcFlag : 0)));
    WriteDefault(w, def.Default);
    if (def.DataType == ftDataSet) WriteDefs(w, def.ChildDefs());
  }
}

void WriteRows(Writer& w, std::string& out, const TFieldDefs& defs, const TRowStore& rows);

// A stored value of another kind than its field's cannot be written.
const TCellView& OfKind(const TCellView& cell, TCellKind kind) {
  if (cell.Kind != kind) throw std::bad_variant_access();
  return cell;
}

// Row layout: a null bitmap with one bit per field, then each non-null value in field order with
// no padding. The bitmap is appended as zeros and patched in place, because values are appended
// after it while it is being filled. With 10 fields it takes 2 bytes, and a null field 9 sets bit
// 1 of the second byte.
void WriteRow(Writer& w, std::string& out, const TFieldDefs& defs, const TRow* row) {
  const std::size_t n = static_cast<std::size_t>(defs.Count());
  const std::size_t bitmapBytes = (n + 7) / 8;
  const std::size_t bitmapAt = out.size();
  out.append(bitmapBytes, '\0');
  for (std::size_t i = 0; i < n; ++i) {
    const TCellView cell = row->Cells[i];
    if (IsNullCell(cell)) {
      out[bitmapAt + i / 8] = static_cast<char>(out[bitmapAt + i / 8] | (1 << (i % 8)));
      continue;
    }
    switch (defs[static_cast<int>(i)].DataType) {
      case ftInteger: w.I32(OfKind(cell, TCellKind::Integer).Integer); break;
      case ftBoolean: w.U8(OfKind(cell, TCellKind::Boolean).Boolean ? 1 : 0); break;
      case ftFloat:
      case ftDate:
      case ftDateTime: w.F64(OfKind(cell, TCellKind::Double).Double); break;
      case ftDataSet:
        // A nested table is written inline as its row count and rows, using the child definitions.
        WriteRows(w, out, defs[static_cast<int>(i)].ChildDefs(), **OfKind(cell, TCellKind::Rows).Rows);
        break;
      // Every other field type is written as length-prefixed text.
      default: w.Bytes(OfKind(cell, TCellKind::Text).Text); break;
    }
  }
}

// A u32 row count, then each row; a row's Order and Serial are not stored.
void WriteRows(Writer& w, std::string& out, const TFieldDefs& defs, const TRowStore& rows) {
  w.U32(static_cast<std::uint32_t>(rows.Rows.size()));
  for (const auto& row : rows.Rows) WriteRow(w, out, defs, row.get());
}

// ---- Reader -----------------------------------------------------------------------------------

class Reader {
public:
  // A cursor over [p, end). Every read goes through Take, so running past the end throws instead
  // of reading outside the input.
  Reader(const char* p, const char* end) : p_(p), end_(end) {}
  std::size_t Remaining() const { return static_cast<std::size_t>(end_ - p_); }
  std::uint8_t U8() { return static_cast<std::uint8_t>(*Take(1)); }
  std::uint16_t U16() { return Copy<std::uint16_t>(); }
  std::uint32_t U32() { return Copy<std::uint32_t>(); }
  std::int32_t I32() { return Copy<std::int32_t>(); }
  std::uint64_t U64() { return Copy<std::uint64_t>(); }
  // NaN and infinities are rejected for every stored double, defaults included.
  double F64() {
    const double v = Copy<double>();
    if (!std::isfinite(v)) Malformed("ein Wert ist keine Zahl");
    return v;
  }
  std::string Bytes(std::uint32_t limit) { return std::string(Text(limit)); }
  // The view points into the input bytes and is valid only as long as they are. limit is the
  // longest length accepted for this text.
  std::string_view Text(std::uint32_t limit) {
    const std::uint32_t n = U32();
    if (n > limit) Malformed("ein Text ist l\xE4nger als sein Feld");
    const char* p = Take(n);
    return std::string_view(p, n);
  }
  const char* Take(std::size_t n) {
    if (n > Remaining()) throw EDBClient("Tabellendatei ist abgeschnitten");
    const char* p = p_;
    p_ += n;
    return p;
  }
  [[noreturn]] static void Malformed(const char* what) {
    throw EDBClient(std::string("Tabellendatei ist fehlerhaft: ") + what);
  }

private:
  template <typename T>
  T Copy() {
    T v;
    std::memcpy(&v, Take(sizeof v), sizeof v);
    return v;
  }
  const char* p_;
  const char* end_;
};

// Mirrors WriteDefault. An unknown tag, or a boolean byte other than 0 or 1, is rejected.
Variant ReadDefault(Reader& r) {
  switch (r.U8()) {
    case NoDefault: return Variant();
    case IntegerDefault: return Variant(static_cast<int>(r.I32()));
    case BooleanDefault: {
      const std::uint8_t b = r.U8();
      if (b > 1) Reader::Malformed("ein boolescher Vorgabewert");
      return Variant(b == 1);
    }
    case DoubleDefault: return Variant(r.F64());
    case DateDefault: return Variant::FromDateTime(r.F64());
    case TextDefault: return Variant(r.Bytes(MaxStringSize));
    default: Reader::Malformed("die Art eines Vorgabewerts");
  }
}

// Mirrors WriteDefs. Names must be non-empty and unique within one level, and depth keeps the
// recursion from going deeper than MaxDepth.
void ReadDefs(Reader& r, TFieldDefs& defs, int depth) {
  if (depth > MaxDepth) Reader::Malformed("Tabellen zu tief verschachtelt");
  const std::uint32_t count = r.U32();
  // Every definition takes at least 13 bytes; this bounds the loop by the input.
  if (count > r.Remaining() / 13) Reader::Malformed("die Anzahl der Felder");
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint16_t nameLength = r.U16();
    if (nameLength == 0) Reader::Malformed("ein leerer Feldname");
    std::string name(r.Take(nameLength), nameLength);
    const std::uint8_t kind = r.U8();
    // The type byte must lie within the TFieldType range from ftInteger to ftDataSet.
    if (kind < ftInteger || kind > ftDataSet) Reader::Malformed("die Art eines Felds");
    const std::uint32_t size = r.U32();
    if (size > MaxStringSize) Reader::Malformed("die Gr\xF6\xDF" "e eines Felds");
    const std::uint8_t flags = r.U8();
    if (flags & ~(RequiredFlag | CalcFlag)) Reader::Malformed("die Merkmale eines Felds");
    if (defs.IndexOf(name) >= 0) Reader::Malformed("ein doppelter Feldname");
    TFieldDef& def = defs.Add(name, static_cast<TFieldType>(kind), static_cast<int>(size), (flags & RequiredFlag) != 0);
    def.Kind = (flags & CalcFlag) ? fkInternalCalc : fkData;
    def.Default = ReadDefault(r);
    // A default that the field cannot take would make every Append of the table fail.
    if (!def.Default.IsNull()) {
      try {
        (void)VariantToCell(def.Default, def);
      } catch (const Exception&) {
        Reader::Malformed("ein unpassender Vorgabewert");
      }
    }
    if (kind == ftDataSet) ReadDefs(r, def.ChildDefs(), depth + 1);
  }
}

// Rows are packed as they are read; one packer per nesting level, so that a nested table
// read inside a row does not disturb the row's own.
struct RowPackers {
  // Covers every depth that ReadRows accepts, 0 to MaxDepth+1.
  TCells::Packer Level[MaxDepth + 2];
};

void ReadRows(Reader& r, const TFieldDefs& defs, TRowStore& rows, RowPackers& packers, int depth);

// Reads one row as WriteRow lays it out. Each value is checked against its field's definition
// before the row is built.
std::unique_ptr<TRow> ReadRow(Reader& r, const TFieldDefs& defs, RowPackers& packers, int depth) {
  const std::size_t n = static_cast<std::size_t>(defs.Count());
  const std::size_t bitmapBytes = (n + 7) / 8;
  TCells::Packer& packer = packers.Level[depth];
  packer.Start(n);
  const unsigned char* bitmap = reinterpret_cast<const unsigned char*>(r.Take(bitmapBytes));
  for (std::size_t i = 0; i < n; ++i) {
    if (bitmap[i / 8] & (1 << (i % 8))) {
      packer.Null();
      continue;
    }
    const TFieldDef& def = defs[static_cast<int>(i)];
    switch (def.DataType) {
      case ftInteger: packer.Integer(r.I32()); break;
      case ftBoolean: {
        const std::uint8_t b = r.U8();
        if (b > 1) Reader::Malformed("ein boolescher Wert");
        packer.Boolean(b == 1);
        break;
      }
      case ftFloat: packer.Double(r.F64()); break;
      case ftDate:
      case ftDateTime: {
        // Only days the calendar routines can show: 01.01.0001 to 31.12.9999.
        const double v = r.F64();
        if (v < -693594.0 || v >= 2958466.0) Reader::Malformed("ein Datum au\xDF" "erhalb des Kalenders");
        packer.Double(v);
        break;
      }
      case ftDataSet: {
        auto nested = std::make_shared<TRowStore>();
        ReadRows(r, def.ChildDefs(), *nested, packers, depth + 1);
        // The writer keeps a table without rows as null; one encoding per table.
        if (nested->Rows.empty()) Reader::Malformed("eine leere verschachtelte Tabelle");
        packer.Rows(std::move(nested));
        break;
      }
      // A string field's text may not be longer than its declared size; with size 0 the
      // MaxStringSize cap applies instead.
      case ftString: packer.Text(r.Text(def.Size > 0 ? static_cast<std::uint32_t>(def.Size) : MaxStringSize)); break;
      // Other text types are bounded only by the bytes left in the input.
      default: packer.Text(r.Text(UINT32_MAX)); break;
    }
  }
  // Unused bits of the bitmap must be clear, so that one table has one encoding.
  if (n % 8 != 0 && (bitmap[bitmapBytes - 1] >> (n % 8)) != 0) Reader::Malformed("eine Null-Maske");
  auto row = TRow::Make(packer);
  // Serial comes from NextRowSerial and not from the file, so each decoded row gets a fresh one.
  row->Serial = NextRowSerial();
  return row;
}

void ReadRows(Reader& r, const TFieldDefs& defs, TRowStore& rows, RowPackers& packers, int depth) {
  // The definitions are at most MaxDepth levels deep, and so are the rows read by them.
  if (depth > MaxDepth + 1) Reader::Malformed("Tabellen zu tief verschachtelt");
  const std::size_t n = static_cast<std::size_t>(defs.Count());
  const std::size_t bitmapBytes = (n + 7) / 8;
  const std::uint32_t count = r.U32();
  // Every row takes at least its bitmap, so the count cannot exceed the bytes left divided by the
  // bitmap size. For example, 3 fields give a 1-byte bitmap, so 100 bytes left allow at most 100
  // rows. With no fields a row has no bytes at all, so only a count of 0 is accepted, which also
  // avoids dividing by zero.
  if (n == 0 ? count != 0 : count > r.Remaining() / bitmapBytes) Reader::Malformed("die Anzahl der Zeilen");
  // The reserve is bounded by the check above.
  rows.Rows.reserve(count);
  for (std::uint32_t k = 0; k < count; ++k) {
    auto row = ReadRow(r, defs, packers, depth);
    // Order runs 1024, 2048, 3072 and so on in file order, leaving 1023 unused values between
    // neighbours.
    row->Order = static_cast<std::int64_t>(k + 1) * 1024;
    rows.Rows.push_back(std::move(row));
  }
}

}  // namespace

// CRC-32C with an initial value of all ones and a final inversion. The hardware and table paths
// give the same result.
std::uint32_t Crc32(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
#if defined(__x86_64__)
  if (HaveCrcInstruction) return ~CrcHardware(0xFFFFFFFFu, p, bytes.size());
#endif
  return ~CrcSoftware(0xFFFFFFFFu, p, bytes.size());
}

// Always the table path, whatever the CPU supports.
std::uint32_t Crc32Software(std::string_view bytes) {
  return ~CrcSoftware(0xFFFFFFFFu, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// The header is reserved as zeros and filled last, because its CRC and length cover the body
// written after it. The reserve is only a size estimate.
std::string EncodeTableFile(const TFieldDefs& defs, const TRowStore& rows) {
  std::string out;
  out.reserve(HeaderSize + 64 * defs.Count() + rows.Rows.size() * (16 + 24 * defs.Count()));
  out.append(HeaderSize, '\0');
  Writer w(out);
  WriteDefs(w, defs);
  WriteRows(w, out, defs, rows);
  const std::string_view body(out.data() + HeaderSize, out.size() - HeaderSize);
  // Flags are always written as 0, and DecodeTableFile rejects any other value.
  const std::uint16_t version = TableFileFormatVersion, flags = 0;
  const std::uint32_t crc = Crc32(body);
  const std::uint64_t length = body.size();
  char* h = out.data();
  std::memcpy(h, Magic, 8);
  std::memcpy(h + 8, &version, 2);
  std::memcpy(h + 10, &flags, 2);
  std::memcpy(h + 12, &crc, 4);
  std::memcpy(h + 16, &length, 8);
  return out;
}

void DecodeTableFile(std::string_view bytes, TFieldDefs& defs, TRowStore& rows) {
  if (bytes.size() < 8 || std::memcmp(bytes.data(), Magic, 8) != 0)
    throw EDBClient("Keine Tabellendatei (Kennung fehlt)");
  // The header is read through a Reader that starts after the magic, so a file shorter than the
  // header throws as truncated.
  Reader header(bytes.data() + 8, bytes.data() + bytes.size());
  const std::uint16_t version = header.U16();
  if (version != TableFileFormatVersion)
    throw EDBClient("Tabellendatei im Format " + std::to_string(version) + " wird nicht unterst\xFCtzt");
  if (header.U16() != 0) Reader::Malformed("unbekannte Merkmale");
  const std::uint32_t crc = header.U32();
  const std::uint64_t length = header.U64();
  // The body length must match the bytes after the header exactly. This decoder therefore fails on
  // a file with change segments, and DecodeTableFileWithChanges passes it only the image.
  if (length > header.Remaining()) throw EDBClient("Tabellendatei ist abgeschnitten");
  if (length < header.Remaining()) throw EDBClient("Tabellendatei ist besch\xE4" "digt (Daten nach dem Ende)");
  // Taking the body from HeaderSize works because the header reads above succeeded, so at least
  // that many bytes exist.
  const std::string_view body = bytes.substr(HeaderSize);
  if (Crc32(body) != crc) throw EDBClient("Tabellendatei ist besch\xE4" "digt (Pr\xFC" "fsumme stimmt nicht)");
  // Decoded into locals and moved out only at the end, so the caller's defs and rows are untouched
  // when anything throws.
  TFieldDefs readDefs;
  TRowStore readRows;
  Reader r(body.data(), body.data() + body.size());
  ReadDefs(r, readDefs, 0);
  // A table needs at least one field; ApplyChanges divides by the bitmap size and relies on this.
  if (readDefs.Count() == 0) Reader::Malformed("keine Felder");
  {
    // The packers live only while rows are read; the block frees them before the outputs are
    // moved.
    auto packers = std::make_unique<RowPackers>();
    ReadRows(r, readDefs, readRows, *packers, 0);
  }
  if (r.Remaining() != 0) Reader::Malformed("Daten nach den Zeilen");
  defs = std::move(readDefs);
  rows = std::move(readRows);
}

namespace {

constexpr char ChangeMagic[8] = {'Q', 'V', 'C', 'H', 'A', 'N', 'G', 'E'};
// Change segment header: 8 magic bytes, the CRC-32C of the segment body at 8 and the u64 body
// length at 12, 20 bytes in all.
constexpr std::size_t ChangeHeaderSize = 8 + 4 + 8;

// The rest of a file after its last whole segment, as a save cut off while appending leaves
// it: the start of a segment, or the zeros of blocks that never got their data.
bool UnfinishedAppend(std::string_view rest) {
  // The rest counts as unfinished when it is all zeros, of any length. It also counts when it is
  // shorter than a segment header and agrees with ChangeMagic as far as it goes: 5 bytes matching
  // its first 5 count, 5 bytes that differ do not.
  if (rest.find_first_not_of('\0') == std::string_view::npos) return true;
  return rest.size() < ChangeHeaderSize && std::memcmp(rest.data(), ChangeMagic, std::min<std::size_t>(rest.size(), 8)) == 0;
}

// Segment body: the base image's body CRC, the number of rows kept (later rows are dropped), and
// the replaced rows as a u32 index plus a row, with indices strictly increasing and below the kept
// count. It ends with a count of appended rows and those rows. Each segment applies to the result
// of the segments before it.
void ApplyChanges(Reader& r, const TFieldDefs& defs, std::uint32_t bodyCrc, TRowStore& rows) {
  auto packers = std::make_unique<RowPackers>();
  if (r.U32() != bodyCrc) Reader::Malformed("ein \xC4nderungsabschnitt geh\xF6rt zu einer anderen Tabelle");
  const std::uint32_t kept = r.U32();
  // kept can only shorten the table; rows are added only as appended rows.
  if (kept > rows.Rows.size()) Reader::Malformed("die Anzahl der behaltenen Zeilen");
  rows.Rows.resize(kept);
  const std::uint32_t replaced = r.U32();
  if (replaced > kept) Reader::Malformed("die Anzahl der ersetzten Zeilen");
  std::int64_t previous = -1;
  for (std::uint32_t k = 0; k < replaced; ++k) {
    const std::uint32_t index = r.U32();
    if (index >= kept || static_cast<std::int64_t>(index) <= previous) Reader::Malformed("eine ersetzte Zeile");
    previous = index;
    auto row = ReadRow(r, defs, *packers, 0);
    // The replacement takes over the replaced row's Order; the caller renumbers all rows
    // afterwards.
    row->Order = rows.Rows[index]->Order;
    rows.Rows[index] = std::move(row);
  }
  const std::size_t bitmapBytes = (static_cast<std::size_t>(defs.Count()) + 7) / 8;
  const std::uint32_t appended = r.U32();
  // The same bound as in ReadRows. bitmapBytes is at least 1, because the decoded image has at
  // least one field.
  if (appended > r.Remaining() / bitmapBytes) Reader::Malformed("die Anzahl der Zeilen");
  rows.Rows.reserve(rows.Rows.size() + appended);
  for (std::uint32_t k = 0; k < appended; ++k) rows.Rows.push_back(ReadRow(r, defs, *packers, 0));
  if (r.Remaining() != 0) Reader::Malformed("Daten nach den Zeilen");
}

}  // namespace

// Builds one segment as ApplyChanges reads it, filling its header last as EncodeTableFile does.
// bodyCrc has to be the CRC in the image's header, and Replaced has to be ordered by increasing
// index below KeptRows, or the reader rejects the segment.
std::string EncodeTableChanges(const TFieldDefs& defs, std::uint32_t bodyCrc, const TTableChanges& changes) {
  std::string out;
  out.append(ChangeHeaderSize, '\0');
  Writer w(out);
  w.U32(bodyCrc);
  w.U32(changes.KeptRows);
  w.U32(static_cast<std::uint32_t>(changes.Replaced.size()));
  for (const auto& [index, row] : changes.Replaced) {
    w.U32(index);
    WriteRow(w, out, defs, row);
  }
  w.U32(static_cast<std::uint32_t>(changes.Appended.size()));
  for (const TRow* row : changes.Appended) WriteRow(w, out, defs, row);
  const std::string_view body(out.data() + ChangeHeaderSize, out.size() - ChangeHeaderSize);
  const std::uint32_t crc = Crc32(body);
  const std::uint64_t length = body.size();
  std::memcpy(out.data(), ChangeMagic, 8);
  std::memcpy(out.data() + 8, &crc, 4);
  std::memcpy(out.data() + 12, &length, 8);
  return out;
}

void DecodeTableFileWithChanges(std::string_view bytes, TFieldDefs& defs, TRowStore& rows, TTableFileExtent& extent) {
  std::uint64_t length = 0;
  // The image ends where its header's length says: in a 100-byte file whose header gives 60, the
  // image is bytes 0 to 83 and segments start at 84. Without the magic or a full header the length
  // stays 0, and the plain decoder reports the problem.
  if (bytes.size() >= HeaderSize && std::memcmp(bytes.data(), Magic, 8) == 0) std::memcpy(&length, bytes.data() + 16, 8);
  // A length beyond the file is left to the plain decoder, which reports the cut.
  const std::size_t imageSize = length <= bytes.size() - std::min(bytes.size(), HeaderSize)
                                    ? HeaderSize + static_cast<std::size_t>(length)
                                    : bytes.size();
  TFieldDefs readDefs;
  TRowStore readRows;
  // Throws on any fault in the image before any segment is looked at.
  DecodeTableFile(bytes.substr(0, imageSize), readDefs, readRows);
  std::uint32_t bodyCrc;
  // This CRC has already been checked by DecodeTableFile, and every segment must carry the same
  // value.
  std::memcpy(&bodyCrc, bytes.data() + 12, 4);
  std::size_t at = imageSize;
  std::uint64_t lastSize = 0;
  std::uint32_t lastCrc = 0;
  // Segments are applied in file order. A damaged tail left by an interrupted append ends the
  // loop; other damage throws.
  while (at < bytes.size()) {
    const std::string_view rest = bytes.substr(at);
    if (rest.size() < ChangeHeaderSize || std::memcmp(rest.data(), ChangeMagic, 8) != 0) {
      if (UnfinishedAppend(rest)) break;
      throw EDBClient("Tabellendatei ist besch\xE4" "digt (Daten nach dem Ende)");
    }
    std::uint32_t crc;
    std::uint64_t size;
    std::memcpy(&crc, rest.data() + 8, 4);
    std::memcpy(&size, rest.data() + 12, 8);
    // A length past the end of the file means the segment was cut off, so it and everything after
    // it are ignored.
    if (size > rest.size() - ChangeHeaderSize) break;  // cut off while appending
    const std::string_view body = rest.substr(ChangeHeaderSize, static_cast<std::size_t>(size));
    if (Crc32(body) != crc) {
      // Blocks of the last segment that never reached the disk; anywhere else it is damage.
      if (ChangeHeaderSize + size == rest.size()) break;
      throw EDBClient("Tabellendatei ist besch\xE4" "digt (Pr\xFC" "fsumme eines \xC4nderungsabschnitts)");
    }
    Reader r(body.data(), body.data() + body.size());
    ApplyChanges(r, readDefs, bodyCrc, readRows);
    at += ChangeHeaderSize + static_cast<std::size_t>(size);
    lastSize = ChangeHeaderSize + size;
    lastCrc = crc;
  }
  // Orders are renumbered 1024, 2048 and so on over the final row sequence, appended rows
  // included.
  for (std::size_t k = 0; k < readRows.Rows.size(); ++k) readRows.Rows[k]->Order = static_cast<std::int64_t>(k + 1) * 1024;
  extent.BodyCrc = bodyCrc;
  extent.ImageSize = imageSize;
  // ValidSize ends after the last applied segment and excludes any ignored tail. For example, an
  // 84-byte image with segments of 40 and 30 bytes gives ValidSize 154, SegmentBytes 70 and
  // LastSegmentSize 30.
  extent.ValidSize = at;
  extent.SegmentBytes = at - imageSize;
  extent.LastSegmentSize = lastSize;
  extent.LastSegmentCrc = lastCrc;
  defs = std::move(readDefs);
  rows = std::move(readRows);
}

// Compares the file behind fd with an extent from DecodeTableFileWithChanges, reading headers
// only. It checks the image header's CRC and length, that no segment starts at ValidSize, and the
// last segment's header at its recorded place. pread leaves the descriptor's file offset unmoved,
// and segment bodies are not rechecked.
bool TableFileShowsExtent(int fd, const TTableFileExtent& extent) {
  auto readAt = [fd](char* buffer, std::size_t size, std::uint64_t offset) {
    return ::pread(fd, buffer, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
  };
  char header[HeaderSize];
  std::uint32_t crc;
  std::uint64_t length;
  if (extent.ImageSize < HeaderSize || !readAt(header, HeaderSize, 0) || std::memcmp(header, Magic, 8) != 0) return false;
  std::memcpy(&crc, header + 12, 4);
  std::memcpy(&length, header + 16, 8);
  if (crc != extent.BodyCrc || length != extent.ImageSize - HeaderSize) return false;
  // No segment after those the extent knows.
  char next[8];
  // A read that comes back short, as at the end of the file, counts as no further segment.
  if (readAt(next, 8, extent.ValidSize) && std::memcmp(next, ChangeMagic, 8) == 0) return false;
  // When no segment was applied, the extent must also record no segment bytes.
  if (extent.LastSegmentSize == 0) return extent.SegmentBytes == 0;
  char segment[ChangeHeaderSize];
  // The size check keeps ValidSize minus LastSegmentSize from reaching back into the image.
  if (extent.LastSegmentSize > extent.ValidSize - extent.ImageSize ||
      !readAt(segment, ChangeHeaderSize, extent.ValidSize - extent.LastSegmentSize) ||
      std::memcmp(segment, ChangeMagic, 8) != 0)
    return false;
  std::memcpy(&crc, segment + 8, 4);
  std::memcpy(&length, segment + 12, 8);
  return crc == extent.LastSegmentCrc && length == extent.LastSegmentSize - ChangeHeaderSize;
}
