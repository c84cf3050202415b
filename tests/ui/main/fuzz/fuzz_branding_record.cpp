// Branding tables of any shape: each column of the record present or not, of its own type or
// another, with any values, in one or two rows, read for the first row or a reseller id. The
// record either takes the row whose id was asked for or says it did not, and its texts and
// pictures are whatever the table held.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/clientdataset.h"
#include "platform/field.h"
#include "platform/stream.h"
#include "tests/ui/main/brandingcolumns.h"
#include "ui/main/resellerci.h"

namespace {

class TInput {
public:
  TInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  int Integer() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | Byte();
    return static_cast<int>(value);
  }
  std::string Bytes() {
    std::size_t length = Byte();
    if (length > size_ - at_) length = size_ - at_;
    std::string out(reinterpret_cast<const char*>(data_ + at_), length);
    at_ += length;
    return out;
  }

private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

TFieldType OwnType(char kind) {
  switch (kind) {
    case 'i': return ftInteger;
    case 'b': return ftBoolean;
    case 'p': return ftBlob;
    default: return ftMemo;
  }
}

// Mostly the column's own type; now and then none or another.
TFieldType ChosenType(char kind, std::uint8_t choice) {
  static const TFieldType others[] = {ftUnknown, ftInteger, ftString, ftBoolean, ftDateTime, ftFloat, ftMemo, ftBlob};
  return choice < 192 ? OwnType(kind) : others[choice % 8];
}

void SetValue(TField& field, TInput& input) {
  const std::uint8_t how = input.Byte();
  if (how % 5 == 0) return;  // null
  switch (field.DataType()) {
    case ftInteger: field.SetAsInteger(input.Integer()); break;
    case ftBoolean: field.SetAsBoolean(input.Byte() & 1); break;
    case ftFloat: field.SetAsFloat(input.Integer() / 7.0); break;
    case ftDateTime: field.SetAsDateTime(input.Integer() / 1000.0); break;
    case ftBlob: {
      const std::string bytes = input.Bytes();
      TMemoryStream stream;
      stream.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
      stream.SetPosition(0);
      field.LoadFromStream(stream);
      break;
    }
    default: field.SetAsString(input.Bytes()); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<Column> columns = Columns();
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("qv_fuzz_branding_" + std::to_string(::getpid()) + ".cds")).string();
  if (size > 16384) return 0;
  TInput input(data, size);
  const int rows = 1 + (input.Byte() & 1);
  const int wanted = input.Byte() % 4;  // 0: the first row, else that reseller id
  try {
    TClientDataSet table("CDSResellerCI");
    for (const Column& c : columns) {
      const TFieldType type = ChosenType(c.kind, input.Byte());
      if (type == ftUnknown) continue;
      table.FieldDefs().Add(c.name, type, type == ftString ? 40 : 0);
    }
    table.CreateDataSet();
    for (int r = 0; r < rows; ++r) {
      table.Append();
      for (int f = 0; f < table.FieldCount(); ++f) SetValue(*table.Fields(f), input);
      table.Post();
    }
    table.SaveToFile(path);
  } catch (const std::exception&) {
    return 0;  // a table the engine does not make (no columns at all)
  }
  TResellerCI ci;
  const bool loaded = ci.LoadFromDataSet(path, wanted == 0 ? -1 : wanted);
  if (loaded && wanted != 0 && ci.RESELLER_ID != wanted) std::abort();
  if (ci.ReplaceProgramName("<PN>") != ci.PRG_NAME_ON_LABELS) std::abort();
  return 0;
}
