#include "foundation/messagetable.h"

#include <algorithm>
#include <iterator>

namespace {

struct Entry {
  int id;
  const char* text;
};

// Sorted by id.
constexpr Entry kMessages[] = {
    {1, "Fehler"},
    {2, "Best\xE4tigung"},
    {3, "Information"},
    {4, "Eingabe"},
    {51551, "\xDC" "bertrage Daten aus vorheriger Version..."},
    {51702, "%d von %d erledigt"},
};

}  // namespace

std::string LoadStr(int id) {
  auto it = std::lower_bound(std::begin(kMessages), std::end(kMessages), id,
                             [](const Entry& e, int key) { return e.id < key; });
  if (it == std::end(kMessages) || it->id != id) return {};
  return it->text;
}
