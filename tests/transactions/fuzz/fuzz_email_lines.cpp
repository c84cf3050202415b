// Lines a POP3 server sends the e-mail checker: UIDL lines and header lines. The first byte picks
// which; the rest is the line. A UIDL line gives a message number and a non-empty id that are
// the line's own bytes; a header line sets at most one of sender and subject, to the line's rest.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "transactions/emailchecker.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 4096) return 0;
  const std::string line(reinterpret_cast<const char*>(data + 1), size - 1);
  if ((data[0] & 1) == 0) {
    int number = -1;
    std::string id;
    if (!ParseUidlLine(line, number, id)) return 0;
    if (number < 0 || id.empty()) std::abort();
    if (std::to_string(number).size() > line.size() || line.compare(line.size() - id.size(), id.size(), id) != 0)
      std::abort();
    return 0;
  }
  std::string from = "f", subject = "s";
  ScanHeaderLine(line, from, subject);
  if (from != "f" && subject != "s") std::abort();
  if (from != "f" && line != "From: " + from) std::abort();
  if (subject != "s" && line != "Subject: " + subject) std::abort();
  return 0;
}
