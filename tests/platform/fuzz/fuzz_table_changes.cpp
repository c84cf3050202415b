// The segments of changes that saves append to a table file, as a crash or a disk may have left
// them: any bytes after a table give a clear error or a table, and a table that loads is one
// that the plain format writes and reads back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/clientdataset.h"
#include "platform/exception.h"
#include "platform/tablefile.h"

namespace {

// A table of every kind of value, nested rows included, that the segments apply to.
const std::string& Image() {
  static const std::string image = [] {
    TClientDataSet table;
    table.FieldDefs().Add("ID", ftInteger);
    table.FieldDefs().Add("NAME", ftString, 20);
    table.FieldDefs().Add("WHEN", ftDateTime);
    table.FieldDefs().Add("FLAG", ftBoolean);
    table.FieldDefs().Add("NOTE", ftMemo);
    TFieldDef& parts = table.FieldDefs().Add("PARTS", ftDataSet);
    parts.ChildDefs().Add("PART", ftString, 10);
    table.CreateDataSet();
    TClientDataSet nested;
    nested.SetDataSetField(table.FieldByName("PARTS"));
    for (int i = 1; i <= 3; ++i) {
      table.Append();
      table.FieldByName("ID")->SetAsInteger(i);
      table.FieldByName("NAME")->SetAsString("Zeile " + std::to_string(i));
      if (i != 2) table.FieldByName("WHEN")->SetAsDateTime(38000.25 + i);
      table.FieldByName("FLAG")->SetAsBoolean(i % 2 == 0);
      table.FieldByName("NOTE")->SetAsString(std::string(static_cast<std::size_t>(i) * 7, 'x'));
      table.Post();
      nested.Append();
      nested.FieldByName("PART")->SetAsString("T" + std::to_string(i));
      nested.Post();
    }
    nested.SetDataSetField(nullptr);
    return table.SaveToBytes();
  }();
  return image;
}

void DecodeAndCheck(const std::string& file) {
  TFieldDefs defs;
  TRowStore rows;
  TTableFileExtent extent;
  try {
    DecodeTableFileWithChanges(file, defs, rows, extent);
  } catch (const EDBClient&) {
    return;
  }
  if (extent.ImageSize != Image().size() || extent.ValidSize > file.size() ||
      extent.SegmentBytes != extent.ValidSize - extent.ImageSize || extent.LastSegmentSize > extent.SegmentBytes)
    std::abort();
  const std::string whole = EncodeTableFile(defs, rows);
  TFieldDefs againDefs;
  TRowStore againRows;
  DecodeTableFile(whole, againDefs, againRows);
  if (EncodeTableFile(againDefs, againRows) != whole) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  DecodeAndCheck(Image() + std::string(input));
  // The same bytes as the body of one segment bound to the table, behind a header that fits
  // them, so that the checksums do not keep the fuzzer away from the changes.
  std::string body(4, '\0');
  const std::uint32_t imageCrc = Crc32(std::string_view(Image()).substr(24));
  std::memcpy(body.data(), &imageCrc, 4);
  body += input;
  const std::uint32_t crc = Crc32(body);
  const std::uint64_t length = body.size();
  std::string segment = "QVCHANGE";
  segment.append(reinterpret_cast<const char*>(&crc), 4);
  segment.append(reinterpret_cast<const char*>(&length), 8);
  DecodeAndCheck(Image() + segment + body);
  return 0;
}
