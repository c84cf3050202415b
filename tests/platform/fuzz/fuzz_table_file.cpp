// Table files as a disk or another program may have left them: any bytes give a clear error or
// a table, and a table that loads is written back to the very same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <cstring>

#include "platform/clientdataset.h"
#include "platform/tablefile.h"

namespace {

void LoadAndCheck(const std::string& bytes) {
  TClientDataSet table;
  try {
    table.LoadFromBytes(bytes);
  } catch (const EDatabaseError&) {
    return;
  }
  // Every value of every row reads through the field objects.
  for (table.First(); !table.Eof(); table.Next()) {
    for (int i = 0; i < table.FieldCount(); ++i) {
      TField* field = table.Fields(i);
      (void)field->IsNull();
      (void)field->AsString();
      if (field->DataType() != ftDataSet) (void)field->Value();
    }
  }
  if (table.SaveToBytes() != bytes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  LoadAndCheck(bytes);
  // The same bytes behind a header that fits them, so that the checksum does not keep the
  // fuzzer away from the definitions and rows.
  constexpr std::size_t HeaderSize = 24;
  if (bytes.size() >= HeaderSize) {
    const std::string_view body(bytes.data() + HeaderSize, bytes.size() - HeaderSize);
    const std::uint16_t version = TableFileFormatVersion, flags = 0;
    const std::uint32_t crc = Crc32(body);
    const std::uint64_t length = body.size();
    std::memcpy(bytes.data(), "QVTABLE\x1A", 8);
    std::memcpy(bytes.data() + 8, &version, 2);
    std::memcpy(bytes.data() + 10, &flags, 2);
    std::memcpy(bytes.data() + 12, &crc, 4);
    std::memcpy(bytes.data() + 16, &length, 8);
    LoadAndCheck(bytes);
  }
  return 0;
}
