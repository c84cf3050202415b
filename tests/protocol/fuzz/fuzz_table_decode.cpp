// Table texts as they stand inside a table parameter, read as a reader does.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/exception.h"
#include "protocol/csexceptions.h"
#include "protocol/cstable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TCSTable table;
  // Only an ECSError may reject the input. Anything that decodes must then be readable cell by
  // cell.
  try {
    table.DecodeFrom(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const ECSError&) {
    return 0;
  }
  // Each cell is fetched by its column's name at the current row.
  table.First();
  for (int row = 0; row < table.RowCount(); ++row, table.Next()) {
    for (int column = 0; column < table.ColumnCount(); ++column) {
      try {
        const TCSParam& cell = table.GetCellByName(table.GetColumnName(column));
        (void)cell.AsInteger();
        (void)cell.AsBool();
        (void)cell.AsString();
        (void)cell.AsDateTime();
      } catch (const ECSError&) {
      } catch (const EConvertError&) {
      }
    }
  }
  // Encode runs outside any handler, so a table that decoded must also encode without throwing.
  table.Encode();
  return 0;
}
