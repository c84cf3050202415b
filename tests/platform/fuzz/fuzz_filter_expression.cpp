// Filter texts as a page may build them from typed text: any text parses to an expression or
// gives EDatabaseError, and an expression evaluates on any row.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/filterexpression.h"

namespace {

TFieldDefs Layout() {
  TFieldDefs d;
  d.Add("CUSTOMER_ID", ftInteger);
  d.Add("NAME", ftString, 100);
  d.Add("TYPE", ftString, 1);
  d.Add("ACTIVE", ftBoolean);
  d.Add("RATE", ftFloat);
  d.Add("SENT", ftDateTime);
  d.Add("NOTE", ftMemo);
  d.Add("SUB", ftDataSet);
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const TFieldDefs defs = Layout();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TRow full, empty;
  full.Cells = {std::int32_t{5}, std::string(text.substr(0, 100)), std::string("L"), true, 1.5, 2.0,
                std::string(text), TCell{}};
  empty.Cells.resize(defs.Count());
  try {
    auto expression = TFilterExpression::Parse(text, defs);
    (void)expression->Matches(full);
    (void)expression->Matches(empty);
  } catch (const EDatabaseError&) {
  }
  // The LIKE matcher on its own: text before the first zero byte, pattern after it.
  const std::size_t split = text.find('\0');
  if (split != std::string_view::npos) (void)LikeMatch(text.substr(0, split), text.substr(split + 1));
  return 0;
}
