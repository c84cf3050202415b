// The history answer's table as the service might send it: any bytes either fail to read with
// the request format's error or join into at most one record per row, none from no rows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "protocol/csexceptions.h"
#include "protocol/cstable.h"
#include "platform/exception.h"
#include "transactions/comtaskloadsmshistory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    TCSTable table;
    table.DecodeFrom(text);
    const std::vector<TSMSHistoryPart> parts = ReadSMSHistoryParts(table);
    const std::vector<TSMSHistoryMessage> messages = JoinSMSHistoryParts(parts);
    if (messages.size() > parts.size() || messages.empty() != parts.empty()) std::abort();
  } catch (const ECSError&) {
  } catch (const EConvertError&) {
  }
  return 0;
}
