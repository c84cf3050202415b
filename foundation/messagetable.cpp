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
    {11011, "Es wurden unbekannte Empf\xE4nger eingetragen.\n\nFolgende Eintr\xE4ge konnten nicht gefunden "
            "werden bzw. die eingetragene Nummer ist nicht korrekt:\n\n%s"},
    {11012, "Es sind keine g\xFCltigen Empf\xE4nger mehr vorhanden.  Die SMS wird nicht versendet."},
    {11013, "Sie habe mehrmals den gleichen Empf\xE4nger eingetragen.  Die doppelt vorhandenen Empf\xE4nger "
            "werden entfernt."},
    {20601, "M\xF6glicherweise befinden sich in den eingegebenen Gruppen die selben Eintr\xE4ge.  Folgende "
            "Mitglieder sind mehrfach vorhanden:\n\n%s\n\nDiese SMS wird an jedes Mitglied nur einmal gesendet.  "
            "Fortfahren?"},
    {20602, "Zu folgenden Mitgliedern konnten keine Handynummern gefunden werden:\n\n%s\n\nAn diese Personen "
            "wird die SMS nicht versendet.  Fortfahren?"},
    {30841, "Es steht kein Update zur Verf\xFCgung.\nSie arbeiten bereits mit der neusten Version."},
    {50001, "1.06.03"},
    {50416, "Suche nach Updates..."},
    {50418, "Lade Update-Instruktionen..."},
    {51502, "Empf\xE4nger f\xFCr \"%s\" ausw\xE4hlen:"},
    {51551, "\xDC" "bertrage Daten aus vorheriger Version..."},
    {51552, "Aktualisiere Adressbuch in neues Format..."},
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
