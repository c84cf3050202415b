/*
 * Defines the table's column layout and the field objects that read and write it. A TFieldDef tree
 * owns its nested layouts through a unique pointer and deep-copies them when copied. TFieldDefs
 * keeps definitions in order, with lookup that ignores case. A TField is a view onto one column of
 * its table: it reads through ReadCell and writes through WriteCell, using the table's layout_
 * entry for its index. The conversion routines of fieldvalue do the work in between.
 */
#include "platform/field.h"

#include "platform/atomicfile.h"
#include "platform/clientdataset.h"
#include "platform/fieldvalue.h"
#include "platform/stream.h"

// ---- TFieldDef --------------------------------------------------------------------------------

TFieldDef::TFieldDef(std::string name, TFieldType dataType, int size, bool required)
    : Name(std::move(name)), DataType(dataType), Size(size), Required(required) {}

// Nested definitions are copied, not shared, so changing a copy's ChildDefs leaves the original as
// it was.
TFieldDef::TFieldDef(const TFieldDef& other)
    : Name(other.Name), DataType(other.DataType), Size(other.Size), Required(other.Required),
      Kind(other.Kind), Default(other.Default),
      childDefs_(other.childDefs_ ? std::make_unique<TFieldDefs>(*other.childDefs_) : nullptr) {}

TFieldDef& TFieldDef::operator=(const TFieldDef& other) {
  if (this != &other) {
    Name = other.Name;
    DataType = other.DataType;
    Size = other.Size;
    Required = other.Required;
    Kind = other.Kind;
    Default = other.Default;
    childDefs_ = other.childDefs_ ? std::make_unique<TFieldDefs>(*other.childDefs_) : nullptr;
  }
  return *this;
}

TFieldDef::~TFieldDef() = default;

// Creates the nested list on first use, so any non-const call adds one. The const form hands back
// a shared empty list instead.
TFieldDefs& TFieldDef::ChildDefs() {
  if (!childDefs_) childDefs_ = std::make_unique<TFieldDefs>();
  return *childDefs_;
}

const TFieldDefs& TFieldDef::ChildDefs() const {
  static const TFieldDefs none;
  return childDefs_ ? *childDefs_ : none;
}

// ---- TFieldDefs -------------------------------------------------------------------------------

TFieldDef& TFieldDefs::Add(const std::string& name, TFieldType dataType, int size, bool required) {
  // Names are not checked for duplicates; IndexOf then finds the first one.
  defs_.emplace_back(name, dataType, size, required);
  return defs_.back();
}

namespace {
// Compares byte by byte through the code-page lower-case table. The length test up front is enough
// because folding maps each byte to exactly one byte.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerChar1252(a[i]) != LowerChar1252(b[i])) return false;
  return true;
}
}  // namespace

int TFieldDefs::IndexOf(const std::string& name) const {
  for (std::size_t i = 0; i < defs_.size(); ++i)
    if (SameName(defs_[i].Name, name)) return static_cast<int>(i);
  return -1;
}

bool TFieldDefs::SameLayout(const TFieldDefs& other) const {
  if (defs_.size() != other.defs_.size()) return false;
  for (std::size_t i = 0; i < defs_.size(); ++i) {
    const TFieldDef& a = defs_[i];
    const TFieldDef& b = other.defs_[i];
    if (!SameName(a.Name, b.Name) || a.DataType != b.DataType || a.Size != b.Size || a.Required != b.Required ||
        a.Kind != b.Kind || !(a.Default == b.Default))
      return false;
    // Nested layouts are compared only for ftDataSet fields, and recursively.
    if (a.DataType == ftDataSet && !a.ChildDefs().SameLayout(b.ChildDefs())) return false;
  }
  return true;
}

// ---- TField -----------------------------------------------------------------------------------

TField::TField(TClientDataSet* dataSet, int index, const TFieldDef& def)
    : dataSet_(dataSet), index_(index), name_(def.Name), dataType_(def.DataType), kind_(def.Kind),
      size_(def.Size), required_(def.Required) {}

// Goes through IsNullCell, so a nested-table cell with no rows also counts as null.
bool TField::IsNull() const { return IsNullCell(dataSet_->ReadCell(index_)); }

void TField::Clear() { dataSet_->WriteCell(index_) = TCell{}; }

Variant TField::Value() const { return CellToVariant(dataSet_->ReadCell(index_), dataSet_->layout_[index_]); }

std::string TField::AsString() const {
  // CellToVariant raises for nested tables, so a text read gives this fixed placeholder instead.
  if (dataType_ == ftDataSet) return "(DATASET)";
  return Value().AsString();
}

int TField::AsInteger() const { return Value().AsInteger(); }
bool TField::AsBoolean() const { return Value().AsBoolean(); }
TDateTime TField::AsDateTime() const { return Value().AsDateTime(); }
double TField::AsFloat() const { return Value().AsFloat(); }

void TField::SetValue(const Variant& value) {
  // Convert before touching the record so that a failed conversion leaves the value as it was.
  TCell cell = VariantToCell(value, dataSet_->layout_[index_]);
  dataSet_->WriteCell(index_) = std::move(cell);
}

void TField::SetAsString(const std::string& value) { SetValue(Variant(value)); }
void TField::SetAsInteger(int value) { SetValue(Variant(value)); }
void TField::SetAsBoolean(bool value) { SetValue(Variant(value)); }
void TField::SetAsDateTime(TDateTime value) { SetValue(Variant::FromDateTime(value)); }
void TField::SetAsFloat(double value) { SetValue(Variant(value)); }

// The source may belong to another table. Its cell is read with its own layout, and ConvertCell
// turns it into this column's kind; for example, a 20-byte text copied into a Size 10 string keeps
// its first 10 bytes.
void TField::Assign(const TField& source) {
  const TCellView from = source.dataSet_->ReadCell(source.index_);
  TCell cell = ConvertCell(from, source.dataSet_->layout_[source.index_], dataSet_->layout_[index_]);
  dataSet_->WriteCell(index_) = std::move(cell);
}

namespace {
// ftString passes too, so a short text field can take bytes from a stream or file, cut to its Size
// on assignment.
void CheckBlob(const TField& field) {
  if (field.DataType() != ftMemo && field.DataType() != ftBlob && field.DataType() != ftString)
    throw EDatabaseError("Feld '" + field.FieldName() + "' ist kein BLOB-Feld");
}
}  // namespace

void TField::LoadFromStream(TStream& stream) {
  CheckBlob(*this);
  std::string bytes;
  // Reads from the current position to the end. A stream already at its end gives no bytes, which
  // stores an empty text rather than a null.
  const std::int64_t remaining = stream.Size() - stream.Position();
  if (remaining > 0) {
    bytes.resize(static_cast<std::size_t>(remaining));
    stream.ReadBuffer(bytes.data(), remaining);
  }
  SetAsString(bytes);
}

void TField::SaveToStream(TStream& stream) const {
  CheckBlob(*this);
  const std::string bytes = AsString();
  // An empty value writes nothing and leaves the stream position unchanged.
  if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

void TField::LoadFromFile(const std::string& path) {
  CheckBlob(*this);
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) throw EFOpenError("Datei '" + path + "' kann nicht ge\xF6" "ffnet werden");
  SetAsString(bytes);
}

void TField::SaveToFile(const std::string& path) const {
  // The type check runs before the file stream is created, so a field of the wrong type never
  // touches the file.
  CheckBlob(*this);
  TFileStream file(path, TFileMode::fmCreate);
  SaveToStream(file);
}
