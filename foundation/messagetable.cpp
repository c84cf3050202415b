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
    {10102, "Der Update-Prozess wurde bereits gestartet und l\xE4uft im Hintergrund."},
    {10901, "Beim Verbinden mit dem Server ist ein unbekannter Fehler aufgetreten.  Starten Sie den Quorvel "
            "erneut.\n\nFalls dieser Fehler erneut auftritt, benachrichtigen Sie bitte den Kundenservice."},
    {30841, "Es steht kein Update zur Verf\xFCgung.\nSie arbeiten bereits mit der neusten Version."},
    {50001, "1.06.03"},
    {50416, "Suche nach Updates..."},
    {50418, "Lade Update-Instruktionen..."},
    {51551, "\xDC" "bertrage Daten aus vorheriger Version..."},
    {51702, "%d von %d erledigt"},
    {54111, "%d von %d Byte kopiert"},
    {54112, "%d Sek."},
    {54113, "%d KB/Sek."},
};

}  // namespace

std::string LoadStr(int id) {
  auto it = std::lower_bound(std::begin(kMessages), std::end(kMessages), id,
                             [](const Entry& e, int key) { return e.id < key; });
  if (it == std::end(kMessages) || it->id != id) return {};
  return it->text;
}
