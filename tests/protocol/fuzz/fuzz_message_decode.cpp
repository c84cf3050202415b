// Answer texts: decode a message, then read every parameter with every getter.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/exception.h"
#include "protocol/csdatastring.h"
#include "protocol/csexceptions.h"
#include "protocol/cstable.h"

namespace {

// Runs a getter and swallows only ECSError and EConvertError, so any other exception, or a crash,
// still reaches the fuzzer.
template <typename Read>
void Try(Read read) {
  try {
    read();
  } catch (const ECSError&) {
  } catch (const EConvertError&) {
  }
}

// Works on a copy because First and Next move the cursor. AsInteger stands outside Try, so it must
// not throw for any cell text.
void ReadTable(const TCSTable& source) {
  TCSTable table = source;
  table.First();
  for (int row = 0; row < table.RowCount(); ++row, table.Next())
    for (int column = 0; column < table.ColumnCount(); ++column) {
      const std::string name = table.GetColumnName(column);
      const TCSParam& cell = table.GetCellByName(name);
      Try([&] { (void)cell.AsString(); });
      Try([&] { (void)cell.AsDateTime(); });
      (void)cell.AsInteger();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TCSDataString message;
  try {
    message.DecodeFrom(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const ECSError&) {
    return 0;
  }
  (void)message.Type;
  // Each parameter is looked up again by its own name. The numeric, boolean and text getters below
  // run without Try and must cope with any value.
  for (const auto& param : message.Params()) {
    const TCSParam& found = message.GetParam(param->Name);
    (void)message.HasParam(param->Name);
    Try([&] { (void)found.AsString(); });
    Try([&] { (void)found.AsBytes(); });
    Try([&] { (void)found.AsStream(); });
    Try([&] { (void)found.AsDateTime(); });
    Try([&] { ReadTable(found.AsTable()); });
    (void)found.AsInteger();
    (void)found.AsDouble();
    (void)found.AsBool();
    (void)found.AsText();
  }
  Try([&] { message.Encode(); });
  return 0;
}
