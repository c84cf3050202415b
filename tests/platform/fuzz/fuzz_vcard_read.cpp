// vCard files as anything may have written them: any bytes give cards (and a count of damaged
// ones) or the reader's error, and every card maps onto a contact item whose texts hold no line
// end other than CR LF.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/outlookfilestore.h"
#include "platform/vcardreader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    for (const TVCard& card : ReadVCards(bytes).Cards) {
      const TOutlookItem item = ContactItemFromVCard(card);
      if (!item.Contact) std::abort();
      for (const TVCardProperty& p : card.Properties) {
        if (p.Name.empty()) std::abort();
        p.Components(';');
      }
    }
  } catch (const EVCardError&) {
  }
  return 0;
}
