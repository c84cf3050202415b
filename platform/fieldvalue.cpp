/*
 * Converts between stored cells and Variants for each field kind, orders and compares cells, and
 * copies nested row stores between layouts. Two 256-entry byte tables built at compile time drive
 * case folding and the sort order of text. A read goes through CellToVariant and a write through
 * VariantToCell. ConvertCell chains the two when kinds differ, and for nested tables it works
 * through CopyRowsByName, which calls ConvertCell again for each field.
 */
#include "platform/fieldvalue.h"

#include <array>
#include <cstring>

#include "platform/exception.h"

namespace {

// Starts as the identity. A–Z and the code page's upper-case block, minus one byte, move up by 32,
// and the four single pairs below are added.
constexpr std::array<unsigned char, 256> MakeLowerTable() {
  std::array<unsigned char, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<unsigned char>(i);
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<unsigned char>(c + 32);
  for (int c = 0xC0; c <= 0xDE; ++c)
    if (c != 0xD7) t[c] = static_cast<unsigned char>(c + 32);
  t[0x8A] = 0x9A;  // S caron
  t[0x8C] = 0x9C;  // OE
  t[0x8E] = 0x9E;  // Z caron
  t[0x9F] = 0xFF;  // Y diaeresis
  return t;
}
constexpr std::array<unsigned char, 256> LowerTable = MakeLowerTable();

// The first level of the sort order: lower case with the accents dropped, so that a list reads
// alphabetically to a German reader (umlauts with their letters, sharp s with s).
constexpr std::array<unsigned char, 256> MakeSortTable() {
  // The folds test the already lowered values, so an upper-case accented letter reaches its base
  // letter as well.
  std::array<unsigned char, 256> t = MakeLowerTable();
  // Ranges of lower-case letters and the letter they sort with; 0x9C is the ligature oe.
  constexpr struct {
    int First, Last;
    char Base;
  } folds[] = {{0xE0, 0xE6, 'a'}, {0xE7, 0xE7, 'c'}, {0xE8, 0xEB, 'e'}, {0xEC, 0xEF, 'i'}, {0xF0, 0xF0, 'd'},
               {0xF1, 0xF1, 'n'}, {0xF2, 0xF6, 'o'}, {0xF8, 0xF8, 'o'}, {0x9C, 0x9C, 'o'}, {0xF9, 0xFC, 'u'},
               {0xFD, 0xFD, 'y'}, {0xFF, 0xFF, 'y'}, {0xDF, 0xDF, 's'}, {0x9A, 0x9A, 's'}, {0x9E, 0x9E, 'z'}};
  for (auto& c : t)
    for (const auto& f : folds)
      if (c >= f.First && c <= f.Last) c = static_cast<unsigned char>(f.Base);
  return t;
}
constexpr std::array<unsigned char, 256> SortTable = MakeSortTable();

bool IsText(TFieldType t) { return t == ftString || t == ftMemo || t == ftBlob; }

std::string FieldAccessMessage(const TFieldDef& def, const char* kind) {
  return "Zugriff auf Feld '" + def.Name + "' als Typ " + kind + " nicht m\xF6glich";
}

// Letters without accents or case first, then accents, then case: equal texts only compare equal.
int CompareText(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  // Equal bytes weigh the same in every pass: each pass starts where the texts first differ.
  std::size_t same = 0;
  while (same < n && a[same] == b[same]) ++same;
  // "abc" against "ABD" ends in the first pass at c < d, giving -1. "Abc" against "abc" is equal
  // in both passes, and the raw compare puts 'A' (65) before 'a' (97), giving -1. When one text is
  // a prefix of the other in a pass, the shorter sorts first.
  for (const auto* table : {&SortTable, &LowerTable}) {
    for (std::size_t i = same; i < n; ++i) {
      const unsigned char x = (*table)[static_cast<unsigned char>(a[i])];
      const unsigned char y = (*table)[static_cast<unsigned char>(b[i])];
      if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  }
  const int raw = a.compare(b);
  return raw < 0 ? -1 : (raw > 0 ? 1 : 0);
}

// Numeric view of a cell for cross-kind comparisons; false when it has none.
bool NumberOf(const TCellView& cell, double& value) {
  if (cell.Kind == TCellKind::Integer) { value = cell.Integer; return true; }
  if (cell.Kind == TCellKind::Double) { value = cell.Double; return true; }
  return false;
}

}  // namespace

char LowerChar1252(char c) { return static_cast<char>(LowerTable[static_cast<unsigned char>(c)]); }

std::string LowerCase1252(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerChar1252(c);
  return out;
}

// A nested-table cell is null when it has no store or an empty one.
bool IsNullCell(const TCellView& cell) {
  if (cell.Kind == TCellKind::Null) return true;
  if (cell.Kind == TCellKind::Rows) return !*cell.Rows || (*cell.Rows)->Rows.empty();
  return false;
}

// Double cells of ftDate and ftDateTime fields come back as date-time Variants. Null and any other
// cell kind give an empty Variant. Nested-table fields raise before the cell is looked at.
Variant CellToVariant(const TCellView& cell, const TFieldDef& def) {
  if (def.DataType == ftDataSet) throw EDatabaseError(FieldAccessMessage(def, "Variant"));
  switch (cell.Kind) {
    case TCellKind::Integer: return Variant(static_cast<int>(cell.Integer));
    case TCellKind::Boolean: return Variant(cell.Boolean);
    case TCellKind::Double:
      if (def.DataType == ftDate || def.DataType == ftDateTime) return Variant::FromDateTime(cell.Double);
      return Variant(cell.Double);
    case TCellKind::Text: return Variant(std::string(cell.Text));
    default: return Variant();
  }
}

TCell VariantToCell(const Variant& value, const TFieldDef& def) {
  if (def.DataType == ftDataSet) throw EDatabaseError(FieldAccessMessage(def, "Variant"));
  // A null Variant becomes a null cell for every kind, text kinds included.
  if (value.IsNull()) return TCell{};
  if (IsText(def.DataType)) {
    std::string s = value.AsString();
    // Size 0 means no limit. With Size 5, "abcdefg" is stored as "abcde".
    if (def.DataType == ftString && def.Size > 0 && s.size() > static_cast<std::size_t>(def.Size))
      s.resize(def.Size);
    return s;
  }
  if (value.VarType() == TVarType::varString && value.AsString().empty()) return TCell{};
  switch (def.DataType) {
    case ftInteger: return std::int32_t{value.AsInteger()};
    case ftBoolean:
      if (value.VarType() == TVarType::varString) {
        // As the framework's boolean field reads text: any leading part of True or False.
        const std::string s = LowerCase1252(value.AsString());
        // strncmp over the typed length tests for a prefix. "t", "Tru" and "TRUE" give true, and
        // "f" gives false. "truex" fails both tests and raises.
        if (std::strncmp("true", s.c_str(), s.size()) == 0 && s.size() <= 4) return true;
        if (std::strncmp("false", s.c_str(), s.size()) == 0 && s.size() <= 5) return false;
        throw EConvertError("'" + value.AsString() + "' ist kein g\xFCltiger boolescher Wert f\xFCr das Feld '" +
                            def.Name + "'");
      }
      return value.AsBoolean();
    case ftFloat: return value.AsFloat();
    case ftDateTime: return value.AsDateTime();
    // A date field drops the time of day on write.
    case ftDate: return DateOf(value.AsDateTime());
    default: throw EDatabaseError(FieldAccessMessage(def, "Variant"));
  }
}

// Nested tables convert only to nested tables. A missing store gives null, an equal layout is
// deep-copied, and any other layout is copied by field name. Same-kind values are copied as they
// are, except text cut to a shorter target Size. Other pairs go through a Variant and raise as
// VariantToCell does.
TCell ConvertCell(const TCellView& cell, const TFieldDef& from, const TFieldDef& to) {
  if (from.DataType == ftDataSet || to.DataType == ftDataSet) {
    if (from.DataType != to.DataType) throw EDatabaseError(FieldAccessMessage(to, "DataSet"));
    if (cell.Kind != TCellKind::Rows || !*cell.Rows) return TCell{};
    if (from.ChildDefs().SameLayout(to.ChildDefs())) return DeepCopyCell(cell);
    return std::shared_ptr<TRowStore>(CopyRowsByName(**cell.Rows, from.ChildDefs(), to.ChildDefs()));
  }
  if (from.DataType == to.DataType) {
    if (to.DataType == ftString && to.Size > 0 && cell.Kind == TCellKind::Text &&
        cell.Text.size() > static_cast<std::size_t>(to.Size))
      return std::string(cell.Text.substr(0, to.Size));
    return cell.ToCell();
  }
  return VariantToCell(CellToVariant(cell, from), to);
}

// sourceOf holds, for each target field, its source column or -1. A target field stays null when
// it has no source, lies beyond a short source row, or holds a value that does not convert. Each
// copy keeps its row's Order and takes a new serial from NextRowSerial.
std::unique_ptr<TRowStore> CopyRowsByName(const TRowStore& rows, const TFieldDefs& from,
                                          const TFieldDefs& to) {
  std::vector<int> sourceOf(to.Count());
  for (int i = 0; i < to.Count(); ++i) sourceOf[i] = from.IndexOf(to[i].Name);
  auto out = std::make_unique<TRowStore>();
  out->Rows.reserve(rows.Rows.size());
  TCells cells;
  for (const auto& row : rows.Rows) {
    cells.clear();
    cells.resize(to.Count());
    for (int i = 0; i < to.Count(); ++i) {
      if (sourceOf[i] < 0 || sourceOf[i] >= static_cast<int>(row->Cells.size())) continue;
      try {
        cells.Edit(i) = ConvertCell(row->Cells[sourceOf[i]], from[sourceOf[i]], to[i]);
      } catch (const Exception&) {
        // The value does not fit the new kind: the field stays null, as a copy by name does.
      }
    }
    auto r = TRow::Make(cells);
    r->Order = row->Order;
    r->Serial = NextRowSerial();
    out->Rows.push_back(std::move(r));
  }
  return out;
}

// Nulls sort first. Same kinds compare by value, with text going through CompareText, and
// nested-table cells compare as equal. Integer 2 against Double 2.5 goes through NumberOf and
// gives -1. Other mixed kinds fall back to the order of TCellKind.
int CompareCells(const TCellView& a, const TCellView& b) {
  const bool an = a.Kind == TCellKind::Null, bn = b.Kind == TCellKind::Null;
  if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
  if (a.Kind == b.Kind) {
    switch (a.Kind) {
      case TCellKind::Integer: return a.Integer < b.Integer ? -1 : (a.Integer > b.Integer ? 1 : 0);
      case TCellKind::Boolean: return a.Boolean == b.Boolean ? 0 : (a.Boolean ? 1 : -1);
      case TCellKind::Double: return a.Double < b.Double ? -1 : (a.Double > b.Double ? 1 : 0);
      case TCellKind::Text: return CompareText(a.Text, b.Text);
      default: return 0;
    }
  }
  double x, y;
  if (NumberOf(a, x) && NumberOf(b, y)) return x < y ? -1 : (x > y ? 1 : 0);
  return a.Kind < b.Kind ? -1 : 1;
}

// Nested-table cells never count as equal. Among mixed kinds only numbers compare, so Integer 2
// equals Double 2.0 while Integer 1 and Boolean true differ.
bool CellsEqual(const TCellView& a, const TCellView& b) {
  if (a.Kind == b.Kind) return a.Kind != TCellKind::Rows && SameCell(a, b);
  double x, y;
  return NumberOf(a, x) && NumberOf(b, y) && x == y;
}
