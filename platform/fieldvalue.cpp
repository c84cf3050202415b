#include "platform/fieldvalue.h"

#include <array>
#include <cstring>

#include "platform/exception.h"

namespace {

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
int CompareText(const std::string& a, const std::string& b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  // Equal bytes weigh the same in every pass: each pass starts where the texts first differ.
  std::size_t same = 0;
  while (same < n && a[same] == b[same]) ++same;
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
bool NumberOf(const TCell& cell, double& value) {
  if (const auto* i = std::get_if<std::int32_t>(&cell)) { value = *i; return true; }
  if (const auto* d = std::get_if<double>(&cell)) { value = *d; return true; }
  return false;
}

}  // namespace

char LowerChar1252(char c) { return static_cast<char>(LowerTable[static_cast<unsigned char>(c)]); }

std::string LowerCase1252(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerChar1252(c);
  return out;
}

bool IsNullCell(const TCell& cell) {
  if (std::holds_alternative<std::monostate>(cell)) return true;
  if (const auto* nested = std::get_if<std::shared_ptr<TRowStore>>(&cell))
    return !*nested || (*nested)->Rows.empty();
  return false;
}

Variant CellToVariant(const TCell& cell, const TFieldDef& def) {
  if (def.DataType == ftDataSet) throw EDatabaseError(FieldAccessMessage(def, "Variant"));
  switch (cell.index()) {
    case 1: return Variant(static_cast<int>(std::get<std::int32_t>(cell)));
    case 2: return Variant(std::get<bool>(cell));
    case 3:
      if (def.DataType == ftDate || def.DataType == ftDateTime)
        return Variant::FromDateTime(std::get<double>(cell));
      return Variant(std::get<double>(cell));
    case 4: return Variant(std::get<std::string>(cell));
    default: return Variant();
  }
}

TCell VariantToCell(const Variant& value, const TFieldDef& def) {
  if (def.DataType == ftDataSet) throw EDatabaseError(FieldAccessMessage(def, "Variant"));
  if (value.IsNull()) return TCell{};
  if (IsText(def.DataType)) {
    std::string s = value.AsString();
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
        if (std::strncmp("true", s.c_str(), s.size()) == 0 && s.size() <= 4) return true;
        if (std::strncmp("false", s.c_str(), s.size()) == 0 && s.size() <= 5) return false;
        throw EConvertError("'" + value.AsString() + "' ist kein g\xFCltiger boolescher Wert f\xFCr das Feld '" +
                            def.Name + "'");
      }
      return value.AsBoolean();
    case ftFloat: return value.AsFloat();
    case ftDateTime: return value.AsDateTime();
    case ftDate: return DateOf(value.AsDateTime());
    default: throw EDatabaseError(FieldAccessMessage(def, "Variant"));
  }
}

TCell ConvertCell(const TCell& cell, const TFieldDef& from, const TFieldDef& to) {
  if (from.DataType == ftDataSet || to.DataType == ftDataSet) {
    if (from.DataType != to.DataType) throw EDatabaseError(FieldAccessMessage(to, "DataSet"));
    const auto* nested = std::get_if<std::shared_ptr<TRowStore>>(&cell);
    if (!nested || !*nested) return TCell{};
    if (from.ChildDefs().SameLayout(to.ChildDefs())) return DeepCopyCell(cell);
    return std::shared_ptr<TRowStore>(CopyRowsByName(**nested, from.ChildDefs(), to.ChildDefs()));
  }
  if (from.DataType == to.DataType) {
    if (to.DataType == ftString && to.Size > 0) {
      if (const auto* s = std::get_if<std::string>(&cell); s && s->size() > static_cast<std::size_t>(to.Size))
        return s->substr(0, to.Size);
    }
    return cell;
  }
  return VariantToCell(CellToVariant(cell, from), to);
}

std::unique_ptr<TRowStore> CopyRowsByName(const TRowStore& rows, const TFieldDefs& from,
                                          const TFieldDefs& to) {
  std::vector<int> sourceOf(to.Count());
  for (int i = 0; i < to.Count(); ++i) sourceOf[i] = from.IndexOf(to[i].Name);
  auto out = std::make_unique<TRowStore>();
  out->Rows.reserve(rows.Rows.size());
  for (const auto& row : rows.Rows) {
    auto r = TRow::Make(to.Count());
    r->Order = row->Order;
    r->Serial = NextRowSerial();
    r->Cells.resize(to.Count());
    for (int i = 0; i < to.Count(); ++i) {
      if (sourceOf[i] < 0 || sourceOf[i] >= static_cast<int>(row->Cells.size())) continue;
      try {
        r->Cells[i] = ConvertCell(row->Cells[sourceOf[i]], from[sourceOf[i]], to[i]);
      } catch (const Exception&) {
        // The value does not fit the new kind: the field stays null, as a copy by name does.
      }
    }
    out->Rows.push_back(std::move(r));
  }
  return out;
}

int CompareCells(const TCell& a, const TCell& b) {
  const bool an = std::holds_alternative<std::monostate>(a), bn = std::holds_alternative<std::monostate>(b);
  if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
  if (a.index() == b.index()) {
    switch (a.index()) {
      case 1: {
        auto x = std::get<std::int32_t>(a), y = std::get<std::int32_t>(b);
        return x < y ? -1 : (x > y ? 1 : 0);
      }
      case 2: {
        bool x = std::get<bool>(a), y = std::get<bool>(b);
        return x == y ? 0 : (x ? 1 : -1);
      }
      case 3: {
        double x = std::get<double>(a), y = std::get<double>(b);
        return x < y ? -1 : (x > y ? 1 : 0);
      }
      case 4: return CompareText(std::get<std::string>(a), std::get<std::string>(b));
      default: return 0;
    }
  }
  double x, y;
  if (NumberOf(a, x) && NumberOf(b, y)) return x < y ? -1 : (x > y ? 1 : 0);
  return a.index() < b.index() ? -1 : 1;
}

bool CellsEqual(const TCell& a, const TCell& b) {
  if (a.index() == b.index()) {
    if (std::holds_alternative<std::shared_ptr<TRowStore>>(a)) return false;
    return a == b;
  }
  double x, y;
  return NumberOf(a, x) && NumberOf(b, y) && x == y;
}
